// The engine's band events as recorded sequences: groups, new pages,
// sub-details, the attached-band bookkeeping of page-band mode, half pages,
// and the expression evaluator.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRExpr.h"
#include "platform/report/QRPrinter.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"

namespace {

using TLog = std::vector<std::string>;

// Rows keyed K, grouped by G.
TClientDataSet* Orders(TReportFixture& f, const std::vector<std::pair<const char*, const char*>>& rows) {
  std::vector<std::vector<AnsiString>> values;
  for (const auto& [key, group] : rows) values.push_back({key, group});
  return f.DataSet("Orders", {u"K", u"G"}, values);
}

// Records 1 and 2 fall into group A and record 3 into group B, so a run passes one group change
// and the end of the data. A log entry is the band's name with the K of the report's current
// record, such as GF:2.
struct TGroupedReport : TReportFixture {
  TGroupedReport() {
    Report->SetDataSet(Orders(*this, {{"1", "A"}, {"2", "A"}, {"3", "B"}}));
    Band<TQRBand>("PH", 40, rbPageHeader);
    Group = Band<TQRGroup>("GH", 30);
    Group->Expression = "G";
    Group->SetMaster(Report);
    Band<TQRBand>("DT", 20, rbDetail);
    Group->SetFooterBand(Band<TQRBand>("GF", 25, rbGroupFooter));
    Band<TQRBand>("PF", 30, rbPageFooter);
    Band<TQRBand>("SM", 20, rbSummary);
  }
  TQRGroup* Group;
};

TEST(QuickRepTest, GroupedReportPrintsHeadersFootersAndGroupsInOrder) {
  TGroupedReport f;
  ASSERT_TRUE(f.Report->Prepare());
  // A footer prints while its group's last record is current.
  EXPECT_EQ(f.Log, (TLog{"StartPage", "PH:1", "GH:1", "DT:1", "DT:2", "GF:2", "GH:3", "DT:3", "GF:3", "SM:3", "PF:3"}));
  EXPECT_EQ(f.Report->QRPrinter()->PageCount(), 1);
}

TEST(QuickRepTest, GroupThatStartsANewPageClosesThePageBeforeIt) {
  TGroupedReport f;
  // The first group stays on the page that is already open; the change to group B opens the
  // second. The old page's footer then prints with record 3 already current, hence PF:3 ahead of
  // GH:3.
  f.Group->ForceNewPage = true;
  ASSERT_TRUE(f.Report->Prepare());
  // The group's BeforePrint runs before the page it opens starts.
  EXPECT_EQ(f.Log, (TLog{"StartPage", "PH:1", "GH:1", "DT:1", "DT:2", "GF:2", "PF:3", "GH:3", "StartPage", "PH:3",
                         "DT:3", "GF:3", "SM:3", "PF:3"}));
  EXPECT_EQ(f.Report->QRPrinter()->PageCount(), 2);
}

TEST(QuickRepTest, RefusedReportAndEmptyDataSetMakeNoPages) {
  TGroupedReport refused;
  // A refusal here makes Prepare return false before a page starts or a band is asked.
  refused.Report->BeforePrint =
      TQRReportBeforePrintEvent([](void*, TQuickRep*, bool& printReport) { printReport = false; }, nullptr);
  EXPECT_FALSE(refused.Report->Prepare());
  EXPECT_TRUE(refused.Log.empty());

  TReportFixture empty;
  empty.Report->SetDataSet(Orders(empty, {}));
  empty.Band<TQRBand>("DT", 20, rbDetail);
  empty.Band<TQRBand>("SM", 20, rbSummary);
  empty.Report->PrintIfEmpty = false;
  // An empty data set is no failure: Prepare returns true and leaves zero pages.
  ASSERT_TRUE(empty.Report->Prepare());
  EXPECT_EQ(empty.Report->QRPrinter()->PageCount(), 0);
  empty.Report->PrintIfEmpty = true;
  ASSERT_TRUE(empty.Report->Prepare());
  // The log is not cleared between the two runs, so these two entries also prove that the first
  // run logged nothing. SM carries no key because there is no current record.
  EXPECT_EQ(empty.Log, (TLog{"StartPage", "SM"}));
}

// The pointer shows the hourglass while a report prepares, also one a band
// ends by raising, and what it showed before once it is done.
TEST(QuickRepTest, TheHourglassShowsWhileTheReportPrepares) {
  for (bool raising : {false, true}) {
    TReportFixture f;
    f.Band<TQRBand>("SM", 20, rbSummary);
    TCursor during = crDefault;
    // The cursor has to be read from inside a band event, as Prepare has put the old one back by
    // the time it ends.
    f.OnBand = [&](TQRCustomBand*, bool&) {
      during = Screen->Cursor;
      if (raising) throw EQRError("The band failed");
    };
    // A cursor other than the default tells putting the old one back from a plain reset to
    // crDefault.
    Screen->Cursor = crHandPoint;
    if (raising)
      EXPECT_THROW(f.Report->Prepare(), EQRError);
    else
      EXPECT_TRUE(f.Report->Prepare());
    EXPECT_EQ(during, crHourGlass);
    EXPECT_EQ(Screen->Cursor, crHandPoint);
    Screen->Cursor = crDefault;
  }
}

TEST(QuickRepTest, SubDetailPrintsItsOwnDataSetPerMasterRecord) {
  TReportFixture f;
  f.Report->SetDataSet(Orders(f, {{"1", "A"}, {"2", "B"}}));
  TClientDataSet* lines = f.DataSet("Lines", {u"L"}, {{"x"}, {"y"}});
  TClientDataSet* none = f.DataSet("None", {u"L"}, {});
  f.Band<TQRBand>("DT", 20, rbDetail);
  auto* header = f.Band<TQRGroup>("SH", 10);
  auto* sub = f.Band<TQRSubDetail>("SD", 15);
  sub->SetMaster(f.Report);
  sub->SetDataSet(lines);
  sub->SetHeaderBand(header);
  // SX has an empty data set and PrintIfEmpty off, so it leaves no entry. SE below has no data set
  // at all and prints once per master record.
  auto* skipped = f.Band<TQRSubDetail>("SX", 15);
  skipped->SetMaster(f.Report);
  skipped->SetDataSet(none);
  skipped->PrintIfEmpty = false;
  auto* once = f.Band<TQRSubDetail>("SE", 15);
  once->SetMaster(f.Report);
  // The keys in the common log come from the master data set and read the same for both lines, so
  // the sub-detail's own records are collected here.
  std::vector<std::string> lineLog;
  f.OnBand = [&](TQRCustomBand* band, bool&) {
    if (band == sub) lineLog.push_back(lines->FieldByName("L")->AsString());
  };
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(f.Log, (TLog{"StartPage", "DT:1", "SH:1", "SD:1", "SD:1", "SE:1", "DT:2", "SH:2", "SD:2", "SD:2", "SE:2"}));
  EXPECT_EQ(lineLog, (TLog{"x", "y", "x", "y"}));
}

// A voucher layout in page-band mode: the start band heads every page, the
// attached footer fills the room below the rows, the end band closes the
// page. The detail step refuses a row once the footer's height went
// negative and steps the data set back, as the voucher layout does.
struct TVoucherReport : TReportFixture {
  TVoucherReport(int detailHeight, int footerHeight, int rows) {
    std::vector<std::pair<const char*, const char*>> data;
    keys.reserve(rows);
    for (int i = 1; i <= rows; ++i) keys.push_back(std::to_string(i));
    // The pointers are taken once keys is complete, since growth of the vector could move the
    // strings they point into.
    for (const std::string& key : keys) data.emplace_back(key.c_str(), "V1");
    Report->SetDataSet(Orders(*this, data));
    Report->Page()->SetPaperSize(A3);
    Start = Band<TQRGroup>("ST", 60);
    Start->Expression = "G";
    Start->SetMaster(Report);
    Detail = Band<TQRBand>("DT", detailHeight, rbDetail);
    Footer = Band<TQRBand>("FT", footerHeight, rbGroupFooter);
    Start->SetFooterBand(Footer);
    auto* end = Band<TQRChildBand>("EN", 40);
    end->SetParentBand(Footer);
    Report->SetPageStartBand(Start);
    Report->SetPageDetailBand(Detail);
    Report->SetPageAttachDetailBand(Footer);
    Report->SetPageEndBand(end);
    // The recorder has logged the band before this runs, so Log.back() is the entry of the band at
    // hand. The footer's height shrinks as rows follow one another and serves as the measure of
    // the room left.
    OnBand = [this](TQRCustomBand* band, bool& printBand) {
      if (band == Footer) Log.back() += "@" + std::to_string(Footer->Height());
      if (band != Detail || Footer->Height() >= 0) return;
      printBand = false;
      Log.back() += " refused";
      // The refused row's height was already taken from the footer, so it is given back. With a
      // footer of 101 and rows of 34, the fourth row finds -1 and the footer then prints at 33.
      Footer->SetHeight(Footer->Height() + Detail->Height());
      // Stepping back makes the last printed record current for the footer and the end band, and
      // the next advance brings the refused row up again for the new page. Without this step the
      // row would be skipped.
      Report->DataSet()->Prior();
    };
  }
  // Rows printed on each page, from the log.
  std::vector<int> RowsPerPage() const {
    std::vector<int> counts;
    for (const std::string& entry : Log) {
      if (entry == "StartPage") counts.push_back(0);
      // Counting needs a StartPage entry first, as there is no counter to raise before it. Refused
      // rows are logged too and must be left out.
      if (entry.rfind("DT:", 0) == 0 && entry.find("refused") == std::string::npos) ++counts.back();
    }
    return counts;
  }
  std::vector<std::string> keys;
  TQRGroup* Start;
  TQRBand* Detail;
  TQRBand* Footer;
};

TEST(QuickRepTest, AttachedBandBookkeepingGivesTheRowsPerPage) {
  struct TCase {
    int Detail, Footer, Rows;
  };
  // A row prints while the footer's height is not negative, and each row after the first on a page
  // takes 34 from it. From 473, row 14 finds 473 - 13 * 34 = 31 and row 15 finds -3, so 14 rows
  // fit. From 0 the first row fits and the second finds -34.
  for (const TCase& c : {TCase{34, 101, 3}, TCase{34, 473, 14}, TCase{34, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.Footer));
    // Two full pages and one row more: at 3 rows a page that is 7 records. The second page can
    // fill like the first only if the footer starts again from its designed height.
    TVoucherReport f(c.Detail, c.Footer, 2 * c.Rows + 1);
    ASSERT_TRUE(f.Report->Prepare());
    EXPECT_EQ(f.RowsPerPage(), (std::vector<int>{c.Rows, c.Rows, 1}));
    // The designed heights come back after the preparation.
    EXPECT_EQ(f.Footer->Height(), c.Footer);
  }
}

TEST(QuickRepTest, RefusedRowPrintsFirstOnTheNextPageAfterTheFooterAndEndBand) {
  TVoucherReport f(34, 101, 4);
  ASSERT_TRUE(f.Report->Prepare());
  // The footer prints at 33 on the first page after three rows, and at the full 101 on the second,
  // where a single row takes nothing from it.
  EXPECT_EQ(f.Log, (TLog{"StartPage", "ST:1", "DT:1", "DT:2", "DT:3", "DT:4 refused", "FT:3@33", "EN:3", "StartPage",
                         "ST:4", "DT:4", "FT:4@101", "EN:4"}));
  EXPECT_EQ(f.Report->QRPrinter()->PageCount(), 2);
}

TEST(QuickRepTest, NewVoucherInPageBandModeStartsAPageWithTheStartBand) {
  TVoucherReport f(34, 101, 2);
  // Only the last record moves to V2. The edit leaves the data set on that record, yet the log
  // begins with ST:1, so Prepare starts from the first record wherever the data set stood.
  f.Report->DataSet()->Last();
  f.Report->DataSet()->Edit();
  f.Report->DataSet()->FieldByName("G")->SetAsString("V2");
  f.Report->DataSet()->Post();
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(f.Log,
            (TLog{"StartPage", "ST:1", "DT:1", "FT:1@101", "EN:1", "StartPage", "ST:2", "DT:2", "FT:2@101", "EN:2"}));
}

TEST(QuickRepTest, NewVoucherStartsAPageEvenWhenNoRowOfThePageBeforePrinted) {
  TVoucherReport f(34, 101, 2);
  f.Report->DataSet()->Last();
  f.Report->DataSet()->Edit();
  f.Report->DataSet()->FieldByName("G")->SetAsString("V2");
  f.Report->DataSet()->Post();
  // This replaces the recorder's handler, so detail rows are neither logged nor passed to OnBand,
  // and the page count is what remains to check.
  f.Detail->BeforePrint = TQRBandBeforePrintEvent([](void*, TQRCustomBand*, bool& print) { print = false; }, nullptr);
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(f.Report->QRPrinter()->PageCount(), 2);
}

TEST(QuickRepTest, NewPageInsideTheStartBandPrintsThePageHeaderAtOnce) {
  TReportFixture f;
  f.Report->SetDataSet(Orders(f, {{"1", "A"}, {"2", "B"}}));
  auto* header = f.Band<TQRBand>("PH", 40, rbPageHeader);
  auto* caption = New<TQRLabel>(f.Root);
  caption->SetParent(header);
  auto* group = f.Band<TQRGroup>("GH", 30);
  group->Expression = "G";
  group->SetMaster(f.Report);
  f.Report->SetPageStartBand(group);
  f.Band<TQRBand>("DT", 20, rbDetail);
  std::vector<std::string> printed;
  f.OnBand = [&](TQRCustomBand* band, bool&) {
    // NewPage below prints the page header, whose event comes back into this function; this check
    // ends that nested call.
    if (band != group) return;
    caption->SetCaption("order " + f.Report->DataSet()->FieldByName("K")->AsString());
    // The page is already started when the start band's event runs, so this call adds no second
    // StartPage to the log. The caption must be set before it, or the header would print the text
    // of the order before.
    f.Report->NewPage();
    printed.push_back(caption->PrintedText());
  };
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(f.Log, (TLog{"StartPage", "GH:1", "PH:1", "DT:1", "StartPage", "GH:2", "PH:2", "DT:2"}));
  // The header printed inside NewPage, after the group step set its caption.
  EXPECT_EQ(printed, (TLog{"order 1", "order 2"}));
}

TEST(QuickRepTest, HalfPageStylePutsTwoReportPagesOnOneSheet) {
  TGroupedReport f;
  f.Group->ForceNewPage = true;
  f.Report->PageStyle = qrHalfPage;
  ASSERT_TRUE(f.Report->Prepare());
  TQRPrinter* printer = f.Report->QRPrinter();
  ASSERT_EQ(printer->PageCount(), 1);
  // Report pages and sheets are counted apart: the report is at page 2 while the printer holds one
  // sheet.
  EXPECT_EQ(f.Report->PageNumber(), 2);
  // Page 2's header lies on the lower half of the sheet.
  const TQRPage& sheet = printer->Page(1);
  // The sheet keeps its full length: 2970 tenths of a millimetre, at 254 to the inch and 96 pixels
  // an inch, are about 1122.5 pixels.
  EXPECT_NEAR(sheet.Height, 2970 / 254.0 * 96.0, 0.01);
  f.Report->PageStyle = qrFullPage;
  // Preparing again replaces the earlier pages; if they were kept, the count would be 3.
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(printer->PageCount(), 2);
}

TEST(QuickRepTest, ControlsPrintTheirValuesThroughOnPrint) {
  TReportFixture f;
  TClientDataSet* data = f.DataSet("Orders", {u"K", u"G"}, {{"1", "Y"}, {"2", "N"}});
  f.Report->SetDataSet(data);
  auto* detail = f.Band<TQRBand>("DT", 20, rbDetail);
  auto* code = New<TQRDBIDText>(f.Root);
  code->SetParent(detail);
  code->SetDataSet(data);
  code->DataField = "G";
  // The item maps the stored Y to the text that prints. N has no item and prints as it is stored.
  code->Items()->Add("Y=checked");
  auto* expr = New<TQRExpr>(f.Root);
  expr->SetParent(detail);
  expr->Expression = "'No.' + Orders.K + ' p' + STR(PAGENUMBER)";
  auto* hidden = New<TQRLabel>(f.Root);
  hidden->SetParent(detail);
  hidden->SetEnabled(false);
  std::vector<std::string> printed;
  // The handlers capture nothing, so the log to write into travels as the event's first argument.
  // The value comes by reference, which lets the handler change it.
  expr->OnPrint = TQRLabelOnPrintEvent(
      [](void* log, TObject*, AnsiString& value) {
        value += "!";
        static_cast<std::vector<std::string>*>(log)->push_back(value);
      },
      &printed);
  std::vector<std::string> codes;
  detail->AfterPrint = TQRBandAfterPrintEvent(
      [](void* log, TQRCustomBand* band, bool) {
        // Controls(0) is the code text because it was the first control given this band as its
        // parent.
        static_cast<std::vector<std::string>*>(log)->push_back(
            static_cast<TQRDBIDText*>(band->Controls(0))->PrintedText());
      },
      &codes);
  hidden->OnPrint =
      TQRLabelOnPrintEvent([](void*, TObject*, AnsiString&) { FAIL() << "a disabled label printed"; }, nullptr);
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_EQ(printed, (TLog{"No.1 p1!", "No.2 p1!"}));
  EXPECT_EQ(codes, (TLog{"checked", "N"}));
}

TEST(QuickRepTest, AutoStretchMakesTheBandTallerAndReportsTheExpansion) {
  TReportFixture f;
  // With pixels as the unit, the expansion can be compared with the memo's PrintHeight and the
  // designed height of 20.
  f.Report->Units = Pixels;
  auto* detail = f.Band<TQRBand>("DT", 20, rbDetail);
  auto* memo = New<TQRMemo>(f.Root);
  memo->SetParent(detail);
  memo->SetBounds(0, 0, 300, 20);
  memo->AutoStretch = true;
  memo->Lines()->SetText("one\ntwo\nthree\nfour");
  // If AfterPrint did not run, the -1 would remain and fail both checks.
  double expanded = -1;
  detail->AfterPrint = TQRBandAfterPrintEvent(
      [](void* out, TQRCustomBand* band, bool) { *static_cast<double*>(out) = band->Expanded(); }, &expanded);
  ASSERT_TRUE(f.Report->Prepare());
  EXPECT_NEAR(expanded, memo->PrintHeight() - 20, 0.01);
  EXPECT_GT(expanded, 0);
}

TEST(QuickRepTest, EvaluatorComparesConcatenatesAndNamesFields) {
  TReportFixture f;
  TClientDataSet* data = f.DataSet("ClientDataSet1", {u"TA001", u"TA002"}, {{"5101", "0001"}});
  f.Report->ReportTitle = "Title";
  TQREvaluator evaluator;
  evaluator.DataSets = {data};
  evaluator.Report = f.Report;
  struct TCase {
    const char* Expression;
    const char* Value;
  };
  // The cases fix these rules: a field is found with or without its data set's name, + joins
  // texts, division keeps the fraction (7 / 2 is 3.5), and a doubled quote inside a text stands
  // for one.
  for (const TCase& c :
       {TCase{"ClientDataSet1.TA001+ClientDataSet1.TA002", "51010001"}, TCase{"TA001 + '-' + TA002", "5101-0001"},
        TCase{"TA001 = '5101'", "True"}, TCase{"TA001 <> '5101' OR 2 > 1", "True"}, TCase{"(1 + 2) * 3", "9"},
        TCase{"7 / 2", "3.5"}, TCase{"REPORTTITLE + ':' + STR(COLUMNNUMBER)", "Title:1"},
        TCase{"IF(TA002 < '0002', 'first', 'later')", "first"}, TCase{"'it''s'", "it's"}}) {
    EXPECT_EQ(evaluator.Calculate(c.Expression).AsString(), c.Value) << c.Expression;
  }
  // In turn: an unknown field, an unknown data set, a missing operand, an unclosed text, an
  // unknown function, a missing argument and a division by zero. All raise the same exception
  // class.
  for (const char* bad : {"TA999", "Nowhere.TA001", "1 +", "'open", "FOO(1)", "UPPER()", "1 / 0"})
    EXPECT_THROW(evaluator.Calculate(bad), EQRExpressionError) << bad;
  EXPECT_THROW(evaluator.Value(), EQRExpressionError);
}

}  // namespace
