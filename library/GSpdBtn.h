#pragma once
// Unit GSpdBtn: the speed button whose glyph comes by number from the maker's
// button-glyph library, BxResD5.
#include "platform/toolkit/Buttons.h"

class TGSpeedButton : public TSpeedButton {
  KR_CLASS(TGSpeedButton, TSpeedButton)

 public:
  explicit TGSpeedButton(TComponent* owner);

  int GlyphIndex() const { return glyphIndex_; }
  // Loads glyph index from the library; a number the library does not hold
  // (0, a negative one, one above its highest) empties the glyph and shows
  // the number as the caption.
  virtual void SetGlyphIndex(int index);
  // Kept with the form; nothing reads it.
  int HintIndex = 0;

 private:
  int glyphIndex_ = 0;
};

// The glyph library's entries, looked up once. Without the library the
// highest number is 0 and nothing loads.
int GetGlyphLibraryMaxID();
bool LoadGlyphFromLibrary(TBitmap* bitmap, int index);

void RegisterGSpdBtnClasses();
