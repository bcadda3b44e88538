#pragma once
// The outsourced daily-production layout: the shared daily steps with the
// supplier's data and the order's amount in its group band, and the notes
// band once per work order.
#include "reports/krop19/Krop19DailyFmtF.h"

class TQRDBText;

class TfrmKROP19BFmt_2 : public TfrmKrop19DailyFmt {
  KR_CLASS(TfrmKROP19BFmt_2, TfrmKrop19DailyFmt)

 public:
  explicit TfrmKROP19BFmt_2(TComponent* owner);

  void txtTOTALCPrint(TObject* sender, AnsiString& value);
  void txtTOTALCDPrint(TObject* sender, AnsiString& value);

  TQRGroup* QRBand2 = nullptr;
  TQRDBText* txtTOTALC = nullptr;
  TQRDBText* txtTOTALCD = nullptr;

 protected:
  bool NotesBandPrints(bool notesPending) override { return notesPending; }
  bool ConvertsTA040() const override { return false; }
};

void RegisterKROP19BFmtF_2Classes();
