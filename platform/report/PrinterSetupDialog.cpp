/*
 * Runs the modal printer choice and translates between list rows and printer indexes. "PDF" takes
 * row 0, so printer index n sits at row n + 1 and -1 stands for "PDF".
 */
#include "platform/report/PrinterSetupDialog.h"

#include "platform/report/Printers.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(TPrinterSetupForm)

bool ExecutePrinterSetup(int& printerIndex) {
  auto* form = New<TPrinterSetupForm>(nullptr);
  bool chosen = false;
  try {
    TComboBox* list = form->cboPrinter;
    list->Items()->Add("PDF");
    for (const AnsiString& name : Printer().Printers()) list->Items()->Add(name);
    // With two printers the list has three rows: index 1 selects row 2, while index 5 is out of
    // range and falls back to row 0.
    list->SetItemIndex(printerIndex + 1 < list->Items()->Count() ? printerIndex + 1 : 0);
    if (form->ShowModal() == mrOk && list->ItemIndex() >= 0) {
      printerIndex = list->ItemIndex() - 1;
      chosen = true;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return chosen;
}

void RegisterPrinterSetupDialogClasses() {
  Publish<TPrinterSetupForm>()
      .Field("cboPrinter", &TPrinterSetupForm::cboPrinter)
      .Field("btnOK", &TPrinterSetupForm::btnOK)
      .Field("btnCancel", &TPrinterSetupForm::btnCancel);
}
