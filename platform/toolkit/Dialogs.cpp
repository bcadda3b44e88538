#include "platform/toolkit/Dialogs.h"

#include "platform/toolkit/Forms.h"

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
