#pragma once
// The in-house daily-production layout with the customer order's remarks
// and its shipping marks.
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/Krop19DailyRemarks.h"

class TfrmKROP19BFmt_3 : public TfrmKROP19BFmt_1 {
  KR_CLASS(TfrmKROP19BFmt_3, TfrmKROP19BFmt_1)

 public:
  explicit TfrmKROP19BFmt_3(TComponent* owner) : TfrmKROP19BFmt_1(owner) {}
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  // The parent's group step, then the order's remarks and marks.
  void QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand);
  void lblRemarkPrint(TObject* sender, AnsiString& value);

  TQRImage* imgTC056 = nullptr;
  TQRMemo* memTC056 = nullptr;
  TQRImage* imgTC057 = nullptr;
  TQRMemo* memTC057 = nullptr;
  Variant DocServer;
};

void RegisterKROP19BFmtF_3Classes();
