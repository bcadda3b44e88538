#include "reports/krop19/Krop19DailyPaging.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {
// The report's top and bottom margins and the first band's offset, in pixels.
constexpr int32_t MarginRoom = 76;
}  // namespace

void BuildRowCounts(const std::vector<AnsiString>& groupValues, TStrings* rowCounts) {
  rowCounts->Clear();
  AnsiString value = groupValues.empty() ? AnsiString() : groupValues.front();
  int64_t count = 0;
  for (const AnsiString& current : groupValues) {
    if (current != value) {
      rowCounts->Add(value + "=" + IntToStr(count));
      value = current;
      count = 1;
    } else {
      ++count;
    }
  }
  rowCounts->Add(value + "=" + IntToStr(count));
}

int32_t RowsOfOrder(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines) {
  if (heights.DailyRow == 0 || heights.DailyTitle == 0 || heights.LineRow == 0 || heights.LinesHeader == 0) return 1;
  return dailyRows + materialLines;
}

int32_t LastPageOfOrder(int32_t groupRowCount, int32_t rowsOfOrder) {
  // An order with neither a daily plan nor material lines fills one page.
  if (rowsOfOrder <= 0) return 1;
  return (groupRowCount + rowsOfOrder - 1) / rowsOfOrder;
}

namespace {

// The pages the order's bands fill when each band prints whole: one that
// does not fit the rest of a page starts the next, and every page begins
// with the group band, the report's page-start band. Zero when a band does
// not fit an empty page, which the engine prints its own way.
int64_t LaidOutPages(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines, int64_t room) {
  const struct {
    int64_t Height, Count;
  } bands[] = {
      {heights.DailyTitle, 1},  {heights.DailyRow, dailyRows},    {heights.Spacer, 1},      {heights.LinesTitle, 1},
      {heights.LinesHeader, 1}, {heights.LineRow, materialLines}, {heights.NotesHeader, 1}, {heights.Notes, 1}};
  const int64_t top = std::max(0, heights.Group);
  int64_t pages = 1, used = top;
  for (const auto& band : bands) {
    if (band.Height <= 0 || band.Count <= 0) continue;
    if (top + band.Height > room) return 0;
    int64_t left = band.Count;
    const int64_t onThisPage = std::min(left, (room - used) / band.Height);
    used += onThisPage * band.Height;
    left -= onThisPage;
    if (left == 0) continue;
    const int64_t perPage = (room - top) / band.Height;
    pages += (left - 1) / perPage + 1;
    used = top + ((left - 1) % perPage + 1) * band.Height;
  }
  return pages;
}

}  // namespace

int32_t OrderPageCount(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines) {
  const int64_t used = int64_t{dailyRows} * heights.DailyRow + heights.Group + heights.DailyTitle + heights.Spacer +
                       heights.LinesTitle + heights.LinesHeader + int64_t{materialLines} * heights.LineRow +
                       heights.NotesHeader + heights.Notes;
  const int64_t room = int64_t{heights.Report} - heights.PageHeader - MarginRoom;
  if (room <= 0) return 1;
  // The sum alone forgets the group band atop every page and the room left
  // at the foot of each, and comes out a page short on long orders; the
  // count never goes below the sum's.
  return static_cast<int32_t>(std::max(used / room + 1, LaidOutPages(heights, dailyRows, materialLines, room)));
}
