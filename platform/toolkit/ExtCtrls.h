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

class TCustomRadioGroup;

// One button of a radio group; its click goes to the group.
class TGroupButton : public TRadioButton {
  KR_CLASS(TGroupButton, TRadioButton)

 public:
  TGroupButton(TCustomRadioGroup* group);
  ~TGroupButton() override;
  void Click() override;

 protected:
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  TCustomRadioGroup* group_;
};

// One radio button per line of Items, in Columns columns. Checking a
// button, by a user's click or by setting ItemIndex, sets ItemIndex and fires
// OnClick; rebuilding the buttons fires nothing.
class TCustomRadioGroup : public TCustomGroupBox {
  KR_CLASS(TCustomRadioGroup, TCustomGroupBox)

 public:
  explicit TCustomRadioGroup(TComponent* owner);
  ~TCustomRadioGroup() override;
  void BeforeDestruction() override;
  void Loaded() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);
  int ItemIndex() const { return itemIndex_; }
  // Clamped to -1 .. Items.Count - 1.
  void SetItemIndex(int value);
  int Columns() const { return columns_; }
  // Clamped to 1 .. 16.
  void SetColumns(int value);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TGroupButton* Buttons(int index) const;
  void SetEnabled(bool value) override;
  virtual bool CanModify() const { return true; }

 protected:
  void ArrangeButtons();
  void Resize() override;
  void DefaultHandler(TMessage& message) override;

 private:
  friend class TGroupButton;

  void ItemsChanged(TObject* sender);
  void UpdateButtons();
  void ButtonClick(TGroupButton* button);

  TStringList* items_;
  std::vector<TGroupButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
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
