/*
 * Puts a preset subject into the edit box and copies the text back to Subject only when BitBtn1 is
 * clicked, so typing alone leaves Subject unchanged; the registration publishes the members by
 * name.
 */
#include "reportframework/EmailSubjectF.h"

#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(TfrmEmailSubject)

void TfrmEmailSubject::SetSubject(const AnsiString& text) { edtSubject->SetText(text); }

void TfrmEmailSubject::BitBtn1Click(TObject*) { Subject = edtSubject->Text(); }

void RegisterEmailSubjectFClasses() {
  Publish<TfrmEmailSubject>()
      .Field("lblSubject", &TfrmEmailSubject::lblSubject)
      .Field("edtSubject", &TfrmEmailSubject::edtSubject)
      .Field("BitBtn1", &TfrmEmailSubject::BitBtn1)
      .Method<&TfrmEmailSubject::BitBtn1Click>("BitBtn1Click");
}
