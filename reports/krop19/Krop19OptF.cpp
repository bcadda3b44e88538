#include "reports/krop19/Krop19OptF.h"

KR_IMPLEMENT_CLASS(TfrmKrop19)

TfrmKrop19::TfrmKrop19(TComponent* owner) : TfrmZRBaseOpt(owner) {}
