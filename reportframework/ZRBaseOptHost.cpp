// Runs the host starts by naming documents: preview, print or export of the
// pages, with the layout the user chose for the document kind.
#include "library/CodeConverter.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/UserDefINI.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"

namespace {
constexpr const char* NewLayout = "<New>";

// Flags a host-driven run sets for itself are cleared again when it ends.
struct THostRunScope {
  TfrmZRBaseOpt& Form;
  ~THostRunScope() {
    Form.SkipLeftMargin = false;
    Form.SkipTopMargin = false;
  }
};
}  // namespace

void TfrmZRBaseOpt::GetUserFormatName(const AnsiString& key, AnsiString& name) {
  name = NewLayout;
  TUserDefIni defaults;
  defaults.GetFormatName(UpperCase(ProgramCode), key, name);
}

void TfrmZRBaseOpt::PrepareHostRun(const Variant& keys, Variant& sql) {
  GetReportSQL(1, keys, sql);
  ApplySQLFilters(sql);
  // A host run shows no row a run from the form would not: the per-table rights apply too.
  if (PowerRewrite) {
    AnsiString filtered;
    ApplyPowerFilter(sql.AsString(), filtered);
    sql = Variant(filtered);
  }
  const AnsiString key =
      keys.IsArray() && keys.HighBound() >= keys.LowBound() ? keys[keys.LowBound()].AsString() : AnsiString();
  GetUserFormatName(key, HostLayoutName);
  if (HostLayoutName == NewLayout) return;
  const AnsiString stored = QxConverter->RecoverUIString(Variant(HostLayoutName)).AsString();
  const int index = cboFormStyleName->Items()->IndexOf(stored);
  cboFormStyleName->SetItemIndex(index);
  if (index < 0) cboFormStyleName->SetText("");
  cboFormStyleName->SetText(QxConverter->ConvertUIString(Variant(cboFormStyleName->Text())).AsString());
}

bool TfrmZRBaseOpt::RunReportByHost(const Variant& keys, bool preview) {
  if (!MayRun()) return false;
  THostRunScope scope{*this};
  Translated = true;
  Variant sql;
  PrepareHostRun(keys, sql);
  return RunWithSQL(sql, preview);
}

bool TfrmZRBaseOpt::ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                                 const AnsiString&) {
  if (!MayRun()) return false;
  THostRunScope scope{*this};
  Variant sql;
  PrepareHostRun(keys, sql);
  SkipLeftMargin = false;
  SkipTopMargin = false;
  return ExportWithSQL(sql, pictureType, dpi, prefix);
}

bool TfrmZRBaseOpt::ExportWithSQL(const Variant& sql, int32_t pictureType, int32_t dpi, const AnsiString& prefix) {
  TfrmZRBaseFmt* layout = nullptr;
  if (CreateFormatForm(sql, layout) != 1) return false;
  layout->ExportDPI = dpi;
  bool exported = false;
  try {
    if (layout->PrepareReport()) {
      layout->SkipLeftMargin = SkipLeftMargin;
      layout->SkipTopMargin = SkipTopMargin;
      exported = layout->ExportPages(prefix, pictureType);
    }
  } catch (...) {
    layout->Free();
    throw;
  }
  layout->Free();
  return exported;
}
