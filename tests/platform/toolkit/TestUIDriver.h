#pragma once
// A UI driver for tests: modal forms go to a function the test gives, and
// every dialog is recorded and answered with a fixed result. Installed for
// the lifetime of the object.
#include <functional>
#include <vector>

#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UIDriver.h"

class TTestUIDriver : public TUIDriver {
 public:
  TTestUIDriver() : previous_(SetUIDriver(this)) {}
  ~TTestUIDriver() override { SetUIDriver(previous_); }

  void RunModal(TForm& form) override {
    if (OnModal) OnModal(form);
  }
  int MessageDialog(const TDialogRequest& request) override {
    Dialogs.push_back(request);
    return DialogAnswer;
  }

  std::function<void(TForm&)> OnModal;  // unset: leaves the form undecided
  std::vector<TDialogRequest> Dialogs;
  int DialogAnswer = mrOk;

 private:
  TUIDriver* previous_;
};
