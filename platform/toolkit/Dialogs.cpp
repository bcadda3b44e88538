/*
 * Builds the toolkit's standard dialogs. Message boxes are packed into a TDialogRequest and
 * answered by the installed UI driver, while RunOkCancelDialog assembles a real form, runs it
 * modally and frees it. InputQuery is a use of the latter with one label and one edit.
 */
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
    // Takes in mtCustom, which is what ShowMessage passes.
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

bool RunOkCancelDialog(const AnsiString& name, const AnsiString& caption, const std::function<void(TForm*)>& fill,
                       const std::function<void(TForm*)>& read) {
  // The form has no owner, so this function must free it on the normal path and when something
  // throws.
  TForm* form = New<TForm>(nullptr);
  bool confirmed = false;
  try {
    form->SetName(name);
    form->SetCaption(caption);
    // The caller's fields are created before the two buttons, so they come first in the form's
    // order.
    fill(form);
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
      // The fields are read while the form still exists; after Free they are gone.
      read(form);
      confirmed = true;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return confirmed;
}

bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) {
  // The value is captured by reference and written only after OK, so cancelling leaves the
  // caller's text unchanged.
  return RunOkCancelDialog(
      "frmInputQuery", caption,
      [&](TForm* form) {
        auto* label = New<TLabel>(form);
        label->SetName("lblPrompt");
        label->SetParent(form);
        label->SetCaption(prompt);
        auto* edit = New<TEdit>(form);
        edit->SetName("edtValue");
        edit->SetParent(form);
        edit->SetText(value);
      },
      [&](TForm* form) { value = static_cast<TEdit*>(form->FindComponent("edtValue"))->Text(); });
}
