#pragma once
// The standard controls: labels, edits, memos, combo and list boxes,
// buttons, check boxes, radio buttons and group boxes. They keep the state a
// user changes by typing and clicking (ScriptedInput.h drives them) and fire
// the events the class library fires: a user's change fires OnChange and
// OnClick; setting ItemIndex from code fires nothing.
#include <cstdint>
#include <vector>

#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"

class TStrings;
class TStringList;

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// What a click makes of a check box: unchecked, checked (or grayed first when
// allowed), unchecked again.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed);
using TLeftRight = TAlignment;

// The accelerator of a caption ("&Open" has 'O') matches key without
// regard to case.
bool IsAccel(char key, const AnsiString& caption);

class TCustomLabel : public TControl {
  KR_CLASS(TCustomLabel, TControl)

 public:
  explicit TCustomLabel(TComponent* owner);

  TWinControl* FocusControl() const { return focusControl_; }
  virtual void SetFocusControl(TWinControl* value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TTextLayout Layout = tlTop;
  bool ShowAccelChar = true;
  bool Transparent = false;
  void Loaded() override;

 protected:
  // Sizes the label to its caption (AutoSize); a right-justified label keeps its right edge.
  virtual void AdjustBounds();
  void Paint(TCanvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefaultHandler(TMessage& message) override;

 private:
  TWinControl* focusControl_ = nullptr;
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool wordWrap_ = false;
};

class TLabel : public TCustomLabel {
  KR_CLASS(TLabel, TCustomLabel)

 public:
  using TCustomLabel::TCustomLabel;
};

// One line of text with a caret. Typing replaces the selection; MaxLength
// (bytes, 0 for none) limits what is typed, not what code sets. Every
// change of the text fires OnChange, whoever made it.
class TCustomEdit : public TWinControl {
  KR_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(TComponent* owner);

  void SetText(const AnsiString& value) override;
  int MaxLength = 0;
  bool ReadOnly = false;
  char PasswordChar = '\0';
  bool AutoSelect = true;
  bool HideSelection = true;
  TFormBorderStyle BorderStyle = bsSingle;
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value);
  bool Modified = false;

  int SelStart() const { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const { return selLength_; }
  void SetSelLength(int value);
  AnsiString SelText() const;
  // Replaces the selection, as typing or pasting does.
  void SetSelText(const AnsiString& value);
  void SelectAll();
  void Clear() { SetText(AnsiString()); }
  // Ctrl+C, Ctrl+X and Ctrl+V (and Ctrl+Insert, Shift+Delete, Shift+Insert).
  // A password edit copies nothing out; a read-only one only copies. A paste
  // replaces the selection with as much of the clipboard's text as MaxLength
  // lets in, in a one-line edit up to the first line break.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  // What typing a character does once OnKeyPress let it through.
  virtual void TypeChar(char key);
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoEnter() override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  bool WantsChars() const override { return true; }
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
  AnsiString ApplyCharCase(const AnsiString& text) const;
  // The text as the control holds it; a mask edit's Text leaves some of it out.
  AnsiString EditText() const { return TWinControl::Text(); }
  void SetEditText(const AnsiString& value) { TWinControl::SetText(value); }

 private:
  TEditCharCase charCase_ = ecNormal;
  int selStart_ = 0;
  int selLength_ = 0;
  char pendingLead_ = '\0';
};

class TEdit : public TCustomEdit {
  KR_CLASS(TEdit, TCustomEdit)

 public:
  using TCustomEdit::TCustomEdit;
};

// Text of several lines. Lines reads and writes the text; a line break is
// CR LF. Enter types a line break while WantReturns is set.
class TCustomMemo : public TCustomEdit {
  KR_CLASS(TCustomMemo, TCustomEdit)

 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* value);
  // X: the byte in the caret's line, Y: the caret's line, both from 0.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint value);
  TAlignment Alignment = taLeftJustify;
  TScrollStyle ScrollBars = ssNone;
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;

 protected:
  void TypeChar(char key) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Paint(TCanvas& canvas) override;

 private:
  TStrings* lines_;
};

class TMemo : public TCustomMemo {
  KR_CLASS(TMemo, TCustomMemo)

 public:
  using TCustomMemo::TCustomMemo;
};

// A list to choose from, with an edit in front unless the style is
// csDropDownList (whose Text is the chosen item's). A user's choice fires
// OnClick and then OnChange; ItemIndex, Text and Items set from code fire nothing.
class TCustomComboBox : public TWinControl {
  KR_CLASS(TCustomComboBox, TWinControl)

 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);
  int ItemIndex() const { return itemIndex_; }
  // An index outside the items selects nothing; the edit shows the item chosen.
  virtual void SetItemIndex(int value);
  AnsiString Text() const override;
  void SetText(const AnsiString& value) override;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  bool Sorted() const;
  void SetSorted(bool value);
  int MaxLength = 0;
  int DropDownCount = 8;
  int ItemHeight = 16;
  TEditCharCase CharCase = ecNormal;
  bool DroppedDown() const { return droppedDown_; }
  // Opening the list fires OnDropDown, closing it OnCloseUp.
  void SetDroppedDown(bool value);
  // What a user's pick does: the list opens, the item is chosen (OnClick,
  // OnChange) and the list closes.
  void PickItem(int index);
  void Clear();

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  virtual void Change();
  virtual void DropDown();
  virtual void CloseUp();
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  bool WantsChars() const override { return true; }
  void Paint(TCanvas& canvas) override;

 private:
  void ItemsChanged(TObject* sender);
  // A user's move to index: the text follows, then OnClick and OnChange.
  void UserSelect(int index);

  TStringList* items_;
  int itemIndex_ = -1;
  AnsiString editText_;
  TComboBoxStyle style_ = csDropDown;
  bool droppedDown_ = false;
};

class TComboBox : public TCustomComboBox {
  KR_CLASS(TComboBox, TCustomComboBox)

 public:
  using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TWinControl {
  KR_CLASS(TCustomListBox, TWinControl)

 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  bool Sorted() const;
  void SetSorted(bool value);
  int ItemHeight = 16;
  int TopIndex = 0;
  int Columns = 0;
  bool ExtendedSelect = true;
  bool IntegralHeight = false;
  TListBoxStyle Style = lbStandard;
  // The item at a point of the client area; -1 when none.
  int ItemAtPos(TPoint point) const;
  void Clear();

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void Paint(TCanvas& canvas) override;

 private:
  void ItemsChanged(TObject* sender);

  TStringList* items_;
  std::vector<bool> selected_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
};

class TListBox : public TCustomListBox {
  KR_CLASS(TListBox, TCustomListBox)

 public:
  using TCustomListBox::TCustomListBox;
};

// The base of buttons, check boxes and radio buttons. While clicks are
// disabled, state changes made by code fire no OnClick.
class TButtonControl : public TWinControl {
  KR_CLASS(TButtonControl, TWinControl)

 public:
  explicit TButtonControl(TComponent* owner);
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool value) {}
  bool ClicksDisabled() const { return clicksDisabled_ > 0 || ComponentState().Contains(csLoading); }
  void DisableClicks() { ++clicksDisabled_; }
  void EnableClicks() { --clicksDisabled_; }
  bool WordWrap = false;

 private:
  int clicksDisabled_ = 0;
};

class TButton : public TButtonControl {
  KR_CLASS(TButton, TButtonControl)

 public:
  explicit TButton(TComponent* owner);
  // Gives the form the button's ModalResult, then OnClick.
  void Click() override;
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;

 protected:
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
  // Draws the face and the frame; a default or focused button has a dark frame.
  void PaintFace(TCanvas& canvas, bool down);
};

class TCustomCheckBox : public TButtonControl {
  KR_CLASS(TCustomCheckBox, TButtonControl)

 public:
  explicit TCustomCheckBox(TComponent* owner);
  bool Checked() const override { return state_ == cbChecked; }
  void SetChecked(bool value) override { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change fires OnClick unless clicks are disabled.
  void SetState(TCheckBoxState value);
  bool AllowGrayed = false;
  TLeftRight Alignment = taRightJustify;

 protected:
  // Unchecked, then grayed when allowed, then checked, then unchecked.
  virtual void Toggle();
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
  KR_CLASS(TCheckBox, TCustomCheckBox)

 public:
  using TCustomCheckBox::TCustomCheckBox;
};

// Checking a radio button unchecks the other radio buttons of its parent and
// fires OnClick unless clicks are disabled; a user's click checks it.
class TRadioButton : public TButtonControl {
  KR_CLASS(TRadioButton, TButtonControl)

 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const override { return checked_; }
  void SetChecked(bool value) override;
  TLeftRight Alignment = taRightJustify;

 protected:
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;

 private:
  bool checked_ = false;
};

class TCustomGroupBox : public TWinControl {
  KR_CLASS(TCustomGroupBox, TWinControl)

 public:
  explicit TCustomGroupBox(TComponent* owner);

 protected:
  void Paint(TCanvas& canvas) override;
};

class TGroupBox : public TCustomGroupBox {
  KR_CLASS(TGroupBox, TCustomGroupBox)

 public:
  using TCustomGroupBox::TCustomGroupBox;
};

// Publishes the standard controls and registers their types.
void RegisterStdCtrlsClasses();
