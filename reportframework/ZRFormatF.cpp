/*
 * Prints vouchers as groups that can run over several pages. Before printing, CountVoucherRows
 * walks the data and notes the rows of each voucher. The group header then starts a voucher or
 * continues it on a new page, the detail band numbers the rows and trades height with the footer,
 * and the footer settles which page is the last. Page counts are first foreseen from the rows and,
 * when that proves wrong, corrected in the pages already drawn. The enabled states taken from the
 * loaded layout are kept apart, because the bands switch the labels themselves on and off.
 */
#include "reportframework/ZRFormatF.h"

#include <cmath>

#include "frame/Edition.h"
#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRExpr.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmZRFormat)

namespace {

#if KROP_EDITION != 7
constexpr const char* MaskedTotal = "***********";
#endif

// A value that TransDateIn turns into 0 prints as empty text, not as a date.
AnsiString DateText(const AnsiString& value, int32_t dateType, const AnsiString& separator) {
  const TDateTime date = TransDateIn(value);
  return date == 0 ? AnsiString() : DateToString(date, dateType, separator);
}

// The labels are found by name, so this works for layouts of other classes too; a missing label is
// skipped. Labels without a line are emptied, and null lines empty all three.
void ShowLines(TComponent* layout, const char* prefix, TStrings* lines) {
  for (int i = 0; i < 3; ++i) {
    auto* label = As<TQRLabel>(layout->FindComponent(prefix + IntToStr(i + 1)));
    if (!label) continue;
    label->SetCaption(lines && i < lines->Count() ? lines->Strings(i) : AnsiString());
  }
}

}  // namespace

TfrmZRFormat::TfrmZRFormat(TComponent* owner) : TfrmZRBaseFmt(owner) {}

void TfrmZRFormat::FormCreate(TObject* sender) {
  TfrmZRBaseFmt::FormCreate(sender);
  // The lists must exist before sign-off or note lines are set or rows are counted.
  RowCounts = New<TStringList>();
  SignInLines = New<TStringList>();
  NoteLines = New<TStringList>();
}

void TfrmZRFormat::FormDestroy(TObject* sender) {
  for (TStringList** list : {&RowCounts, &SignInLines, &NoteLines}) {
    if (*list) (*list)->Free();
    *list = nullptr;
  }
  TfrmZRBaseFmt::FormDestroy(sender);
}

void TfrmZRFormat::InitDataSets() {
  TfrmZRBaseFmt::InitDataSets();
  // The second entry is the one shown; a shorter or missing list leaves the label blank.
  lblCompany->SetCaption(CompanyList && CompanyList->Count() >= 2 ? CompanyList->Strings(1) : AnsiString());
}

#if KROP_EDITION != 7
void TfrmZRFormat::OnAsteriskPrint(TObject*, AnsiString& value) {
  // The captions decide, not the counters: page "1" of "3" is masked, "3" of "3" is not.
  // SetVoucherPages therefore has to update lblTotalPage as well.
  if (!TotalEveryPage && lblPageNo->Caption() != lblTotalPage->Caption()) {
    value = MaskedTotal;
    return;
  }
  value = ConvertedUIText(value);
}
#endif

void TfrmZRFormat::SetVoucherText(int32_t kind, const AnsiString& text) {
  TQRLabel* labels[] = {lblVoucherName, lblCreateDate1, lblNoData, lblNextPage};
  if (kind >= 0 && kind < 4) labels[kind]->SetCaption(text);
}

void TfrmZRFormat::SetSignInLines(TStrings* lines) {
  SignInLines->Clear();
  if (lines) SignInLines->Assign(lines);
  ShowLines(this, "lblSignIn", lines);
}

void SetNoteLines(TfrmZRBaseFmt* layout, TStrings* lines) {
  if (!layout) return;
  if (auto* voucher = As<TfrmZRFormat>(layout)) {
    voucher->NoteLines->Clear();
    if (lines) voucher->NoteLines->Assign(lines);
  }
  ShowLines(layout, "lblNote", lines);
}

// Evaluates the group expression at the current record. The text must equal what CountVoucherRows
// got for the same record, as the two are compared. A blank expression gives one empty key, so the
// whole data is a single voucher.
AnsiString TfrmZRFormat::VoucherKey() {
  if (Trim(QRGroup->Expression).empty()) return AnsiString();
  TQREvaluator evaluator;
  evaluator.DataSets = QuickRep1->AllDataSets();
  evaluator.Report = QuickRep1;
  return evaluator.Calculate(QRGroup->Expression).AsString();
}

// Counts runs of equal keys, not totals per key: A, A, B, A gives A=2, B=1, A=1, just as the
// report breaks its groups. Without rows there is one entry with an empty key and 0 rows.
void TfrmZRFormat::CountVoucherRows() {
  RowCounts->Clear();
  vouchers_.clear();
  TDataSet* data = QuickRep1->DataSet();
  const bool hasRows = data && data->Active() && !data->IsEmpty();
  // The expression is parsed once for all records.
  TQREvaluator evaluator;
  evaluator.DataSets = QuickRep1->AllDataSets();
  evaluator.Report = QuickRep1;
  const bool grouped = hasRows && !Trim(QRGroup->Expression).empty();
  if (grouped) evaluator.Prepare(QRGroup->Expression);
  auto keyOf = [&] { return grouped ? evaluator.Value().AsString() : AnsiString(); };
  if (hasRows) data->First();
  AnsiString key = keyOf();
  int32_t rows = 0;
  auto add = [&] {
    RowCounts->Add(key + "=" + IntToStr(rows));
    vouchers_.emplace_back(key, rows);
  };
  for (; hasRows && !data->Eof(); data->Next()) {
    const AnsiString current = keyOf();
    if (current != key) {
      // The finished voucher is stored before key changes. The current row already belongs to the
      // next one, so counting restarts at 1.
      add();
      rows = 1;
      key = current;
    } else {
      ++rows;
    }
  }
  // No change of key follows the last voucher, so it is stored here.
  add();
}

void TfrmZRFormat::QuickRep1BeforePrint(TQuickRep* sender, bool& printReport) {
  // Each preparation counts its pages and collects its receivers afresh.
  TfrmZRBaseFmt::QuickRep1BeforePrint(sender, printReport);
  CountVoucherRows();
  nextVoucher_ = 0;
  voucherStarted_ = false;
  totalPageMarks_.clear();
  const int detail = QRDetailBand->Height();
  const int footer = QRGroupFooter->Height();
  // A footer of 200 and a detail of 40 give 6 rows. With either height 0 the result is 1, so the
  // division in QRGroupBeforePrint never meets a zero from here.
  RowsPerPage = detail != 0 && footer != 0 ? footer / detail + 1 : 1;
  CurrentVoucher.clear();
  lblCreateDate2->SetCaption(lblCreateDate1->Caption());
  // The clock is read once, so the date and the time on all four labels belong to the same moment.
  const TDateTime now = Now();
  lblPrintDate1->SetCaption(DateText(FormatDateTime("yyyymmdd", now), DateType, DateSeparator));
  lblPrintDate2->SetCaption(lblPrintDate1->Caption());
  lblPrintTime1->SetCaption(FormatDateTime("hh:nn", now));
  lblPrintTime2->SetCaption(lblPrintTime1->Caption());
}

// Does nothing, but the form resource binds it by name, so it has to stay published.
void TfrmZRFormat::QuickRep1StartPage(TQuickRep*) {}

// Runs at the top of each page of a voucher: a new key starts a voucher, the same key again means
// its next page.
void TfrmZRFormat::QRGroupBeforePrint(TQRCustomBand*, bool&) {
  const AnsiString key = VoucherKey();
  // The flag is needed because an empty key is valid. Without it, a first voucher with an empty
  // key would equal the cleared CurrentVoucher and be taken for a continuation.
  if (!voucherStarted_ || key != CurrentVoucher) {
    voucherStarted_ = true;
    LineNo = 0;
    VoucherPage = 1;
    CurrentVoucher = key;
    VoucherPages = 0;
    VoucherRows = 0;
    // The marks belong to one voucher; keeping them would let a correction reach the pages of the
    // one before.
    totalPageMarks_.clear();
    // Vouchers come in the order they were counted; a key is compared exactly.
    if (nextVoucher_ < vouchers_.size() && vouchers_[nextVoucher_].first == key) {
      VoucherRows = vouchers_[nextVoucher_].second;
      // Rounds up: 13 rows at 6 per page give (13 + 5) / 6 = 3 pages, and 12 rows give 2.
      VoucherPages = (VoucherRows + RowsPerPage - 1) / RowsPerPage;
      ++nextVoucher_;
    }
  } else {
    ++VoucherPage;
  }
  lblTotalPage->SetCaption(IntToStr(VoucherPages));
  lblPageNo->SetCaption(IntToStr(VoucherPage));
  // Notes the sheet and how many commands it holds before this band draws. The search in
  // SetVoucherPages then starts at this header and passes over an earlier voucher on the same
  // sheet.
  if (TQRPrinter* printer = QuickRep1->QRPrinter(); printer->PageCount() > 0)
    totalPageMarks_.push_back({printer->PageCount(), printer->Page(printer->PageCount()).Commands.size()});
  // The footer may have switched these two labels off on the page before, so the layout's own
  // states are put back.
  lblNextPage->SetEnabled(NextPageEnabled);
  lblNoData->SetEnabled(NoDataEnabled);
  ++PageCount;
  // The sign-off is loaded on a voucher's first page only, and its lines then serve the following
  // pages.
  AnsiString workflow;
  GetSysOption("Sys060", workflow);
  if (workflow == "Y" && WorkflowSignOff && WorkflowRegistered && !QRGroup->Expression.empty() &&
      lblPageNo->Caption() == "1")
    LoadSignOffLines(QRGroup->Expression);
}

void TfrmZRFormat::QRDetailBandBeforePrint(TQRCustomBand*, bool& printBand) {
  // A footer height below 0 means that more room was taken than the footer had to give. The first
  // two rows of a voucher print whatever the height.
  if (QRGroupFooter->Height() >= 0 || LineNo < 2) {
    ++LineNo;
  } else {
    // The row does not fit: it prints first on the next page.
    printBand = false;
    // The footer gets the height of the row back, and the data set steps back so that the report's
    // next step lands on this record again. LineNo stays as it is, so no number is skipped.
    QRGroupFooter->SetHeight(QRGroupFooter->Height() + QRDetailBand->Height());
    QuickRep1->DataSet()->Prior();
  }
  lblSeq->SetCaption(ZeroATfirst(LineNo, 4));
}

void TfrmZRFormat::QRDetailBandAfterPrint(TQRCustomBand*, bool bandPrinted) {
  const double expansion = QRDetailBand->Expanded();
  // What a stretched row takes beyond its normal height comes off the footer, which keeps the
  // length of the page about the same. Rows that were held back take nothing.
  if (bandPrinted && CompareFloat(expansion, 0) != 0)
    QRGroupFooter->SetHeight(QRGroupFooter->Height() - GetFooterLineHeight(expansion));
}

// Expansion divided by the height of a text line gives the number of extra lines, which is then
// multiplied by the line height in pixels. With a 9 point font at 96 pixels per inch a line is 12
// pixels; an expansion of 84 at 42 units per line is 2 lines, so 24.
int TfrmZRFormat::GetFooterLineHeight(double expansion) {
  TQRPrinter* printer = QuickRep1->QRPrinter();
  TCanvas* canvas = printer->Canvas();
  const double lineUnits = canvas->TextHeight("W") / printer->YFactor();
  // Without a line height there is nothing to divide by, and the footer stays as it is.
  if (lineUnits == 0) return 0;
  // Edition 7 measures the line at the resolution of the printer canvas's font.
  const int pixelsPerInch = Edition7 ? canvas->Font()->PixelsPerInch : Screen->PixelsPerInch();
  const int screenLine = static_cast<int>(canvas->Font()->Size() * pixelsPerInch / 72.0);
  return static_cast<int>(std::lround(screenLine * expansion / lineUnits));
}

void TfrmZRFormat::SetVoucherPages(int32_t pages) {
  // The old text must be taken before VoucherPages changes, since it is what the search below
  // looks for.
  const AnsiString drawn = IntToStr(VoucherPages);
  const AnsiString corrected = IntToStr(pages);
  VoucherPages = pages;
  lblTotalPage->SetCaption(corrected);
  TQRPrinter* printer = QuickRep1->QRPrinter();
  // Turns the left margin from tenths of a millimetre, 254 to the inch, into 96ths of an inch and
  // adds the label's own position.
  const double x = QuickRep1->Page()->LeftMargin / 254.0 * 96.0 + lblTotalPage->Left();
  for (const TTotalPageMark& mark : totalPageMarks_) {
    TQRPage& page = printer->Sheet(mark.Sheet);
    for (size_t i = mark.FirstCommand; i < page.Commands.size(); ++i) {
      TQRCommand& command = page.Commands[i];
      // Text alone is not enough, as a page number or a quantity can read the same. Position and
      // width, each within half a unit, single out the page count label.
      if (command.Kind == qcText && command.Text == drawn && std::fabs(command.X - x) < 0.5 &&
          std::fabs(command.Width - lblTotalPage->Width()) < 0.5) {
        // Only the text changes, so the noted command positions stay valid for a later correction.
        command.Text = corrected;
        break;
      }
    }
  }
}

void TfrmZRFormat::QRGroupFooterBeforePrint(TQRCustomBand*, bool&) {
  // With less than one row of height left there is no blank space to mark.
  if (QRGroupFooter->Height() < QRDetailBand->Height()) lblNoData->SetEnabled(false);
  // The page count foreseen from the rows can be wrong when rows stretch or
  // a page holds more rows than foreseen; the voucher's pages say it right.
  if (LineNo >= VoucherRows) {
    // All rows are out: if 3 pages were foreseen but page 2 holds the last row, the count drops to
    // 2.
    if (VoucherRows > 0 && VoucherPage != VoucherPages) SetVoucherPages(VoucherPage);
  } else if (VoucherPage >= VoucherPages) {
    // Rows remain on what should be the last page: on page 3 of 3 the count rises to 4, and it can
    // rise again on the next page.
    SetVoucherPages(VoucherPage + 1);
  }
  // Has to follow the correction above, or notes and sign-off lines could land on the wrong page.
  const bool lastPage = VoucherPage == VoucherPages;
  lblNextPage->SetEnabled(!lastPage && NextPageEnabled);
  const bool signIn = SignInEveryPage || lastPage;
  // A label needs both the right page and the layout's own consent; one disabled in the design
  // stays off.
  lblSignIn1->SetEnabled(signIn && SignInEnabled1);
  lblSignIn2->SetEnabled(signIn && SignInEnabled2);
  lblSignIn3->SetEnabled(signIn && SignInEnabled3);
  const bool notes = NoteEveryPage || lastPage;
  lblNote1->SetEnabled(notes && NoteEnabled1);
  lblNote2->SetEnabled(notes && NoteEnabled2);
  lblNote3->SetEnabled(notes && NoteEnabled3);
}

// Formats the date only as it prints, so the caption keeps the raw value.
void TfrmZRFormat::lblCreateDate1Print(TObject*, AnsiString& value) {
  value = DateText(value, DateType, DateSeparator);
}

void TfrmZRFormat::DreamDesigner1LoadChanges(TObject* sender, bool& handled) {
  TfrmZRBaseFmt::DreamDesigner1LoadChanges(sender, handled);
  // Read after the base has handled the load. Later the labels' own states no longer tell what the
  // design asked for, because the band handlers overwrite them.
  SignInEnabled1 = lblSignIn1->Enabled();
  SignInEnabled2 = lblSignIn2->Enabled();
  SignInEnabled3 = lblSignIn3->Enabled();
  NoteEnabled1 = lblNote1->Enabled();
  NoteEnabled2 = lblNote2->Enabled();
  NoteEnabled3 = lblNote3->Enabled();
  NoDataEnabled = lblNoData->Enabled();
  NextPageEnabled = lblNextPage->Enabled();
}

// The names are the link to the form resource: renaming a component or handler here without
// changing the resource would break the binding.
void RegisterZRFormatFClasses() {
  Publish<TfrmZRFormat>()
      .Field("QRGroup", &TfrmZRFormat::QRGroup)
      .Field("lblCompany", &TfrmZRFormat::lblCompany)
      .Field("lblVoucherName", &TfrmZRFormat::lblVoucherName)
      .Field("lblCreateDate1", &TfrmZRFormat::lblCreateDate1)
      .Field("lblPageNo", &TfrmZRFormat::lblPageNo)
      .Field("lblTotalPage", &TfrmZRFormat::lblTotalPage)
      .Field("lblPrintDate1", &TfrmZRFormat::lblPrintDate1)
      .Field("lblPrintTime1", &TfrmZRFormat::lblPrintTime1)
      .Field("QRDetailBand", &TfrmZRFormat::QRDetailBand)
      .Field("lblSeq", &TfrmZRFormat::lblSeq)
      .Field("QRGroupFooter", &TfrmZRFormat::QRGroupFooter)
      .Field("lblNoData", &TfrmZRFormat::lblNoData)
      .Field("GroupFooterChildBand", &TfrmZRFormat::GroupFooterChildBand)
      .Field("lblNote1", &TfrmZRFormat::lblNote1)
      .Field("lblNote2", &TfrmZRFormat::lblNote2)
      .Field("lblNote3", &TfrmZRFormat::lblNote3)
      .Field("lblSignIn1", &TfrmZRFormat::lblSignIn1)
      .Field("lblSignIn2", &TfrmZRFormat::lblSignIn2)
      .Field("lblSignIn3", &TfrmZRFormat::lblSignIn3)
      .Field("lblCreateDate2", &TfrmZRFormat::lblCreateDate2)
      .Field("lblNextPage", &TfrmZRFormat::lblNextPage)
      .Field("lblPrintDate2", &TfrmZRFormat::lblPrintDate2)
      .Field("lblPrintTime2", &TfrmZRFormat::lblPrintTime2)
      .Method<&TfrmZRFormat::FormCreate>("FormCreate")
      .Method<&TfrmZRFormat::FormDestroy>("FormDestroy")
      .Method<&TfrmZRFormat::QuickRep1BeforePrint>("QuickRep1BeforePrint")
      .Method<&TfrmZRFormat::QuickRep1StartPage>("QuickRep1StartPage")
      .Method<&TfrmZRFormat::QRGroupBeforePrint>("QRGroupBeforePrint")
      .Method<&TfrmZRFormat::QRDetailBandBeforePrint>("QRDetailBandBeforePrint")
      .Method<&TfrmZRFormat::QRDetailBandAfterPrint>("QRDetailBandAfterPrint")
      .Method<&TfrmZRFormat::QRGroupFooterBeforePrint>("QRGroupFooterBeforePrint")
      .Method<&TfrmZRFormat::lblCreateDate1Print>("lblCreateDate1Print")
      .Method<&TfrmZRFormat::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges");
}
