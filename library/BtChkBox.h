#pragma once
// Unit BtChkBox: the check box drawn from bitmaps, with a third, grayed
// state. Setting Checked or State from code repaints it and fires nothing;
// a click toggles it and fires OnClick.
#include "platform/toolkit/StdCtrls.h"

class TBitmap;

class TBitCheckBox : public TWinControl {
  KR_CLASS(TBitCheckBox, TWinControl)

 public:
  explicit TBitCheckBox(TComponent* owner);
  ~TBitCheckBox() override;

  // Only taLeftJustify and taRightJustify; right-justified, the glyph is left of the caption.
  TAlignment Alignment = taRightJustify;
  bool AllowGrayed = false;
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);

  // A bitmap is copied; nothing puts the library's own image back but
  // setting nothing. A strip whose width is a multiple of its height holds
  // width div height images, at most 2.
  TBitmap* CheckedGlyph() const { return glyphs_[cbChecked]; }
  void SetCheckedGlyph(TBitmap* value) { SetGlyph(cbChecked, value); }
  TBitmap* GrayedGlyph() const { return glyphs_[cbGrayed]; }
  void SetGrayedGlyph(TBitmap* value) { SetGlyph(cbGrayed, value); }
  TBitmap* UncheckedGlyph() const { return glyphs_[cbUnchecked]; }
  void SetUncheckedGlyph(TBitmap* value) { SetGlyph(cbUnchecked, value); }
  int CheckedNumGlyphs() const { return numGlyphs_[cbChecked]; }
  void SetCheckedNumGlyphs(int value) { SetNumGlyphs(cbChecked, value); }
  int GrayedNumGlyphs() const { return numGlyphs_[cbGrayed]; }
  void SetGrayedNumGlyphs(int value) { SetNumGlyphs(cbGrayed, value); }
  int UncheckedNumGlyphs() const { return numGlyphs_[cbUnchecked]; }
  void SetUncheckedNumGlyphs(int value) { SetNumGlyphs(cbUnchecked, value); }

  // Unchecked becomes grayed when allowed, else checked; checked becomes
  // unchecked; grayed becomes checked.
  virtual void Toggle();
  // Toggle, OnClick, then the box takes the focus when it can.
  void Click() override;

 protected:
  void KeyPress(char& key) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;

 private:
  void SetGlyph(TCheckBoxState state, TBitmap* value);
  void SetNumGlyphs(TCheckBoxState state, int value);

  TCheckBoxState state_ = cbUnchecked;
  TBitmap* glyphs_[3];
  int numGlyphs_[3] = {1, 1, 1};
};

// The library's own images "UNCHECKED", "CHECKED" and "GRAYED" (19 x 14).
void LoadCheckBoxResource(TCheckBoxState state, TBitmap& bitmap);

void RegisterBtChkBoxClasses();
