#include "reports/krop19/KROP19BFmtF_1.h"

#include "library/BtChkBox.h"
#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "reports/krop19/KROP19frbarcod.h"
#include "reports/krop19/Krop19DailyPaging.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19FmtCommon.h"
#include "reports/krop19/Krop19OptF.h"
#include "reports/krop19/Krop19SQL.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_1)

namespace {

constexpr const char* PackagingControls[] = {"lblTA045",  "txtTA045", "lblTA048",  "txtTA048",
                                             "lblTY007C", "lblTY007", "lblTY005C", "lblTY005"};

// The field a label prints: its name without "lbl".
AnsiString FieldOfLabel(TObject* sender) {
  const auto* component = As<TComponent>(sender);
  const AnsiString name = component ? component->Name() : AnsiString();
  return name.starts_with("lbl") ? name.substr(3) : name;
}

int32_t Rows(TClientDataSet* data) { return data->Active() ? data->RecordCount() : 0; }

}  // namespace

TfrmKROP19BFmt_1::TfrmKROP19BFmt_1(TComponent* owner) : TfrmZRBaseFmt(owner) {}

void TfrmKROP19BFmt_1::FormCreate(TObject* sender) {
  TfrmZRBaseFmt::FormCreate(sender);
  RowCounts = new TStringList;
  NoteLines = new TStringList;
  SignInLines = new TStringList;
  SignOffLines = new TStringList;
  for (int i = 0; i < 3; ++i) {
    NoteLabels[i] = As<TQRLabel>(FindComponent("lblNote" + IntToStr(i + 1)));
    SignInLabels[i] = As<TQRLabel>(FindComponent("lblSignIn" + IntToStr(i + 1)));
  }
}

void TfrmKROP19BFmt_1::FormDestroy(TObject* sender) {
  TfrmZRBaseFmt::FormDestroy(sender);
  delete RowCounts;
  delete NoteLines;
  delete SignInLines;
  delete SignOffLines;
  RowCounts = NoteLines = SignInLines = SignOffLines = nullptr;
}

void TfrmKROP19BFmt_1::InitDataSets() {
  TfrmZRBaseFmt::InitDataSets();
  lblCompany->SetCaption(CompanyList && CompanyList->Count() > 1 ? CompanyList->Strings(1) : AnsiString());
}

int32_t TfrmKROP19BFmt_1::OpenReportData(const Variant& sql) {
  PageNumber = 0;
  return OpenWorkOrderData(ClientDataSet1, sql);
}

AnsiString TfrmKROP19BFmt_1::ReportField(const char* name) const { return WorkOrderField(ClientDataSet1, name); }

void TfrmKROP19BFmt_1::FetchInto(TClientDataSet* target, const AnsiString& query) {
  const Variant keys = VarArrayOf({VarArrayOf({Variant("TA001"), Variant(ReportField("TA001"))}),
                                   VarArrayOf({Variant("TA002"), Variant(ReportField("TA002"))})});
  ClientDataSet2->Close();
  ClientDataSet2->DataRequest(VarArrayOf({Variant(query), keys}));
  ClientDataSet2->Open();
  target->ProviderName.clear();
  target->SetData(ClientDataSet2->Data());
  ClientDataSet2->Close();
}

void TfrmKROP19BFmt_1::SetNoteLines(TStrings* lines) {
  NoteLines->Assign(lines);
  for (int i = 0; i < 3; ++i)
    if (NoteLabels[i]) NoteLabels[i]->SetCaption(i < lines->Count() ? lines->Strings(i) : AnsiString());
}

void TfrmKROP19BFmt_1::SetSignInLines(TStrings* lines) {
  SignInLines->Assign(lines);
  for (int i = 0; i < 3; ++i)
    if (SignInLabels[i]) SignInLabels[i]->SetCaption(i < lines->Count() ? lines->Strings(i) : AnsiString());
}

// This layout asks the workflow for no sign-off: its sign-in lines print as the option form gave them.
void TfrmKROP19BFmt_1::BuildWorkflowRequest(const AnsiString&) {}

void TfrmKROP19BFmt_1::QuickRep1BeforePrint(TQuickRep*, bool&) {
  std::vector<AnsiString> values;
  if (ClientDataSet1->Active())
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
      values.push_back(ReportField("TA001") + ReportField("TA002"));
  BuildRowCounts(values, RowCounts);
  CurrentGroupValue.clear();
  NumberedType.clear();
  NumberedNumber.clear();
  if (ClientDataSet1->Active()) ClientDataSet1->First();
}

void TfrmKROP19BFmt_1::QRBand4BeforePrint(TQRCustomBand*, bool&) { FetchInto(ClientDataSet5, DailyVoucherNameQuery()); }

void TfrmKROP19BFmt_1::ApplyPackagingSetting() {
  AnsiString setting;
  GetSysOption("sys024", setting);
  if (setting == "3") return;
  for (const char* name : PackagingControls)
    if (auto* control = As<TControl>(FindComponent(name))) control->SetEnabled(false);
}

void TfrmKROP19BFmt_1::QRGroup1BeforePrint(TQRCustomBand*, bool&) {
  NotesPending = true;
  ApplyPackagingSetting();
  const AnsiString type = ReportField("TA001"), number = ReportField("TA002");
  imgMOCTA001T->Picture()->Clear();
  if (!type.empty() && !number.empty()) DrawBarcodeImage(type + "-" + number, imgMOCTA001T, true, bcCode128B);
  lblCreateDate1->SetCaption(DateToString(Date(), DateType, DateSeparator));
  const AnsiString group = type + number;
  const bool newOrder = group != CurrentGroupValue;
  // The band runs again on every further page of the order: fetching again
  // would move the rows being printed back to their start.
  if (newOrder) {
    FetchInto(ClientDataSet3, DailyPlanQuery());
    auto* options = As<TfrmKrop19>(OptionForm());
    FetchInto(ClientDataSet4, DailyMaterialLinesQuery(!options || options->chkDetailPrint->Checked()));
  }

  TDailyBandHeights heights;
  heights.Report = QuickRep1->Height();
  heights.PageHeader = QRBand4->Height();
  heights.Group = QRGroup1->Height();
  heights.DailyTitle = ChildBand1->Height();
  heights.DailyRow = QRSubDetail1->Height();
  heights.Spacer = QRBand5->Height();
  heights.LinesTitle = QRSubDetail2->Height();
  heights.LinesHeader = GroupHeaderBand1->Height();
  heights.LineRow = QRSubDetail3->Height();
  heights.NotesHeader = QRBand6->Height();
  heights.Notes = QRSubDetail4->Height();
  const int32_t dailyRows = Rows(ClientDataSet3), lines = Rows(ClientDataSet4);
  RowsOfOrder = ::RowsOfOrder(heights, dailyRows, lines);
  if (newOrder) {
    DailyHeaderCount = 0;
    PageInOrder = 1;
    CurrentGroupValue = group;
    LastPageOfOrder = 0;
    const AnsiString count = RowCounts->Values(group);
    if (!count.empty()) {
      GroupRowCount = StrToIntDef(count, 0);
      LastPageOfOrder = ::LastPageOfOrder(GroupRowCount, RowsOfOrder);
    }
  } else {
    ++PageInOrder;
  }
  OrderPageCount = ::OrderPageCount(heights, dailyRows, lines);
  lblTotalPage->SetCaption(IntToStr(OrderPageCount));
  lblPageNo->SetCaption(IntToStr(PageInOrder));
  lblNextPage->SetEnabled(NextPageEnabled);
  lblNoData->SetEnabled(NoDataEnabled);
  QuickRep1->NewPage();
  NumberedType = type;
  NumberedNumber = number;
}

void TfrmKROP19BFmt_1::ChildBand1BeforePrint(TQRCustomBand*, bool&) {
  ++DailyHeaderCount;
  lblSeq->SetCaption(ZeroATfirst(DailyHeaderCount, 4));
}

void TfrmKROP19BFmt_1::QRSubDetail1BeforePrint(TQRCustomBand*, bool& printBand) {
  if (Rows(ClientDataSet3) == 0) printBand = false;
  if (Rows(ClientDataSet3) * QRSubDetail1->Height() + Rows(ClientDataSet4) * QRSubDetail3->Height() <
      ChildBand1->Height() + GroupHeaderBand1->Height())
    lblNoData->SetEnabled(false);
  if (PageInOrder == LastPageOfOrder && GroupRowCount != DailyHeaderCount) ++LastPageOfOrder;
  lblNextPage->SetEnabled(PageInOrder != LastPageOfOrder && NextPageEnabled);
  const bool lastPage = PageInOrder == LastPageOfOrder;
  for (int i = 0; i < 3; ++i) {
    if (SignInLabels[i]) SignInLabels[i]->SetEnabled((SignInEveryPage || lastPage) && SignInEnabled[i]);
    if (NoteLabels[i]) NoteLabels[i]->SetEnabled((NoteEveryPage || lastPage) && NoteEnabled[i]);
  }
}

void TfrmKROP19BFmt_1::QRSubDetail4BeforePrint(TQRCustomBand*, bool& printBand) {
  NotesPending = false;
  printBand = Rows(ClientDataSet4) == 0 || ClientDataSet4->RecNo() == ClientDataSet4->RecordCount();
}

void TfrmKROP19BFmt_1::DreamDesigner1LoadChanges(TObject*, bool&) {
  for (int i = 0; i < 3; ++i) {
    SignInEnabled[i] = SignInLabels[i] && SignInLabels[i]->Enabled();
    NoteEnabled[i] = NoteLabels[i] && NoteLabels[i]->Enabled();
  }
  NoDataEnabled = lblNoData->Enabled();
  NextPageEnabled = lblNextPage->Enabled();
}

void TfrmKROP19BFmt_1::lblPAGENOPrint(TObject*, AnsiString& value) {
  const AnsiString type = ReportField("TA001"), number = ReportField("TA002");
  PageNumber = type != NumberedType || number != NumberedNumber ? 1 : PageNumber + 1;
  value = IntToStr(PageNumber);
  if (PageNumber == 1)
    UpdatePrintCount(VarArrayOf({Variant("$$MOCTA"), Variant("TA031"),
                                 Variant("TA001=" + QuotedSQLText(type) + " AND TA002=" + QuotedSQLText(number))}));
}

void TfrmKROP19BFmt_1::lblVoucherNamePrint(TObject*, AnsiString& value) {
  value = ConvertedUIText(WorkOrderField(ClientDataSet5, "MB002"));
}

void TfrmKROP19BFmt_1::txtDatePrint(TObject* sender, AnsiString& value) {
  const AnsiString field = FieldOfLabel(sender).substr(3);  // txtTA003 -> TA003
  const char* const fields[] = {"TA003", "TA009", "TA010", "TA004"};
  TQRLabel* const weekdays[] = {lblDate1, lblDate2, lblDate3, lblDate4};
  for (int i = 0; i < 4; ++i)
    if (field == fields[i]) {
      weekdays[i]->SetCaption("");
      PrintWorkOrderDate(this, weekdays[i], value);
      return;
    }
  PrintWorkOrderDate(this, value);
}

void TfrmKROP19BFmt_1::lblWeekdayPrint(TObject* sender, AnsiString& value) {
  const char* const fields[] = {"TA003", "TA009", "TA010", "TA004"};
  const TQRLabel* const weekdays[] = {lblDate1, lblDate2, lblDate3, lblDate4};
  for (int i = 0; i < 4; ++i)
    if (sender == weekdays[i] && ReportField(fields[i]).empty()) value.clear();
}

void TfrmKROP19BFmt_1::txtTA040Print(TObject*, AnsiString& value) {
  PrintWorkOrderDate(this, value);
  value = ConvertedUIText(value);
}

void TfrmKROP19BFmt_1::txtTA072Print(TObject* sender, AnsiString& value) { OnPercentPrint(sender, value); }

void TfrmKROP19BFmt_1::lblTY003Print(TObject*, AnsiString& value) {
  value = WorkOrderField(ClientDataSet3, "TY003");
  PrintWorkOrderDate(this, value);
}

void TfrmKROP19BFmt_1::lblDate5Print(TObject*, AnsiString& value) {
  const AnsiString day = WorkOrderField(ClientDataSet3, "TY003");
  value = day.empty() ? AnsiString() : ConvertedUIText(QxDayOfWeek(day, 4));
}

void TfrmKROP19BFmt_1::DailyFieldPrint(TObject* sender, AnsiString& value) {
  value = ConvertedUIText(WorkOrderField(ClientDataSet3, FieldOfLabel(sender).c_str()));
}

void TfrmKROP19BFmt_1::LineFieldPrint(TObject* sender, AnsiString& value) {
  value = ConvertedUIText(WorkOrderField(ClientDataSet4, FieldOfLabel(sender).c_str()));
}

void TfrmKROP19BFmt_1::lblTB011Print(TObject*, AnsiString& value) {
  AnsiString text;
  if (MaterialTypeText(WorkOrderField(ClientDataSet4, "TB011"), text)) value = ConvertedUIText(text);
}

void TfrmKROP19BFmt_1::lblTBC03Print(TObject*, AnsiString& value) {
  AnsiString text;
  if (ItemKindText(WorkOrderField(ClientDataSet4, "TBC03"), text)) value = ConvertedUIText(text);
}

void TfrmKROP19BFmt_1::lblNotePrint(TObject* sender, AnsiString& value) {
  auto* owner = OptionForm();
  if (!owner) return;
  const AnsiString edit = "edtNote" + FieldOfLabel(sender).substr(4);  // lblNote1 -> edtNote1
  if (auto* control = As<TControl>(owner->FindComponent(edit))) value = control->Text();
}

void TfrmKROP19BFmt_1::lblSignInPrint(TObject* sender, AnsiString& value) {
  if (!value.empty()) return;
  auto* owner = OptionForm();
  if (!owner) return;
  const AnsiString edit = "edtSignIn" + FieldOfLabel(sender).substr(6);  // lblSignIn1 -> edtSignIn1
  if (auto* control = As<TControl>(owner->FindComponent(edit))) value = ConvertedUIText(control->Text());
}

void RegisterKROP19BFmtF_1Classes() {
  Publish<TfrmKROP19BFmt_1>()
      .Field("ClientDataSet3", &TfrmKROP19BFmt_1::ClientDataSet3)
      .Field("ClientDataSet4", &TfrmKROP19BFmt_1::ClientDataSet4)
      .Field("ClientDataSet5", &TfrmKROP19BFmt_1::ClientDataSet5)
      .Field("ClientDataSet6", &TfrmKROP19BFmt_1::ClientDataSet6)
      .Field("QRBand4", &TfrmKROP19BFmt_1::QRBand4)
      .Field("QRGroup1", &TfrmKROP19BFmt_1::QRGroup1)
      .Field("ChildBand1", &TfrmKROP19BFmt_1::ChildBand1)
      .Field("QRSubDetail1", &TfrmKROP19BFmt_1::QRSubDetail1)
      .Field("QRBand5", &TfrmKROP19BFmt_1::QRBand5)
      .Field("QRSubDetail2", &TfrmKROP19BFmt_1::QRSubDetail2)
      .Field("GroupHeaderBand1", &TfrmKROP19BFmt_1::GroupHeaderBand1)
      .Field("QRSubDetail3", &TfrmKROP19BFmt_1::QRSubDetail3)
      .Field("QRBand6", &TfrmKROP19BFmt_1::QRBand6)
      .Field("QRSubDetail4", &TfrmKROP19BFmt_1::QRSubDetail4)
      .Field("lblCompany", &TfrmKROP19BFmt_1::lblCompany)
      .Field("lblVoucherName", &TfrmKROP19BFmt_1::lblVoucherName)
      .Field("lblCreateDate1", &TfrmKROP19BFmt_1::lblCreateDate1)
      .Field("lblPageNo", &TfrmKROP19BFmt_1::lblPageNo)
      .Field("lblTotalPage", &TfrmKROP19BFmt_1::lblTotalPage)
      .Field("imgMOCTA001T", &TfrmKROP19BFmt_1::imgMOCTA001T)
      .Field("lblDate1", &TfrmKROP19BFmt_1::lblDate1)
      .Field("lblDate2", &TfrmKROP19BFmt_1::lblDate2)
      .Field("lblDate3", &TfrmKROP19BFmt_1::lblDate3)
      .Field("lblDate4", &TfrmKROP19BFmt_1::lblDate4)
      .Field("lblSeq", &TfrmKROP19BFmt_1::lblSeq)
      .Field("lblNoData", &TfrmKROP19BFmt_1::lblNoData)
      .Field("lblNextPage", &TfrmKROP19BFmt_1::lblNextPage)
      .Method<&TfrmKROP19BFmt_1::FormCreate>("FormCreate")
      .Method<&TfrmKROP19BFmt_1::FormDestroy>("FormDestroy")
      .Method<&TfrmKROP19BFmt_1::QuickRep1BeforePrint>("QuickRep1BeforePrint")
      .Method<&TfrmKROP19BFmt_1::QRBand4BeforePrint>("QRBand4BeforePrint")
      .Method<&TfrmKROP19BFmt_1::QRGroup1BeforePrint>("QRGroup1BeforePrint")
      .Method<&TfrmKROP19BFmt_1::ChildBand1BeforePrint>("ChildBand1BeforePrint")
      .Method<&TfrmKROP19BFmt_1::QRSubDetail1BeforePrint>("QRSubDetail1BeforePrint")
      .Method<&TfrmKROP19BFmt_1::QRSubDetail4BeforePrint>("QRSubDetail4BeforePrint")
      .Method<&TfrmKROP19BFmt_1::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges")
      .Method<&TfrmKROP19BFmt_1::lblPAGENOPrint>("lblPAGENOPrint")
      .Method<&TfrmKROP19BFmt_1::lblVoucherNamePrint>("lblVoucherNamePrint")
      .Method<&TfrmKROP19BFmt_1::txtDatePrint>("txtDatePrint")
      .Method<&TfrmKROP19BFmt_1::lblWeekdayPrint>("lblWeekdayPrint")
      .Method<&TfrmKROP19BFmt_1::txtTA040Print>("txtTA040Print")
      .Method<&TfrmKROP19BFmt_1::txtTA072Print>("txtTA072Print")
      .Method<&TfrmKROP19BFmt_1::lblTY003Print>("lblTY003Print")
      .Method<&TfrmKROP19BFmt_1::lblDate5Print>("lblDate5Print")
      .Method<&TfrmKROP19BFmt_1::DailyFieldPrint>("DailyFieldPrint")
      .Method<&TfrmKROP19BFmt_1::LineFieldPrint>("LineFieldPrint")
      .Method<&TfrmKROP19BFmt_1::lblTB011Print>("lblTB011Print")
      .Method<&TfrmKROP19BFmt_1::lblTBC03Print>("lblTBC03Print")
      .Method<&TfrmKROP19BFmt_1::lblNotePrint>("lblNotePrint")
      .Method<&TfrmKROP19BFmt_1::lblSignInPrint>("lblSignInPrint");
}
