/*
 * Builds the window in code and links it to a run: ShowProgress moves the bar, and the Cancel
 * button only raises the printer object's flag, which the record loop tests before its next
 * record.
 */
#include "platform/report/QRProgress.h"

#include "platform/report/QRPrinter.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(TQRProgressForm)

TQRProgressForm::TQRProgressForm(TComponent* owner) : TForm(owner) {
  SetCaption("Generating report");
  SetBounds(0, 0, 300, 90);
  Position = poScreenCenter;
  Bar = New<TProgressBar>(this);
  Bar->SetParent(this);
  Bar->SetBounds(10, 10, 280, 20);
  Bar->SetMax(100);
  btnCancel = New<TButton>(this);
  btnCancel->SetParent(this);
  btnCancel->SetBounds(110, 45, 80, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->OnClick = TNotifyEvent::Bind<&TQRProgressForm::CancelClick>(this);
}

void TQRProgressForm::ShowProgress(int percent) {
  Bar->SetPosition(percent);
  // Without handling messages here, a click on Cancel would wait until the run gives control back.
  Application->ProcessMessages();
}

void TQRProgressForm::CancelClick(TObject*) {
  if (Printer) Printer->Cancel();
}
