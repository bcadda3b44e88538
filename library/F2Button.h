#pragma once
// Unit F2Button: the lookup button bound to one edit. A click asks the
// edit's form for a pick with WM_F2KEY, once the edit has the focus.
#include <cstdint>

#include "library/GSpdBtn.h"

// Sent to the window of the edit's owner: WParam 0, LParam the control for
// which a pick is asked.
constexpr uint32_t WM_F2KEY = WM_USER + 10;

class TF2Button : public TGSpeedButton {
  KR_CLASS(TF2Button, TGSpeedButton)

 public:
  explicit TF2Button(TComponent* owner);

  TWinControl* F2Control() const { return f2Control_; }
  // Refused, with a message, when another TF2Button among the components
  // owned by this button's parent control serves the control already.
  void SetF2Control(TWinControl* value);
  bool AutoAlign() const { return autoAlign_; }
  void SetAutoAlign(bool value);
  uint8_t Gap() const { return gap_; }
  void SetGap(uint8_t value);
  // OnClick, then the pick request.
  void Click() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Square, as high as the control, Gap pixels right of it.
  void AlignToControl();

  TWinControl* f2Control_ = nullptr;
  bool autoAlign_ = true;
  uint8_t gap_ = 2;
};

// Sends WM_F2KEY for control to the window of its owner, once control has
// the focus (taking it when it can); false when nothing was sent.
bool SendF2Key(TWinControl* control);
// The control a WM_F2KEY asks a pick for, when it is a component of form
// (directly or through the components it owns); null for any other, so a
// form never serves a request for a control that is not its own.
TWinControl* F2KeyControl(TComponent& form, const TMessage& message);

void RegisterF2ButtonClasses();
