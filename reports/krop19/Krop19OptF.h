#pragma once
// The option form of the work-order print report.
#include "reportframework/ZRBaseOptF.h"

class TfrmKrop19 : public TfrmZRBaseOpt {
  KR_CLASS(TfrmKrop19, TfrmZRBaseOpt)

 public:
  explicit TfrmKrop19(TComponent* owner);
};
