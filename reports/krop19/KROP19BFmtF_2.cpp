/*
 * Prints the outsourced order's amount in figures and in words: both handlers pass the form,
 * ClientDataSet1 and their own text control to shared routines that receive the printed value by
 * reference.
 */
#include "reports/krop19/KROP19BFmtF_2.h"

#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"
#include "reports/krop19/Krop19FmtCommon.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_2)

TfrmKROP19BFmt_2::TfrmKROP19BFmt_2(TComponent* owner) : TfrmKrop19DailyFmt(owner) {}

void TfrmKROP19BFmt_2::txtTOTALCPrint(TObject*, AnsiString& value) {
  PrintOutsourcedAmount(this, ClientDataSet1, txtTOTALC, value);
}

void TfrmKROP19BFmt_2::txtTOTALCDPrint(TObject*, AnsiString& value) {
  PrintOutsourcedAmountWords(this, ClientDataSet1, txtTOTALCD, value);
}

// The two handlers are published under their own names beside the controls they serve; renaming a
// member leaves its published string unchanged.
void RegisterKROP19BFmtF_2Classes() {
  Publish<TfrmKROP19BFmt_2>()
      .Field("QRBand2", &TfrmKROP19BFmt_2::QRBand2)
      .Field("txtTOTALC", &TfrmKROP19BFmt_2::txtTOTALC)
      .Field("txtTOTALCD", &TfrmKROP19BFmt_2::txtTOTALCD)
      .Method<&TfrmKROP19BFmt_2::txtTOTALCPrint>("txtTOTALCPrint")
      .Method<&TfrmKROP19BFmt_2::txtTOTALCDPrint>("txtTOTALCDPrint");
}
