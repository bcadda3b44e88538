#pragma once
// Message dialogs. Each asks the installed UI driver (UIDriver.h), so a
// dialog never waits for a screen: while a form is being read, in a test or
// in the shell, the driver answers at once.
#include "platform/toolkit/UIDriver.h"

// The dialog's caption is the kind's name ("Warning", "Error",
// "Information", "Confirm"), the application's title for mtCustom.
// Answers the modal result of the button pressed.
int MessageDlg(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext = 0);
// A plain dialog with an OK button, captioned with the application's title.
void ShowMessage(const AnsiString& text);

// A modal input box: a form captioned caption with the label "lblPrompt"
// showing prompt, the edit "edtValue" holding value and the buttons "btnOK"
// and "btnCancel". True with the edit's text in value when the form ends
// with mrOk; false, value unchanged, otherwise.
bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value);
