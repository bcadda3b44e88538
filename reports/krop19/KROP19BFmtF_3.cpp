/*
 * Adds the customer order's remarks and shipping marks to the in-house layout. The document server
 * is held from FormCreate to FormDestroy; in between, the group step fetches the remarks and
 * prints the marks on an order's first page.
 */
#include "reports/krop19/KROP19BFmtF_3.h"

#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_3)

void TfrmKROP19BFmt_3::FormCreate(TObject* sender) {
  TfrmKROP19BFmt_1::FormCreate(sender);
  HoldDocServer(DocServer);
}

// Lets go of the server before the parent's teardown, the reverse of the order in FormCreate.
void TfrmKROP19BFmt_3::FormDestroy(TObject* sender) {
  DocServer = Variant();
  TfrmKROP19BFmt_1::FormDestroy(sender);
}

// The parent's step runs on every page, the rest once per order: an order of three pages fetches
// its remarks once.
void TfrmKROP19BFmt_3::QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand) {
  TfrmKROP19BFmt_1::QRGroup1BeforePrint(sender, printBand);
  if (PageInOrder != 1) return;  // a further page of the same order
  FetchDailyRemarks(this);
  PrintDailyMarks(this, DocServer, {imgTC056, memTC056, imgTC057, memTC057});
}

void TfrmKROP19BFmt_3::lblRemarkPrint(TObject* sender, AnsiString& value) { PrintDailyRemark(this, sender, value); }

void RegisterKROP19BFmtF_3Classes() {
  Publish<TfrmKROP19BFmt_3>()
      .Field("imgTC056", &TfrmKROP19BFmt_3::imgTC056)
      .Field("memTC056", &TfrmKROP19BFmt_3::memTC056)
      .Field("imgTC057", &TfrmKROP19BFmt_3::imgTC057)
      .Field("memTC057", &TfrmKROP19BFmt_3::memTC057)
      .Method<&TfrmKROP19BFmt_3::FormCreate>("FormCreate")
      .Method<&TfrmKROP19BFmt_3::FormDestroy>("FormDestroy")
      .Method<&TfrmKROP19BFmt_3::QRGroup1BeforePrint>("QRGroup1BeforePrint")
      .Method<&TfrmKROP19BFmt_3::lblRemarkPrint>("lblRemarkPrint");
}
