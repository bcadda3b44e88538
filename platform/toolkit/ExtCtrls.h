#pragma once
// Panels, radio groups, images and bevels.
#include <vector>

#include "platform/toolkit/StdCtrls.h"

class TPicture;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TCustomPanel : public TWinControl {
  KR_CLASS(TCustomPanel, TWinControl)

 public:
  explicit TCustomPanel(TComponent* owner);
  TAlignment Alignment = taCenter;
  TBevelCut BevelInner = bvNone;
  TBevelCut BevelOuter = bvRaised;
  int BevelWidth = 1;
  int BorderWidth = 0;
  TFormBorderStyle BorderStyle = bsNone;
  bool FullRepaint = true;
  bool Locked = false;

 protected:
  void Paint(TCanvas& canvas) override;
};

class TPanel : public TCustomPanel {
  KR_CLASS(TPanel, TCustomPanel)

 public:
  using TCustomPanel::TCustomPanel;
};

// What the radio groups share: one button per line of Items, in Columns
// columns, each made by NewButton. Checking a button, by a user's click or by
// setting ItemIndex, sets ItemIndex and fires OnClick; rebuilding the buttons
// fires nothing.
class TRadioGroupBase : public TCustomGroupBox {
  KR_CLASS(TRadioGroupBase, TCustomGroupBox)

 public:
  explicit TRadioGroupBase(TComponent* owner);
  ~TRadioGroupBase() override;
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
  void SetEnabled(bool value) override;
  virtual bool CanModify() const { return true; }

  // What a button passes on to its group: its click, its keys, its end.
  void ButtonClicked(TButtonControl* button);
  void ButtonKeyDown(uint16_t& key, TShiftState shift);
  void ButtonKeyPress(char& key);
  void ButtonDestroyed(TButtonControl* button);

 protected:
  // A new button owned by the group; the group parents and lists it.
  virtual TButtonControl* NewButton() = 0;
  // After a rebuild: checks the button of ItemIndex, unchecking the others.
  virtual void CheckButtons();
  // Raises EListError out of range.
  TButtonControl* ButtonAt(int index) const;
  void ArrangeButtons();
  void Resize() override;
  void DefaultHandler(TMessage& message) override;

 private:
  void ItemsChanged(TObject* sender);
  void UpdateButtons();

  TStringList* items_;
  std::vector<TButtonControl*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

// One button of a radio group; its click goes to the group.
class TGroupButton : public TRadioButton {
  KR_CLASS(TGroupButton, TRadioButton)

 public:
  explicit TGroupButton(TRadioGroupBase* group);
  ~TGroupButton() override;
  void Click() override;

 protected:
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  TRadioGroupBase* group_;
};

class TCustomRadioGroup : public TRadioGroupBase {
  KR_CLASS(TCustomRadioGroup, TRadioGroupBase)

 public:
  using TRadioGroupBase::TRadioGroupBase;
  TGroupButton* Buttons(int index) const { return static_cast<TGroupButton*>(ButtonAt(index)); }

 protected:
  TButtonControl* NewButton() override;
};

class TRadioGroup : public TCustomRadioGroup {
  KR_CLASS(TRadioGroup, TCustomRadioGroup)

 public:
  using TCustomRadioGroup::TCustomRadioGroup;
};

class TImage : public TControl {
  KR_CLASS(TImage, TControl)

 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* value);
  // With AutoSize the image takes the picture's size whenever it changes.
  bool AutoSize = false;
  bool Center = false;
  bool Stretch = false;
  bool Proportional = false;
  bool Transparent = false;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  void PictureChanged(TObject* sender);

  TPicture* picture_;
};

class TBevel : public TControl {
  KR_CLASS(TBevel, TControl)

 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;

 protected:
  void Paint(TCanvas& canvas) override;
};

void RegisterExtCtrlsClasses();
