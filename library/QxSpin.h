#pragma once
// Unit QxSpin: the spin edit that drops a sign typed after the first character.
#include "platform/toolkit/Spin.h"

class TQxSpinEdit : public TSpinEdit {
  KR_CLASS(TQxSpinEdit, TSpinEdit)

 public:
  using TSpinEdit::TSpinEdit;

 protected:
  // A "+" or "-" after the first character is taken out again, where it
  // stands; a text that is blank fires no OnChange.
  void Change() override;
};

void RegisterQxSpinClasses();
