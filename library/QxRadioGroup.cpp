/*
 * Makes the buttons of a radio group report to the group instead of acting alone. NewButton
 * creates them, and their clicks, keys and destruction go back through group_. MouseUp and
 * DblClick share inClick_, so neither runs inside the other.
 */
#include "library/QxRadioGroup.h"

#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TQxGroupButton)
KR_IMPLEMENT_CLASS(TQxRadioGroup)

// TQxGroupButton

TQxGroupButton::TQxGroupButton(TQxRadioGroup* group) : TQxRadioButton(group), group_(group) {}

// group_ is used without a test, so the group must still be alive when one of its buttons goes.
TQxGroupButton::~TQxGroupButton() { group_->ButtonDestroyed(this); }

// The inherited Click is left out: a button that becomes checked tells its group.
void TQxGroupButton::Click() { group_->ButtonClicked(this); }

void TQxGroupButton::DblClick() {
  if (!group_->CanModify() || inClick_) return;
  inClick_ = true;
  try {
    TQxRadioButton::DblClick();
  } catch (...) {
    Application->HandleException(this);
  }
  inClick_ = false;
}

void TQxGroupButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!group_->CanModify() || inClick_) return;
  inClick_ = true;
  try {
    TQxRadioButton::MouseUp(button, shift, x, y);
  } catch (...) {
    Application->HandleException(this);
  }
  // Reached after an exception too, since the catch keeps it in; otherwise the button would ignore
  // later clicks.
  inClick_ = false;
}

void TQxGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
  TQxRadioButton::KeyDown(key, shift);
  group_->ButtonKeyDown(key, shift);
}

void TQxGroupButton::KeyPress(char& key) {
  TQxRadioButton::KeyPress(key);
  group_->ButtonKeyPress(key);
}

// TQxRadioGroup

TButtonControl* TQxRadioGroup::NewButton() { return New<TQxGroupButton>(this); }

void TQxRadioGroup::CheckButtons() {
  // An ItemIndex of -1, or one past the last button, checks nothing.
  if (ItemIndex() >= 0 && ItemIndex() < ButtonCount()) ButtonAt(ItemIndex())->SetChecked(true);
}

void RegisterQxRadioGroupClasses() {
  Publish<TQxGroupButton>();
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TQxRadioGroup>()), true), clBtnFace, true))
      .Property("Columns", &TRadioGroupBase::Columns, &TRadioGroupBase::SetColumns, 1)
      .Property("ItemIndex", &TRadioGroupBase::ItemIndex, &TRadioGroupBase::SetItemIndex, -1)
      .Property("Items", &TRadioGroupBase::Items, &TRadioGroupBase::SetItems);
}
