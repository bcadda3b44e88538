#pragma once
// A message dialog as a form of its own, for a screen: the text, then the
// buttons the dialog offers in their standard order, centred beneath it. The
// default button has the focus and answers Enter; Cancel (else No, else a
// lone button) answers Esc.
#include <array>

#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UIDriver.h"

class TLabel;
class TButton;

class TMessageDialogForm : public TForm {
  KR_CLASS(TMessageDialogForm, TForm)

 public:
  explicit TMessageDialogForm(TComponent* owner) : TForm(owner) {}
  // Takes the request's caption, text, font and buttons and sizes the form to them.
  void Prepare(const TDialogRequest& request);
  TButton* Button(TMsgDlgBtn button) const { return buttons_[button]; }

 protected:
  void Loaded() override;

 private:
  friend void RegisterMessageDialogFormClasses();
  TLabel* lblMessage = nullptr;
  std::array<TButton*, mbHelp + 1> buttons_{};
};

// Shows the request modally as a message form; answers the modal result of the button pressed.
int ShowMessageDialogForm(const TDialogRequest& request);

void RegisterMessageDialogFormClasses();
