#pragma once
// Unit QxRadioGroup: the radio group made of TQxGroupButtons, one per line
// of Items, arranged in Columns columns.
#include <vector>

#include "library/QxRadioButton.h"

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

// Setting ItemIndex checks its button, whose click sets ItemIndex again and
// fires OnClick; rebuilding the buttons fires nothing.
class TQxRadioGroup : public TCustomGroupBox {
  KR_CLASS(TQxRadioGroup, TCustomGroupBox)

 public:
  explicit TQxRadioGroup(TComponent* owner);
  ~TQxRadioGroup() override;
  void BeforeDestruction() override;
  void Loaded() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);
  int ItemIndex() const { return itemIndex_; }
  // While the form is read only kept; else clamped to -1 .. buttons - 1.
  void SetItemIndex(int value);
  int Columns() const { return columns_; }
  // Clamped to 1 .. 16.
  void SetColumns(int value);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TQxGroupButton* Buttons(int index) const;
  virtual bool CanModify() const { return true; }
  void SetEnabled(bool value) override;

 protected:
  void ArrangeButtons();
  void Resize() override;
  void DefaultHandler(TMessage& message) override;

 private:
  friend class TQxGroupButton;

  void ItemsChanged(TObject* sender);
  void UpdateButtons();
  void ButtonClick(TQxGroupButton* button);

  TStringList* items_;
  std::vector<TQxGroupButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

void RegisterQxRadioGroupClasses();
