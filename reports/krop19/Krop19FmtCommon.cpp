/*
 * Carries the steps that several work-order layouts run while they print: loading the data,
 * filling the group header, formatting dates, printing shipping marks and working out the
 * outsourced amount. The layouts call in from their band and text handlers, passing themselves,
 * and the functions read the current record of the data set through WorkOrderField. Nothing is
 * kept here between calls; what lasts, such as a band's height or a disabled control, is changed
 * on the layout's own controls.
 */
#include "reports/krop19/Krop19FmtCommon.h"

#include <cstdio>
#include <filesystem>

#include "frame/Edition.h"
#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#if KROP_EDITION != 7
#include "reports/krop19/KROP19frbarcod.h"
#endif
#include "reports/krop19/Krop19OptF.h"
#include "reports/krop19/Krop19SQL.h"

// A column the statement lacks and a column without text look the same to callers, so layouts with
// different column lists can share these functions.
AnsiString WorkOrderField(TDataSet* data, const char* name) {
  TField* field = data->FindField(name);
  return field ? field->AsString() : AnsiString();
}

int32_t OpenWorkOrderData(TClientDataSet* data, const Variant& sql) {
  // A data error is raised on, so the option form tells the user the server's reason.
  data->Close();
  // The old rows are closed first and the new statement is handed over before Open, which then
  // fetches by it.
  data->DataRequest(sql);
  data->Open();
  if (!data->IsEmpty()) return 1;
  data->Close();
  return 0;
}

AnsiString WorkOrderCondition(TClientDataSet* data) {
  return "TA001 = " + QuotedSQLText(WorkOrderField(data, "TA001")) +
         " AND TA002 = " + QuotedSQLText(WorkOrderField(data, "TA002"));
}

void PrintWorkOrderHeader(TfrmZRFormat* layout, TControl* const (&packaging)[4]) {
  TClientDataSet* data = layout->ClientDataSet1;
  const AnsiString condition = WorkOrderCondition(data);
  const bool firstPage = layout->VoucherPage == 1;
  // Counting on page one only makes an order of three pages add one print, not three.
  if (firstPage) layout->UpdatePrintCount(VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant(condition)}));
  AnsiString packagingSetting;
  layout->GetSysOption("sys024", packagingSetting);
  // Any setting but "3", an empty one included, switches the packaging controls off. With "3" they
  // stay as the layout has them; nothing here switches them on. Null entries are skipped.
  if (packagingSetting != "3")
    for (TControl* control : packaging)
      if (control) control->SetEnabled(false);
  // Later pages pass an empty condition, so the order is named to the receiver step on its first
  // page only.
  AddSendReceiver(layout, "$$MOCTA", firstPage ? condition : AnsiString());
}

#if KROP_EDITION != 7
void PrintWorkOrderBarcode(TfrmZRFormat* layout, TQRImage* image) {
  TClientDataSet* data = layout->ClientDataSet1;
  const AnsiString type = WorkOrderField(data, "TA001");
  const AnsiString number = WorkOrderField(data, "TA002");
  // The picture of an order's first page serves its other pages too. An
  // order without type or number shows no barcode, never the one before.
  if (!image || layout->VoucherPage != 1) return;
  image->Picture()->Clear();
  // The two keys are joined with a hyphen: type A1 and number 0007 encode as A1-0007.
  if (!type.empty() && !number.empty()) DrawBarcodeImage(type + "-" + number, image, true, bcCode128B);
}
#endif

void SkipEmptyMaterialRow(TfrmZRFormat* layout, bool& printBand) {
  if (!WorkOrderField(layout->ClientDataSet1, "TB001").empty()) return;
  printBand = false;
  // The footer takes over the skipped row's height: with a footer of 120 and a detail band of 24
  // it becomes 144, and the voucher keeps its length.
  layout->QRGroupFooter->SetHeight(layout->QRGroupFooter->Height() + layout->QRDetailBand->Height());
}

void PrintWorkOrderDate(TfrmZRBaseFmt* layout, TQRLabel* weekday, AnsiString& value) {
  // The weekday must be taken before value is overwritten below, since it is worked out from the
  // raw date text.
  weekday->SetCaption(layout->ConvertedUIText(QxDayOfWeek(value, 4)));
  const TDateTime date = TransDateIn(value);
  value = date == 0 ? AnsiString() : DateToString(date, layout->DateType, layout->DateSeparator);
}

void PrintWorkOrderDate(TfrmZRBaseFmt* layout, AnsiString& value) {
  const TDateTime date = TransDateIn(value);
  value = date == 0 ? AnsiString() : DateToString(date, layout->DateType, layout->DateSeparator);
}

namespace {

// The document server hands its pictures out inside the run's private
// temporary folder; a name that leads anywhere else (a link, "..", another
// folder) comes from a mark text or a server that is not to be trusted.
bool IsHandedOutFile(const AnsiString& name) {
  if (name.empty()) return false;
  std::error_code failed;
  // Both paths are resolved to their real location before they are compared, as the temporary
  // folder may itself be reached through a link. A path that does not exist fails here and counts
  // as not handed out.
  const std::filesystem::path folder = std::filesystem::canonical(MapPath(GetTempFolder()), failed);
  if (failed) return false;
  const std::filesystem::path file = std::filesystem::canonical(MapPath(name), failed);
  if (failed || !std::filesystem::is_regular_file(file, failed)) return false;
  // The closing slash keeps sibling folders out: with /tmp/ab as the folder, /tmp/abc/x.bmp does
  // not match.
  const std::string inside = folder.string() + "/";
  return file.string().compare(0, inside.size(), inside) == 0;
}

void PrintShippingMark(TfrmZRBaseFmt* layout, Variant& docServer, TDataSet* data, const char* column,
                       const TShippingMark& mark, Variant& answer) {
  // Both controls are emptied first, so a mark of the order before cannot show through.
  mark.Picture->Picture()->Clear();
  mark.Text->Lines()->Clear();
  const AnsiString text = WorkOrderField(data, column);
  const Variant request =
      VarArrayOf({Variant(layout->UserID), Variant("R"), Variant(text), Variant("001"), Variant("")});
  const int found = docServer.Call("CheckOut", {request, Variant::ByRef(answer)}).AsInteger();
  // A negative result means no picture. Otherwise the server's answer is either the file name
  // itself or an array whose first element is the name.
  const AnsiString picture = found < 0          ? AnsiString()
                             : answer.IsArray() ? answer[answer.LowBound()].AsString()
                                                : answer.AsString();
  const bool printsPicture = found >= 0 && IsHandedOutFile(picture);
  // Picture and text share one place, so exactly one of them is enabled, and both are set for
  // every mark because the previous one may have chosen the other way.
  mark.Text->SetEnabled(!printsPicture);
  mark.Picture->SetEnabled(printsPicture);
  if (printsPicture)
    mark.Picture->Picture()->LoadFromFile(picture);
  else
    StringToStrList2(text, "\r\n", mark.Text->Lines());
}

}  // namespace

void PrintShippingMarks(TfrmZRBaseFmt* layout, Variant& docServer, TDataSet* data, const TShippingMark& front,
                        const TShippingMark& side) {
  Variant answer;
  PrintShippingMark(layout, docServer, data, "TC056", front, answer);
  PrintShippingMark(layout, docServer, data, "TC057", side, answer);
}

namespace {

// Up to 15 significant digits without trailing zeros: 1234.50 gives 1234.5, and 0.1 + 0.2 gives
// 0.3. From 1E+15 on the text turns to exponent form.
AnsiString GeneralText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

// A missing or null number counts as 0, which makes the amount 0 instead of stopping the print.
double FieldNumber(TDataSet* data, const char* name) {
  TField* field = data->FindField(name);
  return field && !field->IsNull() ? field->AsFloat() : 0;
}

// False when the order's currency has no row.
bool OutsourcedOrderAmount(TfrmZRBaseFmt* layout, TDataSet* data, double& amount) {
  // On this exit amount is left untouched, and the callers fall back on the statement's own total.
  if (WorkOrderField(data, "MF004").empty()) return false;
  double quantity = FieldNumber(data, "TA015");
  AnsiString unitSetting;
  layout->GetSysOption("Sys024", unitSetting);
  const AnsiString unit = WorkOrderField(data, "TA007");
  const AnsiString processingUnit = WorkOrderField(data, "TA023");
  // The quantity is converted only when the setting is neither empty nor "2" and the two units
  // differ; otherwise it is priced as planned.
  if (unitSetting != "2" && !unitSetting.empty() && unit != processingUnit) {
    Variant converted;
    layout->RunNamedQuery(
        "UnitConvert",
        VarArrayOf({Variant(WorkOrderField(data, "TA006")), Variant(quantity), Variant(unit), Variant(processingUnit)}),
        converted);
    quantity = converted.IsArray() ? converted[converted.LowBound()].AsDouble() : converted.AsDouble();
  }
  // For example, 10 boxes converted to 120 pieces at 0.5 each give 60.
  amount = quantity * FieldNumber(data, "TA022");
  return true;
}

}  // namespace

// When no amount can be worked out, value is not touched and the statement's figure prints as it
// came in. An amount of 1234.5 prints as 1,234.5 under the fixed mask, and as 1234.5 where the
// text has no mask.
void PrintOutsourcedAmount(TfrmZRBaseFmt* layout, TDataSet* data, const TQRDBText* text, AnsiString& value) {
  double amount = 0;
  if (text->DataField.empty())
    value.clear();
  else if (OutsourcedOrderAmount(layout, data, amount))
    // Edition 7 formats the amount the same way whatever the mask.
    value = Edition7             ? FormatFloat("#,##0.##", amount)
            : text->Mask.empty() ? GeneralText(amount)
                                 : FormatFloat(text->Mask, amount);
}

void PrintOutsourcedAmountWords(TfrmZRBaseFmt* layout, TDataSet* data, const TQRDBText* text, AnsiString& value) {
  if (text->DataField.empty()) {
    value.clear();
    return;
  }
#if KROP_EDITION == 7
  // Edition 7 words the statement's amount on the voucher's last page only.
  auto* voucher = dynamic_cast<TfrmZRFormat*>(layout);
  // Pages before the last print a starred placeholder, unless the voucher totals every page.
  if (voucher && !voucher->TotalEveryPage && voucher->VoucherPage != voucher->VoucherPages) {
    value = "***********.**";
    return;
  }
  if (auto* form = dynamic_cast<TfrmKrop19*>(layout->Owner()))
    form->AmountToChinese(WorkOrderField(data, "TOTALC"), value);
#else
  double amount = 0;
  // The words come from the amount before any display mask is applied, or from the statement's
  // TOTALC when there is no currency row.
  const AnsiString figure =
      OutsourcedOrderAmount(layout, data, amount) ? GeneralText(amount) : WorkOrderField(data, "TOTALC");
  layout->AmountToChinese(figure, value);
#endif
}
