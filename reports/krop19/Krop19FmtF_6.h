#pragma once
// The outsourced work-order layout with the customer order's remarks, which
// print where the stored layout places and enables them. It holds the
// document server for as long as it lives.
#include "reports/krop19/Krop19FmtF_2.h"

class TfrmKrop19Fmt_6 : public TfrmKrop19Fmt_2 {
  KR_CLASS(TfrmKrop19Fmt_6, TfrmKrop19Fmt_2)

 public:
  explicit TfrmKrop19Fmt_6(TComponent* owner) : TfrmKrop19Fmt_2(owner) {}
  int32_t OpenReportData(const Variant& sql) override;
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);

  Variant DocServer;
};

void RegisterKrop19FmtF_6Classes();
