// The run from the option form: the report SQL from its parts, the send-status
// and data-rights filters, the layout form created, filled and opened, then
// previewed or printed and freed; and the layout opened in design mode.
#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/LibStrs.h"
#include "platform/data/SocketConnection.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRSQLText.h"

namespace {
constexpr const char* AlertLogName = "ZRBASE";

// The part stored trimmed, behind its keyword unless it starts with it, with one blank appended.
AnsiString SQLPart(const AnsiString& text, const char* keyword, std::initializer_list<const char*> words) {
  const AnsiString trimmed = Trim(text);
  if (StartsWithSQLWords(trimmed, words)) return trimmed + " ";
  return keyword + trimmed + " ";
}

// A value that is no array, or an index outside its bounds, reads as empty text, so a rights
// record or condition list that is too short counts as "nothing given" instead of raising an
// error.
AnsiString Element(const Variant& array, int index) {
  if (!array.IsArray() || index < array.LowBound() || index > array.HighBound()) return AnsiString();
  return array[index].AsString();
}

#if KROP_EDITION != 7
bool BuilderInUse(const TfrmZRBaseFmt* layout) { return layout->SQLReBuilder && layout->SQLReBuilder->InUse(); }
#endif
}  // namespace

void TfrmZRBaseOpt::SetSelectSQL(const AnsiString& text) { SelectPart = SQLPart(text, "Select ", {"SELECT"}); }
void TfrmZRBaseOpt::SetFromSQL(const AnsiString& text) { FromPart = SQLPart(text, " From ", {"FROM"}); }

void TfrmZRBaseOpt::SetWhereSQL(const AnsiString& text) {
  // A part without a condition stays empty: a bare " Where " would break the statement.
  const AnsiString trimmed = Trim(text);
  // The 5 is the length of "WHERE": a lone "where" with nothing behind it counts as no condition,
  // just like empty text.
  if (trimmed.empty() || (StartsWithSQLWords(trimmed, {"WHERE"}) && Trim(trimmed.substr(5)).empty())) {
    WherePart.clear();
    return;
  }
  WherePart = SQLPart(text, " Where ", {"WHERE"});
}

void TfrmZRBaseOpt::SetGroupBySQL(const AnsiString& text) {
  GroupByPart = SQLPart(text, " Group By ", {"GROUP", "BY"});
}
void TfrmZRBaseOpt::SetOrderBySQL(const AnsiString& text) {
  OrderByPart = SQLPart(text, " Order by ", {"ORDER", "BY"});
}
#if KROP_EDITION != 7
// No keyword is put in front, so the text has to bring whatever syntax it needs.
void TfrmZRBaseOpt::SetExtraSQL(const AnsiString& text) { ExtraPart = Trim(text) + " "; }
#endif

void TfrmZRBaseOpt::AndCondition(AnsiString& where, const AnsiString& field, AnsiString& part,
                                 const AnsiString& condition) {
  // With either one missing, both where and part stay as the caller passed them.
  if (field.empty() || condition.empty()) return;
  // No operator is added between field and condition, so the condition must start with its own:
  // "a.Status" and "='1'" give "(a.Status='1')", and a where of "x=1" grows to "x=1 and
  // (a.Status='1')".
  part = "(" + field + condition + ")";
  where = where.empty() ? part : where + " and " + part;
}

// Joins the main-table rights condition to the user's conditions and stores the result in
// WherePart. The table name is only tested for being empty; without one the conditions are stored
// with no rights added.
void TfrmZRBaseOpt::MergePowerFilter(const AnsiString& where, const AnsiString& mainTable) {
  AnsiString w = Trim(where);
  if (Trim(mainTable).empty()) {
    SetWhereSQL(w);
    return;
  }
  if (!w.empty()) {
    if (StartsWithSQLWords(w, {"WHERE"})) {
      const AnsiString condition = Trim(w.substr(5));
      // The parentheses keep an "or" of the user inside its own term: "Where a=1 or b=2" with
      // rights "c=3" ends as "Where (a=1 or b=2) and (c=3)".
      w = condition.empty() ? AnsiString() : w.substr(0, 5) + " (" + condition + ")";
    } else {
      w = "(" + w + ")";
    }
  }
  const AnsiString rights = Trim(Element(PowerData, 0));
  if (rights.empty() && w.empty())
    w.clear();
  else if (w.empty())
    w = " Where " + rights;
  else if (!rights.empty())
    w += " and (" + rights + ")";
  // SetWhereSQL adds the keyword where w still lacks it and clears the part when neither
  // conditions nor rights are left.
  SetWhereSQL(w);
}

// Recurses with PowerFilterStatement, each call getting only the text inside one pair of
// parentheses. The text shrinks at every level, so the recursion ends; a plain function call
// without a FROM comes back unchanged.
AnsiString TfrmZRBaseOpt::PowerFilterNested(const AnsiString& text) {
  // Every parenthesised part may hold a sub-select with table lists of its own.
  AnsiString out;
  size_t at = 0;
  for (size_t open = FindTopLevelParen(text, 0); open != AnsiString::npos; open = FindTopLevelParen(text, at)) {
    const size_t close = MatchingParen(text, open);
    // An opening parenthesis without its partner ends the walk, and the remainder is copied as it
    // stands.
    if (close == AnsiString::npos) break;
    out += text.substr(at, open + 1 - at) + PowerFilterStatement(text.substr(open + 1, close - open - 1)) + ")";
    at = close + 1;
  }
  return out + text.substr(at);
}

// Consumes rest from the left, one FROM at a time, moving finished text to out. With condition C,
// "SELECT a FROM T WHERE x=1 OR y=2 ORDER BY a" becomes "SELECT a FROM T WHERE C AND (x=1 OR y=2)
// ORDER BY a".
AnsiString TfrmZRBaseOpt::PowerFilterStatement(const AnsiString& sql) {
  const Variant rights = PowerData.IsArray() && PowerData.HighBound() >= 5 ? PowerData[5] : Variant();
  AnsiString out;
  AnsiString rest = sql;
  for (size_t from = FindSQLKeyword(rest, "FROM"); from != AnsiString::npos; from = FindSQLKeyword(rest, "FROM")) {
    out += PowerFilterNested(rest.substr(0, from)) + rest.substr(from, 4);
    rest.erase(0, from + 4);
    // UNION ends a table list as well, so the next turn of the loop finds the FROM of the
    // following branch and gives that branch its own condition.
    const size_t listEnd = FindFirstSQLKeyword(rest, {"WHERE", "GROUP", "HAVING", "ORDER", "UNION"});
    const AnsiString tables = rest.substr(0, listEnd);
    rest.erase(0, listEnd);
    // The condition is made from the list's top-level text; sub-selects within the list get theirs
    // from PowerFilterNested below.
    const AnsiString condition = MakeBasePower(rights, CompanyDB, TopLevelSQL(tables), "");
    out += PowerFilterNested(tables);
    const bool ownWhere = StartsWithSQLWords(rest, {"WHERE"});
    AnsiString existing;
    if (ownWhere) {
      rest.erase(0, 5);
      const size_t conditionEnd = FindFirstSQLKeyword(rest, {"GROUP", "HAVING", "ORDER", "UNION"});
      existing = Trim(PowerFilterNested(rest.substr(0, conditionEnd)));
      rest.erase(0, conditionEnd);
    }
    // The existing condition keeps its own parentheses so that an "or" in it cannot widen the rights;
    // a WHERE without a condition is dropped.
    AnsiString clause;
    if (!condition.empty() && !existing.empty())
      clause = "WHERE " + condition + " AND (" + existing + ") ";
    else if (!condition.empty())
      clause = "WHERE " + condition + " ";
    else if (!existing.empty())
      clause = "WHERE " + existing + " ";
    // A table list that ends the statement has no trailing blank, and WHERE would otherwise run
    // into the last table name.
    if (!clause.empty() && !out.empty() && out.back() != ' ') out += " ";
    out += clause;
  }
  return out + PowerFilterNested(rest);
}

void TfrmZRBaseOpt::ApplyPowerFilter(const AnsiString& sql, AnsiString& result) {
  result = sql;
  // Anything but exactly "Y", a missing rights record included, leaves the statement as it was.
  if (Element(PowerData, 4) != "Y") return;
  result = PowerFilterStatement(sql);
}

// The base leaves the statement alone and only notes the send-status condition, which is the last
// of the condition values. A host run has none, so the value of an earlier run is cleared. This
// has to happen before ApplySQLFilters reads it.
void TfrmZRBaseOpt::GetReportSQL(int32_t mode, const Variant& params, Variant&) {
  SendStatusCondition = mode == 0 ? Element(params, ConditionCount - 1) : AnsiString();
}

void TfrmZRBaseOpt::SetFormatOptions(TfrmZRBaseFmt*) {}

// Works on WherePart, not on the statement passed in: an override that assembles its statement
// from the parts gets these filters only if it calls the base first.
void TfrmZRBaseOpt::ApplySQLFilters(Variant&) {
  if (SendMode != 0) {
    AnsiString where = WherePart;
    AnsiString part;
    AndCondition(where, SendStatusColumn, part, SendStatusCondition);
    SetWhereSQL(where);
  }
  MergePowerFilter(WherePart, MainTable);
}

// The statement itself is dropped; what remains for the caller is the state left in the SQL parts
// and SendStatusCondition. The answer is 0 even when the parameters could not be built.
int32_t TfrmZRBaseOpt::BuildReportSQL() {
  if (BuildReportParams()) {
    Variant sql;
    GetReportSQL(0, ReportParams[2], sql);
    ApplySQLFilters(sql);
  }
  return 0;
}

bool TfrmZRBaseOpt::RunReport(bool preview) {
  if (!MayRun()) return false;
  // ReportParams is read only after this succeeds.
  if (!BuildReportParams()) return false;
  Variant sql;
  GetReportSQL(0, ReportParams[2], sql);
  ApplySQLFilters(sql);
  // Switching PowerRewrite off skips just the per-table rewriting; the main-table condition has
  // already been merged into WherePart by ApplySQLFilters.
  if (PowerRewrite) {
    AnsiString filtered;
    ApplyPowerFilter(sql.AsString(), filtered);
    sql = Variant(filtered);
  }
  return RunWithSQL(sql, preview);
}

void TfrmZRBaseOpt::CopyRunContext(TfrmZRBaseFmt* layout) {
  layout->ProgramCode = ProgramCode;
  layout->CompanyID = CompanyID;
  layout->CompanyDB = CompanyDB;
  layout->UserID = UserID;
  // The first entry becomes 1, and no selection (-1) becomes 0.
  layout->DateType = cboDateType->ItemIndex() + 1;
  AnsiString separator;
  GetDateSeparator(separator);
  layout->DateSeparator = separator;
  layout->SysInfo = SysInfoCache;
  // The layout gets the pointer, not a copy, so the list must stay alive as long as the layout
  // uses it.
  layout->CompanyList = CompanyList;
  layout->ValidatorService = HostApp.Get("Com_Validator");
  layout->CounterService = HostApp.Get("Com_Counter");
  AnsiString title = ProgramName.empty() ? ProgramCode : ProgramName;
  // Edition 7 converts the program's name for the screen here; its layout
  // does not convert the title again when printing.
  if constexpr (Edition7) {
    Variant shown;
    layout->ConvertUIString(Variant(title), shown);
    title = shown.AsString();
  }
  // The name is the second entry, hence the test for more than one; without it the report title
  // starts with " - ".
  const AnsiString company = CompanyList && CompanyList->Count() > 1 ? CompanyList->Strings(1) : AnsiString();
  layout->QuickRep1->ReportTitle = company + " - " + title;
  layout->QuickRep1->PrinterSettings()->PrinterIndex = PrinterIndex;
}

// A -1 that OpenReportData returns by itself leaves error empty, so an empty text does not mean
// success.
int32_t TfrmZRBaseOpt::OpenLayoutData(TfrmZRBaseFmt* layout, const Variant& sql, AnsiString& error) {
  try {
    return layout->OpenReportData(sql);
  } catch (const Exception& e) {
    error = e.Message;
    return -1;
  }
}

// On 1 the caller owns the layout and must free it; on any other result it is already freed and
// the pointer stays null. A missing layout class answers -1 without a message.
int32_t TfrmZRBaseOpt::CreateFormatForm(const Variant& sql, TfrmZRBaseFmt*& layout) {
  layout = nullptr;
  if (!LayoutClass) return -1;
  auto* created = static_cast<TfrmZRBaseFmt*>(LayoutClass->Create(this));
  int32_t result = -1;
  AnsiString serverError;
  // Whatever fails after the layout exists frees it, the naming and the pending messages included.
  try {
    created->LayoutName = QxConverter->RecoverUIString(Variant(cboFormStyleName->Text())).AsString();
    WriteToAlertFile(AlertLogName, created->LayoutName, "D");
    // Handlers of this form can run here, before the send mode and the context are copied into the
    // layout.
    Application->ProcessMessages();
    created->SendMode = SendMode;
    CopyRunContext(created);
    created->InitDataSets();
#if KROP_EDITION == 7
    // Edition 7 has no SQL builder: the layout opens the run's statement as it stands.
    result = OpenLayoutData(created, sql, serverError);
#else
    if (UseSQLBuilder) {
      try {
        Variant extended;
        if (BuilderInUse(created) &&
            created->CheckBaseSQL(SelectPart, FromPart, OrderByPart, GroupByPart, WherePart, ExtraPart)) {
          created->SetBaseSQL(SelectPart, FromPart, false, OrderByPart, GroupByPart, WherePart, ExtraPart);
          created->RunJoinsmith();
        }
        created->ApplyExtendedSQL(sql, extended);
        // The run's own statement handed back unchanged is no extension: its errors are data errors.
        const AnsiString extendedText = Trim(extended.AsString());
        if (!extendedText.empty() && extendedText != Trim(sql.AsString())) {
          // Opened directly rather than through OpenLayoutData, so that a raised error reaches the
          // handler below, which offers a run without the extension. A returned -1 ends the run
          // instead.
          result = created->OpenReportData(extended);
          if (result == -1) {
            ShowMessageDialog(FixedText("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位!"), mtError,
                              TMsgDlgButtons{mbOK});
            created->Free();
            return -1;
          }
        } else {
          result = OpenLayoutData(created, sql, serverError);
        }
      } catch (const Exception&) {
        result = -1;
        if (ShowMessageDialog(
                FixedText("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位，是否以不做扩展栏位方式运行？"),
                mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes)
          result = OpenLayoutData(created, sql, serverError);
      }
    } else {
      if (!SQLBuilderEnabled) DisableDesignFields(created);
      result = OpenLayoutData(created, sql, serverError);
    }
#endif
    if (result == 1) {
      // Report-specific options are applied only to a layout that has rows.
      SetFormatOptions(created);
    } else if (result == -1) {
      // The server's reason reaches the user and the log, not only the address.
      if (!serverError.empty()) WriteToAlertFile(AlertLogName, serverError, "D");
      ShowMessageFmt("E", "000025", TMsgDlgButtons{},
                     {MainMidas->Address, MainMidas->Port, serverError, AnsiString(), AnsiString(), AnsiString()});
    } else {
      ShowMessageFmt("W", "000006", TMsgDlgButtons{}, {AnsiString()});
    }
  } catch (const std::exception&) {
    created->Free();
    return -1;
  }
  if (result != 1) {
    created->Free();
    return result;
  }
  layout = created;
  return result;
}

// True means the layout was opened and the preview or print raised no error; the reasons for a
// false have been shown by CreateFormatForm.
bool TfrmZRBaseOpt::RunWithSQL(const Variant& sql, bool preview) {
  TfrmZRBaseFmt* layout = nullptr;
  if (CreateFormatForm(sql, layout) != 1) return false;
  // The preview may have changed the printer: the next run starts on it.
  const auto finish = [&] {
    // Read before Free, since the printer settings belong to the layout.
    PrinterIndex = layout->QuickRep1->PrinterSettings()->PrinterIndex;
    layout->Free();
  };
  try {
    if (preview) {
      layout->PrintCountMode = 0;
      layout->PreviewReport();
    } else {
      layout->PrintCountMode = 1;
      layout->PrintReport();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return true;
}

void TfrmZRBaseOpt::OpenDesignForm() {
  // One design session at a time. The rights are asked last because MayDesign tells the user about
  // a missing right, which would be out of place when there is nothing to open.
  if (!LayoutClass || DesignForm || !MayDesign()) return;
  DesignForm = static_cast<TfrmZRBaseFmt*>(LayoutClass->Create(this));
  DesignForm->LayoutName = QxConverter->RecoverUIString(Variant(cboFormStyleName->Text())).AsString();
#if KROP_EDITION != 7
  if (UseSQLBuilder) {
    SetGroupBySQL("");
    SetOrderBySQL("");
    if (BuildReportParams()) {
      Variant unused;
      // Called for its side effect: a report's override can fill the SQL parts that SetBaseSQL
      // takes below.
      GetReportSQL(0, ReportParams[2], unused);
    }
    if (DesignForm->IsSQLNull())
      DesignForm->SetBaseSQL(SelectPart, FromPart, true, OrderByPart, GroupByPart, WherePart, ExtraPart);
    DesignForm->InitZRInfo(ProgramCode, UserID, MainTable, CompanyDB, CompanyID);
  }
  if (DesignForm->SQLReBuilder) DesignForm->SQLReBuilder->Enabled = UseSQLBuilder;
#endif
  DesignForm->Show();
  // The option form stays disabled for the whole design session; CloseDesignForm enables it again.
  SetEnabled(false);
  DesignForm->SetDesignMode(true);
}

void TfrmZRBaseOpt::CloseDesignForm() {
  if (!DesignForm) return;
  // Enabled before the design window closes, because a window that is still disabled cannot take
  // the focus back.
  SetEnabled(true);
  TfrmZRBaseFmt* closing = DesignForm;
  // Cleared before Close, so a second call arriving while the window closes returns at once.
  DesignForm = nullptr;
  closing->Close();
  // Layouts stored during the session show up in the list only after this.
  RefreshFormatList();
  BringToFront();
}
