#pragma once
// The outsourced daily-production layout chosen with the customer-order
// options: it holds the document server and prints no remarks.
#include "reports/krop19/KROP19BFmtF_2.h"
#include "reports/krop19/Krop19DailyRemarks.h"

class TfrmKROP19BFmt_6 : public TfrmKROP19BFmt_2 {
  KR_CLASS(TfrmKROP19BFmt_6, TfrmKROP19BFmt_2)

 public:
  explicit TfrmKROP19BFmt_6(TComponent* owner) : TfrmKROP19BFmt_2(owner) {}
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);

  Variant DocServer;
};

void RegisterKROP19BFmtF_6Classes();
