/*
 * Extends the outsourced layout only by holding a document server between FormCreate and
 * FormDestroy.
 */
#include "reports/krop19/KROP19BFmtF_6.h"

#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKROP19BFmt_6)

void TfrmKROP19BFmt_6::FormCreate(TObject* sender) {
  TfrmKROP19BFmt_2::FormCreate(sender);
  HoldDocServer(DocServer);
}

// Released first, then the parent's teardown, mirroring FormCreate, where the parent goes first.
void TfrmKROP19BFmt_6::FormDestroy(TObject* sender) {
  DocServer = Variant();
  TfrmKROP19BFmt_2::FormDestroy(sender);
}

void RegisterKROP19BFmtF_6Classes() {
  Publish<TfrmKROP19BFmt_6>()
      .Method<&TfrmKROP19BFmt_6::FormCreate>("FormCreate")
      .Method<&TfrmKROP19BFmt_6::FormDestroy>("FormDestroy");
}
