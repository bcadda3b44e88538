#pragma once
// Buttons with a glyph: the speed button of tool bars and lookup fields and
// the bitmap button. A glyph is a strip of NumGlyphs square images: up,
// disabled, clicked and down, of which the first stands in for the others.
#include <cstdint>

#include "platform/toolkit/StdCtrls.h"

class TBitmap;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
using TNumGlyphs = int32_t;

// Draws a glyph strip's image for the state with the caption beside it.
void PaintGlyphButton(TCanvas& canvas, const TRect& client, TBitmap* glyph, TNumGlyphs numGlyphs, int image,
                      const AnsiString& caption, TButtonLayout layout, int margin, int spacing, bool enabled);

class TSpeedButton : public TControl {
  KR_CLASS(TSpeedButton, TControl)

 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return glyph_; }
  // Copies the bitmap; a strip W wide and H high holds W div H images (1 when more than 4).
  virtual void SetGlyph(TBitmap* value);
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  // Clamped to 1 .. 4.
  void SetNumGlyphs(TNumGlyphs value);
  bool Down() const { return down_; }
  // Only a button of a group can be down; pressing one releases the others
  // of its group under the same parent, and a down button of a group that
  // does not allow all up stays down.
  void SetDown(bool value);
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Flat = false;
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;
  bool Transparent = true;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;

 private:
  TBitmap* glyph_;
  TNumGlyphs numGlyphs_ = 1;
  bool down_ = false;
  bool pressed_ = false;
};

class TBitBtn : public TButton {
  KR_CLASS(TBitBtn, TButton)

 public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;

  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* value);
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs value);
  TBitBtnKind Kind() const { return kind_; }
  // Gives the button the caption, modal result and cancel role of the kind.
  void SetKind(TBitBtnKind value);
  // bkClose closes the form.
  void Click() override;
  TButtonLayout Layout = blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  TBitmap* glyph_;
  TNumGlyphs numGlyphs_ = 1;
  TBitBtnKind kind_ = bkCustom;
};

void RegisterButtonsClasses();
