#include "reportframework/ZRBaseOptF.h"

#include "platform/runtime/StringList.h"

KR_IMPLEMENT_CLASS(TfrmZRBaseOpt)

TfrmZRBaseOpt::TfrmZRBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

TfrmZRBaseOpt::~TfrmZRBaseOpt() { delete CompanyList; }

void TfrmZRBaseOpt::LoadFormatDefaults() {}
bool TfrmZRBaseOpt::RunReport(bool) { return false; }
bool TfrmZRBaseOpt::RunReportByHost(const Variant&, bool) { return false; }
void TfrmZRBaseOpt::BuildOptionList() {}
void TfrmZRBaseOpt::GetReportSQL(int32_t, const Variant&, Variant&) {}
void TfrmZRBaseOpt::SetFormatOptions(TfrmZRBaseFmt*) {}
void TfrmZRBaseOpt::ApplySQLFilters(Variant&) {}
int32_t TfrmZRBaseOpt::BuildReportSQL() { return 0; }
bool TfrmZRBaseOpt::ExportByHost(const Variant&, int32_t, int32_t, const AnsiString&, const AnsiString&) {
  return false;
}

void TfrmZRBaseOpt::SetupOptions() { TfrmBaseGene::SetupOptions(); }
bool TfrmZRBaseOpt::Initialize(const Variant& initParams) { return TfrmBaseGene::Initialize(initParams); }
bool TfrmZRBaseOpt::GetConditionValues(Variant& values, int32_t count) {
  return TfrmBaseGene::GetConditionValues(values, count);
}
bool TfrmZRBaseOpt::GetConditionNames(Variant& names, int32_t count) {
  return TfrmBaseGene::GetConditionNames(names, count);
}
void TfrmZRBaseOpt::ApplyRights() { TfrmBaseGene::ApplyRights(); }

void TfrmZRBaseOpt::SetFormatClass(TClass layoutClass) { LayoutClass = layoutClass; }
void TfrmZRBaseOpt::GetFormatClassName(AnsiString& name) const { name = LayoutClass ? LayoutClass->Name : ""; }
void TfrmZRBaseOpt::SetUseSQLBuilder(bool value) { UseSQLBuilder = value; }
void TfrmZRBaseOpt::RefreshFormatList() {}
void TfrmZRBaseOpt::ListStoredFormats() {}
bool TfrmZRBaseOpt::CheckFormatCondition(const AnsiString&) { return true; }

void TfrmZRBaseOpt::SetSelectSQL(const AnsiString&) {}
void TfrmZRBaseOpt::SetFromSQL(const AnsiString&) {}
void TfrmZRBaseOpt::SetWhereSQL(const AnsiString&) {}
void TfrmZRBaseOpt::SetGroupBySQL(const AnsiString&) {}
void TfrmZRBaseOpt::SetOrderBySQL(const AnsiString&) {}
void TfrmZRBaseOpt::SetExtraSQL(const AnsiString&) {}
void TfrmZRBaseOpt::AndCondition(AnsiString&, const AnsiString&, AnsiString&, const AnsiString&) {}
void TfrmZRBaseOpt::MergePowerFilter(const AnsiString&, const AnsiString&) {}
void TfrmZRBaseOpt::ApplyPowerFilter(const AnsiString& sql, AnsiString& result) { result = sql; }

int32_t TfrmZRBaseOpt::CreateFormatForm(const Variant&, TfrmZRBaseFmt*& layout) {
  layout = nullptr;
  return -1;
}
bool TfrmZRBaseOpt::RunWithSQL(const Variant&, bool) { return false; }
bool TfrmZRBaseOpt::ExportWithSQL(const Variant&, int32_t, int32_t, const AnsiString&) { return false; }
void TfrmZRBaseOpt::GetUserFormatName(const AnsiString&, AnsiString& name) { name = "<New>"; }
void TfrmZRBaseOpt::OpenDesignForm() {}
void TfrmZRBaseOpt::CloseDesignForm() {}

void TfrmZRBaseOpt::FormCreate(TObject* sender) { TfrmBaseGene::FormCreate(sender); }
void TfrmZRBaseOpt::FormDestroy(TObject* sender) { TfrmBaseGene::FormDestroy(sender); }
void TfrmZRBaseOpt::FormShow(TObject* sender) { TfrmBaseGene::FormShow(sender); }
void TfrmZRBaseOpt::btnPreviewClick(TObject*) {}
void TfrmZRBaseOpt::btnOkClick(TObject* sender) { TfrmBaseGene::btnOkClick(sender); }
void TfrmZRBaseOpt::btnDesignClick(TObject*) {}
void TfrmZRBaseOpt::btnPrintSetupClick(TObject*) {}
void TfrmZRBaseOpt::btnPaperSizeClick(TObject*) {}
void TfrmZRBaseOpt::btnDelFormStypeClick(TObject*) {}
void TfrmZRBaseOpt::btnInsertClick(TObject* sender) { TfrmBaseGene::btnInsertClick(sender); }
void TfrmZRBaseOpt::cboFormStyleNameKeyPress(TObject*, char&) {}
void TfrmZRBaseOpt::cboFormStyleNameDropDown(TObject*) {}
void TfrmZRBaseOpt::rgSendTypeClick(TObject*) {}
void TfrmZRBaseOpt::cboSendWayChange(TObject*) {}
void TfrmZRBaseOpt::tsOption2Show(TObject* sender) { TfrmBaseGene::tsOption2Show(sender); }
void TfrmZRBaseOpt::pgOptionChange(TObject* sender) { TfrmBaseGene::pgOptionChange(sender); }

bool TfrmZRBaseOpt::MayRun() { return true; }
bool TfrmZRBaseOpt::MayDesign() { return true; }
bool TfrmZRBaseOpt::MayDelete() { return true; }

void RegisterZRBaseOptFClasses() {}
