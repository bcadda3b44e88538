/*
 * Draws shapes, text and images with cairo and pango behind a device-context style canvas. Each
 * canvas operation opens a short-lived drawing that takes a target surface, applies origin and
 * clip, and hands the surface back when it ends. A bitmap holds its pixels twice, as packed rows
 * and as a cairo surface, and two flags tell which copy is current, so both must be switched
 * together with the pixels. Pictures own a bitmap that they create on demand, and fonts, pens and
 * brushes report changes through OnChange. Text is converted from the ANSI code page to UTF-8
 * before pango or fontconfig sees it.
 */
#include "platform/toolkit/Graphics.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/ImageFiles.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TFont)
KR_IMPLEMENT_CLASS(TPen)
KR_IMPLEMENT_CLASS(TBrush)
KR_IMPLEMENT_CLASS(TGraphic)
KR_IMPLEMENT_CLASS(TBitmap)
KR_IMPLEMENT_CLASS(TPicture)
KR_IMPLEMENT_CLASS(TCanvas)

namespace {

// The colour scheme of the system colours, indexed as Windows numbers them.
constexpr TColor SystemColors[] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
};

// Scales with rounding to the nearest integer, halves away from zero for a positive denominator.
// MulDiv(-13, 72, 96) has the product -936, takes off 48 and divides to -10. A zero denominator
// gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits, because two large ints can overflow 32 bits before the
  // division brings the value down.
  long long product = static_cast<long long>(number) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Resolves system colours first, since cairo needs real red, green and blue parts in the range 0
// to 1.
void SetSource(cairo_t* cr, TColor color) {
  TColor rgb = ColorToRGB(color);
  cairo_set_source_rgb(cr, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

// Byte offsets change in this conversion, so a position in the ANSI text can't be used as an index
// into the result.
AnsiString ToUtf8(const AnsiString& text) { return ConvertCodePage(text, CP_ACP, CP_UTF8); }

// The Chinese font names of the suite's forms, in both scripts, all meaning
// the installed CJK font; fontconfig learns them once, before pango asks.
void EnsureFontAliases() {
  static std::once_flag once;
  // The flag is shared by layout and family lookup, so whichever comes first on any thread loads
  // the aliases and the others wait for it.
  std::call_once(once, [] {
    static const char* const names[] = {"宋体",   "新宋体",  "新细明体", "新細明體", "细明体",
                                        "細明體", "黑体",    "黑體",     "楷体",     "標楷體",
                                        "标楷体", "仿宋",    "微软雅黑", "MingLiU",  "PMingLiU",
                                        "SimSun", "NSimSun", "SimHei",   "KaiTi",    "Microsoft YaHei"};
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>";
    // The names go into the XML without escaping, so a name added here must not hold characters
    // such as & or <.
    for (const char* name : names)
      xml += std::string("<alias binding=\"same\"><family>") + name +
             "</family><prefer><family>WenQuanYi Zen Hei</family><family>Noto Sans CJK SC</family>"
             "<family>Noto Serif CJK SC</family><family>AR PL UMing CN</family></prefer></alias>";
    xml += "</fontconfig>";
    // The library is initialised before the current configuration is fetched, so the aliases are
    // merged into the configuration that later lookups use.
    FcInit();
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
  });
}

// Builds a new description that the caller must free. The name, height, weight and slant come from
// the font; underline and strikeout are added by MakeLayout as attributes instead.
PangoFontDescription* DescriptionOf(const TFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, ToUtf8(font.Name()).c_str());
  int pixels = std::abs(font.Height());
  // An absolute size is in device pixels, so no screen resolution enters here. Heights of 13 and
  // -13 give the same size, and a height of 0 is raised to one pixel.
  pango_font_description_set_absolute_size(description, std::max(1, pixels) * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    font.Style().Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description,
                                   font.Style().Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

// Text is laid out without hinting, so that measuring and drawing agree
// whatever surface the canvas draws on.
PangoLayout* MakeLayout(cairo_t* cr, const TFont& font, const AnsiString& text, int underlinedChar = -1) {
  // The aliases must be known before pango picks a font for this layout. The caller owns the
  // returned layout and must release it with g_object_unref. underlinedChar is a byte index into
  // the ANSI text and must lie inside it, or be negative for no mark.
  EnsureFontAliases();
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  // Pango keeps its own copy of the options, so they can be destroyed straight after. The layout
  // must then be told that its context changed, or it could keep results made under the old
  // options.
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  PangoFontDescription* description = DescriptionOf(font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  AnsiString utf8 = ToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  // An attribute made without a range covers the whole text, which suits the font's own underline
  // and strikeout.
  if (font.Style().Contains(fsUnderline))
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.Style().Contains(fsStrikeOut)) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  if (underlinedChar >= 0) {
    // Pango counts attribute ranges in UTF-8 bytes, so the text before the mark is converted to
    // find its length. With a two-byte Chinese character in front, an index of 2 becomes a start
    // of 3.
    AnsiString before = ToUtf8(text.substr(0, static_cast<size_t>(underlinedChar)));
    // A double-byte character must be cut out whole, as half of one can't be converted.
    size_t length = IsDBCSLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(underlinedChar)])) ? 2 : 1;
    AnsiString marked = ToUtf8(text.substr(static_cast<size_t>(underlinedChar), length));
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = static_cast<guint>(before.size());
    underline->end_index = static_cast<guint>(before.size() + marked.size());
    // The list takes ownership of the attribute, so it isn't freed here.
    pango_attr_list_insert(attributes, underline);
  }
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

// The logical rectangle counts line height and spaces, not just the inked pixels, so texts in the
// same font line up whatever letters they hold.
TSize LayoutSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return {logical.width, logical.height};
}

// Measuring needs no target; one small surface per thread serves.
cairo_t* MeasuringContext() {
  // Both objects live as long as their thread and are reused by each measurement on it, so callers
  // must not destroy the context. Being per thread, they need no lock.
  thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  thread_local cairo_t* cr = cairo_create(surface);
  return cr;
}

// "&x" marks x; "&&" is one "&". Answers the text shown and the byte of the
// marked character, -1 when none.
AnsiString StripPrefix(const AnsiString& text, int& marked) {
  // "Save &As" gives "Save As" with marked 5, and "R&&D" gives "R&D" with marked -1. If several
  // characters are marked, the first one wins, though the other ampersands are removed too.
  marked = -1;
  AnsiString shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // An ampersand at the very end has nothing to mark and is kept as text.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && marked < 0) marked = static_cast<int>(shown.size());
    }
    shown += text[i];
    // The second byte of a double-byte character is copied along with the first, so it is never
    // tested as an ampersand.
    if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) shown += text[++i];
  }
  return shown;
}

// Swaps the byte order: a TColor has red in its lowest byte, while a cairo pixel has blue there.
// Pure red goes from 0x0000FF to 0xFF0000. The top byte is left at 0.
uint32_t ToPixel(TColor color) {
  TColor rgb = ColorToRGB(color);
  return (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
         static_cast<uint32_t>(GetBValue(rgb));
}

// The reverse of ToPixel. The top byte is dropped, so alpha or undefined bits in it don't reach
// the colour.
TColor FromPixel(uint32_t pixel) {
  return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF));
}

// The weights add up to 100, so the result stays within 0 to 255.
int Luminance(TColor rgb) { return (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100; }

// The default case covers pf24bit and also pfDevice, which the bitmap stores as 24 bits.
int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return 1;
    case pf16bit:
      return 16;
    case pf32bit:
      return 32;
    default:
      return 24;
  }
}

// An ARGB32 copy of part of a surface in which the pixels of colour
// transparent are clear.
cairo_surface_t* MaskedCopy(cairo_surface_t* source, const TRect& part, TColor transparent) {
  // Pending drawing must reach memory before the pixels are read directly. The copy starts at 0, 0
  // whatever part was asked for, and the caller must destroy it.
  cairo_surface_flush(source);
  int width = part.Width();
  int height = part.Height();
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const uint8_t* from = cairo_image_surface_get_data(source);
  int fromStride = cairo_image_surface_get_stride(source);
  int sourceWidth = cairo_image_surface_get_width(source);
  int sourceHeight = cairo_image_surface_get_height(source);
  uint8_t* to = cairo_image_surface_get_data(copy);
  int toStride = cairo_image_surface_get_stride(copy);
  // The key is compared exactly, so a pixel that differs by one step in one channel stays opaque.
  uint32_t key = ToPixel(transparent);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(to + y * toStride);
    for (int x = 0; x < width; ++x) {
      int sx = part.Left + x;
      int sy = part.Top + y;
      // The part may reach past the source. Such pixels are made clear rather than read from
      // outside the buffer.
      if (sx < 0 || sy < 0 || sx >= sourceWidth || sy >= sourceHeight) {
        row[x] = 0;
        continue;
      }
      // The top byte is masked off because cairo leaves it undefined in RGB24 surfaces, and it
      // would spoil the comparison.
      uint32_t pixel = reinterpret_cast<const uint32_t*>(from + sy * fromStride)[sx] & 0xFFFFFF;
      // Alpha is either 0 or 255 here, so the premultiplied form that ARGB32 requires needs no
      // further arithmetic.
      row[x] = pixel == key ? 0 : (0xFF000000u | pixel);
    }
  }
  cairo_surface_mark_dirty(copy);
  return copy;
}

// Connects canvas drawing to the two pixel copies of a bitmap. Beginning a drawing brings the
// surface up to date, and ending it marks the packed rows as stale. It holds a reference only, so
// the bitmap must outlive it.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

 protected:
  cairo_surface_t* BeginDraw() override { return bitmap_.Surface(); }
  void EndDraw() override { bitmap_.PixelsChanged(); }

 private:
  TBitmap& bitmap_;
};

}  // namespace

// A high byte of 0xFF or 0x80 means that the low byte is an index into SystemColors. 0x80000005
// picks entry 5, which is white. An index past the table gives black, and any other value just
// loses its high byte.
TColor ColorToRGB(TColor color) {
  uint32_t value = static_cast<uint32_t>(color);
  uint32_t high = value & 0xFF000000u;
  if (high == 0xFF000000u || high == 0x80000000u) {
    uint32_t index = value & 0xFF;
    return index < std::size(SystemColors) ? SystemColors[index] : clBlack;
  }
  return static_cast<TColor>(value & 0xFFFFFF);
}

// TFont

TFont::TFont() = default;

// Copies the fields directly instead of calling the setters, so listeners hear of one change and
// never see a half-copied font. A source that isn't a font goes to the base class.
void TFont::Assign(TPersistent* source) {
  auto* font = As<TFont>(source);
  if (!font) return TPersistent::Assign(source);
  name_ = font->name_;
  height_ = font->height_;
  color_ = font->color_;
  style_ = font->style_;
  charset_ = font->charset_;
  pitch_ = font->pitch_;
  PixelsPerInch = font->PixelsPerInch;
  Changed();
}

void TFont::Changed() { OnChange(this); }

void TFont::SetName(const AnsiString& value) {
  // An empty name is ignored, so the font keeps its last usable name. Setting an equal value
  // raises no change, as in the other font setters.
  if (value.empty() || value == name_) return;
  name_ = value;
  Changed();
}

// Points are derived from the height and never stored. At 96 pixels per inch a height of -13 reads
// as size 10, and setting size 10 gives -13 again. The minus sign marks a character height, as in
// Windows, so a positive height reads as a negative size.
int TFont::Size() const { return -MulDiv(height_, 72, PixelsPerInch); }

// The height is fixed when the size is set. A later change of PixelsPerInch alters what Size
// answers, not the height.
void TFont::SetSize(int value) { SetHeight(-MulDiv(value, PixelsPerInch, 72)); }

void TFont::SetHeight(int value) {
  if (value == height_) return;
  height_ = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == charset_) return;
  charset_ = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == pitch_) return;
  pitch_ = value;
  Changed();
}

// TPen and TBrush

void TPen::Assign(TPersistent* source) {
  auto* pen = As<TPen>(source);
  if (!pen) return TPersistent::Assign(source);
  color_ = pen->color_;
  width_ = pen->width_;
  style_ = pen->style_;
  OnChange(this);
}

// The pen and brush setters notify even when the value is the same, unlike those of the font.
void TPen::SetColor(TColor value) {
  color_ = value;
  OnChange(this);
}

void TPen::SetWidth(int value) {
  // Negative widths become 0. A stored 0 is still drawn one pixel wide, because the drawing code
  // raises it to 1.
  width_ = std::max(0, value);
  OnChange(this);
}

void TPen::SetStyle(TPenStyle value) {
  style_ = value;
  OnChange(this);
}

void TBrush::Assign(TPersistent* source) {
  auto* brush = As<TBrush>(source);
  if (!brush) return TPersistent::Assign(source);
  color_ = brush->color_;
  style_ = brush->style_;
  OnChange(this);
}

void TBrush::SetColor(TColor value) {
  color_ = value;
  // Giving a clear brush a colour makes it solid. To end with a clear brush of a certain colour,
  // set the colour first and the style after it.
  if (style_ == bsClear) style_ = bsSolid;
  OnChange(this);
}

void TBrush::SetStyle(TBrushStyle value) {
  style_ = value;
  OnChange(this);
}

// TBitmap

TBitmap::TBitmap() { Allocate(0, 0, pf24bit); }

TBitmap::~TBitmap() {
  // The canvas refers to this bitmap and goes first, while the bitmap's members still exist.
  delete canvas_;
  if (surface_) cairo_surface_destroy(surface_);
}

// Copies another bitmap or the bitmap inside a picture. A null source or an empty picture leaves
// this bitmap at size 0 by 0.
void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    SetSize(0, 0);
    return;
  }
  if (auto* picture = As<TPicture>(source)) {
    if (picture->Graphic()) return Assign(picture->Bitmap());
    SetSize(0, 0);
    return;
  }
  auto* bitmap = As<TBitmap>(source);
  if (!bitmap) return TGraphic::Assign(source);
  // Returning here keeps the current flags. Going on with the same object would mark the surface
  // stale for nothing.
  if (bitmap == this) return;
  // Only the packed rows are copied, so drawing that the source holds just in its surface has to
  // be written back first.
  bitmap->SurfaceToBits();
  width_ = bitmap->width_;
  height_ = bitmap->height_;
  pixelFormat_ = bitmap->pixelFormat_;
  stride_ = bitmap->stride_;
  bits_ = bitmap->bits_;
  palette_ = bitmap->palette_;
  transparentColor_ = bitmap->transparentColor_;
  // The colour and mode are copied as fields because SetTransparentColor would derive the mode
  // from the colour and could lose the source's choice.
  TransparentMode = bitmap->TransparentMode;
  SetTransparent(bitmap->Transparent());
  // The old surface may still exist with other content or another size. Marking it stale makes the
  // next Surface call rebuild it.
  bitsCurrent_ = true;
  surfaceCurrent_ = false;
}

// Replaces the packed rows and drops their content. A caller that wants to keep pixels must bring
// the rows up to date and save them before calling this.
void TBitmap::Allocate(int width, int height, TPixelFormat format) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixelFormat_ = format == pfDevice ? pf24bit : format;
  // Rows are padded to a multiple of four bytes, as in BMP files. Five pixels at 24 bits need 15
  // bytes and get 16.
  stride_ = ((width_ * BitsPerPixel(pixelFormat_) + 31) / 32) * 4;
  // White is all ones in every format, index 1 of the monochrome palette included.
  bits_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0xFF);
  bitsCurrent_ = true;
  surfaceCurrent_ = false;
}

// Keeps the pixels of the top left part that old and new size share. Any added area is white, from
// the fill in Allocate.
void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  // Must come before the size fields change, since it walks the surface using the current width,
  // height and stride.
  SurfaceToBits();
  std::vector<uint8_t> old = std::move(bits_);
  int oldWidth = width_;
  int oldHeight = height_;
  int oldStride = stride_;
  Allocate(width, height, pixelFormat_);
  int rows = std::min(oldHeight, height_);
  int columns = std::min(oldWidth, width_);
  // A bitmap sized one side at a time (a form reads Height before Width) has rows but no bytes.
  if (rows == 0 || columns == 0) return;
  if (pixelFormat_ == pf1bit) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) {
        bool set = (old[static_cast<size_t>(y * oldStride + x / 8)] >> (7 - x % 8)) & 1;
        uint8_t& byte = bits_[static_cast<size_t>(y * stride_ + x / 8)];
        // The new rows start as all ones, so only the zero bits need copying.
        if (!set) byte = static_cast<uint8_t>(byte & ~(0x80 >> (x % 8)));
      }
  } else {
    // Just the shared pixels are copied and not the whole stride, so the padding of the old rows
    // doesn't land in new pixels.
    size_t bytes = static_cast<size_t>(columns * BitsPerPixel(pixelFormat_) / 8);
    for (int y = 0; y < rows; ++y)
      std::memcpy(&bits_[static_cast<size_t>(y * stride_)], &old[static_cast<size_t>(y * oldStride)], bytes);
  }
}

// Reads the packed rows as they are, without checking the range or whether they are current.
// Callers must see to both.
TColor TBitmap::PixelFromBits(int x, int y) const {
  const uint8_t* row = &bits_[static_cast<size_t>(y * stride_)];
  switch (pixelFormat_) {
    case pf1bit:
      // The leftmost pixel is the highest bit of its byte, so x = 0 shifts by 7 and x = 7 by 0.
      return palette_[(row[x / 8] >> (7 - x % 8)) & 1];
    case pf16bit: {
      uint16_t v = static_cast<uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8));
      int r = (v >> 11) & 0x1F;
      int g = (v >> 5) & 0x3F;
      int b = v & 0x1F;
      // The high bits are repeated in the low ones so that the full range is reached: a red of 31
      // becomes 255, where a plain shift would stop at 248.
      return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
    case pf32bit:
      return RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
    default:
      return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
  }
}

// Writes one pixel in the current format, rounding colours the format can't hold. It is const
// because it also refills the cached rows for const readers. System colours must be resolved
// beforehand, as the high byte is simply dropped here.
void TBitmap::PixelToBits(int x, int y, TColor color) const {
  uint8_t* row = &bits_[static_cast<size_t>(y * stride_)];
  TColor rgb = color & 0xFFFFFF;
  switch (pixelFormat_) {
    case pf1bit: {
      auto distance = [rgb](TColor c) {
        int dr = GetRValue(rgb) - GetRValue(c);
        int dg = GetGValue(rgb) - GetGValue(c);
        int db = GetBValue(rgb) - GetBValue(c);
        return dr * dr + dg * dg + db * db;
      };
      // Picks the palette entry nearest in squared distance, and a tie goes to entry 0. When both
      // entries are equal the distance says nothing, so brightness decides, with 128 and above
      // giving a one.
      bool one = palette_[0] == palette_[1] ? Luminance(rgb) >= 128 : distance(palette_[1]) < distance(palette_[0]);
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
      row[x / 8] = static_cast<uint8_t>(one ? (row[x / 8] | mask) : (row[x / 8] & ~mask));
      break;
    }
    case pf16bit: {
      // Low bits are cut off, so the format loses detail: a red of 200 is stored as 25 and reads
      // back as 206.
      uint16_t v =
          static_cast<uint16_t>(((GetRValue(rgb) >> 3) << 11) | ((GetGValue(rgb) >> 2) << 5) | (GetBValue(rgb) >> 3));
      row[x * 2] = static_cast<uint8_t>(v & 0xFF);
      row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case pf32bit:
      row[x * 4] = static_cast<uint8_t>(GetBValue(rgb));
      row[x * 4 + 1] = static_cast<uint8_t>(GetGValue(rgb));
      row[x * 4 + 2] = static_cast<uint8_t>(GetRValue(rgb));
      // The fourth byte is written as 0, so no alpha is kept in a 32-bit bitmap.
      row[x * 4 + 3] = 0;
      break;
    default:
      row[x * 3] = static_cast<uint8_t>(GetBValue(rgb));
      row[x * 3 + 1] = static_cast<uint8_t>(GetGValue(rgb));
      row[x * 3 + 2] = static_cast<uint8_t>(GetRValue(rgb));
      break;
  }
}

// Converts by way of plain colours: all pixels are read in the old format before Allocate discards
// the rows, then written in the new one. Going to fewer bits loses colour for good.
void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == pfDevice) value = pf24bit;
  if (value == pixelFormat_) return;
  SurfaceToBits();
  std::vector<TColor> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) pixels[static_cast<size_t>(y * width_ + x)] = PixelFromBits(x, y);
  Allocate(width_, height_, value);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) PixelToBits(x, y, pixels[static_cast<size_t>(y * width_ + x)]);
}

uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= height_) throw EInvalidGraphic("Scan line index out of range");
  // The order matters. Drawing is first fetched from the surface, and then the surface is marked
  // stale because the caller may write through the pointer. The pointer dies when the rows are
  // reallocated, and it should be fetched again after any drawing on the canvas.
  SurfaceToBits();
  surfaceCurrent_ = false;
  return &bits_[static_cast<size_t>(row * stride_)];
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_) throw EInvalidGraphic("Scan line index out of range");
  // A reader changes nothing, so the surface stays current and no rebuild follows.
  SurfaceToBits();
  return &bits_[static_cast<size_t>(row * stride_)];
}

// Writes the surface back into the packed rows if drawing has made them stale. The surface stays
// current too, so repeated reads cost nothing more.
void TBitmap::SurfaceToBits() const {
  if (bitsCurrent_ || !surface_) return;
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    // Each pixel passes through the bitmap's own format, so drawing on a monochrome bitmap ends as
    // palette entries here.
    for (int x = 0; x < width_; ++x) PixelToBits(x, y, FromPixel(row[x]));
  }
  bitsCurrent_ = true;
}

// Rebuilds the surface from the packed rows, which must be the current copy. Surface calls it only
// when the surface is missing or stale.
void TBitmap::BitsToSurface() const {
  if (surface_ &&
      (cairo_image_surface_get_width(surface_) != width_ || cairo_image_surface_get_height(surface_) != height_)) {
    // A surface can't change its size, so one left from before a resize is replaced. Pointers to
    // it that callers kept are then no longer valid unless they took a reference.
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  if (!surface_) surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) row[x] = ToPixel(PixelFromBits(x, y));
  }
  // Cairo must be told that memory was written behind its back, or it may go on using cached
  // content.
  cairo_surface_mark_dirty(surface_);
  surfaceCurrent_ = true;
}

// The bitmap keeps ownership of the result. Anyone who draws on it must call PixelsChanged
// afterwards, or the packed rows will miss the drawing.
cairo_surface_t* TBitmap::Surface() const {
  if (!surfaceCurrent_ || !surface_) BitsToSurface();
  return surface_;
}

void TBitmap::PixelsChanged() {
  surfaceCurrent_ = true;
  bitsCurrent_ = false;
}

// Takes over the size and pixels of an image surface while keeping this bitmap's pixel format. It
// reads 32-bit pixels, so the surface must be RGB24 or ARGB32.
void TBitmap::LoadFromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  Allocate(width, height, pixelFormat_);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = row[x];
      if (alpha) {
        // Premultiplied pixels are laid over white.
        uint32_t a = pixel >> 24;
        // A premultiplied channel is at most its alpha, so the sum can't pass 255. With alpha 128,
        // a channel of 100 becomes 227, and a fully clear pixel becomes 255.
        auto over = [a](uint32_t c) { return c + (255 - a); };
        pixel = (over((pixel >> 16) & 0xFF) << 16) | (over((pixel >> 8) & 0xFF) << 8) | over(pixel & 0xFF);
      }
      PixelToBits(x, y, FromPixel(pixel));
    }
  }
}

// Made on first use and owned by the bitmap. Later calls answer the same canvas with its font, pen
// and origin kept.
TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = new TBitmapCanvas(*this);
  return canvas_;
}

// In automatic mode the bottom left pixel names the transparent colour, so drawing over that pixel
// changes which parts are see-through. An empty bitmap has no such pixel and answers clNone.
TColor TBitmap::TransparentColor() const {
  if (TransparentMode == tmFixed) return transparentColor_;
  if (width_ == 0 || height_ == 0) return clNone;
  SurfaceToBits();
  return PixelFromBits(0, height_ - 1);
}

// Setting clDefault goes back to the automatic choice, and any other value fixes the colour.
void TBitmap::SetTransparentColor(TColor value) {
  transparentColor_ = value;
  TransparentMode = value == clDefault ? tmAuto : tmFixed;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  // clNone tells PaintSurface to paint every pixel, so an opaque bitmap avoids the masked copy.
  TColor transparent = Transparent() ? TransparentColor() : clNone;
  canvas.PaintSurface(Surface(), Rect(0, 0, width_, height_), rect, transparent);
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) throw EInOutError("Cannot open file \"" + fileName + "\"");
  LoadFromBytes(bytes);
}

void TBitmap::LoadFromBytes(const AnsiString& bytes) { ReadBMP(bytes, *this); }

void TBitmap::SaveToFile(const AnsiString& fileName) const {
  if (!WriteFileBytes(fileName, SaveToBytes())) throw EInOutError("Cannot create file \"" + fileName + "\"");
}

AnsiString TBitmap::SaveToBytes() const {
  // The writer is given a const bitmap, so the packed rows are brought up to date here before it
  // reads them.
  SurfaceToBits();
  return WriteBMP(*this);
}

// Works from the surface and answers false on failure instead of throwing, leaving the message to
// the caller.
bool TBitmap::SaveToPNG(const AnsiString& fileName) const {
  AnsiString bytes;
  return WritePNG(Surface(), bytes) && WriteFileBytes(fileName, bytes);
}

// TPicture

TPicture::TPicture() = default;

TPicture::~TPicture() { delete bitmap_; }

// Copies the pixels into a bitmap of its own, so the two pictures never share one. Assigning a
// picture to itself is harmless because the bitmap copy stops at once, though the change is still
// reported.
void TPicture::Assign(TPersistent* source) {
  if (!source) return Clear();
  if (auto* picture = As<TPicture>(source)) {
    if (!picture->bitmap_) return Clear();
    Bitmap()->Assign(picture->bitmap_);
    return Changed();
  }
  if (auto* bitmap = As<TBitmap>(source)) {
    Bitmap()->Assign(bitmap);
    return Changed();
  }
  TPersistent::Assign(source);
}

// Merely asking for the bitmap creates an empty one. The pointer stays valid until Clear or the
// destructor deletes it.
TBitmap* TPicture::Bitmap() {
  if (!bitmap_) bitmap_ = new TBitmap;
  return bitmap_;
}

int TPicture::Width() const { return bitmap_ ? bitmap_->Width() : 0; }

int TPicture::Height() const { return bitmap_ ? bitmap_->Height() : 0; }

void TPicture::LoadFromFile(const AnsiString& fileName) {
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) throw EInOutError("Cannot open file \"" + fileName + "\"");
  LoadFromBytes(bytes);
}

// Finds the format from the bytes themselves, so a wrong file extension doesn't matter. The image
// is decoded into a local bitmap first, and an exception on the way leaves the present picture
// untouched.
void TPicture::LoadFromBytes(const AnsiString& bytes) {
  TBitmap decoded;
  switch (ImageFileKindOf(bytes)) {
    case ifBMP:
      ReadBMP(bytes, decoded);
      break;
    case ifJPEG:
      ReadJPEG(bytes, decoded);
      break;
    case ifGIF:
      ReadGIF(bytes, decoded);
      break;
    case ifPNG:
      ReadPNG(bytes, decoded);
      break;
    default:
      throw EInvalidGraphic("Unknown picture file format");
  }
  Bitmap()->Assign(&decoded);
  Changed();
}

void TPicture::SaveToFile(const AnsiString& fileName) const {
  if (!bitmap_) throw EInvalidGraphic("The picture is empty");
  // Only the last four characters count, in either case: "a.PNG" is written as PNG, and every
  // other name is written as BMP.
  AnsiString lower = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : AnsiString();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == ".png") {
    if (!bitmap_->SaveToPNG(fileName)) throw EInOutError("Cannot create file \"" + fileName + "\"");
    return;
  }
  bitmap_->SaveToFile(fileName);
}

// An already empty picture raises no change.
void TPicture::Clear() {
  if (!bitmap_) return;
  delete bitmap_;
  bitmap_ = nullptr;
  Changed();
}

void TPicture::Changed() { OnChange(this); }

// TCanvas

// One drawing operation: a cairo context on the target with the canvas's
// origin and clip, made and released around the operation.
class TCanvas::TDrawing {
 public:
  explicit TDrawing(TCanvas& canvas) : canvas_(canvas) {
    // The surface is asked for once per operation, so a bitmap gets the chance to rebuild it from
    // rows written since the last drawing.
    cairo_surface_t* surface = canvas.BeginDraw();
    Context = cairo_create(surface);
    // Shapes get hard edges on whole pixels. Text is smoothed separately, through the font options
    // of its layout.
    cairo_set_antialias(Context, CAIRO_ANTIALIAS_NONE);
    canvas.ApplyState(Context);
  }
  ~TDrawing() {
    // The context is released before EndDraw, so the drawing is finished when the canvas reports
    // the pixels as changed.
    cairo_destroy(Context);
    canvas_.EndDraw();
  }
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;

  cairo_t* Context;

 private:
  TCanvas& canvas_;
};

TCanvas::TCanvas() : font_(new TFont), pen_(new TPen), brush_(new TBrush) {}

// Takes its own reference, so the caller may release the surface while the canvas lives on. The
// destructor gives the reference back.
TCanvas::TCanvas(cairo_surface_t* surface) : TCanvas() { surface_ = cairo_surface_reference(surface); }

TCanvas::~TCanvas() {
  delete font_;
  delete pen_;
  delete brush_;
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_surface_t* TCanvas::BeginDraw() { return surface_; }

void TCanvas::ApplyState(cairo_t* cr) const {
  // The clip is kept in the canvas's logical coordinates, so the origin must be applied before it.
  cairo_translate(cr, state_.OriginX, state_.OriginY);
  if (state_.Clipped) {
    cairo_rectangle(cr, state_.Clip.Left, state_.Clip.Top, state_.Clip.Width(), state_.Clip.Height());
    cairo_clip(cr);
  }
}

// Saves only the origin and the clip. The font, pen, brush and pen position are not brought back
// by Restore.
void TCanvas::Save() { saved_.push_back(state_); }

void TCanvas::Restore() {
  // A Restore without a matching Save does nothing.
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void TCanvas::Offset(int dx, int dy) {
  state_.OriginX += dx;
  state_.OriginY += dy;
  // The clip moves the other way so that it stays on the same pixels: with Left at 10, an offset
  // of 4 makes it 6, and 4 plus 6 is still 10 on the surface.
  if (state_.Clipped) state_.Clip = OffsetRect(state_.Clip, -dx, -dy);
}

// The clip can only shrink until Restore. Two rectangles that don't meet leave an empty clip that
// is still in force, so nothing is drawn.
void TCanvas::IntersectClip(const TRect& rect) {
  state_.Clip = state_.Clipped ? IntersectRect(state_.Clip, rect) : rect;
  state_.Clipped = true;
}

TRect TCanvas::ClipRect() const {
  if (state_.Clipped) return state_.Clip;
  cairo_surface_t* surface = surface_;
  // A canvas without a surface of its own, such as that of a bitmap, has no size to report here
  // and answers a very large area instead.
  if (!surface) return Rect(-state_.OriginX, -state_.OriginY, 1 << 20, 1 << 20);
  return Bounds(-state_.OriginX, -state_.OriginY, cairo_image_surface_get_width(surface),
                cairo_image_surface_get_height(surface));
}

namespace {
// Strokes one segment with the pen, which is at least one pixel wide. A segment that starts and
// ends on the same point draws nothing, as its end is excluded.
void StrokeLine(cairo_t* cr, const TPen& pen, TPoint from, TPoint to) {
  if (pen.Style() == psClear) return;
  SetSource(cr, pen.Color());
  int width = std::max(1, pen.Width());
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  static const double dot[] = {1, 1};
  static const double dash[] = {6, 2};
  if (pen.Style() == psDot) cairo_set_dash(cr, dot, 2, 0);
  if (pen.Style() == psDash) cairo_set_dash(cr, dash, 2, 0);
  // Pixel rows and columns from the start pixel on, end pixel excluded, as the
  // class library draws them, whichever way the line runs.
  double half = width % 2 ? 0.5 : 0;
  if (from.Y == to.Y) {
    // Running backwards, the line is moved by one pixel to keep its start. From 2 to 6 it covers
    // pixels 2 to 5; from 6 to 2 it runs from 7 to 3 and covers 6 down to 3.
    int back = to.X < from.X ? 1 : 0;
    cairo_move_to(cr, from.X + back, from.Y + half);
    cairo_line_to(cr, to.X + back, to.Y + half);
  } else if (from.X == to.X) {
    int back = to.Y < from.Y ? 1 : 0;
    cairo_move_to(cr, from.X + half, from.Y + back);
    cairo_line_to(cr, to.X + half, to.Y + back);
  } else {
    cairo_move_to(cr, from.X + half, from.Y + half);
    cairo_line_to(cr, to.X + half, to.Y + half);
  }
  cairo_stroke(cr);
  // The same context may stroke further lines or shapes, so the dash must not stay behind.
  cairo_set_dash(cr, nullptr, 0, 0);
}
}  // namespace

// Starts at the pen position and leaves it at the end point, which isn't painted itself, so the
// next LineTo begins on that pixel.
void TCanvas::LineTo(int x, int y) {
  TDrawing d(*this);
  StrokeLine(d.Context, *pen_, penPos_, {x, y});
  penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  TDrawing d(*this);
  for (size_t i = 1; i < points.size(); ++i) StrokeLine(d.Context, *pen_, points[i - 1], points[i]);
  // The pen ends at the last point, even for a single point that draws no line.
  penPos_ = points.back();
}

// Fills with the brush and then outlines with the pen, both inside the right and bottom edges. For
// 0, 0, 10, 6 the outline takes columns 0 and 9 and rows 0 and 5, and the fill covers what lies
// between.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  bool outline = pen_->Style() != psClear;
  if (brush_->Style() != bsClear) {
    SetSource(cr, brush_->Color());
    if (outline)
      cairo_rectangle(cr, left + 1, top + 1, right - left - 2, bottom - top - 2);
    else
      cairo_rectangle(cr, left, top, right - left - 1, bottom - top - 1);
    cairo_fill(cr);
  }
  if (!outline) return;
  StrokeLine(cr, *pen_, {left, top}, {right, top});
  StrokeLine(cr, *pen_, {left, bottom - 1}, {right, bottom - 1});
  StrokeLine(cr, *pen_, {left, top}, {left, bottom});
  StrokeLine(cr, *pen_, {right - 1, top}, {right - 1, bottom});
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  // Only the path is built under the scale. Restoring before the stroke keeps the pen equally wide
  // all round instead of stretched with the ellipse.
  cairo_save(cr);
  cairo_translate(cr, (left + right) / 2.0, (top + bottom) / 2.0);
  // One pixel less than the full size, so that a one-pixel outline stays inside the box: a width
  // of 11 gives the centre 5.5 and the radius 5.
  cairo_scale(cr, (right - left - 1) / 2.0, (bottom - top - 1) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  if (brush_->Style() != bsClear) {
    SetSource(cr, brush_->Color());
    // The path is kept for the outline that may follow, and is cleared at the end in case neither
    // pen stroke nor fill used it up.
    cairo_fill_preserve(cr);
  }
  if (pen_->Style() != psClear) {
    SetSource(cr, pen_->Color());
    cairo_set_line_width(cr, std::max(1, pen_->Width()));
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  if (brush_->Style() != bsClear) {
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X, points[i].Y);
    cairo_close_path(cr);
    SetSource(cr, brush_->Color());
    cairo_fill(cr);
  }
  // The remainder brings the last point back to the first and so closes the outline.
  for (size_t i = 0; i < points.size(); ++i) StrokeLine(cr, *pen_, points[i], points[(i + 1) % points.size()]);
}

// Uses the brush alone and covers the rectangle exactly, without the right and bottom edges. The
// pen plays no part.
void TCanvas::FillRect(const TRect& r) {
  if (r.IsEmpty() || brush_->Style() == bsClear) return;
  TDrawing d(*this);
  SetSource(d.Context, brush_->Color());
  cairo_rectangle(d.Context, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(d.Context);
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  // The frame takes the brush colour and not the pen's, and it is drawn even when the brush is
  // clear.
  SetSource(cr, brush_->Color());
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), 1);
  cairo_rectangle(cr, r.Left, r.Bottom - 1, r.Width(), 1);
  cairo_rectangle(cr, r.Left, r.Top, 1, r.Height());
  cairo_rectangle(cr, r.Right - 1, r.Top, 1, r.Height());
  cairo_fill(cr);
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  SetSource(cr, clBlack);
  // Every second pixel is set from the top left corner on, each as a one-pixel square in a single
  // path that is filled once at the end.
  for (int x = r.Left; x < r.Right; x += 2) {
    cairo_rectangle(cr, x, r.Top, 1, 1);
    cairo_rectangle(cr, x, r.Bottom - 1, 1, 1);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    cairo_rectangle(cr, r.Left, y, 1, 1);
    cairo_rectangle(cr, r.Right - 1, y, 1, 1);
  }
  cairo_fill(cr);
}

void TCanvas::Frame3D(const TRect& r, TColor topLeft, TColor bottomRight, int width) {
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  TRect box = r;
  // Each round draws one ring and steps inwards by a pixel. It stops early when the box is used
  // up, so a large width can't turn it inside out.
  for (int i = 0; i < width && !box.IsEmpty(); ++i) {
    SetSource(cr, topLeft);
    // The light edges stop one pixel short, so the top right and bottom left corners belong to the
    // second colour.
    cairo_rectangle(cr, box.Left, box.Top, box.Width() - 1, 1);
    cairo_rectangle(cr, box.Left, box.Top, 1, box.Height() - 1);
    cairo_fill(cr);
    SetSource(cr, bottomRight);
    cairo_rectangle(cr, box.Right - 1, box.Top, 1, box.Height());
    cairo_rectangle(cr, box.Left, box.Bottom - 1, box.Width(), 1);
    cairo_fill(cr);
    box = InflateRect(box, -1, -1);
  }
}

TSize TCanvas::TextExtent(const AnsiString& text) { return MeasureText(font_, text); }

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  // Measured ahead of drawing because the size is needed both for the background and for the new
  // pen position.
  TSize size = TextExtent(text);
  {
    TDrawing d(*this);
    cairo_t* cr = d.Context;
    // A clear brush leaves what lies behind the text visible. Otherwise the text's whole box is
    // painted first.
    if (brush_->Style() != bsClear) {
      SetSource(cr, brush_->Color());
      cairo_rectangle(cr, x, y, size.cx, size.cy);
      cairo_fill(cr);
    }
    PangoLayout* layout = MakeLayout(cr, *font_, text);
    SetSource(cr, font_->Color());
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  // The pen moves to the end of the text on the same top line, so a following text can be joined
  // on there.
  penPos_ = {x + size.cx, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
  Save();
  IntersectClip(rect);
  try {
    TextOut(x, y, text);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// Lays out the text once and then either measures or draws it. With DT_CALCRECT only the right and
// bottom of rect change and no text is drawn. The height of the text is returned in both cases.
int TCanvas::DrawText(const AnsiString& text, TRect& rect, uint32_t flags) {
  int marked = -1;
  AnsiString shown = (flags & DT_NOPREFIX) ? text : StripPrefix(text, marked);
  // Each line break becomes one space, so the length stays the same and the marked position
  // remains right.
  if (flags & DT_SINGLELINE)
    for (char& c : shown)
      if (c == '\r' || c == '\n') c = ' ';
  TDrawing d(*this);
  cairo_t* cr = d.Context;
  // Empty text is laid out as a space so that it still has the height of a line. Its width is set
  // back to 0 below.
  PangoLayout* layout = MakeLayout(cr, *font_, shown.empty() ? AnsiString(" ") : shown, marked);
  if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE) && rect.Width() > 0) {
    pango_layout_set_width(layout, rect.Width() * PANGO_SCALE);
    // Lines break between words, and inside a word only when it is wider than the rectangle.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  TSize size = LayoutSize(layout);
  if (shown.empty()) size.cx = 0;
  if (flags & DT_CALCRECT) {
    rect.Right = rect.Left + size.cx;
    rect.Bottom = rect.Top + size.cy;
    g_object_unref(layout);
    return size.cy;
  }
  int x = rect.Left;
  // In a width of 100, text 40 wide starts 30 from the left. Text that is too wide starts left of
  // the rectangle and is cut on both sides by the clip. DT_RIGHT comes after and wins if both are
  // set.
  if (flags & DT_CENTER) x = rect.Left + (rect.Width() - size.cx) / 2;
  if (flags & DT_RIGHT) x = rect.Right - size.cx;
  int y = rect.Top;
  // Vertical placement is honoured for single lines only. Other text starts at the top.
  if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) y = rect.Top + (rect.Height() - size.cy) / 2;
  if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) y = rect.Bottom - size.cy;
  if (!shown.empty()) {
    cairo_rectangle(cr, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cr);
    SetSource(cr, font_->Color());
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  return size.cy;
}

// Paints part of a surface into dest, stretched to fit, under the canvas's origin and clip.
// sourceRect is in the surface's own pixels. With clNone all pixels are painted, otherwise those
// of the given colour are left out.
void TCanvas::PaintSurface(cairo_surface_t* source, const TRect& sourceRect, const TRect& dest, TColor transparent) {
  if (sourceRect.IsEmpty() || dest.IsEmpty()) return;
  cairo_surface_t* image =
      transparent == clNone ? cairo_surface_reference(source) : MaskedCopy(source, sourceRect, transparent);
  // A masked copy already begins at the wanted part, while the plain source must be shifted to it.
  int offsetX = transparent == clNone ? sourceRect.Left : 0;
  int offsetY = transparent == clNone ? sourceRect.Top : 0;
  {
    TDrawing d(*this);
    cairo_t* cr = d.Context;
    cairo_rectangle(cr, dest.Left, dest.Top, dest.Width(), dest.Height());
    // The clip holds the following paint to dest, since the source surface may go on beyond the
    // wanted part.
    cairo_clip(cr);
    cairo_translate(cr, dest.Left, dest.Top);
    // A source 16 wide in a dest 32 wide gives a factor of 2. The shift of the source comes after
    // the scale and is thus counted in source pixels.
    cairo_scale(cr, static_cast<double>(dest.Width()) / sourceRect.Width(),
                static_cast<double>(dest.Height()) / sourceRect.Height());
    cairo_set_source_surface(cr, image, -offsetX, -offsetY);
    // The nearest pixel is taken without blending, so stretching adds no new colours and no soft
    // edges around transparent parts.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
  }
  cairo_surface_destroy(image);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, rect);
}

// The colour comes from the caller, and the bitmap's own transparency settings are not looked at.
void TCanvas::DrawTransparent(const TRect& dest, const TBitmap* source, const TRect& sourceRect, TColor transparent) {
  if (!source || source->Empty()) return;
  PaintSurface(source->Surface(), sourceRect, dest, transparent);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (!source) return;
  cairo_surface_t* from = source->BeginDraw();
  if (!from) return;
  // A canvas copying onto itself reads from a snapshot.
  cairo_surface_t* snapshot = cairo_surface_create_similar_image(
      from, CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(from), cairo_image_surface_get_height(from));
  cairo_t* cr = cairo_create(snapshot);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The source is given back before this canvas begins its own drawing, which matters when both
  // are the same canvas.
  source->EndDraw();
  // The snapshot has raw surface pixels, so the source canvas's origin is added here. Its clip
  // doesn't limit what is copied.
  TRect shifted = OffsetRect(sourceRect, source->state_.OriginX, source->state_.OriginY);
  PaintSurface(snapshot, shifted, dest, clNone);
  cairo_surface_destroy(snapshot);
}

// Reads a pixel in canvas coordinates and answers clNone outside the surface. The clip isn't
// considered. EndDraw isn't called because nothing is drawn, so a bitmap's packed rows stay
// current.
TColor TCanvas::Pixels(int x, int y) {
  cairo_surface_t* surface = BeginDraw();
  TColor result = clNone;
  if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_flush(surface);
    int px = x + state_.OriginX;
    int py = y + state_.OriginY;
    if (px >= 0 && py >= 0 && px < cairo_image_surface_get_width(surface) &&
        py < cairo_image_surface_get_height(surface)) {
      const uint8_t* data = cairo_image_surface_get_data(surface);
      result = FromPixel(reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(surface))[px]);
    }
  }
  return result;
}

// Goes through a fill and so follows the origin and clip, which writing to memory directly would
// not.
void TCanvas::SetPixel(int x, int y, TColor color) {
  TDrawing d(*this);
  SetSource(d.Context, color);
  cairo_rectangle(d.Context, x, y, 1, 1);
  cairo_fill(d.Context);
}

// Works without a canvas. A null font stands for a default one, and empty text has the width 0 but
// the height of a line, so that empty labels and edits can still be sized.
TSize MeasureText(const TFont* font, const AnsiString& text) {
  TFont fallback;
  PangoLayout* layout = MakeLayout(MeasuringContext(), font ? *font : fallback, text.empty() ? AnsiString(" ") : text);
  TSize size = LayoutSize(layout);
  g_object_unref(layout);
  if (text.empty()) size.cx = 0;
  return size;
}

// Answers the family that fontconfig really picks for a name, in the ANSI code page, or empty text
// when it finds none.
AnsiString ResolveFontFamily(const AnsiString& name) {
  EnsureFontAliases();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(ToUtf8(name).c_str()));
  // Both substitutions must precede the match: the first applies the configured aliases, and the
  // second fills in what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  AnsiString family;
  FcChar8* found = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
    family = ConvertCodePage(reinterpret_cast<const char*>(found), CP_UTF8, CP_ACP);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

void RegisterGraphicsClasses() {
  RegisterEnumType<TFontStyle>("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  RegisterSetType<TFontStyles>("TFontStyles");
  RegisterEnumType<TFontPitch>("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
  RegisterEnumType<TPenStyle>("TPenStyle",
                              {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
  RegisterEnumType<TBrushStyle>("TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                                "bsBDiagonal", "bsCross", "bsDiagCross"});
  RegisterEnumType<TPixelFormat>("TPixelFormat", {"pfDevice", "pf1bit", "pf16bit", "pf24bit", "pf32bit"});
  RegisterEnumType<TTransparentMode>("TTransparentMode", {"tmAuto", "tmFixed"});
  // Size is another view of Height and is marked as not stored, so the same measure isn't kept
  // twice.
  Publish<TFont>()
      .Property("Charset", &TFont::Charset, &TFont::SetCharset)
      .OfType("TFontCharset")
      .Property("Color", &TFont::Color, &TFont::SetColor, clWindowText)
      .OfType("TColor")
      .Property("Height", &TFont::Height, &TFont::SetHeight)
      .Property("Name", &TFont::Name, &TFont::SetName)
      .Property("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault)
      .Property("Size", &TFont::Size, &TFont::SetSize)
      .Stored(false)
      .Property("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{});
  Publish<TPen>()
      .Property("Color", &TPen::Color, &TPen::SetColor, clBlack)
      .OfType("TColor")
      .Property("Style", &TPen::Style, &TPen::SetStyle, psSolid)
      .Property("Width", &TPen::Width, &TPen::SetWidth, 1);
  Publish<TBrush>()
      .Property("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
      .OfType("TColor")
      .Property("Style", &TBrush::Style, &TBrush::SetStyle, bsSolid);
  Publish<TGraphic>();
  Publish<TBitmap>()
      .Property("Height", &TBitmap::Height, &TBitmap::SetHeight)
      .Property("PixelFormat", &TBitmap::PixelFormat, &TBitmap::SetPixelFormat, pf24bit)
      .Property("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor)
      .OfType("TColor")
      .Property("TransparentMode", &TBitmap::TransparentMode, tmAuto)
      .Property("Width", &TBitmap::Width, &TBitmap::SetWidth);
  // A bitmap in a form resource (a button's glyph) is kept as the bytes of its .bmp file.
  RegisterDefinedProperty(
      TBitmap::StaticClass(), "Data",
      TDefinedProperty{[](TObject* instance, const TFormValue& value) {
                         // The kind is checked first, so that a text or number in the resource
                         // raises an error rather than being read as an image.
                         if (value.Kind != TFormValueKind::Binary)
                           throw EPropertyConvertError("The bytes of a bitmap expected");
                         static_cast<TBitmap*>(instance)->LoadFromBytes(value.Bytes);
                       },
                       [](TObject* instance, TObject* ancestor) -> std::optional<TFormValue> {
                         auto* bitmap = static_cast<TBitmap*>(instance);
                         // A bitmap is written only if it differs from its ancestor's, compared as
                         // whole files, or, without an ancestor, if it isn't empty. Answering no
                         // value leaves the property out.
                         if (ancestor ? static_cast<TBitmap*>(ancestor)->SaveToBytes() == bitmap->SaveToBytes()
                                      : bitmap->Empty())
                           return std::nullopt;
                         TFormValue value;
                         value.Kind = TFormValueKind::Binary;
                         value.Bytes = bitmap->SaveToBytes();
                         return value;
                       }});
  Publish<TPicture>();
}
