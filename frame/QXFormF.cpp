#include "frame/QXFormF.h"

#include <cstring>
#include <vector>

#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/F2Button.h"
#include "library/LangCommon.h"
#include "library/LanguageController.h"
#include "library/LibRTTI.h"
#include "library/QxrEdit.h"
#include "library/SelectPnl.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TQXForm)

// Edition 7 generates no disabled images: its buttons carry them in their
// resources.
#if KROP_EDITION != 7
namespace {

// Pixels whose R + G + B reaches this are marked only beside the transparent colour.
constexpr int DarkLimit = 384;

TColor PixelAt(const uint8_t* row, int x) { return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); }

bool MaskMarked(const TBitmap& mask, int x, int y) { return !((mask.ScanLine(y)[x / 8] >> (7 - x % 8)) & 1); }

// Raster operation $E20746, D xor (S and (P xor D)), with the one-bit mask
// as source: its black (marked) pixels take the brush colour, the others
// keep what lies below. The mask lies with its top-left corner at (dx, dy).
void PaintMarked(TBitmap& target, const TBitmap& mask, int dx, int dy, TColor brush) {
  const TColor p = ColorToRGB(brush);
  const uint8_t pattern[3] = {static_cast<uint8_t>(GetBValue(p)), static_cast<uint8_t>(GetGValue(p)),
                              static_cast<uint8_t>(GetRValue(p))};
  for (int y = 0; y < mask.Height(); ++y) {
    if (y + dy < 0 || y + dy >= target.Height()) continue;
    uint8_t* row = target.ScanLine(y + dy);
    for (int x = 0; x < mask.Width(); ++x) {
      if (x + dx < 0 || x + dx >= target.Width()) continue;
      const uint8_t source = MaskMarked(mask, x, y) ? 0xFF : 0x00;
      uint8_t* d = row + (x + dx) * 3;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] ^ (source & (pattern[c] ^ d[c])));
    }
  }
}

void FillBitmap(TBitmap& bitmap, TColor color) {
  const TColor rgb = ColorToRGB(color);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[x * 3] = static_cast<uint8_t>(GetBValue(rgb));
      row[x * 3 + 1] = static_cast<uint8_t>(GetGValue(rgb));
      row[x * 3 + 2] = static_cast<uint8_t>(GetRValue(rgb));
    }
  }
}

// A glyph of one image becomes [normal, disabled]; a button that carries
// more images already, or no glyph, is left alone.
template <class TButtonClass>
void GiveDisabledImage(TButtonClass* button) {
  if (!button || button->NumGlyphs() != 1 || button->Glyph()->Empty()) return;
  TQXForm::AddDisabledGlyph(button->Glyph());
  button->SetNumGlyphs(2);
}

}  // namespace
#endif

TQXForm::TQXForm(TComponent* owner) : TForm(owner) {}

void TQXForm::FormCreate(TObject*) {
  Translated = false;
  LoadLanguageOnShow = true;
  for (int i = 0; i < ComponentCount(); ++i) PrepareComponent(Components(i));
}

void TQXForm::PrepareComponent(TComponent* component) {
  SetStrPropByName(component, "ImeName", "");
  // A component without a font passes both over.
  if (QxConverter->UICodePage == "437") {
    SetPropValueIncludeSub(component, "Font.Charset", Variant(int32_t{GB2312_CHARSET}));
    SetPropValueIncludeSub(component, "Font.Name", Variant(AnsiString("Tahoma")));
  }
#if KROP_EDITION != 7
  if (auto* edit = As<TQxBtnDBEdit>(component)) GiveDisabledImage(edit->Button());
  if (auto* panel = As<TSelectPanel>(component)) {
    GiveDisabledImage(panel->BeginButton());
    GiveDisabledImage(panel->FinalButton());
    GiveDisabledImage(panel->ListButton());
  }
  GiveDisabledImage(As<TSpeedButton>(component));
  GiveDisabledImage(As<TBitBtn>(component));
#endif
}

void TQXForm::FormShow(TObject*) {
  if (LoadLanguageOnShow) LoadLanguage(this, true);
}

void TQXForm::LoadLanguage(TComponent* component, bool withAncestors) {
  ApplyLanguageFiles(component, withAncestors, TForm::StaticClass());
}

void TQXForm::LoadOwnLanguage(TComponent* component, bool withAncestors) {
  ApplyLanguageFiles(component, withAncestors, TQXForm::StaticClass());
}

// The walk always ends at TForm, and before stop when that comes first.
void TQXForm::ApplyLanguageFiles(TComponent* component, bool withAncestors, TClass stop) {
  if (!component) return;
  std::vector<AnsiString> names;
  if (withAncestors) {
    for (TClass c = component->ClassType(); c && c != stop && c != TForm::StaticClass(); c = c->Parent)
      names.insert(names.begin(), c->Name);
  } else {
    names.push_back(component->ClassName());
  }
  for (const AnsiString& name : names) {
    LangController->SetLangPackageName(name);
    if (!FileExists(LangController->FileName())) continue;
    LangController->SetActive(true);
    LangController->GetLangReader()->LoadComponent(component);
  }
}

void TQXForm::TranslateForm() {
  if (!Translated) QxConverter->DoTranslate(this, true);
  Translated = true;
}

int TQXForm::CodeMessageDlg(const AnsiString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons) {
  return QxConverter->QxCodeMessageDlg(text, dlgType, buttons);
}

void TQXForm::GetSysCodePage(AnsiString& text) const { text = QxConverter->SysCodePage; }

void TQXForm::GetUICodePage(AnsiString& text) const { text = QxConverter->UICodePage; }

TCodePageChangeType TQXForm::GetDataChangeType() const { return QxConverter->DataChangeType; }

TCodePageChangeType TQXForm::GetUIChangeType() const { return QxConverter->UIChangeType; }

TTranslator* TQXForm::GetTranslator() const { return QxConverter->Translator; }

void TQXForm::GetLangMessage(const AnsiString& section, const AnsiString& name, AnsiString& text, bool convertDefault,
                             const AnsiString& defaultValue) {
  AnsiString fallback = defaultValue;
  if (convertDefault) fallback = QxConverter->ConvertUIString(Variant(fallback)).AsString();
  text = GetMessage(LangController->DesignType, section, name, fallback);
}

#if KROP_EDITION != 7
void TQXForm::AddDisabledGlyph(TBitmap* glyph) {
  if (!glyph || glyph->Empty()) return;
  TBitmap* disabled = GetDisabledGlyph(glyph);
  const int width = glyph->Width();
  // Widening keeps the image at the left; the disabled one covers the new
  // right half entirely, so no fill shows through.
  glyph->SetWidth(width * 2);
  for (int y = 0; y < glyph->Height(); ++y)
    std::memcpy(glyph->ScanLine(y) + width * 3, disabled->ScanLine(y), static_cast<size_t>(width) * 3);
  disabled->Free();
}

TBitmap* TQXForm::GetDisabledGlyph(TBitmap* source) {
  source->SetPixelFormat(pf24bit);
  const int width = source->Width();
  const int height = source->Height();
  const TColor transparent = ColorToRGB(source->TransparentColor());

  // White (index 1) everywhere; marked pixels get index 0, black.
  TBitmap* mask = New<TBitmap>();
  mask->SetPixelFormat(pf1bit);
  mask->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = source->ScanLine(y);
    // At the border the pixel itself stands in for the missing neighbour.
    const uint8_t* above = y > 0 ? source->ScanLine(y - 1) : row;
    const uint8_t* below = y + 1 < height ? source->ScanLine(y + 1) : row;
    uint8_t* maskRow = mask->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const TColor pixel = PixelAt(row, x);
      if (pixel == transparent) continue;
      bool marked = row[x * 3] + row[x * 3 + 1] + row[x * 3 + 2] < DarkLimit;
      if (!marked)
        marked = PixelAt(above, x) == transparent || PixelAt(below, x) == transparent ||
                 PixelAt(row, x > 0 ? x - 1 : x) == transparent ||
                 PixelAt(row, x + 1 < width ? x + 1 : x) == transparent;
      if (marked) maskRow[x / 8] = static_cast<uint8_t>(maskRow[x / 8] & ~(0x80 >> (x % 8)));
    }
  }

  TBitmap* result = New<TBitmap>();
  result->SetPixelFormat(pf24bit);
  result->SetSize(width, height);
  FillBitmap(*result, clBtnFace);
  PaintMarked(*result, *mask, 1, 1, clBtnHighlight);
  PaintMarked(*result, *mask, 0, 0, clBtnShadow);
  mask->Free();
  return result;
}

#endif

void RegisterQXFormFClasses() {
  Publish<TQXForm>()
      .Field("QxConverter", &TQXForm::QxConverter)
      .Field("LangController", &TQXForm::LangController)
      .Method<&TQXForm::FormCreate>("FormCreate")
      .Method<&TQXForm::FormShow>("FormShow");
}
