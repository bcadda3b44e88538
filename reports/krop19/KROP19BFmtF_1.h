#pragma once
// The in-house daily-production layout: the shared daily steps, with the
// "接下页..." and "以下空白//" labels and the notes band closing the order
// after its last material line.
#include "reports/krop19/Krop19DailyFmtF.h"

class TfrmKROP19BFmt_1 : public TfrmKrop19DailyFmt {
  KR_CLASS(TfrmKROP19BFmt_1, TfrmKrop19DailyFmt)

 public:
  explicit TfrmKROP19BFmt_1(TComponent* owner);

 protected:
  bool NotesBandPrints(bool notesPending) override;
  bool ConvertsTA040() const override { return true; }
};

void RegisterKROP19BFmtF_1Classes();
