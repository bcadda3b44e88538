#pragma once
// The engine's progress window: shown while a report's pages are made, it
// shows how far the records are done and lets the user cancel the run.
#include "platform/toolkit/Forms.h"

class TProgressBar;
class TButton;
class TQRPrinter;

class TQRProgressForm : public TForm {
  KR_CLASS(TQRProgressForm, TForm)

 public:
  explicit TQRProgressForm(TComponent* owner);

  // The printer object whose run Cancel stops; not owned.
  TQRPrinter* Printer = nullptr;
  // Percent of the records done.
  void ShowProgress(int percent);
  void CancelClick(TObject* sender);

  TProgressBar* Bar;
  TButton* btnCancel;
};
