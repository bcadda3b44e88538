#pragma once
// Unit QxRadioButton: the radio button that paints its own caption in the
// font colour, also when it is disabled.
#include "platform/toolkit/StdCtrls.h"

class TQxRadioButton : public TButtonControl {
  KR_CLASS(TQxRadioButton, TButtonControl)

 public:
  explicit TQxRadioButton(TComponent* owner);
  bool Checked() const override { return checked_; }
  // Checking unchecks the other TQxRadioButtons of the same parent and fires
  // OnClick unless clicks are disabled.
  void SetChecked(bool value) override;
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);

 protected:
  // A user's click checks the button.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;

 private:
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
};

// Where the caption starts, by the font's size in points.
int RadioCaptionIndent(int points);

void RegisterQxRadioButtonClasses();
