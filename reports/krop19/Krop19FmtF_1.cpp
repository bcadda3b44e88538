/*
 * Wires the in-house work-order layout to the shared work-order functions. Loading goes through
 * OpenReportData into ClientDataSet1; after that the report engine drives the printing by calling
 * the band and text handlers for the current record. The band handlers combine the base voucher
 * layout's step with the shared one, and the text handlers rewrite the value about to print. Four
 * date texts also fill a weekday label each, whose own handler blanks it when the date is empty.
 */
#include "reports/krop19/Krop19FmtF_1.h"

#include "frame/Edition.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrmKrop19Fmt_1)

TfrmKrop19Fmt_1::TfrmKrop19Fmt_1(TComponent* owner) : TfrmZRFormat(owner) {}

void TfrmKrop19Fmt_1::InitDataSets() { TfrmZRFormat::InitDataSets(); }

// Returns 1 with rows and 0 without; a data error is not caught here and passes on to the caller.
int32_t TfrmKrop19Fmt_1::OpenReportData(const Variant& sql) { return OpenWorkOrderData(ClientDataSet1, sql); }

void TfrmKrop19Fmt_1::QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand) {
  // The base layout's header step runs first, and the work-order additions build on it.
  TfrmZRFormat::QRGroupBeforePrint(sender, printBand);
  PrintWorkOrderHeader(this, {lblTA045, txtTA045, lblTA048, txtTA048});
#if KROP_EDITION != 7
  PrintWorkOrderBarcode(this, imgMOCTA001T);
#endif
}

void TfrmKrop19Fmt_1::QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand) {
  // Runs before the base handler, so that one already receives printBand as false for a row
  // without material and finds the footer's height adjusted.
  SkipEmptyMaterialRow(this, printBand);
  TfrmZRFormat::QRDetailBandBeforePrint(sender, printBand);
}

// Each of these four handlers writes two things: the date into value and its weekday into the
// paired label. The pairing does not follow the column numbers, as label 4 belongs to TA004 while
// labels 2 and 3 belong to TA009 and TA010.
void TfrmKrop19Fmt_1::txtTA003Print(TObject*, AnsiString& value) { PrintWorkOrderDate(this, lblDate1, value); }
void TfrmKrop19Fmt_1::txtTA009Print(TObject*, AnsiString& value) { PrintWorkOrderDate(this, lblDate2, value); }
void TfrmKrop19Fmt_1::txtTA010Print(TObject*, AnsiString& value) { PrintWorkOrderDate(this, lblDate3, value); }
void TfrmKrop19Fmt_1::txtTA004Print(TObject*, AnsiString& value) { PrintWorkOrderDate(this, lblDate4, value); }

// The weekday labels check the record's date column, not their caption, so an order without the
// date prints no weekday even if the caption still holds one. The column tested must be the one
// whose text handler fills the same label.
void TfrmKrop19Fmt_1::lblDate1Print(TObject*, AnsiString& value) {
  if (WorkOrderField(ClientDataSet1, "TA003").empty()) value.clear();
}
void TfrmKrop19Fmt_1::lblDate2Print(TObject*, AnsiString& value) {
  if (WorkOrderField(ClientDataSet1, "TA009").empty()) value.clear();
}
void TfrmKrop19Fmt_1::lblDate3Print(TObject*, AnsiString& value) {
  if (WorkOrderField(ClientDataSet1, "TA010").empty()) value.clear();
}
void TfrmKrop19Fmt_1::lblDate4Print(TObject*, AnsiString& value) {
  if (WorkOrderField(ClientDataSet1, "TA004").empty()) value.clear();
}

void TfrmKrop19Fmt_1::txtTA040Print(TObject*, AnsiString& value) {
  // The date is formatted first, because the display conversion has to work on the finished text
  // and not on the raw column.
  PrintWorkOrderDate(this, value);
  value = ConvertedUIText(value);
}

// The base layout's percent handler does the formatting, so this column prints like its other
// percentages.
void TfrmKrop19Fmt_1::txtTA072Print(TObject* sender, AnsiString& value) { OnPercentPrint(sender, value); }

#if KROP_EDITION != 7
// Edition 7 has no handler here: the planned issue date prints as the column holds it.
void TfrmKrop19Fmt_1::txtTB015Print(TObject*, AnsiString& value) { PrintWorkOrderDate(this, value); }
#endif

void RegisterKrop19FmtF_1Classes() {
  // Controls and handlers are published under the same names as their members; a member renamed in
  // the class needs its text changed here too. The barcode image and the TB015 handler are added
  // separately because they depend on the edition.
  TPublisher<TfrmKrop19Fmt_1> published = Publish<TfrmKrop19Fmt_1>();
  published.Field("lblDate1", &TfrmKrop19Fmt_1::lblDate1)
      .Field("lblDate2", &TfrmKrop19Fmt_1::lblDate2)
      .Field("lblDate3", &TfrmKrop19Fmt_1::lblDate3)
      .Field("lblDate4", &TfrmKrop19Fmt_1::lblDate4)
      .Field("lblTA045", &TfrmKrop19Fmt_1::lblTA045)
      .Field("txtTA045", &TfrmKrop19Fmt_1::txtTA045)
      .Field("lblTA048", &TfrmKrop19Fmt_1::lblTA048)
      .Field("txtTA048", &TfrmKrop19Fmt_1::txtTA048)
      .Method<&TfrmKrop19Fmt_1::QRGroupBeforePrint>("QRGroupBeforePrint")
      .Method<&TfrmKrop19Fmt_1::QRDetailBandBeforePrint>("QRDetailBandBeforePrint")
      .Method<&TfrmKrop19Fmt_1::txtTA003Print>("txtTA003Print")
      .Method<&TfrmKrop19Fmt_1::txtTA009Print>("txtTA009Print")
      .Method<&TfrmKrop19Fmt_1::txtTA010Print>("txtTA010Print")
      .Method<&TfrmKrop19Fmt_1::txtTA004Print>("txtTA004Print")
      .Method<&TfrmKrop19Fmt_1::lblDate1Print>("lblDate1Print")
      .Method<&TfrmKrop19Fmt_1::lblDate2Print>("lblDate2Print")
      .Method<&TfrmKrop19Fmt_1::lblDate3Print>("lblDate3Print")
      .Method<&TfrmKrop19Fmt_1::lblDate4Print>("lblDate4Print")
      .Method<&TfrmKrop19Fmt_1::txtTA040Print>("txtTA040Print")
      .Method<&TfrmKrop19Fmt_1::txtTA072Print>("txtTA072Print");
#if KROP_EDITION != 7
  // Edition 7 has neither the barcode nor a print handler of the planned issue date.
  published.Field("imgMOCTA001T", &TfrmKrop19Fmt_1::imgMOCTA001T)
      .Method<&TfrmKrop19Fmt_1::txtTB015Print>("txtTB015Print");
#endif
}
