/*
 * Gives a speed button its picture by number from a DLL. SetGlyphIndex checks the number against
 * GetGlyphLibraryMaxID and loads through LoadGlyphFromLibrary; both go through GlyphLibrary, which
 * resolves the two entry points on first use and shares them among the buttons. The number stays
 * as the caption until an image is in place.
 */
#include "library/GSpdBtn.h"

#include <mutex>

#include "platform/libs/glyphs/BxResD5.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TGSpeedButton)

namespace {
struct TGlyphLibrary {
  TGetMaxBmpID MaxID = nullptr;
  TLoadBmp Load = nullptr;
};

// Loaded with the first button and kept for the life of the process, as a
// library linked at load time would be.
const TGlyphLibrary& GlyphLibrary() {
  static TGlyphLibrary library;
  static std::once_flag once;
  std::call_once(once, [] {
    HMODULE module = LoadLibrary("BxResD5.dll");
    // Returning normally completes the once_flag, so a failed load is not tried again and both
    // pointers stay null.
    if (!module) return;
    library.MaxID = reinterpret_cast<TGetMaxBmpID>(GetProcAddress(module, "GetMaxBmpID"));
    library.Load = reinterpret_cast<TLoadBmp>(GetProcAddress(module, "LoadBmp"));
  });
  return library;
}
}  // namespace

int GetGlyphLibraryMaxID() {
  const TGlyphLibrary& library = GlyphLibrary();
  return library.MaxID ? library.MaxID() : 0;
}

bool LoadGlyphFromLibrary(TBitmap* bitmap, int index) {
  const TGlyphLibrary& library = GlyphLibrary();
  return library.Load && library.Load(bitmap, index);
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

void TGSpeedButton::SetGlyphIndex(int index) {
  if (index == glyphIndex_) return;
  glyphIndex_ = index;
  // Set before loading, so that the paths that leave early still show the number; success clears
  // it.
  SetCaption(IntToStr(index));
  try {
    if (index <= 0 || index > GetGlyphLibraryMaxID()) {
      Glyph()->Assign(nullptr);
      return;
    }
    if (!LoadGlyphFromLibrary(Glyph(), index)) return;
    // A glyph without height holds no image to count.
    if (Glyph()->Height() <= 0) {
      Glyph()->Assign(nullptr);
      return;
    }
    SetCaption(AnsiString());
    // The images are taken to be squares side by side: 32 by 16 gives 2.
    SetNumGlyphs(Glyph()->Width() / Glyph()->Height());
  } catch (const Exception&) {
    MessageDlg("读取 BMP 发生错误", mtError, {mbOK});
  }
}

void RegisterGSpdBtnClasses() {
  // The image itself is not stored, as GlyphIndex brings it back.
  Publish<TGSpeedButton>()
      .Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
      .Stored(false)
      .Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex, 0)
      .Property("HintIndex", &TGSpeedButton::HintIndex, 0);
}
