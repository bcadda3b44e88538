#pragma once
// The shell's UI driver: every dialog and modal form the module raises is
// written to the shell's output, as a user would see it, and answered from
// the command line's script, else with its default.
#include <ostream>

#include "platform/toolkit/UIDriver.h"

class TPrintingUIDriver : public TScriptedUIDriver {
 public:
  explicit TPrintingUIDriver(std::ostream& out, const AnsiString& script = AnsiString())
      : TScriptedUIDriver(script), out_(out) {}
  int MessageDialog(const TDialogRequest& request) override;
  void RunModal(TForm& form) override;

 private:
  std::ostream& out_;
};
