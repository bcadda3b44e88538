#pragma once
// The page arithmetic of the daily-production layouts: how many report rows
// each work order has, on which of its pages the notes print, and how many
// pages its daily plan and material lines take.
#include <cstdint>
#include <vector>

#include "platform/runtime/Strings.h"

class TStrings;

// One line "value=count" per run of equal group values, in data order; no
// value at all gives the single line "=0".
void BuildRowCounts(const std::vector<AnsiString>& groupValues, TStrings* rowCounts);

// The band heights the estimate reads, in screen pixels at zoom 100.
struct TDailyBandHeights {
  int32_t Report = 0;       // QuickRep1
  int32_t PageHeader = 0;   // QRBand4
  int32_t Group = 0;        // QRGroup1
  int32_t DailyTitle = 0;   // ChildBand1
  int32_t DailyRow = 0;     // QRSubDetail1
  int32_t Spacer = 0;       // QRBand5
  int32_t LinesTitle = 0;   // QRSubDetail2
  int32_t LinesHeader = 0;  // GroupHeaderBand1
  int32_t LineRow = 0;      // QRSubDetail3
  int32_t NotesHeader = 0;  // QRBand6
  int32_t Notes = 0;        // QRSubDetail4
};

// Daily rows plus material lines; 1 when one of the four row bands has no height.
int32_t RowsOfOrder(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines);
// The page of the order whose rows end it; an order without rows has one page.
int32_t LastPageOfOrder(int32_t groupRowCount, int32_t rowsOfOrder);
// The order's pages from the band heights: the sum of the heights over the
// room of a page, and more when the bands, each printed whole below the
// group band that starts every page, do not fit on that many; a page
// without room for a band counts one page.
int32_t OrderPageCount(const TDailyBandHeights& heights, int32_t dailyRows, int32_t materialLines);
