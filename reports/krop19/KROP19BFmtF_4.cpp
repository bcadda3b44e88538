/*
 * Adds the customer order's remarks and shipping marks to the outsourced layout. FormCreate
 * obtains the document server that the group step hands to the marks routine, and FormDestroy
 * drops it.
 */
#include "reports/krop19/KROP19BFmtF_4.h"

#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_4)

void TfrmKROP19BFmt_4::FormCreate(TObject* sender) {
  TfrmKROP19BFmt_2::FormCreate(sender);
  HoldDocServer(DocServer);
}

// The Variant is cleared while the parent's form state still stands, undoing FormCreate in
// reverse.
void TfrmKROP19BFmt_4::FormDestroy(TObject* sender) {
  DocServer = Variant();
  TfrmKROP19BFmt_2::FormDestroy(sender);
}

// The parent's step comes first and also runs on further pages; the early return skips only the
// fetch and the marks, which are passed as image and memo pairs.
void TfrmKROP19BFmt_4::QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand) {
  TfrmKROP19BFmt_2::QRGroup1BeforePrint(sender, printBand);
  if (PageInOrder != 1) return;  // a further page of the same order
  FetchDailyRemarks(this);
  PrintDailyMarks(this, DocServer, {imgTC056, memTC056, imgTC057, memTC057});
}

void TfrmKROP19BFmt_4::lblRemarkPrint(TObject* sender, AnsiString& value) { PrintDailyRemark(this, sender, value); }

void RegisterKROP19BFmtF_4Classes() {
  Publish<TfrmKROP19BFmt_4>()
      .Field("imgTC056", &TfrmKROP19BFmt_4::imgTC056)
      .Field("memTC056", &TfrmKROP19BFmt_4::memTC056)
      .Field("imgTC057", &TfrmKROP19BFmt_4::imgTC057)
      .Field("memTC057", &TfrmKROP19BFmt_4::memTC057)
      .Method<&TfrmKROP19BFmt_4::FormCreate>("FormCreate")
      .Method<&TfrmKROP19BFmt_4::FormDestroy>("FormDestroy")
      .Method<&TfrmKROP19BFmt_4::QRGroup1BeforePrint>("QRGroup1BeforePrint")
      .Method<&TfrmKROP19BFmt_4::lblRemarkPrint>("lblRemarkPrint");
}
