/*
 * Extends a work-order layout with the two shipping marks, printed in the band below the group
 * footer. The document server is created with the form, used each time that band prints and let go
 * when the form is destroyed.
 */
#include "reports/krop19/Krop19FmtF_3.h"

#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKrop19Fmt_3)

int32_t TfrmKrop19Fmt_3::OpenReportData(const Variant& sql) { return OpenWorkOrderData(ClientDataSet1, sql); }

void TfrmKrop19Fmt_3::FormCreate(TObject* sender) {
  TfrmZRFormat::FormCreate(sender);
  DocServer = CreateOleObject(DocServerClass);
}

void TfrmKrop19Fmt_3::FormDestroy(TObject* sender) {
  // The server is released before the base form is torn down.
  DocServer = Variant();
  TfrmZRFormat::FormDestroy(sender);
}

void TfrmKrop19Fmt_3::GroupFooterChildBandBeforePrint(TQRCustomBand*, bool&) {
  // The marks are read from the main data set, so the report's statement itself must deliver TC056
  // and TC057.
  PrintShippingMarks(this, DocServer, ClientDataSet1, {imgTC056, memTC056}, {imgTC057, memTC057});
}

void RegisterKrop19FmtF_3Classes() {
  Publish<TfrmKrop19Fmt_3>()
      .Field("imgTC056", &TfrmKrop19Fmt_3::imgTC056)
      .Field("memTC056", &TfrmKrop19Fmt_3::memTC056)
      .Field("imgTC057", &TfrmKrop19Fmt_3::imgTC057)
      .Field("memTC057", &TfrmKrop19Fmt_3::memTC057)
      .Method<&TfrmKrop19Fmt_3::FormCreate>("FormCreate")
      .Method<&TfrmKrop19Fmt_3::FormDestroy>("FormDestroy")
      .Method<&TfrmKrop19Fmt_3::GroupFooterChildBandBeforePrint>("GroupFooterChildBandBeforePrint");
}
