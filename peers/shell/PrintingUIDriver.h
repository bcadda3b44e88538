#pragma once
// The shell's UI driver: every dialog and modal form the module raises is
// written to the shell's output, as a user would see it, and answered from
// the command line's script, else with its default.
//
// A form that holds a report preview stays open for as many answers as the
// script gives it: after each one the page it shows is drawn into a PNG
// file (the folder is named on the output). "click:Name" clicks a control,
// "menu:Name" a menu item, "type:Name=Text" types into an edit or combo box
// and leaves it; any other answer, or the end of the script, closes it.
#include <ostream>

#include "platform/toolkit/UIDriver.h"

class TQRPreview;

class TPrintingUIDriver : public TScriptedUIDriver {
 public:
  explicit TPrintingUIDriver(std::ostream& out, const AnsiString& script = AnsiString())
      : TScriptedUIDriver(script), out_(out) {}
  int MessageDialog(const TDialogRequest& request) override;
  void RunModal(TForm& form) override;

 private:
  void RunPreview(TForm& form, const TQRPreview& preview);
  // Acts on the form as the answer says; false when the answer closes it.
  bool PreviewStep(TForm& form, const AnsiString& answer);

  std::ostream& out_;
};
