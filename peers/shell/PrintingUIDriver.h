#pragma once
// The shell's UI driver: every dialog the module raises is written to the
// shell's output, as a user would see it, and answered with its default button.
#include <ostream>

#include "platform/toolkit/UIDriver.h"

class TPrintingUIDriver : public TDefaultUIDriver {
 public:
  explicit TPrintingUIDriver(std::ostream& out) : out_(out) {}
  int MessageDialog(const TDialogRequest& request) override;

 private:
  std::ostream& out_;
};
