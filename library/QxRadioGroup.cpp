#include "library/QxRadioGroup.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TQxGroupButton)
KR_IMPLEMENT_CLASS(TQxRadioGroup)

// TQxGroupButton

TQxGroupButton::TQxGroupButton(TQxRadioGroup* group) : TQxRadioButton(group), group_(group) {
  group->buttons_.push_back(this);
  SetVisible(false);
  SetEnabled(group->Enabled());
  ParentShowHint = false;
  SetParent(group);
}

TQxGroupButton::~TQxGroupButton() {
  auto& list = group_->buttons_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TQxGroupButton::Click() { group_->ButtonClick(this); }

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
  inClick_ = false;
}

void TQxGroupButton::KeyDown(uint16_t& key, TShiftState shift) {
  TQxRadioButton::KeyDown(key, shift);
  if (key) group_->KeyDown(key, shift);
}

void TQxGroupButton::KeyPress(char& key) {
  TQxRadioButton::KeyPress(key);
  if (key) group_->KeyPress(key);
  if ((key == '\b' || key == ' ') && !group_->CanModify()) key = '\0';
}

// TQxRadioGroup

TQxRadioGroup::TQxRadioGroup(TComponent* owner) : TCustomGroupBox(owner), items_(new TStringList) {
  items_->OnChange = TNotifyEvent::Bind<&TQxRadioGroup::ItemsChanged>(this);
}

TQxRadioGroup::~TQxRadioGroup() { delete items_; }

void TQxRadioGroup::BeforeDestruction() {
  Destroying();
  while (!buttons_.empty()) buttons_.back()->Free();
  TCustomGroupBox::BeforeDestruction();
}

TStrings* TQxRadioGroup::Items() const { return items_; }

void TQxRadioGroup::SetItems(TStrings* value) {
  if (value) items_->Assign(value);
}

TQxGroupButton* TQxRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return buttons_[static_cast<size_t>(index)];
}

void TQxRadioGroup::ItemsChanged(TObject*) {
  if (ComponentState().Contains(csReading)) return;
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TQxRadioGroup::UpdateButtons() {
  updating_ = true;
  try {
    while (ButtonCount() < items_->Count()) New<TQxGroupButton>(this);
    while (ButtonCount() > items_->Count()) buttons_.back()->Free();
    for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
    if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  ArrangeButtons();
}

void TQxRadioGroup::SetItemIndex(int value) {
  if (ComponentState().Contains(csReading)) {
    itemIndex_ = value;
    return;
  }
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
  itemIndex_ = value;
  if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
}

void TQxRadioGroup::SetColumns(int value) {
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
}

void TQxRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  UpdateButtons();
}

void TQxRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TQxRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  int textHeight = MeasureText(Font(), "0").cy;
  int count = ButtonCount();
  int rows = (count + columns_ - 1) / columns_;
  int columnWidth = (Width() - 10) / columns_;
  int usable = Height() - textHeight - 5;
  int rowHeight = usable / rows;
  int topOffset = (usable % rows) / 2 + textHeight + 1;
  for (int i = 0; i < count; ++i) {
    TQxGroupButton* button = buttons_[static_cast<size_t>(i)];
    int left = (i / rows) * columnWidth + 8;
    if (UseRightToLeftAlignment()) left = ClientWidth() - left - columnWidth;
    button->SetBounds(left, (i % rows) * rowHeight + topOffset, columnWidth, rowHeight);
    button->SetVisible(true);
  }
}

void TQxRadioGroup::ButtonClick(TQxGroupButton* button) {
  if (updating_) return;
  itemIndex_ = static_cast<int>(std::find(buttons_.begin(), buttons_.end(), button) - buttons_.begin());
  Click();
}

void TQxRadioGroup::SetEnabled(bool value) {
  TCustomGroupBox::SetEnabled(value);
  for (TQxGroupButton* button : buttons_) button->SetEnabled(value);
}

void TQxRadioGroup::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_FONTCHANGED) ArrangeButtons();
  TCustomGroupBox::DefaultHandler(message);
}

void RegisterQxRadioGroupClasses() {
  Publish<TQxGroupButton>();
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TQxRadioGroup>()), true), clBtnFace, true))
      .Property("Columns", &TQxRadioGroup::Columns, &TQxRadioGroup::SetColumns, 1)
      .Property("ItemIndex", &TQxRadioGroup::ItemIndex, &TQxRadioGroup::SetItemIndex, -1)
      .Property("Items", &TQxRadioGroup::Items, &TQxRadioGroup::SetItems);
}

namespace {
[[maybe_unused]] const bool registeredOnLoad = (RegisterQxRadioGroupClasses(), true);
}
