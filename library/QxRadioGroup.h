#pragma once
// Unit QxRadioGroup: the radio group made of TQxGroupButtons, one per line
// of Items, arranged in Columns columns.
#include "library/QxRadioButton.h"
#include "platform/toolkit/ExtCtrls.h"

class TQxRadioGroup;

// One button of a group; its click goes to the group.
class TQxGroupButton : public TQxRadioButton {
  KR_CLASS(TQxGroupButton, TQxRadioButton)

 public:
  explicit TQxGroupButton(TQxRadioGroup* group);
  ~TQxGroupButton() override;
  void Click() override;
  void DblClick() override;

 protected:
  // Clicks are handled only while the group can be modified, one at a time;
  // an exception inside goes to the application's exception handler.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  TQxRadioGroup* group_;
  bool inClick_ = false;
};

// Rebuilding the buttons checks the chosen one and leaves the others as they
// are.
class TQxRadioGroup : public TRadioGroupBase {
  KR_CLASS(TQxRadioGroup, TRadioGroupBase)

 public:
  using TRadioGroupBase::TRadioGroupBase;
  TQxGroupButton* Buttons(int index) const { return static_cast<TQxGroupButton*>(ButtonAt(index)); }

 protected:
  TButtonControl* NewButton() override;
  void CheckButtons() override;
};

void RegisterQxRadioGroupClasses();
