#pragma once
// The outsourced work-order layout with the customer order's remarks and its
// shipping marks, the front mark (TC056) and the side mark (TC057): each
// prints as the document server's picture when it has one, else as text.
#include "reports/krop19/Krop19FmtF_2.h"

class TQRMemo;

class TfrmKrop19Fmt_4 : public TfrmKrop19Fmt_2 {
  KR_CLASS(TfrmKrop19Fmt_4, TfrmKrop19Fmt_2)

 public:
  explicit TfrmKrop19Fmt_4(TComponent* owner) : TfrmKrop19Fmt_2(owner) {}
  int32_t OpenReportData(const Variant& sql) override;
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void GroupFooterChildBandBeforePrint(TQRCustomBand* sender, bool& printBand);

  TQRImage* imgTC056 = nullptr;
  TQRMemo* memTC056 = nullptr;
  TQRImage* imgTC057 = nullptr;
  TQRMemo* memTC057 = nullptr;
  Variant DocServer;
};

void RegisterKrop19FmtF_4Classes();
