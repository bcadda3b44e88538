/*
 * Decides when the in-house layout's notes band prints.
 */
#include "reports/krop19/KROP19BFmtF_1.h"

#include "platform/data/ClientDataSet.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_1)

TfrmKROP19BFmt_1::TfrmKROP19BFmt_1(TComponent* owner) : TfrmKrop19DailyFmt(owner) {}

// The argument is ignored: with 5 material lines the band waits for record 5, while a closed or
// empty set prints it.
bool TfrmKROP19BFmt_1::NotesBandPrints(bool) {
  TClientDataSet* lines = ClientDataSet4;
  return !lines->Active() || lines->RecordCount() == 0 || lines->RecNo() == lines->RecordCount();
}

void RegisterKROP19BFmtF_1Classes() { Publish<TfrmKROP19BFmt_1>(); }
