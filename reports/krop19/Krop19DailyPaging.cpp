#include "reports/krop19/Krop19DailyPaging.h"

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

int32_t OrderPageCount(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines) {
  const int64_t used = int64_t{dailyRows} * heights.DailyRow + heights.Group + heights.DailyTitle + heights.Spacer +
                       heights.LinesTitle + heights.LinesHeader + int64_t{materialLines} * heights.LineRow +
                       heights.NotesHeader + heights.Notes;
  const int64_t room = int64_t{heights.Report} - heights.PageHeader - MarginRoom;
  if (room <= 0) return 1;
  return static_cast<int32_t>(used / room + 1);
}
