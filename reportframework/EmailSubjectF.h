#pragma once
// The e-mail send-out's subject dialog: a plain form, not a TQXForm.
#include "platform/toolkit/Forms.h"

class TBitBtn;
class TEdit;
class TLabel;

class TfrmEmailSubject : public TForm {
  KR_CLASS(TfrmEmailSubject, TForm)

 public:
  explicit TfrmEmailSubject(TComponent* owner) : TForm(owner) {}

  void SetSubject(const AnsiString& text);
  void BitBtn1Click(TObject* sender);

  TLabel* lblSubject = nullptr;
  TEdit* edtSubject = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  // The subject confirmed with OK.
  AnsiString Subject;
};

// Publishes the dialog's components and handlers.
void RegisterEmailSubjectFClasses();
