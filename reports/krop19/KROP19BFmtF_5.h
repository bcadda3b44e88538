#pragma once
// The in-house daily-production layout with the customer order's remarks,
// parked for the designer to place.
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/Krop19DailyRemarks.h"

class TfrmKROP19BFmt_5 : public TfrmKROP19BFmt_1 {
  KR_CLASS(TfrmKROP19BFmt_5, TfrmKROP19BFmt_1)

 public:
  explicit TfrmKROP19BFmt_5(TComponent* owner) : TfrmKROP19BFmt_1(owner) {}
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  // The parent's group step, then the order's remarks.
  void QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand);
  void lblRemarkPrint(TObject* sender, AnsiString& value);
  Variant DocServer;
};

void RegisterKROP19BFmtF_5Classes();
