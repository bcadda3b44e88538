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
  form->SetCaption(caption);
  form->SetBounds(0, 0, 300, 130);
  auto* label = New<TLabel>(form);
  label->SetName("lblPrompt");
  label->SetParent(form);
  label->SetBounds(8, 8, 280, 16);
  label->SetCaption(prompt);
  auto* edit = New<TEdit>(form);
  edit->SetName("edtValue");
  edit->SetParent(form);
  edit->SetBounds(8, 28, 280, 21);
  edit->SetText(value);
  const std::pair<const char*, TModalResult> buttons[] = {{"btnOK", mrOk}, {"btnCancel", mrCancel}};
  int left = 132;
  for (const auto& [name, result] : buttons) {
    auto* button = New<TButton>(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetBounds(left, 64, 75, 25);
    button->SetCaption(result == mrOk ? "OK" : "Cancel");
    button->ModalResult = result;
    button->Default = result == mrOk;
    button->Cancel = result == mrCancel;
    left += 80;
  }
  bool confirmed = false;
  try {
    confirmed = form->ShowModal() == mrOk;
    if (confirmed) value = edit->Text();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return confirmed;
}
