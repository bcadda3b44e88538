// The page arithmetic of the daily-production layouts.
#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"
#include "reports/krop19/Krop19DailyPaging.h"

namespace {

// The in-house daily layout as laid out.
TDailyBandHeights InHouse() {
  TDailyBandHeights h;
  h.Report = 1056;
  h.PageHeader = 101;
  h.Group = 216;
  h.DailyTitle = 22;
  h.DailyRow = 23;
  h.Spacer = 16;
  h.LinesTitle = 20;
  h.LinesHeader = 25;
  h.LineRow = 39;
  h.NotesHeader = 9;
  h.Notes = 103;
  return h;
}

TEST(Krop19DailyPagingTest, RowCountsPerOrder) {
  struct {
    std::vector<AnsiString> Values;
    const char* Lines;
  } cases[] = {
      {{"51012024010201", "51012024010201", "52012024010301"}, "51012024010201=2\r\n52012024010301=1\r\n"},
      {{"5101A", "5101B", "5101C"}, "5101A=1\r\n5101B=1\r\n5101C=1\r\n"},
      {{"5101A"}, "5101A=1\r\n"},
      {{}, "=0\r\n"},
  };
  for (const auto& c : cases) {
    TStringList counts;
    counts.Add("stale=9");
    BuildRowCounts(c.Values, &counts);
    EXPECT_EQ(counts.Text(), c.Lines);
  }
}

TEST(Krop19DailyPagingTest, PagesOfAnOrder) {
  struct {
    int Daily, Lines, Pages;
  } cases[] = {{5, 12, 2},
               {0, 0, 1},
               {1, 1, 1},
               {40, 0, 2},
               {10, 10, 2},
               {10, 5, 1},
               // The group band heads every page and rows print whole: these
               // orders fill a page more than their heights' sum over 879.
               {40, 30, 4},
               {5, 30, 3},
               {5, 31, 3},
               {5, 28, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(OrderPageCount(InHouse(), c.Daily, c.Lines), c.Pages) << c.Daily << "+" << c.Lines;
  TDailyBandHeights noRoom = InHouse();
  noRoom.PageHeader = 1000;  // the page header leaves no room
  EXPECT_EQ(OrderPageCount(noRoom, 5, 12), 1);
}

TEST(Krop19DailyPagingTest, RowsAndTheLastPageOfAnOrder) {
  EXPECT_EQ(RowsOfOrder(InHouse(), 5, 12), 17);
  TDailyBandHeights hidden = InHouse();
  hidden.LineRow = 0;
  EXPECT_EQ(RowsOfOrder(hidden, 5, 12), 1);
  struct {
    int GroupRows, Rows, Last;
  } cases[] = {{1, 17, 1}, {17, 17, 1}, {18, 17, 2}, {3, 1, 3}, {1, 0, 1}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(LastPageOfOrder(c.GroupRows, c.Rows), c.Last) << c.GroupRows << "/" << c.Rows;
}

}  // namespace
