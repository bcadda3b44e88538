// The in-house daily-production layout over the demo company, owned by the
// work-order option form signed in on the in-process server: its pages per
// order, their numbers, the daily plan and the material lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "library/BtChkBox.h"
#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "tests/reports/krop19/DailyLayoutFixture.h"

namespace {

using KROP19BFmtF_1Test = DailyLayoutTest;

TEST_F(KROP19BFmtF_1Test, APreviewFromTheFormRunsWithTheDailyLayout) {
  // LayoutClass must already be set by the options the fixture ticked. RunReport gets no layout
  // from the test, so a null class here would make the run below meaningless.
  ASSERT_TRUE(form->LayoutClass);
  EXPECT_STREQ(form->LayoutClass->Name, "TfrmKROP19BFmt_1");
  form->edtTA001->SetText("5101");
  // Dialogs recorded while the fixture set up the form are dropped, so that whatever the list
  // holds afterwards was raised by RunReport.
  ui.Dialogs.clear();
  EXPECT_TRUE(form->RunReport(true));
  // A run can return true and still have shown a message. Each one fails the test with its text.
  for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
}

// The lowest order number is passed as both ends of the range, so the run holds exactly one order
// and what is found on its pages can only come from that order.
TEST_F(KROP19BFmtF_1Test, EveryOrderOnPagesOfItsOwnWithItsPlanAndLines) {
  const AnsiString number = Stored("SELECT MIN(TA002) FROM $$MOCTA WHERE TA001='5101'");
  ASSERT_FALSE(number.empty());
  TfrmKROP19BFmt_1* layout = Open<TfrmKROP19BFmt_1>("5101", number.c_str(), number.c_str());
  const auto pages = Pages(layout);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(Has(pages[0], number));
  const AnsiString firstDay = Stored("SELECT MIN(TY003) FROM $$MOCTY WHERE TY001='5101' AND TY002='" + number + "'");
  const AnsiString firstItem = Stored("SELECT MIN(TB003) FROM $$MOCTB WHERE TB001='5101' AND TB002='" + number + "'");
  // An order without plan rows or lines has nothing to look for, so its flag starts true. That
  // also keeps the || below from taking substr of an empty day.
  bool day = firstDay.empty(), item = firstItem.empty();
  for (const auto& page : pages) {
    // Plan days are stored as eight digits and printed with slashes: 20240105 is looked for as
    // 2024/01/05.
    day = day || Has(page, firstDay.substr(0, 4) + "/" + firstDay.substr(4, 2) + "/" + firstDay.substr(6, 2));
    item = item || Has(page, firstItem);
  }
  EXPECT_TRUE(day) << firstDay;
  EXPECT_TRUE(item) << firstItem;
  // One order in the run gives one entry in RowCounts.
  EXPECT_EQ(layout->RowCounts->Count(), 1);
}

TEST_F(KROP19BFmtF_1Test, PagesAreNumberedPerOrderAndEachPrintedOrderCountedOnce) {
  const int orders = StrToInt(Stored("SELECT COUNT(*) FROM $$MOCTA WHERE TA001='5101'"));
  // Read once, before both passes. This works because the preview comes first and must leave the
  // sum alone, so the print still starts from the same figure.
  const int before = StrToInt(Stored("SELECT SUM(TA031) FROM $$MOCTA WHERE TA001='5101'"));
  for (int mode : {0, 1}) {  // a preview, then a print
    SCOPED_TRACE(mode);
    TfrmKROP19BFmt_1* layout = Open<TfrmKROP19BFmt_1>("5101");
    layout->PrintCountMode = mode;
    const auto numbers = PageNumbers(Pages(layout));
    ASSERT_FALSE(numbers.empty());
    int firstPages = 0, expected = 0;
    for (const AnsiString& n : numbers) {
      const int page = StrToInt(n.substr(0, n.find('/')));
      // A page 1 starts a new order, any other page must follow its predecessor. 1, 2, 1 passes,
      // while 1, 3 fails because 2 was expected. A run that opens on page 2 fails too, since
      // expected starts at 0 and becomes 1.
      expected = page == 1 ? 1 : expected + 1;
      EXPECT_EQ(page, expected) << n;
      firstPages += page == 1;
    }
    // Each order contributes exactly one page 1, so the count of first pages is the count of
    // orders.
    EXPECT_EQ(firstPages, orders);
    // The preview must add nothing and the print one per order, however many pages an order takes.
    EXPECT_EQ(StrToInt(Stored("SELECT SUM(TA031) FROM $$MOCTA WHERE TA001='5101'")), before + (mode == 1 ? orders : 0));
    layout->Free();
  }
}

TEST_F(KROP19BFmtF_1Test, TheDailyPlanInDateOrderTheLinesWithTheirCodeTexts) {
  // The order with the longest plan, and one of its lines.
  const AnsiString number =
      Stored("SELECT TY002 FROM $$MOCTY WHERE TY001='5101' GROUP BY TY002 ORDER BY COUNT(*) DESC, TY002");
  ASSERT_FALSE(number.empty());
  // A run of this single order, so that ClientDataSet3 holds its plan after the pages are
  // prepared.
  TfrmKROP19BFmt_1* layout = Open<TfrmKROP19BFmt_1>("5101", number.c_str(), number.c_str());
  const auto pages = Pages(layout);
  std::vector<AnsiString> days;
  TClientDataSet* plan = layout->ClientDataSet3;
  for (plan->First(); !plan->Eof(); plan->Next()) days.push_back(plan->FieldByName("TY003")->AsString());
  // With only a few rows a sorted plan could be chance, so the demo order must have at least four.
  ASSERT_GT(days.size(), 3u);
  // The days are strings of year, month and day in fixed width, so comparing them as text compares
  // them as dates.
  EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
  const AnsiString lastDay = days.back().substr(0, 4) + "/" + days.back().substr(4, 2) + "/" + days.back().substr(6, 2);
  bool printed = false;
  for (const auto& page : pages) printed = printed || Has(page, lastDay);
  EXPECT_TRUE(printed) << lastDay;
  // The stored line carries only a type code. MaterialTypeText turns it into the printed wording
  // and returns false for a code it does not know, which stops the test before it searches for an
  // empty text.
  const AnsiString kind = Stored("SELECT MIN(TB011) FROM $$MOCTB WHERE TB001='5101' AND TB002='" + number + "'");
  AnsiString text;
  ASSERT_TRUE(MaterialTypeText(kind, text));
  bool found = false;
  for (const auto& page : pages) found = found || Has(page, text);
  EXPECT_TRUE(found) << text;
  EXPECT_EQ(layout->lblCreateDate1->Caption(), DateToString(Date(), 1, "/"));
}

TEST_F(KROP19BFmtF_1Test, PackagingPrintsOnlyWithSharedPackaging) {
  // Only "3" stands for shared packaging here. Another number and an empty setting must both leave
  // the controls disabled.
  for (const char* setting : {"3", "1", ""}) {
    SCOPED_TRACE(setting);
    form->SysInfoCache->SetValues("sys024", setting);
    TfrmKROP19BFmt_1* layout = Open<TfrmKROP19BFmt_1>("5101");
    // The pages are prepared for their effect on the layout, and the controls are looked at
    // afterwards.
    Pages(layout);
    EXPECT_EQ(As<TControl>(layout->FindComponent("txtTA045"))->Enabled(), AnsiString(setting) == "3");
    EXPECT_EQ(As<TControl>(layout->FindComponent("lblTY005C"))->Enabled(), AnsiString(setting) == "3");
    // The form owns the layout and would keep it until its own end. Freeing it here lets the next
    // setting start from a fresh one.
    layout->Free();
  }
}

TEST_F(KROP19BFmtF_1Test, WithoutDetailTheLinesComeBackEmptyWithTheirColumns) {
  form->chkDetailPrint->SetChecked(false);
  TfrmKROP19BFmt_1* layout = Open<TfrmKROP19BFmt_1>("5101");
  Pages(layout);
  // The dataset must be open with no rows, not closed: the fields looked up below have to exist
  // even though nothing is printed from them.
  EXPECT_TRUE(layout->ClientDataSet4->Active());
  EXPECT_EQ(layout->ClientDataSet4->RecordCount(), 0);
  EXPECT_TRUE(layout->ClientDataSet4->FindField("TB003"));
  EXPECT_TRUE(layout->ClientDataSet4->FindField("UDF56D"));
}

}  // namespace
