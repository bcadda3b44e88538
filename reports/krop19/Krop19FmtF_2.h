#pragma once
// The outsourced work-order layout: one voucher per work order on full
// pages, the order's header with its supplier, its material lines, the
// amount in figures and in capital words, the print count on the order's
// first page, its send-out receiver and the barcode of its type and number.
#include "reports/krop19/Krop19FmtCommon.h"

class TQRImage;

class TfrmKrop19Fmt_2 : public TfrmZRFormat {
  KR_CLASS(TfrmKrop19Fmt_2, TfrmZRFormat)

 public:
  explicit TfrmKrop19Fmt_2(TComponent* owner);

  void InitDataSets() override;
  int32_t OpenReportData(const Variant& sql) override;

  void QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand);
  void txtTA003Print(TObject* sender, AnsiString& value);
  void txtTA009Print(TObject* sender, AnsiString& value);
  void txtTA010Print(TObject* sender, AnsiString& value);
  void txtTA004Print(TObject* sender, AnsiString& value);
  void lblDate1Print(TObject* sender, AnsiString& value);
  void lblDate2Print(TObject* sender, AnsiString& value);
  void lblDate3Print(TObject* sender, AnsiString& value);
  void lblDate4Print(TObject* sender, AnsiString& value);
  void txtTA040Print(TObject* sender, AnsiString& value);
  void txtTA072Print(TObject* sender, AnsiString& value);
#if KROP_EDITION != 7
  void txtTB015Print(TObject* sender, AnsiString& value);
#endif
  void txtTOTALCPrint(TObject* sender, AnsiString& value);
  void txtTOTALCDPrint(TObject* sender, AnsiString& value);

  TQRLabel* lblDate1 = nullptr;
  TQRLabel* lblDate2 = nullptr;
  TQRLabel* lblDate3 = nullptr;
  TQRLabel* lblDate4 = nullptr;
  TQRLabel* lblTA045 = nullptr;
  TQRDBText* txtTA045 = nullptr;
  TQRLabel* lblTA048 = nullptr;
  TQRDBText* txtTA048 = nullptr;
#if KROP_EDITION != 7
  // Edition 7 prints no barcode.
  TQRImage* imgMOCTA001T = nullptr;
#endif
  TQRDBText* txtTOTALC = nullptr;
  TQRDBText* txtTOTALCD = nullptr;
};

void RegisterKrop19FmtF_2Classes();
