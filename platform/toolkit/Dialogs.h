#pragma once
// Message dialogs. Each asks the installed UI driver (UIDriver.h), so a
// dialog never waits for a screen: while a form is being read, in a test or
// in the shell, the driver answers at once.
#include <functional>

#include "platform/toolkit/UIDriver.h"

class TForm;

// The dialog's caption is the kind's name ("Warning", "Error",
// "Information", "Confirm"), the application's title for mtCustom.
// Answers the modal result of the button pressed.
int MessageDlg(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext = 0);
// A plain dialog with an OK button, captioned with the application's title.
void ShowMessage(const AnsiString& text);
// A modal dialog named name with OK and Cancel after the fields fill adds;
// read takes the fields back after OK. Answers whether OK was pressed.
bool RunOkCancelDialog(const AnsiString& name, const AnsiString& caption, const std::function<void(TForm*)>& fill,
                       const std::function<void(TForm*)>& read);
// A modal input box (frmInputQuery: lblPrompt, edtValue, btnOK, btnCancel)
// showing value; true with the text typed when the user confirms with OK.
bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value);
