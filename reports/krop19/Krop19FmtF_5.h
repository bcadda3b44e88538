#pragma once
// The in-house work-order layout with the customer order's remarks, which
// print where the stored layout places and enables them. It holds the
// document server for as long as it lives.
#include "reports/krop19/Krop19FmtF_1.h"

class TfrmKrop19Fmt_5 : public TfrmKrop19Fmt_1 {
  KR_CLASS(TfrmKrop19Fmt_5, TfrmKrop19Fmt_1)

 public:
  explicit TfrmKrop19Fmt_5(TComponent* owner) : TfrmKrop19Fmt_1(owner) {}
  int32_t OpenReportData(const Variant& sql) override;
  // Raises when the document server cannot be created: the layout cannot be either.
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);

  Variant DocServer;
};

void RegisterKrop19FmtF_5Classes();
