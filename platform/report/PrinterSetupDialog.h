#pragma once
// The printer set-up dialog: a modal form (frmPrinterSetup, read from its
// resource) with the printer list in cboPrinter ("PDF" for the print folder
// first, then the CUPS printers) and the buttons btnOK and btnCancel. It is
// shown through the UI driver like every modal step.
#include "platform/toolkit/Forms.h"

class TComboBox;
class TButton;

class TPrinterSetupForm : public TForm {
  KR_CLASS(TPrinterSetupForm, TForm)

 public:
  explicit TPrinterSetupForm(TComponent* owner) : TForm(owner) {}
  TComboBox* cboPrinter = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
};

// printerIndex comes in as the current choice (-1 the default) and goes out
// as the one picked when the dialog answers OK; the answer is then true.
bool ExecutePrinterSetup(int& printerIndex);

void RegisterPrinterSetupDialogClasses();
