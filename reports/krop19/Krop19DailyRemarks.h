#pragma once
// What the daily layouts with the customer order's options add: the
// document server they hold, the order's remarks row in ClientDataSet6,
// its remark labels and its shipping marks.
#include "reports/krop19/Krop19DailyFmtF.h"

class TQRImage;
class TQRMemo;

// The document server of the marks, created with the layout and released before it.
void HoldDocServer(Variant& docServer);
// The remarks row of the order being printed into ClientDataSet6.
void FetchDailyRemarks(TfrmKrop19DailyFmt* layout);
// A remark label (lblTC015, lblTC052 ...) prints its field of ClientDataSet6.
void PrintDailyRemark(TfrmKrop19DailyFmt* layout, TObject* label, AnsiString& value);

// The marks of a daily layout with marks, printed from its remarks row.
struct TDailyMarks {
  TQRImage* imgTC056 = nullptr;
  TQRMemo* memTC056 = nullptr;
  TQRImage* imgTC057 = nullptr;
  TQRMemo* memTC057 = nullptr;
};
void PrintDailyMarks(TfrmKrop19DailyFmt* layout, Variant& docServer, const TDailyMarks& marks);
