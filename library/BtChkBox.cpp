/*
 * Draws a three-state check box from bitmaps, one glyph and one image count per state, both
 * indexed by the state itself. The built-in pictures are letter maps turned into 24-bit bitmaps,
 * and SetGlyph can replace them one by one. Mouse and space bar go through Click, the accelerator
 * key calls Toggle directly, and both end in SetState. Paint reads the state, the glyph and its
 * count afresh each time.
 */
#include "library/BtChkBox.h"

#include <algorithm>

#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TBitCheckBox)

namespace {
// Each row string has exactly 19 letters and each picture 14 rows, since the loader indexes them
// without a check. The box itself covers columns 1 to 13 and rows 0 to 12; the rest is ground.
constexpr int ResourceWidth = 19;
constexpr int ResourceHeight = 14;

// A box in the left part of the image; the bottom-left pixel is the ground,
// which makes it the transparent colour.
const char* const UncheckedRows[ResourceHeight] = {
    ".kkkkkkkkkkkkk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....",
    ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....",
    ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kkkkkkkkkkkkk.....", "..................."};
const char* const CheckedRows[ResourceHeight] = {
    ".kkkkkkkkkkkkk.....", ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwkwk.....", ".kwwwwwwwwkkwk.....", ".kwwwwwwwkkkwk.....",
    ".kwkwwwwkkkwwk.....", ".kwkkwwkkkwwwk.....", ".kwkkkkkkwwwwk.....", ".kwwkkkkwwwwwk.....", ".kwwwkkwwwwwwk.....",
    ".kwwwwwwwwwwwk.....", ".kwwwwwwwwwwwk.....", ".kkkkkkkkkkkkk.....", "..................."};
const char* const GrayedRows[ResourceHeight] = {
    ".kkkkkkkkkkkkk.....", ".ksssssssssssk.....", ".ksssssssssgsk.....", ".ksssssssssggk.....", ".ksssssssgggsk.....",
    ".ksgssssgggssk.....", ".ksggssgggsssk.....", ".ksggggggssssk.....", ".kssggggsssssk.....", ".ksssggssssssk.....",
    ".ksssssssssssk.....", ".ksssssssssssk.....", ".kkkkkkkkkkkkk.....", "..................."};

TColor ResourceColour(char letter) {
  switch (letter) {
    case 'k':
      return clGray;
    case 'w':
      return clWhite;
    case 's':
      return clSilver;
    case 'g':
      return clGray;
    default:
      // The dots end here. Olive appears nowhere else in the pictures, so making it transparent
      // cannot punch holes in the box.
      return clOlive;
  }
}

const char* const* RowsOf(TCheckBoxState state) {
  return state == cbChecked ? CheckedRows : state == cbGrayed ? GrayedRows : UncheckedRows;
}
}  // namespace

void LoadCheckBoxResource(TCheckBoxState state, TBitmap& bitmap) {
  bitmap.SetSize(0, 0);
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(ResourceWidth, ResourceHeight);
  const char* const* rows = RowsOf(state);
  for (int y = 0; y < ResourceHeight; ++y) {
    uint8_t* line = bitmap.ScanLine(y);
    for (int x = 0; x < ResourceWidth; ++x) {
      TColor colour = ResourceColour(rows[y][x]);
      // A 24-bit scan line stores blue, green and red in that order, three bytes a pixel.
      line[x * 3] = static_cast<uint8_t>(GetBValue(colour));
      line[x * 3 + 1] = static_cast<uint8_t>(GetGValue(colour));
      line[x * 3 + 2] = static_cast<uint8_t>(GetRValue(colour));
    }
  }
  // With tmAuto the transparent colour is read from the bitmap's bottom-left pixel, which is a
  // ground dot in all three pictures.
  bitmap.TransparentMode = tmAuto;
}

TBitCheckBox::TBitCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  TabStop = true;
  // glyphs_ has no initialiser, so all three entries must be filled here before Paint, SetGlyph or
  // the destructor uses them.
  for (TCheckBoxState state : {cbUnchecked, cbChecked, cbGrayed}) {
    glyphs_[state] = New<TBitmap>();
    LoadCheckBoxResource(state, *glyphs_[state]);
  }
}

TBitCheckBox::~TBitCheckBox() {
  for (TBitmap* glyph : glyphs_) glyph->Free();
}

void TBitCheckBox::SetState(TCheckBoxState value) { state_ = value; }

void TBitCheckBox::SetGlyph(TCheckBoxState state, TBitmap* value) {
  TBitmap& glyph = *glyphs_[state];
  if (!value) {
    LoadCheckBoxResource(state, glyph);
    return;
  }
  glyph.Assign(value);
  // A 32 x 16 strip gives two images and a 16 x 16 bitmap one; 20 x 16 is no whole multiple and
  // leaves the count as it was. The size tests come first so that the remainder is never taken by
  // zero.
  if (glyph.Height() > 0 && glyph.Width() > 0 && glyph.Width() % glyph.Height() == 0)
    numGlyphs_[state] = std::clamp(glyph.Width() / glyph.Height(), 1, 2);
}

// Paint divides the glyph's width by this count, so zero must never be stored.
void TBitCheckBox::SetNumGlyphs(TCheckBoxState state, int value) { numGlyphs_[state] = std::clamp(value, 1, 2); }

void TBitCheckBox::Toggle() { SetState(NextCheckBoxState(state_, AllowGrayed)); }

void TBitCheckBox::Click() {
  // Toggling comes first so that an OnClick handler already reads the new state.
  Toggle();
  TWinControl::Click();
  if (CanFocus()) SetFocus();
}

void TBitCheckBox::KeyPress(char& key) {
  // The key is passed by reference, so a change made by the inherited handling, such as clearing
  // it, decides whether the space still clicks.
  TWinControl::KeyPress(key);
  if (key == ' ') Click();
}

void TBitCheckBox::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && Enabled() && IsAccel(static_cast<char>(message.WParam), Caption()) &&
      CanFocus()) {
    SetFocus();
    // Toggles only when the focus really arrived. Click is not involved here, so this path itself
    // fires no OnClick.
    if (Focused()) Toggle();
    message.Result = 1;
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TBitCheckBox::Paint(TCanvas& canvas) {
  TRect client = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(client);
  TBitmap* glyph = glyphs_[state_];
  int count = numGlyphs_[state_];
  int imageWidth = glyph->Width() / count;
  bool rightJustified = Alignment == taRightJustify;
  canvas.Font()->Assign(Font());
  AnsiString caption = Caption();
  int textWidth = canvas.TextWidth(caption);
  // The ampersand that marks the accelerator is not drawn, so its width is taken off the measured
  // text.
  if (caption.find('&') != AnsiString::npos) textWidth -= canvas.TextWidth("&");
  // An empty caption is measured as "0", which keeps a usable height for the text and focus
  // rectangles.
  int textHeight = canvas.TextHeight(caption.empty() ? AnsiString("0") : caption);
  // Right-justified with a 19-pixel image the text starts at x = 23. In a client 17 high with text
  // 13 high, top is (17 - 13) / 2 - 2 = 0 and the height 16.
  TRect text =
      Bounds(rightJustified ? imageWidth + 4 : 1, (client.Height() - textHeight) / 2 - 2, textWidth, textHeight + 3);
  text = IntersectRect(text, client);
  canvas.Brush()->SetStyle(bsClear);
  if (Enabled()) {
    canvas.DrawText(caption, text, DT_LEFT);
  } else {
    // The highlight copy, one pixel down and right, must be drawn before the grey text that covers
    // it; the two together look engraved.
    if (Ctl3D) {
      TRect shadow = OffsetRect(text, 1, 1);
      canvas.Font()->SetColor(clBtnHighlight);
      canvas.DrawText(caption, shadow, DT_LEFT);
    }
    canvas.Font()->SetColor(clGrayText);
    canvas.DrawText(caption, text, DT_LEFT);
  }
  canvas.Brush()->SetStyle(bsSolid);
  if (Focused()) canvas.DrawFocusRect(IntersectRect(InflateRect(text, 1, 1), client));
  // The second image of a strip serves the disabled state; with a single image the disabled box
  // shows the same picture.
  int image = !Enabled() && count == 2 ? 1 : 0;
  int left = rightJustified ? 0 : client.Width() - imageWidth;
  int top = (client.Height() - glyph->Height()) / 2;
  canvas.DrawTransparent(Bounds(left, top, imageWidth, glyph->Height()), glyph,
                         Bounds(image * imageWidth, 0, imageWidth, glyph->Height()), glyph->TransparentColor());
}

void RegisterBtChkBoxClasses() {
  // The defaults given here must equal the member initialisers in the class, because a property at
  // its default is normally left out of a stored form. Checked cannot express the grayed state;
  // only State can.
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TBitCheckBox>()), true), clBtnFace, true))
      .Property("Alignment", &TBitCheckBox::Alignment, taRightJustify)
      .Property("AllowGrayed", &TBitCheckBox::AllowGrayed, false)
      .Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked, false)
      .Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph)
      .Stored(false)
      .Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs, 1)
      .Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph)
      .Stored(false)
      .Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs, 1)
      .Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState, cbUnchecked)
      .Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph)
      .Stored(false)
      .Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs, 1);
}
