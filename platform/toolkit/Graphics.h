#pragma once
// Colours, fonts, pens, brushes, bitmaps, pictures and the canvas that draws
// with them. A canvas draws through cairo on a bitmap or on any cairo surface
// (a page of a report, a PDF); text goes through pango, whose fonts come from
// fontconfig, so Chinese font names find the installed CJK font. Nothing
// here needs a display.
//
// Bitmaps keep their pixels in their own pixel format, rows top first, each
// row padded to four bytes as a device-independent bitmap is: 24 bits are
// blue, green, red; 16 bits are 5-6-5 (red in the high bits); 1 bit indexes
// a two-colour palette, the highest bit first. Scan lines and the canvas may
// be used in turn: each hands the pixels over to the other on first use.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Persistent.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Sets.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// A plain $00BBGGRR colour. System colours are read from the fixed scheme of
// this toolkit; both system-colour forms, $FF0000nn and $800000nn, are known.
TColor ColorToRGB(TColor color);
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPixelFormat { pfDevice, pf1bit, pf16bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };

// A font as the class library describes it. Height is in pixels: negative
// for the character height, as Size sets it (Size 9 at 96 pixels per inch
// is Height -12). Every change fires OnChange.
class TFont : public TPersistent {
  KR_CLASS(TFont, TPersistent)

 public:
  TFont();
  void Assign(TPersistent* source) override;

  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& value);
  int Size() const;
  void SetSize(int value);
  int Height() const { return height_; }
  void SetHeight(int value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch value);
  // The resolution Size and Height convert at; the screen's when created.
  int PixelsPerInch = 96;

  TNotifyEvent OnChange;

 private:
  void Changed();

  AnsiString name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
};

class TPen : public TPersistent {
  KR_CLASS(TPen, TPersistent)

 public:
  void Assign(TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  int Width() const { return width_; }
  void SetWidth(int value);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle value);
  TNotifyEvent OnChange;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TBrush : public TPersistent {
  KR_CLASS(TBrush, TPersistent)

 public:
  void Assign(TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle value);
  TNotifyEvent OnChange;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TCanvas;

// What a canvas can draw: bitmaps, and the pictures that hold them.
class TGraphic : public TPersistent {
  KR_CLASS(TGraphic, TPersistent)

 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value) { transparent_ = value; }
  // Draws the whole graphic scaled into rect.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

 private:
  bool transparent_ = false;
};

class TBitmap : public TGraphic {
  KR_CLASS(TBitmap, TGraphic)

 public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  // Copies a bitmap, or the bitmap of a picture; null empties this one.
  void Assign(TPersistent* source) override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetWidth(int value) { SetSize(value, height_); }
  void SetHeight(int value) { SetSize(width_, value); }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int width, int height);
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Converts the pixels; pfDevice stands for 24 bits.
  void SetPixelFormat(TPixelFormat value);
  bool Monochrome() const { return pixelFormat_ == pf1bit; }
  void SetMonochrome(bool value) { SetPixelFormat(value ? pf1bit : pf24bit); }
  int BytesPerScanLine() const { return stride_; }
  // The pixels of row (0 at the top). Raises EInvalidGraphic outside the rows.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  // The two colours of a 1-bit bitmap: index 0 black and 1 white unless a
  // file said otherwise.
  TColor PaletteColor(int index) const { return palette_[index & 1]; }
  void SetPaletteColor(int index, TColor color) { palette_[index & 1] = color & 0xFFFFFF; }

  TCanvas* Canvas();
  // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode = tmAuto;

  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Reads a .bmp file of 1, 4, 8, 16, 24 or 32 bits; raises EInvalidGraphic
  // for anything else and EInOutError when the file cannot be read.
  void LoadFromFile(const AnsiString& fileName);
  void LoadFromBytes(const AnsiString& bytes);
  // Writes a .bmp file in the bitmap's pixel format.
  void SaveToFile(const AnsiString& fileName) const;
  AnsiString SaveToBytes() const;
  // Writes a PNG file; false when it cannot be written.
  bool SaveToPNG(const AnsiString& fileName) const;

  // The pixels as a cairo image surface (RGB24) that the bitmap keeps. A
  // caller that changes the surface calls PixelsChanged afterwards.
  cairo_surface_t* Surface() const;
  void PixelsChanged();
  // Takes the pixels of an RGB24 or ARGB32 image surface.
  void LoadFromSurface(cairo_surface_t* surface);

 private:
  void Allocate(int width, int height, TPixelFormat format);
  void SurfaceToBits() const;
  void BitsToSurface() const;
  TColor PixelFromBits(int x, int y) const;
  void PixelToBits(int x, int y, TColor color) const;

  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = pf24bit;
  int stride_ = 0;
  mutable std::vector<uint8_t> bits_;
  mutable cairo_surface_t* surface_ = nullptr;
  mutable bool bitsCurrent_ = true;
  mutable bool surfaceCurrent_ = false;
  std::array<TColor, 2> palette_{clBlack, clWhite};
  TColor transparentColor_ = clNone;
  TCanvas* canvas_ = nullptr;
};

// Holds a graphic of any file format the system reads, decoded into a bitmap.
class TPicture : public TPersistent {
  KR_CLASS(TPicture, TPersistent)

 public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  void Assign(TPersistent* source) override;

  // Null while the picture is empty.
  TGraphic* Graphic() const { return bitmap_; }
  // Made empty on first use.
  TBitmap* Bitmap();
  int Width() const;
  int Height() const;
  // BMP, JPEG, GIF (its first image; the transparent index becomes the
  // transparent colour) and PNG, told apart by their content. Raises
  // EInvalidGraphic for another content, EInOutError for a missing file.
  void LoadFromFile(const AnsiString& fileName);
  void LoadFromBytes(const AnsiString& bytes);
  // A .png name writes PNG, any other a .bmp file.
  void SaveToFile(const AnsiString& fileName) const;
  void Clear();

  TNotifyEvent OnChange;

 private:
  void Changed();

  TBitmap* bitmap_ = nullptr;
};

// DrawText flags.
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_WORDBREAK = 0x0010;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;

// Draws with a pen, a brush and a font. Coordinates are pixels from the
// origin, which Offset moves; drawing stays inside the clip rectangle.
// Texts are narrow text in the machine's code page.
class TCanvas : public TPersistent {
  KR_CLASS(TCanvas, TPersistent)

 public:
  // A canvas on a cairo surface that stays the caller's.
  explicit TCanvas(cairo_surface_t* surface);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont* Font() const { return font_; }
  TPen* Pen() const { return pen_; }
  TBrush* Brush() const { return brush_; }
  TPoint PenPos() const { return penPos_; }

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  // Draws from the pen position to (x, y), the end point excluded.
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  // Outline with the pen, inside with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const std::vector<TPoint>& points);
  void FillRect(const TRect& r);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const TRect& r);
  // A dotted frame, as a focused control shows.
  void DrawFocusRect(const TRect& r);
  // The edges of a raised or lowered box: top and left in topLeft, bottom
  // and right in bottomRight.
  void Frame3D(const TRect& r, TColor topLeft, TColor bottomRight, int width);

  // The text's top-left corner at (x, y); the background is filled with the
  // brush unless its style is bsClear. The pen moves to the end of the text.
  void TextOut(int x, int y, const AnsiString& text);
  // TextOut clipped to rect.
  void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
  TSize TextExtent(const AnsiString& text);
  int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
  int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }
  // Text placed in rect by the DT_ flags; "&" marks an accelerator unless
  // DT_NOPREFIX. With DT_CALCRECT only rect is set to the text's extent.
  // Answers the height of the text.
  int DrawText(const AnsiString& text, TRect& rect, uint32_t flags);

  // The graphic at its size; a transparent bitmap leaves its transparent
  // colour's pixels alone.
  void Draw(int x, int y, const TGraphic* graphic);
  void StretchDraw(const TRect& rect, const TGraphic* graphic);
  // Part source of a bitmap, its pixels of colour transparent left out.
  void DrawTransparent(const TRect& dest, const TBitmap* source, const TRect& sourceRect, TColor transparent);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

  // clNone outside the surface.
  TColor Pixels(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // Moves the origin by (dx, dy) and limits drawing to rect (in the moved
  // coordinates) until the matching Restore.
  void Save();
  void Offset(int dx, int dy);
  void IntersectClip(const TRect& rect);
  void Restore();
  TRect ClipRect() const;

 protected:
  // For a bitmap's canvas, which makes its surface when drawing starts.
  TCanvas();
  // Runs before and after every drawing operation.
  virtual cairo_surface_t* BeginDraw();
  virtual void EndDraw() {}

 private:
  struct TState {
    int OriginX = 0;
    int OriginY = 0;
    TRect Clip;
    bool Clipped = false;
  };
  class TDrawing;
  friend class TBitmap;

  void ApplyState(cairo_t* cr) const;
  // Part sourceRect of source scaled into dest; pixels of colour transparent
  // (unless clNone) are left out.
  void PaintSurface(cairo_surface_t* source, const TRect& sourceRect, const TRect& dest, TColor transparent);

  cairo_surface_t* surface_ = nullptr;
  TFont* font_;
  TPen* pen_;
  TBrush* brush_;
  TPoint penPos_;
  TState state_;
  std::vector<TState> saved_;
};

// The size of text in font without a canvas, as controls measure their captions.
TSize MeasureText(const TFont* font, const AnsiString& text);

// The installed font family that fontconfig picks for a font name, such as
// "WenQuanYi Zen Hei" for 宋体; the name in the machine's code page.
AnsiString ResolveFontFamily(const AnsiString& name);

// Publishes TFont, TPen, TBrush, TBitmap and TPicture and registers their types.
void RegisterGraphicsClasses();
