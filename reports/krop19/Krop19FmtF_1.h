#pragma once
// The in-house work-order layout: one voucher per work order on half pages,
// the order's header with dates and weekdays, its material lines, the print
// count on the order's first page, its send-out receiver and the barcode of
// its type and number.
#include "reportframework/ZRFormatF.h"

class TClientDataSet;
class TQRImage;

class TfrmKrop19Fmt_1 : public TfrmZRFormat {
  KR_CLASS(TfrmKrop19Fmt_1, TfrmZRFormat)

 public:
  explicit TfrmKrop19Fmt_1(TComponent* owner);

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
  void txtTB015Print(TObject* sender, AnsiString& value);

  TQRLabel* lblDate1 = nullptr;
  TQRLabel* lblDate2 = nullptr;
  TQRLabel* lblDate3 = nullptr;
  TQRLabel* lblDate4 = nullptr;
  TQRLabel* lblTA045 = nullptr;
  TQRDBText* txtTA045 = nullptr;
  TQRLabel* lblTA048 = nullptr;
  TQRDBText* txtTA048 = nullptr;
  TQRImage* imgMOCTA001T = nullptr;
};

// The work-order layouts' data: the statement goes to the provider as its
// request; 1 with rows, 0 without (the data set closed again), -1 on any failure.
int32_t OpenWorkOrderData(TClientDataSet* data, const Variant& sql);
// The condition selecting the work order of the current record in MOCTA.
AnsiString WorkOrderCondition(TClientDataSet* data);
// The work-order layouts' group header after the voucher layout's: the print
// count on the order's first page, the packaging fields by sys024, the
// send-out receiver and the barcode into image.
void PrintWorkOrderHeader(TfrmZRFormat* layout, TQRImage* image, TControl* const (&packaging)[4]);
// A detail row without a material line does not print; its room goes to the footer.
void SkipEmptyMaterialRow(TfrmZRFormat* layout, bool& printBand);

void RegisterKrop19FmtF_1Classes();
