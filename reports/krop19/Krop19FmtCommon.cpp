#include "reports/krop19/Krop19FmtCommon.h"

#include "frame/Edition.h"
#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "reports/krop19/KROP19frbarcod.h"
#include "reports/krop19/Krop19SQL.h"

AnsiString WorkOrderField(TDataSet* data, const char* name) {
  TField* field = data->FindField(name);
  return field ? field->AsString() : AnsiString();
}

int32_t OpenWorkOrderData(TClientDataSet* data, const Variant& sql) {
  try {
    data->Close();
    data->DataRequest(sql);
    data->Open();
    if (!data->IsEmpty()) return 1;
    data->Close();
    return 0;
  } catch (const Exception&) {
    return -1;
  }
}

AnsiString WorkOrderCondition(TClientDataSet* data) {
  return "TA001 = " + QuotedSQLText(WorkOrderField(data, "TA001")) +
         " AND TA002 = " + QuotedSQLText(WorkOrderField(data, "TA002"));
}

void PrintWorkOrderHeader(TfrmZRFormat* layout, TQRImage* image, TControl* const (&packaging)[4]) {
  TClientDataSet* data = layout->ClientDataSet1;
  const AnsiString condition = WorkOrderCondition(data);
  const bool firstPage = layout->VoucherPage == 1;
  if (firstPage) layout->UpdatePrintCount(VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant(condition)}));
  AnsiString packagingSetting;
  layout->GetSysOption("sys024", packagingSetting);
  if (packagingSetting != "3")
    for (TControl* control : packaging)
      if (control) control->SetEnabled(false);
  AddSendReceiver(layout, "$$MOCTA", firstPage ? condition : AnsiString());
  if constexpr (Edition7) {
    HideEdition7Absentees(layout);
    return;
  }
  const AnsiString type = WorkOrderField(data, "TA001");
  const AnsiString number = WorkOrderField(data, "TA002");
  // The picture of an order's first page serves its other pages too. An
  // order without type or number shows no barcode, never the one before.
  if (!image || !firstPage) return;
  image->Picture()->Clear();
  if (!type.empty() && !number.empty()) DrawBarcodeImage(type + "-" + number, image, true, bcCode128B);
}

void HideEdition7Absentees(TfrmZRBaseFmt* layout) {
  // The barcode and the fields of the newer columns, which the edition-7
  // statement does not select.
  static const char* const absent[] = {"TB027",  "TB030",    "TB031", "TBC03", "TA064C",
                                       "ME002C", "CMSMQ002", "TAC01", "TA083", "CMSNO002"};
  for (int i = 0; i < layout->ComponentCount(); ++i) {
    TComponent* component = layout->Components(i);
    if (component->Name() == "imgMOCTA001T") static_cast<TControl*>(component)->SetEnabled(false);
    auto* text = dynamic_cast<TQRDBText*>(component);
    if (!text) continue;
    if (text->DataField == "TQ003") text->SetEnabled(false);
    for (const char* column : absent)
      if (text->DataField == column) text->SetEnabled(false);
  }
}

void SkipEmptyMaterialRow(TfrmZRFormat* layout, bool& printBand) {
  if (!WorkOrderField(layout->ClientDataSet1, "TB001").empty()) return;
  printBand = false;
  layout->QRGroupFooter->SetHeight(layout->QRGroupFooter->Height() + layout->QRDetailBand->Height());
}

void PrintWorkOrderDate(TfrmZRBaseFmt* layout, TQRLabel* weekday, AnsiString& value) {
  weekday->SetCaption(layout->ConvertedUIText(QxDayOfWeek(value, 4)));
  const TDateTime date = TransDateIn(value);
  value = date == 0 ? AnsiString() : DateToString(date, layout->DateType, layout->DateSeparator);
}

void PrintWorkOrderDate(TfrmZRBaseFmt* layout, AnsiString& value) {
  const TDateTime date = TransDateIn(value);
  value = date == 0 ? AnsiString() : DateToString(date, layout->DateType, layout->DateSeparator);
}

namespace {

void PrintShippingMark(TfrmZRBaseFmt* layout, Variant& docServer, const char* column, const TShippingMark& mark,
                       Variant& answer) {
  mark.Picture->Picture()->Clear();
  mark.Text->Lines()->Clear();
  const AnsiString text = WorkOrderField(layout->ClientDataSet1, column);
  const Variant request =
      VarArrayOf({Variant(layout->UserID), Variant("R"), Variant(text), Variant("001"), Variant("")});
  const int found = docServer.Call("CheckOut", {request, Variant::ByRef(answer)}).AsInteger();
  mark.Text->SetEnabled(found < 0);
  mark.Picture->SetEnabled(found >= 0);
  if (found >= 0)
    mark.Picture->Picture()->LoadFromFile(answer.IsArray() ? answer[answer.LowBound()].AsString() : answer.AsString());
  else
    StringToStrList2(text, "\r\n", mark.Text->Lines());
}

}  // namespace

void PrintShippingMarks(TfrmZRBaseFmt* layout, Variant& docServer, const TShippingMark& front,
                        const TShippingMark& side) {
  Variant answer;
  PrintShippingMark(layout, docServer, "TC056", front, answer);
  PrintShippingMark(layout, docServer, "TC057", side, answer);
}
