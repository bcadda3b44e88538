#pragma once
// The outsourced daily-production layout with the customer order's remarks
// and its shipping marks.
#include "reports/krop19/KROP19BFmtF_2.h"
#include "reports/krop19/Krop19DailyRemarks.h"

class TfrmKROP19BFmt_4 : public TfrmKROP19BFmt_2 {
  KR_CLASS(TfrmKROP19BFmt_4, TfrmKROP19BFmt_2)

 public:
  explicit TfrmKROP19BFmt_4(TComponent* owner) : TfrmKROP19BFmt_2(owner) {}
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

void RegisterKROP19BFmtF_4Classes();
