#pragma once
// The spin edit: an edit holding a whole number that the arrow keys (and
// the spin buttons) step by Increment between MinValue and MaxValue.
#include <cstdint>

#include "platform/toolkit/StdCtrls.h"

class TSpinEdit : public TCustomEdit {
  KR_CLASS(TSpinEdit, TCustomEdit)

 public:
  explicit TSpinEdit(TComponent* owner);

  // The text as a number; MinValue when it is none. Setting keeps the value
  // within the bounds unless MinValue and MaxValue are equal, and so does
  // leaving the edit.
  int32_t Value() const;
  void SetValue(int32_t value);
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  int32_t Increment = 1;
  // Off, typing is refused and only the spin buttons change the value.
  bool EditorEnabled = true;
  // What the spin buttons do.
  void UpClick();
  void DownClick();

 protected:
  int32_t CheckValue(int32_t value) const;
  // Digits, signs and control characters other than Enter.
  virtual bool IsValidChar(char key) const;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoExit() override;
  void Paint(TCanvas& canvas) override;
};

void RegisterSpinClasses();
