// What both daily-production layouts do on real prepared and printed pages
// of the demo company: pages numbered per order and each printed order
// counted once, a preview and then a print numbering afresh, an order with
// neither plan nor lines, and the printed plan and lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "library/BtChkBox.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/KROP19BFmtF_2.h"
#include "tests/reports/krop19/DailyLayoutFixture.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

// One row per layout: the class name the form should pick, the order type to run and whether the
// form must be switched to outsourced orders first.
struct TDailyKind {
  const char* Layout;
  const char* Type;
  bool Outsourced;
};

class Krop19DailyFmtFTest : public DailyLayoutTest, public testing::WithParamInterface<TDailyKind> {
 protected:
  void SetUp() override {
    DailyLayoutTest::SetUp();
    // Comes after the base SetUp, because form is null until the fixture has made it.
    if (GetParam().Outsourced) ChooseOutsourced();
  }
  TfrmKrop19DailyFmt* OpenRun(const AnsiString& from = "", const AnsiString& to = "") {
    return OpenRunOf(GetParam().Type, from, to);
  }
  // The class follows the test parameter and the order type follows the argument, so a run can use
  // another type of the same kind.
  TfrmKrop19DailyFmt* OpenRunOf(const AnsiString& type, const AnsiString& from, const AnsiString& to) {
    if (GetParam().Outsourced) return Open<TfrmKROP19BFmt_2>(type.c_str(), from.c_str(), to.c_str());
    return Open<TfrmKROP19BFmt_1>(type.c_str(), from.c_str(), to.c_str());
  }
  // Gives -1 when the stored value is no number, which cannot be taken for a real count of 0.
  int PrintCount(const AnsiString& number, AnsiString type = "") {
    if (type.empty()) type = GetParam().Type;
    return StrToIntDef(Stored("SELECT TA031 FROM $$MOCTA WHERE TA001='" + type + "' AND TA002='" + number + "'"), -1);
  }
};

// The order numbers of a run and the pages each takes, from its page numbers.
struct TOrderPages {
  std::vector<AnsiString> Numbers;
  std::vector<int> Pages;
};

// Called after the pages are prepared. Numbers come from the run's dataset and Pages from each
// "1/m", so 1/2, 2/2, 1/1 gives {2, 1}. The two lists match by index only if every order printed,
// which the caller checks by comparing their sizes. The dataset is left at its end.
TOrderPages PagesPerOrder(TfrmKrop19DailyFmt* layout, const std::vector<AnsiString>& numbers) {
  TOrderPages result;
  TClientDataSet* data = layout->ClientDataSet1;
  for (data->First(); !data->Eof(); data->Next()) result.Numbers.push_back(data->FieldByName("TA002")->AsString());
  for (const AnsiString& n : numbers) {
    const size_t slash = n.find('/');
    if (slash == AnsiString::npos) continue;
    const int page = StrToIntDef(n.substr(0, slash), 0), of = StrToIntDef(n.substr(slash + 1), 0);
    EXPECT_LE(page, of) << n;  // never "3/2"
    if (page == 1) result.Pages.push_back(of);
  }
  return result;
}

TEST_P(Krop19DailyFmtFTest, TheOptionFormPicksThisLayout) {
  ASSERT_TRUE(form->LayoutClass);
  EXPECT_STREQ(form->LayoutClass->Name, GetParam().Layout);
}

TEST_P(Krop19DailyFmtFTest, TwoTwoPageOrdersAreNumberedPerOrderAndEachPrintCountedOnce) {
  // Every order of the type, each on its pages "1/m" to "m/m".
  TfrmKrop19DailyFmt* all = OpenRun();
  const std::vector<AnsiString> numbers = PageNumbers(Pages(all));
  const TOrderPages orders = PagesPerOrder(all, numbers);
  ASSERT_EQ(orders.Pages.size(), orders.Numbers.size());
  for (size_t i = 0, page = 0; i < orders.Pages.size(); ++i)
    for (int p = 1; p <= orders.Pages[i]; ++p, ++page)
      ASSERT_EQ(numbers.at(page), IntToStr(p) + "/" + IntToStr(orders.Pages[i])) << orders.Numbers[i];
  // Freed before the next run, since the form would otherwise keep both layouts.
  all->Free();

  // Stops at the first order that has two pages and is followed by another with two. Without such
  // a pair it ends on the last order, first + 1 equals the size and the assertion below fails.
  size_t first = 0;
  while (first + 1 < orders.Pages.size() && !(orders.Pages[first] == 2 && orders.Pages[first + 1] == 2)) ++first;
  ASSERT_LT(first + 1, orders.Pages.size()) << "no two neighbouring two-page orders";
  // Neighbours in the run, so a range from one to the other takes in no third order.
  const AnsiString one = orders.Numbers[first], two = orders.Numbers[first + 1];
  const int before[] = {PrintCount(one), PrintCount(two)};

  // A preview counts nothing; printing afterwards numbers from 1 again and counts each order once.
  TfrmKrop19DailyFmt* layout = OpenRun(one, two);
  // Numbering over the whole job would give 1/4 to 4/4 instead.
  const std::vector<AnsiString> expected{"1/2", "2/2", "1/2", "2/2"};
  layout->PrintCountMode = 0;
  EXPECT_EQ(PageNumbers(Pages(layout)), expected);
  EXPECT_EQ(PrintCount(one), before[0]);
  EXPECT_EQ(PrintCount(two), before[1]);
  // The same layout is used again on purpose: page numbers and totals left over from the preview
  // would show up here.
  layout->PrintCountMode = 1;
  EXPECT_EQ(PageNumbers(Pages(layout)), expected);
  EXPECT_EQ(layout->PageCount, 4);  // what exporting every page reads
  EXPECT_EQ(PrintCount(one), before[0] + 1);
  EXPECT_EQ(PrintCount(two), before[1] + 1);
}

TEST_P(Krop19DailyFmtFTest, AnOrderWithoutPlanOrLinesPrintsOnePage) {
  // TA001 and TA002 belong to the outer query on orders, so the clause can be added to both
  // queries below.
  const AnsiString withoutPlan = " AND NOT EXISTS (SELECT 1 FROM $$MOCTY WHERE TY001=TA001 AND TY002=TA002)";
  // Orders of the wanted kind but without a plan may belong to another type than the parameter's,
  // so the type found here is passed on to the run and to PrintCount.
  const AnsiString type = Stored(AnsiString("SELECT MIN(TA001) FROM $$MOCTA WHERE TA030='") +
                                 (GetParam().Outsourced ? "2" : "1") + "'" + withoutPlan);
  ASSERT_FALSE(type.empty()) << "the demo company has no order of this kind without a plan";
  const AnsiString number = Stored("SELECT MIN(TA002) FROM $$MOCTA WHERE TA001='" + type + "'" + withoutPlan);
  const int before = PrintCount(number, type);
  form->chkDetailPrint->SetChecked(false);  // and no material lines
  TfrmKrop19DailyFmt* layout = OpenRunOf(type, number, number);
  layout->PrintCountMode = 1;
  const auto pages = Pages(layout);
  // Both detail datasets are empty, yet the order keeps its page and is counted as printed.
  EXPECT_EQ(PageNumbers(pages), std::vector<AnsiString>{"1/1"});
  EXPECT_TRUE(Has(pages.at(0), number));
  EXPECT_EQ(layout->ClientDataSet3->RecordCount(), 0);
  EXPECT_EQ(layout->ClientDataSet4->RecordCount(), 0);
  EXPECT_EQ(layout->LastPageOfOrder, 1);
  EXPECT_EQ(PrintCount(number, type), before + 1);
}

TEST_P(Krop19DailyFmtFTest, APrintedJobShowsThePlanInDateOrderWithItsQuantitiesAndTheLines) {
  const AnsiString type = GetParam().Type;
  // The longest plan among orders that also have material lines, since the printed text is
  // searched for both.
  const AnsiString number = Stored("SELECT TY002 FROM $$MOCTY WHERE TY001='" + type +
                                   "' AND EXISTS (SELECT 1 FROM $$MOCTB WHERE TB001=TY001 AND TB002=TY002)"
                                   " GROUP BY TY002 ORDER BY COUNT(*) DESC, TY002");
  ASSERT_FALSE(number.empty());
  const AnsiString folder = GetTempFolder() + "print";
  // Set before this test first asks for the printer, so that the job goes to a file in this
  // folder.
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  // The test leaves before printing, so nothing reaches a real printer.
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  TfrmKrop19DailyFmt* layout = OpenRun(number, number);
  layout->PrintCountMode = 1;
  layout->PrintReport();
  // The -layout option keeps what stands side by side on the page on one line of text, which the
  // search for a day with its quantity depends on.
  const std::string text = Capture("pdftotext -layout '" + MapPath(Printer().LastDestination()) + "' -");
  ASSERT_NE(text.find(number), std::string::npos) << text;

  // Each plan row on a line with its quantity, below the row before it.
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  TClientDataSet* plan = layout->ClientDataSet3;
  ASSERT_GT(plan->RecordCount(), 1);
  size_t at = 0;
  for (plan->First(); !plan->Eof(); plan->Next(), ++at) {
    const AnsiString day = plan->FieldByName("TY003")->AsString();
    const AnsiString shown = day.substr(0, 4) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2);
    const AnsiString quantity = plan->FieldByName("TY004")->AsString();
    while (at < lines.size() &&
           !(lines[at].find(shown) != std::string::npos && lines[at].find(" " + quantity) != std::string::npos))
      ++at;
    ASSERT_LT(at, lines.size()) << shown << " with " << quantity << " in its place:\n" << text;
  }
  for (const AnsiString& item :
       StoredColumn("SELECT TB003 FROM $$MOCTB WHERE TB001='" + type + "' AND TB002='" + number + "'"))
    EXPECT_NE(text.find(item), std::string::npos) << item;
}

TEST_P(Krop19DailyFmtFTest, WithTheWorkflowEachOrderTakesItsSignOffLinesAtItsGroupStep) {
  // The workflow setting and the sign-in form are in place before the layout is opened, and both
  // flags are checked right after.
  form->SysInfoCache->SetValues("Sys060", "Y");
  form->edtSignInID->SetText("WENDRX");
  const AnsiString type = GetParam().Type;
  // Sorted by number, so the first two can serve as the lower and upper end of the range.
  const std::vector<AnsiString> approved =
      StoredColumn("SELECT TA002 FROM $$MOCTA WHERE TA001='" + type + "' AND TA013='Y' ORDER BY TA002");
  ASSERT_GE(approved.size(), 2u);
  TfrmKrop19DailyFmt* layout = OpenRun(approved[0], approved[1]);
  EXPECT_TRUE(layout->WorkflowSignOff);
  EXPECT_TRUE(layout->WorkflowRegistered);
  bool handled = false;
  // Called by hand, because the sign-off lines need the designer's changes before the pages are
  // prepared.
  layout->DreamDesigner1LoadChanges(layout, handled);  // the sign-in lines as laid out
  const auto pages = Pages(layout);
  // The last order's lines stand, with a signer's name after the caption.
  ASSERT_EQ(layout->SignOffLines->Count(), 3);
  const AnsiString signer = layout->SignOffLines->Strings(1);
  // Longer than the bare caption means that a name follows it.
  EXPECT_GT(signer.size(), AnsiString("签核人姓名:").size()) << signer;
  EXPECT_TRUE(Has(pages.back(), signer)) << signer;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Krop19DailyFmtFTest,
                         testing::Values(TDailyKind{"TfrmKROP19BFmt_1", "5101", false},
                                         TDailyKind{"TfrmKROP19BFmt_2", "5201", true}),
                         [](const testing::TestParamInfo<TDailyKind>& info) {
                           // The suffix becomes part of the test name, where only letters, digits
                           // and underscores are allowed, and must differ between the two rows.
                           return std::string(info.param.Outsourced ? "Outsourced" : "InHouse");
                         });

}  // namespace
