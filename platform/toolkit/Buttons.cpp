/*
 * Draws and runs buttons that show an image from a glyph strip beside a caption. Both button
 * classes own a copy of their bitmap, derive the image count from its shape and leave the layout
 * to PaintGlyphButton, passing it the image number for their state. Speed buttons form groups
 * without a group object: a button that goes down sends CM_BUTTONPRESSED to its parent's controls,
 * and the others of its group release themselves. A bitmap button instead takes its caption,
 * result and image from a table by kind.
 */
#include "platform/toolkit/Buttons.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TSpeedButton)
KR_IMPLEMENT_CLASS(TBitBtn)

namespace {
// Integer division gives the count: 64 x 16 holds 4 images and 40 x 16 holds 2, while 80 x 16 (5)
// and 8 x 16 (0) both fall back to 1. An empty bitmap keeps the current count, which also avoids
// dividing by a zero height.
TNumGlyphs CountOfStrip(const TBitmap* glyph, TNumGlyphs current) {
  if (glyph->Width() <= 0 || glyph->Height() <= 0) return current;
  int count = glyph->Width() / glyph->Height();
  return count < 1 || count > 4 ? 1 : count;
}
}  // namespace

void PaintGlyphButton(TCanvas& canvas, const TRect& client, TBitmap* glyph, TNumGlyphs numGlyphs, int image,
                      const AnsiString& caption, TButtonLayout layout, int margin, int spacing, bool enabled) {
  // A count below 1 would divide by zero on the next line.
  int count = std::max(1, numGlyphs);
  int imageWidth = glyph && !glyph->Empty() ? glyph->Width() / count : 0;
  int imageHeight = imageWidth ? glyph->Height() : 0;
  TRect textSize = Rect(0, 0, 0, 0);
  // DT_CALCRECT draws nothing; it only writes the caption's size into textSize.
  if (!caption.empty()) canvas.DrawText(caption, textSize, DT_SINGLELINE | DT_CALCRECT);
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  // Spacing counts only between two things, so a lone glyph or a lone caption is centred exactly.
  int gap = imageWidth && !caption.empty() ? spacing : 0;
  int total = horizontal ? imageWidth + gap + textSize.Width() : imageHeight + gap + textSize.Height();
  int extent = horizontal ? client.Width() : client.Height();
  // A negative margin centres glyph and caption as one block. In a client 75 wide, a 16 wide
  // image, gap 4 and a 30 wide caption total 50, so start is 12: with the glyph on the left it
  // sits at 12 and the text at 32; with the glyph on the right the text sits at 12 and the glyph
  // at 46.
  int start = margin < 0 ? (extent - total) / 2 : margin;
  TPoint glyphAt;
  TPoint textAt;
  if (horizontal) {
    glyphAt.Y = client.Top + (client.Height() - imageHeight) / 2;
    textAt.Y = client.Top + (client.Height() - textSize.Height()) / 2;
    bool glyphFirst = layout == blGlyphLeft;
    glyphAt.X = client.Left + (glyphFirst ? start : start + textSize.Width() + gap);
    textAt.X = client.Left + (glyphFirst ? start + imageWidth + gap : start);
  } else {
    glyphAt.X = client.Left + (client.Width() - imageWidth) / 2;
    textAt.X = client.Left + (client.Width() - textSize.Width()) / 2;
    bool glyphFirst = layout == blGlyphTop;
    glyphAt.Y = client.Top + (glyphFirst ? start : start + textSize.Height() + gap);
    textAt.Y = client.Top + (glyphFirst ? start + imageHeight + gap : start);
  }
  if (imageWidth) {
    // A state the strip has no image for uses the first one: image 3 with a strip of 2 gives index
    // 0.
    int index = image < count ? image : 0;
    canvas.DrawTransparent(Bounds(glyphAt.X, glyphAt.Y, imageWidth, imageHeight), glyph,
                           Bounds(index * imageWidth, 0, imageWidth, imageHeight), glyph->TransparentColor());
  }
  if (!caption.empty()) {
    if (!enabled) canvas.Font()->SetColor(clGrayText);
    // A clear brush keeps the text from painting a background over the face; solid is restored for
    // whoever draws next.
    canvas.Brush()->SetStyle(bsClear);
    TRect r = Bounds(textAt.X, textAt.Y, textSize.Width(), textSize.Height());
    canvas.DrawText(caption, r, DT_SINGLELINE);
    canvas.Brush()->SetStyle(bsSolid);
  }
}

// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner), glyph_(New<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  ControlStyle = {csCaptureMouse, csDoubleClicks};
}

TSpeedButton::~TSpeedButton() { glyph_->Free(); }

void TSpeedButton::SetGlyph(TBitmap* value) {
  glyph_->Assign(value);
  // The count follows the new strip; a later SetNumGlyphs overrides it.
  numGlyphs_ = CountOfStrip(glyph_, numGlyphs_);
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs value) { numGlyphs_ = std::clamp(value, 1, 4); }

void TSpeedButton::SetDown(bool value) {
  // Outside a group the request becomes "up", so such a button cannot be held down.
  if (GroupIndex == 0) value = false;
  if (value == down_) return;
  // Past the equality test, a button that is down can only be asked to go up, and its group may
  // forbid that.
  if (down_ && !AllowAllUp) return;
  down_ = value;
  Invalidate();
  if (!value || !Parent()) return;
  // The message goes to each control of the parent, this button included; DefaultHandler sorts out
  // who is meant.
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    Parent()->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<uintptr_t>(GroupIndex),
                                   reinterpret_cast<intptr_t>(this));
}

void TSpeedButton::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_BUTTONPRESSED) {
    // LParam is taken as a TSpeedButton without a check, so whoever sends this message must pass
    // one.
    auto* sender = reinterpret_cast<TSpeedButton*>(message.LParam);
    if (sender != this && static_cast<int>(message.WParam) == GroupIndex && GroupIndex != 0 && down_) {
      // Written directly instead of through SetDown, which would refuse to release a button whose
      // group does not allow all up.
      down_ = false;
      AllowAllUp = sender->AllowAllUp;
    }
    return;
  }
  TControl::DefaultHandler(message);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) pressed_ = true;
  TControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A click needs the press to have begun on this button and the release to fall inside it;
  // dragging off before letting go cancels it.
  bool clicked = button == mbLeft && pressed_ && ClientRect().Contains({x, y});
  if (button == mbLeft) pressed_ = false;
  // The state changes before the mouse and click handlers run, so they see the new Down. A down
  // button that must stay down still gets its Click.
  if (clicked && GroupIndex != 0) SetDown(!down_);
  TControl::MouseUp(button, shift, x, y);
  if (clicked) Click();
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  bool sunk = down_ || pressed_;
  if (!Flat || sunk) canvas.Frame3D(r, sunk ? clBtnShadow : clBtnHighlight, sunk ? clBtnHighlight : cl3DDkShadow, 1);
  canvas.Font()->Assign(Font());
  // Disabled wins over down, and down over pressed. The numbers are positions in the strip: 0 up,
  // 1 disabled, 2 clicked, 3 down.
  int image = !Enabled() ? 1 : down_ ? 3 : pressed_ ? 2 : 0;
  // A sunk button shifts its contents one pixel right and down along with the reversed frame.
  TRect face = OffsetRect(InflateRect(r, -1, -1), sunk ? 1 : 0, sunk ? 1 : 0);
  PaintGlyphButton(canvas, face, glyph_, numGlyphs_, image, Caption(), Layout, Margin, Spacing, Enabled());
}

// TBitBtn

namespace {
struct TKindInfo {
  const char* Caption;
  TModalResult Result;
};
// Indexed by TBitBtnKind, so the rows must keep the order of that enum. Close has no modal result
// because TBitBtn::Click closes the form itself.
constexpr TKindInfo KindInfos[] = {
    {"", mrNone},       {"OK", mrOk},       {"Cancel", mrCancel}, {"&Help", mrNone},     {"&Yes", mrYes}, {"&No", mrNo},
    {"&Close", mrNone}, {"Abort", mrAbort}, {"&Retry", mrRetry},  {"&Ignore", mrIgnore}, {"&All", mrAll},
};

constexpr int KindImageSize = 16;

// Points outside the bitmap are skipped. The bitmap must be 24 bit, with three bytes per pixel
// stored blue, green, red, and the colour must be a plain one, which is why callers pass system
// colours through ColorToRGB.
void PutPixel(TBitmap& bitmap, int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
  uint8_t* pixel = bitmap.ScanLine(y) + x * 3;
  pixel[0] = static_cast<uint8_t>(GetBValue(color));
  pixel[1] = static_cast<uint8_t>(GetGValue(color));
  pixel[2] = static_cast<uint8_t>(GetRValue(color));
}

// The standard images of the kinds the forms use, as a strip [normal,
// disabled] on olive, the transparent colour: a tick for OK, a cross for
// Cancel. The disabled image is the shape in the button shadow colour with
// a highlight one pixel down and right.
bool MakeKindGlyph(TBitBtnKind kind, TBitmap& glyph) {
  std::vector<std::pair<int, int>> shape;
  TColor color = clNone;
  if (kind == bkOK) {
    color = clGreen;
    // The tick's short stroke runs from (3, 7) down to (6, 10), the long one from (7, 9) up to
    // (13, 3).
    for (int i = 0; i < 4; ++i) shape.emplace_back(3 + i, 7 + i);
    for (int i = 0; i < 7; ++i) shape.emplace_back(7 + i, 9 - i);
  } else if (kind == bkCancel) {
    color = clMaroon;
    for (int i = 0; i < 9; ++i) {
      shape.emplace_back(3 + i, 3 + i);
      shape.emplace_back(11 - i, 3 + i);
    }
  } else {
    // Nothing has been drawn yet, so the caller's glyph stays as it was.
    return false;
  }
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(2 * KindImageSize, KindImageSize);
  for (int y = 0; y < KindImageSize; ++y)
    for (int x = 0; x < 2 * KindImageSize; ++x) PutPixel(glyph, x, y, clOlive);
  for (const auto& [x, y] : shape)
    for (int thick = 0; thick < 2; ++thick) {
      PutPixel(glyph, x, y + thick, color);
      PutPixel(glyph, KindImageSize + x + 1, y + thick + 1, ColorToRGB(clBtnHighlight));
    }
  // The shadow needs a pass of its own after all highlights, or the highlight of one point would
  // cover the shadow of its neighbour.
  for (const auto& [x, y] : shape)
    for (int thick = 0; thick < 2; ++thick) PutPixel(glyph, KindImageSize + x, y + thick, ColorToRGB(clBtnShadow));
  return true;
}
}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(New<TBitmap>()) {}

TBitBtn::~TBitBtn() { glyph_->Free(); }

void TBitBtn::SetGlyph(TBitmap* value) {
  glyph_->Assign(value);
  numGlyphs_ = CountOfStrip(glyph_, numGlyphs_);
}

void TBitBtn::SetNumGlyphs(TNumGlyphs value) { numGlyphs_ = std::clamp(value, 1, 4); }

void TBitBtn::SetKind(TBitBtnKind value) {
  kind_ = value;
  // bkCustom only records the kind; caption, result and glyph stay as set.
  if (value == bkCustom) return;
  const TKindInfo& info = KindInfos[value];
  SetCaption(info.Caption);
  ModalResult = info.Result;
  Cancel = value == bkCancel;
  Default = value == bkOK || value == bkYes;
  // The strip made here is 32 x 16, hence 2 images. Kinds without a standard image keep the
  // present glyph and count.
  if (MakeKindGlyph(value, *glyph_)) numGlyphs_ = 2;
}

void TBitBtn::Click() {
  TForm* form = GetParentForm(this);
  // With a parent form, a close button ends here and TButton::Click is not reached.
  if (kind_ == bkClose && form) return form->Close();
  TButton::Click();
}

void TBitBtn::Paint(TCanvas& canvas) {
  PaintFace(canvas, false);
  canvas.Font()->Assign(Font());
  PaintGlyphButton(canvas, InflateRect(ClientRect(), -2, -2), glyph_, numGlyphs_, Enabled() ? 0 : 1, Caption(), Layout,
                   Margin, Spacing, Enabled());
  if (Focused()) canvas.DrawFocusRect(InflateRect(ClientRect(), -4, -4));
}

void RegisterButtonsClasses() {
  RegisterEnumType<TButtonLayout>("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  RegisterEnumType<TBitBtnKind>("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
                                                "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
  // The defaults in these lists repeat the members' initial values in the class; change both
  // together.
  CaptionMember(ColorMembers(ControlMembers(Publish<TSpeedButton>()), clBtnFace, true))
      .Property("AllowAllUp", &TSpeedButton::AllowAllUp, false)
      .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
      .Property("Flat", &TSpeedButton::Flat, false)
      .Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
      .Property("GroupIndex", &TSpeedButton::GroupIndex, 0)
      .Property("Layout", &TSpeedButton::Layout, blGlyphLeft)
      .Property("Margin", &TSpeedButton::Margin, -1)
      .Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
      .OfType("TNumGlyphs")
      .Property("Spacing", &TSpeedButton::Spacing, 4)
      .Property("Transparent", &TSpeedButton::Transparent, true);
  Publish<TBitBtn>()
      .Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph)
      .Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom)
      .Property("Layout", &TBitBtn::Layout, blGlyphLeft)
      .Property("Margin", &TBitBtn::Margin, -1)
      .Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1)
      .OfType("TNumGlyphs")
      .Property("Spacing", &TBitBtn::Spacing, 4);
}
