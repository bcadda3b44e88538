/*
 * Fills ClientDataSet1 through the same loader as layout 5 and acquires the document server once
 * the base form is set up.
 */
#include "reports/krop19/Krop19FmtF_6.h"

#include "platform/automation/ComObj.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKrop19Fmt_6)

int32_t TfrmKrop19Fmt_6::OpenReportData(const Variant& sql) { return OpenWorkOrderData(ClientDataSet1, sql); }

void TfrmKrop19Fmt_6::FormCreate(TObject* sender) {
  TfrmZRFormat::FormCreate(sender);
  DocServer = CreateOleObject(DocServerClass);
}

void TfrmKrop19Fmt_6::FormDestroy(TObject* sender) {
  // The reference goes first, in the reverse order of FormCreate.
  DocServer = Variant();
  TfrmZRFormat::FormDestroy(sender);
}

void RegisterKrop19FmtF_6Classes() {
  Publish<TfrmKrop19Fmt_6>()
      .Method<&TfrmKrop19Fmt_6::FormCreate>("FormCreate")
      .Method<&TfrmKrop19Fmt_6::FormDestroy>("FormDestroy");
}
