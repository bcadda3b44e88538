#include "platform/toolkit/Dialogs.h"

#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"

namespace {
AnsiString CaptionOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    default:
      return Application->Title;
  }
}
}  // namespace

int MessageDlg(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons, int) {
  TDialogRequest request;
  request.Kind = kind;
  request.Caption = CaptionOf(kind);
  request.Text = text;
  request.Buttons = buttons;
  return GetUIDriver().MessageDialog(request);
}

void ShowMessage(const AnsiString& text) { MessageDlg(text, mtCustom, {mbOK}); }

bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) {
  TForm* form = New<TForm>(nullptr);
  bool confirmed = false;
  try {
    form->SetName("frmInputQuery");
    form->SetCaption(caption);
    auto* label = New<TLabel>(form);
    label->SetName("lblPrompt");
    label->SetParent(form);
    label->SetCaption(prompt);
    auto* edit = New<TEdit>(form);
    edit->SetName("edtValue");
    edit->SetParent(form);
    edit->SetText(value);
    auto* ok = New<TButton>(form);
    ok->SetName("btnOK");
    ok->SetParent(form);
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    ok->Default = true;
    auto* cancel = New<TButton>(form);
    cancel->SetName("btnCancel");
    cancel->SetParent(form);
    cancel->SetCaption("Cancel");
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    if (form->ShowModal() == mrOk) {
      value = edit->Text();
      confirmed = true;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return confirmed;
}
