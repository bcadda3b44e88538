/*
 * Prints work orders from ClientDataSet1, fetching the plan and material rows of each order when
 * its group band starts. QuickRep1BeforePrint counts the rows per order and clears the paging
 * state; QRGroup1BeforePrint then compares the order's key with CurrentGroupValue, refills
 * ClientDataSet3 and ClientDataSet4 for a new order and sets the page counters. The detail bands
 * use those counters to switch the sign-in, note and next-page labels, and the label handlers read
 * their texts from the data sets just filled. DreamDesigner1LoadChanges has to record the labels'
 * enabled states before printing begins to change them.
 */
#include "reports/krop19/Krop19DailyFmtF.h"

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
#include "reportframework/ZRWorkflow.h"
#include "reports/krop19/KROP19frbarcod.h"
#include "reports/krop19/Krop19DailyPaging.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19FmtCommon.h"
#include "reports/krop19/Krop19OptF.h"
#include "reports/krop19/Krop19SQL.h"

KR_IMPLEMENT_CLASS(TfrmKrop19DailyFmt)

namespace {

// ApplyPackagingSetting looks these up by name, so a layout that lacks one of them simply skips
// it.
constexpr const char* PackagingControls[] = {"lblTA045",  "txtTA045", "lblTA048",  "txtTA048",
                                             "lblTY007C", "lblTY007", "lblTY005C", "lblTY005"};

// The field a label prints: its name without "lbl".
AnsiString FieldOfLabel(TObject* sender) {
  // A sender that is no component gives an empty name, and a name without the "lbl" prefix comes
  // back whole; txtDatePrint relies on the latter.
  const auto* component = As<TComponent>(sender);
  const AnsiString name = component ? component->Name() : AnsiString();
  return name.starts_with("lbl") ? name.substr(3) : name;
}

// A closed data set counts as no rows, so the paging sums and the empty-plan test need no check of
// their own.
int32_t Rows(TClientDataSet* data) { return data->Active() ? data->RecordCount() : 0; }

}  // namespace

TfrmKrop19DailyFmt::TfrmKrop19DailyFmt(TComponent* owner) : TfrmZRBaseFmt(owner) {}

// The note and sign-in labels are found by name and may be missing, so the other methods test each
// pointer before using it. The four lists must exist before SetNoteLines, SetSignInLines or the
// print events run, as these use them unchecked.
void TfrmKrop19DailyFmt::FormCreate(TObject* sender) {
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

void TfrmKrop19DailyFmt::FormDestroy(TObject* sender) {
  TfrmZRBaseFmt::FormDestroy(sender);
  delete RowCounts;
  delete NoteLines;
  delete SignInLines;
  delete SignOffLines;
  RowCounts = NoteLines = SignInLines = SignOffLines = nullptr;
}

void TfrmKrop19DailyFmt::InitDataSets() {
  TfrmZRBaseFmt::InitDataSets();
  // The company name is the second entry of the list; with fewer than two entries the caption is
  // blank.
  lblCompany->SetCaption(CompanyList && CompanyList->Count() > 1 ? CompanyList->Strings(1) : AnsiString());
}

int32_t TfrmKrop19DailyFmt::OpenReportData(const Variant& sql) {
  PageNumber = 0;
  return OpenWorkOrderData(ClientDataSet1, sql);
}

AnsiString TfrmKrop19DailyFmt::ReportField(const char* name) const { return WorkOrderField(ClientDataSet1, name); }

// ClientDataSet2 only carries the request and is closed on both sides of it, so each fetch can
// reuse it. The keys come from the current record of ClientDataSet1, which must already stand on
// the order wanted. Clearing the provider name leaves Target with the copied rows alone,
// independent of the next request.
void TfrmKrop19DailyFmt::FetchInto(TClientDataSet* target, const AnsiString& query) {
  const Variant keys = VarArrayOf({VarArrayOf({Variant("TA001"), Variant(ReportField("TA001"))}),
                                   VarArrayOf({Variant("TA002"), Variant(ReportField("TA002"))})});
  ClientDataSet2->Close();
  ClientDataSet2->DataRequest(VarArrayOf({Variant(query), keys}));
  ClientDataSet2->Open();
  target->ProviderName.clear();
  target->SetData(ClientDataSet2->Data());
  ClientDataSet2->Close();
}

// Labels beyond the given lines are blanked, so no text from an earlier call stays. Lines must not
// be null here, unlike in ShowSignInLines.
void TfrmKrop19DailyFmt::SetNoteLines(TStrings* lines) {
  NoteLines->Assign(lines);
  for (int i = 0; i < 3; ++i)
    if (NoteLabels[i]) NoteLabels[i]->SetCaption(i < lines->Count() ? lines->Strings(i) : AnsiString());
}

void TfrmKrop19DailyFmt::SetSignInLines(TStrings* lines) {
  SignInLines->Assign(lines);
  ShowSignInLines(lines);
}

// Null lines blank all the labels; LoadSignOffLines uses this when an order has no sign-off lines.
void TfrmKrop19DailyFmt::ShowSignInLines(TStrings* lines) {
  for (int i = 0; i < 3; ++i)
    if (SignInLabels[i]) SignInLabels[i]->SetCaption(lines && i < lines->Count() ? lines->Strings(i) : AnsiString());
}

// Must run before printing: WorkflowRegistered stays false without it, and QRGroup1BeforePrint
// then loads no sign-off lines.
void TfrmKrop19DailyFmt::BuildWorkflowRequest(const AnsiString& programCode) {
  WorkflowRegistered = RequestWorkflowSignOff(*this, *ClientDataSet1, QRGroup1->Expression, WorkflowDocType,
                                              programCode, WorkflowReply, WorkflowReplyXml);
}

// Null lines from the callback clear both the list and the labels, so an order without sign-off
// does not show that of the order before. The lines replace the captions set by SetSignInLines,
// while SignInLines keeps its own copy.
void TfrmKrop19DailyFmt::LoadSignOffLines(const AnsiString& expression) {
  LoadWorkflowSignOff(*this, *ClientDataSet1, expression, WorkflowReply, WorkflowReplyXml, [this](TStrings* lines) {
    if (lines)
      SignOffLines->Assign(lines);
    else
      SignOffLines->Clear();
    ShowSignInLines(lines);
  });
}

void TfrmKrop19DailyFmt::QuickRep1BeforePrint(TQuickRep*, bool&) {
  // The page counter counts this preparation's pages only: exporting every
  // page reads it.
  PageCount = 0;
  // The key is type and number joined without a separator, in row order. QRGroup1BeforePrint
  // builds the same text to look up its row count, so the two must change together.
  std::vector<AnsiString> values;
  if (ClientDataSet1->Active())
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
      values.push_back(ReportField("TA001") + ReportField("TA002"));
  BuildRowCounts(values, RowCounts);
  // With the remembered keys empty, the first order counts as new even when the same report is
  // prepared twice; otherwise it would be taken for a further page and keep old rows. The loop
  // above left the data set at its end, hence the return to the first record.
  CurrentGroupValue.clear();
  NumberedType.clear();
  NumberedNumber.clear();
  if (ClientDataSet1->Active()) ClientDataSet1->First();
}

void TfrmKrop19DailyFmt::QRBand4BeforePrint(TQRCustomBand*, bool&) {
  // Fetched again each time the band prints, so that lblVoucherNamePrint finds the name belonging
  // to the current order.
  FetchInto(ClientDataSet5, DailyVoucherNameQuery());
}

void TfrmKrop19DailyFmt::ApplyPackagingSetting() {
  AnsiString setting;
  GetSysOption("sys024", setting);
  // Any other value, an empty one included, disables the controls. This method only switches off
  // and does not enable them again.
  if (setting == "3") return;
  for (const char* name : PackagingControls)
    if (auto* control = As<TControl>(FindComponent(name))) control->SetEnabled(false);
}

// Runs at the start of an order and again on each of its further pages. A new order fetches its
// rows and resets the counters, a further page only advances PageInOrder; the band heights, page
// total and labels are worked out afresh both times.
void TfrmKrop19DailyFmt::QRGroup1BeforePrint(TQRCustomBand*, bool&) {
  NotesPending = true;
  ApplyPackagingSetting();
  const AnsiString type = ReportField("TA001"), number = ReportField("TA002");
  // Cleared first, so that an order lacking its type or number does not carry the barcode of the
  // order before.
  imgMOCTA001T->Picture()->Clear();
  if (!type.empty() && !number.empty()) DrawBarcodeImage(type + "-" + number, imgMOCTA001T, true, bcCode128B);
  lblCreateDate1->SetCaption(DateToString(Date(), DateType, DateSeparator));
  const AnsiString group = type + number;
  const bool newOrder = group != CurrentGroupValue;
  // The band runs again on every further page of the order: fetching again
  // would move the rows being printed back to their start.
  if (newOrder) {
    FetchInto(ClientDataSet3, DailyPlanQuery());
    // Without an option form of this class, the detail lines are asked for as if the box were
    // checked.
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
  // The leading :: reaches the free paging functions; inside the class the bare names are the
  // counters they fill.
  RowsOfOrder = ::RowsOfOrder(heights, dailyRows, lines);
  if (newOrder) {
    DailyHeaderCount = 0;
    PageInOrder = 1;
    CurrentGroupValue = group;
    // Zero matches no page, as PageInOrder starts at 1. An order missing from RowCounts therefore
    // has no last page, and its notes and sign-in labels show only with the every-page settings.
    LastPageOfOrder = 0;
    const AnsiString count = RowCounts->Values(group);
    if (!count.empty()) {
      GroupRowCount = StrToIntDef(count, 0);
      LastPageOfOrder = ::LastPageOfOrder(GroupRowCount, RowsOfOrder);
    }
  } else {
    ++PageInOrder;
  }
  // This total is only displayed; the choice of the last page for notes and sign-in rests on
  // LastPageOfOrder.
  OrderPageCount = ::OrderPageCount(heights, dailyRows, lines);
  lblTotalPage->SetCaption(IntToStr(OrderPageCount));
  lblPageNo->SetCaption(IntToStr(PageInOrder));
  // QRSubDetail1BeforePrint may have switched these two off on the page before, so each page
  // starts from the state recorded from the layout.
  if (lblNextPage) lblNextPage->SetEnabled(NextPageEnabled);
  if (lblNoData) lblNoData->SetEnabled(NoDataEnabled);
  AnsiString workflow;
  GetSysOption("Sys060", workflow);
  // Loaded once per order, on its first page; the label captions then stay for the further pages.
  if (workflow == "Y" && WorkflowSignOff && WorkflowRegistered && !QRGroup1->Expression.empty() && PageInOrder == 1)
    LoadSignOffLines(QRGroup1->Expression);
  QuickRep1->NewPage();
  // Set only after NewPage, so a page number printed during that call still compares with the
  // former order and starts at 1. Set earlier, lblPAGENOPrint would count on from that order's
  // pages and leave the print uncounted.
  NumberedType = type;
  NumberedNumber = number;
}

void TfrmKrop19DailyFmt::ChildBand1BeforePrint(TQRCustomBand*, bool&) {
  // Starts from 0 with each new order; QRSubDetail1BeforePrint compares it with the order's row
  // count to tell whether titles are still to come.
  ++DailyHeaderCount;
  lblSeq->SetCaption(ZeroATfirst(DailyHeaderCount, 4));
}

void TfrmKrop19DailyFmt::QRSubDetail1BeforePrint(TQRCustomBand*, bool& printBand) {
  if (Rows(ClientDataSet3) == 0) printBand = false;
  // The no-data label is switched off when the plan and material rows together are lower than the
  // plan title and the material header.
  if (lblNoData && Rows(ClientDataSet3) * QRSubDetail1->Height() + Rows(ClientDataSet4) * QRSubDetail3->Height() <
                       ChildBand1->Height() + GroupHeaderBand1->Height())
    lblNoData->SetEnabled(false);
  // The last page was computed in advance. If it is reached while the titles printed do not match
  // the row count, it moves on by one: with last page 2, three rows and two titles so far, it
  // becomes 3, so the next-page label stays and the notes and sign-in wait. Further rows on that
  // page do not move it again, since the page numbers now differ.
  if (PageInOrder == LastPageOfOrder && GroupRowCount != DailyHeaderCount) ++LastPageOfOrder;
  if (lblNextPage) lblNextPage->SetEnabled(PageInOrder != LastPageOfOrder && NextPageEnabled);
  const bool lastPage = PageInOrder == LastPageOfOrder;
  for (int i = 0; i < 3; ++i) {
    // The recorded state is part of the test, so a label disabled in the layout stays hidden even
    // on the last page.
    if (SignInLabels[i]) SignInLabels[i]->SetEnabled((SignInEveryPage || lastPage) && SignInEnabled[i]);
    if (NoteLabels[i]) NoteLabels[i]->SetEnabled((NoteEveryPage || lastPage) && NoteEnabled[i]);
  }
}

void TfrmKrop19DailyFmt::QRSubDetail4BeforePrint(TQRCustomBand*, bool& printBand) {
  // The group band sets the flag and the first call here takes it, so NotesBandPrints sees true at
  // most once per group band; the derived layout decides what to do with it.
  const bool pending = NotesPending;
  NotesPending = false;
  printBand = NotesBandPrints(pending);
}

// The framework's load step first, so that a stored layout is applied and
// the states recorded are those of the layout in use.
void TfrmKrop19DailyFmt::DreamDesigner1LoadChanges(TObject* sender, bool& handled) {
  TfrmZRBaseFmt::DreamDesigner1LoadChanges(sender, handled);
  // Recorded now because printing overwrites the labels' enabled states, after which the layout's
  // own choice could no longer be read from them. A missing label is recorded as disabled.
  for (int i = 0; i < 3; ++i) {
    SignInEnabled[i] = SignInLabels[i] && SignInLabels[i]->Enabled();
    NoteEnabled[i] = NoteLabels[i] && NoteLabels[i]->Enabled();
  }
  NoDataEnabled = lblNoData && lblNoData->Enabled();
  NextPageEnabled = lblNextPage && lblNextPage->Enabled();
}

void TfrmKrop19DailyFmt::lblPAGENOPrint(TObject*, AnsiString& value) {
  const AnsiString type = ReportField("TA001"), number = ReportField("TA002");
  // Counts apart from PageInOrder, by comparing the current record with the order last numbered.
  // Only number 1 updates the print count, so an order of several pages is counted once.
  PageNumber = type != NumberedType || number != NumberedNumber ? 1 : PageNumber + 1;
  value = IntToStr(PageNumber);
  if (PageNumber == 1)
    UpdatePrintCount(VarArrayOf({Variant("$$MOCTA"), Variant("TA031"),
                                 Variant("TA001=" + QuotedSQLText(type) + " AND TA002=" + QuotedSQLText(number))}));
}

void TfrmKrop19DailyFmt::lblVoucherNamePrint(TObject*, AnsiString& value) {
  value = ConvertedUIText(WorkOrderField(ClientDataSet5, "MB002"));
}

void TfrmKrop19DailyFmt::txtDatePrint(TObject* sender, AnsiString& value) {
  // The name begins with "txt", so FieldOfLabel returns it whole and the prefix is cut here.
  const AnsiString field = FieldOfLabel(sender).substr(3);  // txtTA003 -> TA003
  // Fields and weekday labels are paired by position, TA009 with lblDate2 for example.
  // lblWeekdayPrint repeats the pairing, so a change must be made in both.
  const char* const fields[] = {"TA003", "TA009", "TA010", "TA004"};
  TQRLabel* const weekdays[] = {lblDate1, lblDate2, lblDate3, lblDate4};
  for (int i = 0; i < 4; ++i)
    if (field == fields[i]) {
      // Blanked before the call, so that the weekday of an earlier order cannot remain. Dates
      // outside the list take the call without a weekday label.
      weekdays[i]->SetCaption("");
      PrintWorkOrderDate(this, weekdays[i], value);
      return;
    }
  PrintWorkOrderDate(this, value);
}

void TfrmKrop19DailyFmt::lblWeekdayPrint(TObject* sender, AnsiString& value) {
  const char* const fields[] = {"TA003", "TA009", "TA010", "TA004"};
  const TQRLabel* const weekdays[] = {lblDate1, lblDate2, lblDate3, lblDate4};
  // Tests the record itself and not the printed date, so it does not matter which of the two
  // labels prints first.
  for (int i = 0; i < 4; ++i)
    if (sender == weekdays[i] && ReportField(fields[i]).empty()) value.clear();
}

void TfrmKrop19DailyFmt::txtTA040Print(TObject*, AnsiString& value) {
  // The date is formatted first, as the conversion works on the finished text.
  PrintWorkOrderDate(this, value);
  if (ConvertsTA040()) value = ConvertedUIText(value);
}

void TfrmKrop19DailyFmt::txtTA072Print(TObject* sender, AnsiString& value) { OnPercentPrint(sender, value); }

void TfrmKrop19DailyFmt::lblTY003Print(TObject*, AnsiString& value) {
  value = WorkOrderField(ClientDataSet3, "TY003");
  PrintWorkOrderDate(this, value);
}

void TfrmKrop19DailyFmt::lblDate5Print(TObject*, AnsiString& value) {
  const AnsiString day = WorkOrderField(ClientDataSet3, "TY003");
  // An empty day prints nothing and is not passed to the weekday routine.
  value = day.empty() ? AnsiString() : ConvertedUIText(QxDayOfWeek(day, 4));
}

// A plan label may carry a suffix after its column (lblTY005Q) where a
// packaging label of the group band holds the plain name.
void TfrmKrop19DailyFmt::DailyFieldPrint(TObject* sender, AnsiString& value) {
  // Five characters are kept: lblTY005Q gives "TY005Q" and then the column "TY005". LineFieldPrint
  // keeps the whole name, so its labels cannot carry a suffix.
  value = ConvertedUIText(WorkOrderField(ClientDataSet3, FieldOfLabel(sender).substr(0, 5).c_str()));
}

void TfrmKrop19DailyFmt::LineFieldPrint(TObject* sender, AnsiString& value) {
  value = ConvertedUIText(WorkOrderField(ClientDataSet4, FieldOfLabel(sender).c_str()));
}

void TfrmKrop19DailyFmt::lblTB011Print(TObject*, AnsiString& value) {
  AnsiString text;
  // When no text is found for the code, the label keeps the value it came with; lblTBC03Print does
  // the same.
  if (MaterialTypeText(WorkOrderField(ClientDataSet4, "TB011"), text)) value = ConvertedUIText(text);
}

void TfrmKrop19DailyFmt::lblTBC03Print(TObject*, AnsiString& value) {
  AnsiString text;
  if (ItemKindText(WorkOrderField(ClientDataSet4, "TBC03"), text)) value = ConvertedUIText(text);
}

void TfrmKrop19DailyFmt::lblNotePrint(TObject* sender, AnsiString& value) {
  auto* owner = OptionForm();
  if (!owner) return;
  const AnsiString edit = "edtNote" + FieldOfLabel(sender).substr(4);  // lblNote1 -> edtNote1
  // The text is read from the option form at print time and takes the place of the caption set by
  // SetNoteLines. Without the form or the edit field, that caption prints.
  if (auto* control = As<TControl>(owner->FindComponent(edit))) value = control->Text();
}

void TfrmKrop19DailyFmt::lblSignInPrint(TObject* sender, AnsiString& value) {
  // A caption already filled, as by the workflow's sign-off lines, wins over the option form; the
  // edit field is used only for an empty one.
  if (!value.empty()) return;
  auto* owner = OptionForm();
  if (!owner) return;
  const AnsiString edit = "edtSignIn" + FieldOfLabel(sender).substr(6);  // lblSignIn1 -> edtSignIn1
  if (auto* control = As<TControl>(owner->FindComponent(edit))) value = ConvertedUIText(control->Text());
}

// Fields and handlers are published under text names, which the compiler does not compare with the
// members. Renaming a member means deciding about its text as well, since the layout resources
// refer to the text.
void RegisterKrop19DailyFmtFClasses() {
  Publish<TfrmKrop19DailyFmt>()
      .Field("ClientDataSet3", &TfrmKrop19DailyFmt::ClientDataSet3)
      .Field("ClientDataSet4", &TfrmKrop19DailyFmt::ClientDataSet4)
      .Field("ClientDataSet5", &TfrmKrop19DailyFmt::ClientDataSet5)
      .Field("ClientDataSet6", &TfrmKrop19DailyFmt::ClientDataSet6)
      .Field("QRBand4", &TfrmKrop19DailyFmt::QRBand4)
      .Field("QRGroup1", &TfrmKrop19DailyFmt::QRGroup1)
      .Field("ChildBand1", &TfrmKrop19DailyFmt::ChildBand1)
      .Field("QRSubDetail1", &TfrmKrop19DailyFmt::QRSubDetail1)
      .Field("QRBand5", &TfrmKrop19DailyFmt::QRBand5)
      .Field("QRSubDetail2", &TfrmKrop19DailyFmt::QRSubDetail2)
      .Field("GroupHeaderBand1", &TfrmKrop19DailyFmt::GroupHeaderBand1)
      .Field("QRSubDetail3", &TfrmKrop19DailyFmt::QRSubDetail3)
      .Field("QRBand6", &TfrmKrop19DailyFmt::QRBand6)
      .Field("QRSubDetail4", &TfrmKrop19DailyFmt::QRSubDetail4)
      .Field("lblCompany", &TfrmKrop19DailyFmt::lblCompany)
      .Field("lblVoucherName", &TfrmKrop19DailyFmt::lblVoucherName)
      .Field("lblCreateDate1", &TfrmKrop19DailyFmt::lblCreateDate1)
      .Field("lblPageNo", &TfrmKrop19DailyFmt::lblPageNo)
      .Field("lblTotalPage", &TfrmKrop19DailyFmt::lblTotalPage)
      .Field("imgMOCTA001T", &TfrmKrop19DailyFmt::imgMOCTA001T)
      .Field("lblDate1", &TfrmKrop19DailyFmt::lblDate1)
      .Field("lblDate2", &TfrmKrop19DailyFmt::lblDate2)
      .Field("lblDate3", &TfrmKrop19DailyFmt::lblDate3)
      .Field("lblDate4", &TfrmKrop19DailyFmt::lblDate4)
      .Field("lblSeq", &TfrmKrop19DailyFmt::lblSeq)
      .Field("lblNoData", &TfrmKrop19DailyFmt::lblNoData)
      .Field("lblNextPage", &TfrmKrop19DailyFmt::lblNextPage)
      .Method<&TfrmKrop19DailyFmt::FormCreate>("FormCreate")
      .Method<&TfrmKrop19DailyFmt::FormDestroy>("FormDestroy")
      .Method<&TfrmKrop19DailyFmt::QuickRep1BeforePrint>("QuickRep1BeforePrint")
      .Method<&TfrmKrop19DailyFmt::QRBand4BeforePrint>("QRBand4BeforePrint")
      .Method<&TfrmKrop19DailyFmt::QRGroup1BeforePrint>("QRGroup1BeforePrint")
      .Method<&TfrmKrop19DailyFmt::ChildBand1BeforePrint>("ChildBand1BeforePrint")
      .Method<&TfrmKrop19DailyFmt::QRSubDetail1BeforePrint>("QRSubDetail1BeforePrint")
      .Method<&TfrmKrop19DailyFmt::QRSubDetail4BeforePrint>("QRSubDetail4BeforePrint")
      .Method<&TfrmKrop19DailyFmt::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges")
      .Method<&TfrmKrop19DailyFmt::lblPAGENOPrint>("lblPAGENOPrint")
      .Method<&TfrmKrop19DailyFmt::lblVoucherNamePrint>("lblVoucherNamePrint")
      .Method<&TfrmKrop19DailyFmt::txtDatePrint>("txtDatePrint")
      .Method<&TfrmKrop19DailyFmt::lblWeekdayPrint>("lblWeekdayPrint")
      .Method<&TfrmKrop19DailyFmt::txtTA040Print>("txtTA040Print")
      .Method<&TfrmKrop19DailyFmt::txtTA072Print>("txtTA072Print")
      .Method<&TfrmKrop19DailyFmt::lblTY003Print>("lblTY003Print")
      .Method<&TfrmKrop19DailyFmt::lblDate5Print>("lblDate5Print")
      .Method<&TfrmKrop19DailyFmt::DailyFieldPrint>("DailyFieldPrint")
      .Method<&TfrmKrop19DailyFmt::LineFieldPrint>("LineFieldPrint")
      .Method<&TfrmKrop19DailyFmt::lblTB011Print>("lblTB011Print")
      .Method<&TfrmKrop19DailyFmt::lblTBC03Print>("lblTBC03Print")
      .Method<&TfrmKrop19DailyFmt::lblNotePrint>("lblNotePrint")
      .Method<&TfrmKrop19DailyFmt::lblSignInPrint>("lblSignInPrint");
}
