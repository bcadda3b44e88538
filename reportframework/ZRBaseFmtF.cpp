#include "reportframework/ZRBaseFmtF.h"

#include "frame/BaseGeneF.h"

KR_IMPLEMENT_CLASS(TfrmZRBaseFmt)

TfrmZRBaseFmt::TfrmZRBaseFmt(TComponent* owner) : TQXForm(owner) {}

void TfrmZRBaseFmt::OnAsteriskPrint(TObject*, AnsiString&) {}
void TfrmZRBaseFmt::InitDataSets() {}
int32_t TfrmZRBaseFmt::OpenReportData(const Variant&) { return 0; }
void TfrmZRBaseFmt::ConvertPrintText(TObject*, AnsiString&) {}
void TfrmZRBaseFmt::AmountToChinese(const AnsiString&, AnsiString&) {}
void TfrmZRBaseFmt::DigitsToChinese(const AnsiString&, AnsiString&) {}
void TfrmZRBaseFmt::GetOptionValues(AnsiString& text) { text.clear(); }
void TfrmZRBaseFmt::BeforeDesign() {}
bool TfrmZRBaseFmt::CheckBaseSQL(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&,
                                 const AnsiString&, const AnsiString&) {
  return false;
}
bool TfrmZRBaseFmt::IsSQLNull() { return true; }
void TfrmZRBaseFmt::SetBaseSQL(const AnsiString&, const AnsiString&, bool, const AnsiString&, const AnsiString&,
                               const AnsiString&, const AnsiString&) {}
void TfrmZRBaseFmt::InitZRInfo(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&,
                               const AnsiString&) {}
void TfrmZRBaseFmt::RunJoinsmith() {}
void TfrmZRBaseFmt::InitNewBarcode(const AnsiString&, const AnsiString&, AnsiString&, TQxQRDBBarcode*) {}
void TfrmZRBaseFmt::InitNewDBText(const AnsiString&, const AnsiString&, AnsiString&, TQXQRDBText*) {}
void TfrmZRBaseFmt::InitNewLabel(const AnsiString&, const AnsiString&, AnsiString&, TQRLabel*) {}
void TfrmZRBaseFmt::GetDBFieldList(TComponent*, AnsiString& text) { text.clear(); }
void TfrmZRBaseFmt::ApplyExtendedSQL(const Variant& sql, Variant& extended) { extended = sql; }
void TfrmZRBaseFmt::BindOnPrint(TQXQRDBText*) {}

void TfrmZRBaseFmt::PreviewReport() {}
void TfrmZRBaseFmt::PrintReport() {}
bool TfrmZRBaseFmt::PrepareReport() { return false; }
int32_t TfrmZRBaseFmt::UpdatePrintCount(const Variant&) { return 0; }
int32_t TfrmZRBaseFmt::RunFreeSQL(const AnsiString&) { return 0; }
void TfrmZRBaseFmt::RunNamedQuery(const AnsiString&, const Variant&, Variant&) {}
void TfrmZRBaseFmt::GetSysOption(const AnsiString&, AnsiString& value) { value.clear(); }
void TfrmZRBaseFmt::ConvertUIString(const Variant& value, Variant& result) { result = value; }
void TfrmZRBaseFmt::StrTransCode(TCodePageChangeType, const Variant& value, Variant& result) { result = value; }
void TfrmZRBaseFmt::RecoverUIString(const Variant& value, Variant& result) { result = value; }
void TfrmZRBaseFmt::HookDBTextPrint() {}
TfrmBaseGene* TfrmZRBaseFmt::OptionForm() const { return As<TfrmBaseGene>(Owner()); }

void TfrmZRBaseFmt::FormCreate(TObject* sender) { TQXForm::FormCreate(sender); }
void TfrmZRBaseFmt::FormDestroy(TObject*) {}
void TfrmZRBaseFmt::FormClose(TObject*, TCloseAction&) {}
void TfrmZRBaseFmt::FormKeyDown(TObject*, uint16_t&, TShiftState) {}
void TfrmZRBaseFmt::QuickRep1BeforePrint(TQuickRep*, bool&) {}
void TfrmZRBaseFmt::QuickRep1Preview(TObject*) {}
void TfrmZRBaseFmt::QuickRep1StartPage(TQuickRep*) {}
void TfrmZRBaseFmt::OnDatePrint(TObject*, AnsiString&) {}
void TfrmZRBaseFmt::OnPercentPrint(TObject*, AnsiString&) {}
void TfrmZRBaseFmt::OnChinesePrint(TObject*, AnsiString&) {}
void TfrmZRBaseFmt::OnDictionaryPrint(TObject*, AnsiString&) {}

void RegisterZRBaseFmtFClasses() {}
