/*
 * Loads work-order data into ClientDataSet1 for printing and ties the document server object to
 * the form's creation and destruction.
 */
#include "reports/krop19/Krop19FmtF_5.h"

#include "platform/automation/ComObj.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKrop19Fmt_5)

int32_t TfrmKrop19Fmt_5::OpenReportData(const Variant& sql) { return OpenWorkOrderData(ClientDataSet1, sql); }

void TfrmKrop19Fmt_5::FormCreate(TObject* sender) {
  TfrmZRFormat::FormCreate(sender);
  DocServer = CreateOleObject(DocServerClass);
}

void TfrmKrop19Fmt_5::FormDestroy(TObject* sender) {
  // An empty Variant drops this form's reference to the server before the base's own clean-up
  // runs.
  DocServer = Variant();
  TfrmZRFormat::FormDestroy(sender);
}

void RegisterKrop19FmtF_5Classes() {
  Publish<TfrmKrop19Fmt_5>()
      .Method<&TfrmKrop19Fmt_5::FormCreate>("FormCreate")
      .Method<&TfrmKrop19Fmt_5::FormDestroy>("FormDestroy")
      .Method<&TfrmKrop19Fmt_5::txtTA072Print>("txtTA072Print");
}
