/*
 * Adds the customer order's remarks, without marks, to the in-house layout: the group step fetches
 * them and lblRemarkPrint fills them in.
 */
#include "reports/krop19/KROP19BFmtF_5.h"

#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_5)

void TfrmKROP19BFmt_5::FormCreate(TObject* sender) {
  TfrmKROP19BFmt_1::FormCreate(sender);
  HoldDocServer(DocServer);
}

// The server is held for the form's lifetime and released before the parent's teardown.
void TfrmKROP19BFmt_5::FormDestroy(TObject* sender) {
  DocServer = Variant();
  TfrmKROP19BFmt_1::FormDestroy(sender);
}

// Pages after the first run the parent's step alone, so they fetch nothing again for the same
// order.
void TfrmKROP19BFmt_5::QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand) {
  TfrmKROP19BFmt_1::QRGroup1BeforePrint(sender, printBand);
  if (PageInOrder == 1) FetchDailyRemarks(this);
}

void TfrmKROP19BFmt_5::lblRemarkPrint(TObject* sender, AnsiString& value) { PrintDailyRemark(this, sender, value); }

void RegisterKROP19BFmtF_5Classes() {
  Publish<TfrmKROP19BFmt_5>()
      .Method<&TfrmKROP19BFmt_5::FormCreate>("FormCreate")
      .Method<&TfrmKROP19BFmt_5::FormDestroy>("FormDestroy")
      .Method<&TfrmKROP19BFmt_5::QRGroup1BeforePrint>("QRGroup1BeforePrint")
      .Method<&TfrmKROP19BFmt_5::lblRemarkPrint>("lblRemarkPrint");
}
