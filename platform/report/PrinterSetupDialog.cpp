#include "platform/report/PrinterSetupDialog.h"

#include "platform/report/Printers.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"

bool ExecutePrinterSetup(int& printerIndex) {
  TForm* form = New<TForm>(nullptr);
  bool chosen = false;
  try {
    form->SetName("frmPrinterSetup");
    form->SetCaption("Printer");
    auto* list = New<TComboBox>(form);
    list->SetName("cboPrinter");
    list->SetParent(form);
    list->Items()->Add("PDF");
    for (const AnsiString& name : Printer().Printers()) list->Items()->Add(name);
    list->SetItemIndex(printerIndex + 1 < list->Items()->Count() ? printerIndex + 1 : 0);
    auto* ok = New<TButton>(form);
    ok->SetName("btnOK");
    ok->SetParent(form);
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    auto* cancel = New<TButton>(form);
    cancel->SetName("btnCancel");
    cancel->SetParent(form);
    cancel->SetCaption("Cancel");
    cancel->ModalResult = mrCancel;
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
