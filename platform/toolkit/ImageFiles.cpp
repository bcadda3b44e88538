/*
 * Decodes BMP, JPEG, GIF and PNG bytes into a bitmap, and encodes bitmaps as BMP and cairo
 * surfaces as PNG. BMP is parsed by hand, while libjpeg, giflib and cairo decode the others from
 * memory. Each reader finishes its checks before it calls Prepare, so a file refused through
 * Invalid leaves the target bitmap as it was. After Prepare the pixels go in row by row through
 * ScanLine, except for PNG, which is loaded from a cairo surface.
 */
#include "platform/toolkit/ImageFiles.h"

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/toolkit/Graphics.h"

namespace {

// Both limits are needed: 32767 by 32767 passes the side limit but has over a thousand million
// pixels. The area limit is 268435456, so 16384 by 16384 is just allowed, which at 3 bytes a pixel
// already takes about 805 million bytes.
constexpr int MaxSide = 32767;
constexpr long long MaxPixels = 1LL << 28;

// Never returns, so the readers can go on after a failed check without a return of their own.
[[noreturn]] void Invalid(const char* what) { throw EInvalidGraphic(AnsiString("Invalid image file: ") + what); }

// Reads little-endian. Each byte passes through unsigned char first, since a signed char of 0x80
// would widen to 0xFFFFFF80 and spoil the higher bytes. There is no bounds check here: the caller
// must have made sure that at + 3 lies within the string.
uint32_t U32(const AnsiString& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
uint16_t U16(const AnsiString& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

void Put32(AnsiString& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(AnsiString& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// Takes long long so that the product cannot overflow: both sides are known to be at most 32767 by
// the time they are multiplied.
void CheckSize(long long width, long long height) {
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels)
    Invalid("bad size");
}

// A fresh bitmap of the format and size, every pixel white.
void Prepare(TBitmap& bitmap, TPixelFormat format, int width, int height) {
  // The size drops to zero first, so the format changes while the bitmap has no pixels.
  // Transparency left from an earlier image is reset too, which is why ReadGIF sets it only after
  // this call.
  bitmap.SetSize(0, 0);
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(width, height);
  bitmap.SetTransparent(false);
  bitmap.TransparentMode = tmAuto;
}

// Pixels of a 24-bit row lie in the order blue, green, red. Pixel 2 takes bytes 6 to 8, so the row
// must belong to a pf24bit bitmap.
void PutRGB(uint8_t* row, int x, uint8_t r, uint8_t g, uint8_t b) {
  row[x * 3] = b;
  row[x * 3 + 1] = g;
  row[x * 3 + 2] = r;
}

}  // namespace

TImageFileKind ImageFileKindOf(const AnsiString& bytes) {
  // The length is compared before the bytes, so an empty or very short string gives ifUnknown. A
  // match covers only the signature; the reader may still refuse the rest.
  auto starts = [&bytes](const char* magic, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
  };
  if (starts("BM", 2)) return ifBMP;
  if (starts("\xFF\xD8\xFF", 3)) return ifJPEG;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ifGIF;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return ifPNG;
  return ifUnknown;
}

void ReadBMP(const AnsiString& b, TBitmap& bitmap) {
  // 26 bytes are the 14-byte file header and the smallest info header of 12, so the fields read
  // before the next length check are all present.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') Invalid("not a bitmap");
  size_t dataOffset = U32(b, 10);
  size_t headerSize = U32(b, 14);
  long long width;
  long long height;
  int bitCount;
  uint32_t compression = 0;
  size_t paletteEntrySize = 4;
  size_t colorsUsed = 0;
  uint32_t greenMask = 0;
  // The old 12-byte header has 16-bit sizes and palette entries of three bytes instead of four.
  if (headerSize == 12) {
    width = U16(b, 18);
    height = static_cast<int16_t>(U16(b, 20));
    bitCount = U16(b, 24);
    paletteEntrySize = 3;
  } else {
    if (headerSize < 40 || b.size() < 14 + headerSize) Invalid("short header");
    width = static_cast<int32_t>(U32(b, 18));
    height = static_cast<int32_t>(U32(b, 22));
    bitCount = U16(b, 28);
    compression = U32(b, 30);
    colorsUsed = U32(b, 46);
  }
  size_t paletteOffset = 14 + headerSize;
  // Compression 3 means that colour masks are given. The green one is at 14 + 40 + 4 = 58 whether
  // the masks follow a 40-byte header or belong to a longer one. Only in the first case do they
  // push the palette back by 12 bytes.
  if (compression == 3) {
    if (b.size() < 66) Invalid("short header");
    greenMask = U32(b, 58);
    if (headerSize == 40) paletteOffset += 12;
  } else if (compression != 0) {
    Invalid("compressed bitmaps are not read");
  }
  // A negative height marks a file whose rows run from the top down. The sign must be gone before
  // CheckSize, which refuses anything below 1.
  bool topDown = height < 0;
  if (topDown) height = -height;
  CheckSize(width, height);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    Invalid("bad bit count");
  // File rows are padded to whole groups of four bytes: 10 pixels of 24 bits are 240 bits, (240 +
  // 31) / 32 = 8, so the row takes 32 bytes rather than 30.
  size_t stride = static_cast<size_t>(((width * bitCount + 31) / 32) * 4);
  // The offset is compared first, since the subtraction after it would wrap round for an offset
  // beyond the end.
  if (dataOffset > b.size() || stride * static_cast<size_t>(height) > b.size() - dataOffset) Invalid("short data");

  std::vector<TColor> palette;
  if (bitCount <= 8) {
    // Zero colours used stands for the full palette, and a larger count than the bits can address
    // is cut down to it.
    size_t count = colorsUsed ? colorsUsed : (size_t{1} << bitCount);
    count = std::min<size_t>(count, size_t{1} << bitCount);
    if (paletteOffset + count * paletteEntrySize > b.size()) Invalid("short palette");
    for (size_t i = 0; i < count; ++i) {
      size_t at = paletteOffset + i * paletteEntrySize;
      palette.push_back(RGB(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]),
                            static_cast<unsigned char>(b[at])));
    }
    // Filled up with black so that every index a pixel can hold is valid. A 4-bit file with 10
    // colours gets black for 10 to 15, and a 1-bit file has both entries read below.
    palette.resize(size_t{1} << bitCount, clBlack);
  }
  int w = static_cast<int>(width);
  int h = static_cast<int>(height);
  TPixelFormat format = bitCount == 1 ? pf1bit : bitCount == 16 ? pf16bit : bitCount == 32 ? pf32bit : pf24bit;
  Prepare(bitmap, format, w, h);
  if (format == pf1bit) {
    bitmap.SetPaletteColor(0, palette[0]);
    bitmap.SetPaletteColor(1, palette[1]);
  }
  for (int y = 0; y < h; ++y) {
    // Rows usually run from the bottom up: with three rows, bitmap row 0 comes from file row 2.
    size_t fileRow = static_cast<size_t>(topDown ? y : h - 1 - y);
    const auto* from = reinterpret_cast<const uint8_t*>(b.data() + dataOffset + fileRow * stride);
    uint8_t* to = bitmap.ScanLine(y);
    switch (bitCount) {
      case 1:
      case 24:
      case 32:
        // These layouts match the bitmap's own, so whole rows are copied. The smaller of the two
        // row lengths keeps the copy inside both buffers.
        std::memcpy(to, from, std::min<size_t>(stride, static_cast<size_t>(bitmap.BytesPerScanLine())));
        break;
      case 4:
      case 8:
        for (int x = 0; x < w; ++x) {
          // In a 4-bit row the high half of a byte is the left pixel: 0x3A gives index 3, then 10.
          int index = bitCount == 8 ? from[x] : (x % 2 ? from[x / 2] & 0x0F : from[x / 2] >> 4);
          TColor c = palette[static_cast<size_t>(index)];
          PutRGB(to, x, static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                 static_cast<uint8_t>(GetBValue(c)));
        }
        break;
      default:
        for (int x = 0; x < w; ++x) {
          uint16_t v = static_cast<uint16_t>(from[x * 2] | (from[x * 2 + 1] << 8));
          // 5-5-5 files are widened to 5-6-5.
          if (greenMask != 0x07E0) {
            int g = (v >> 5) & 0x1F;
            // Green grows from 5 to 6 bits by repeating its top bit at the bottom, so full green
            // 31 becomes 63 and not 62. White 0x7FFF thus becomes 0xFFFF.
            v = static_cast<uint16_t>((((v >> 10) & 0x1F) << 11) | (((g << 1) | (g >> 4)) << 5) | (v & 0x1F));
          }
          to[x * 2] = static_cast<uint8_t>(v & 0xFF);
          to[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
        }
        break;
    }
  }
}

AnsiString WriteBMP(const TBitmap& bitmap) {
  int bitCount = bitmap.PixelFormat() == pf1bit    ? 1
                 : bitmap.PixelFormat() == pf16bit ? 16
                 : bitmap.PixelFormat() == pf32bit ? 32
                                                   : 24;
  // Bytes between the header and the pixels: two palette entries of four bytes, or three masks of
  // four. The pixels therefore start at 62, 66 or, with neither, 54.
  uint32_t extra = bitCount == 1 ? 8 : bitCount == 16 ? 12 : 0;
  // Rows are written exactly as the bitmap keeps them, so the file is right only as long as
  // BytesPerScanLine is padded to four bytes as a file row is.
  uint32_t stride = static_cast<uint32_t>(bitmap.BytesPerScanLine());
  uint32_t dataOffset = 14 + 40 + extra;
  uint32_t dataSize = stride * static_cast<uint32_t>(bitmap.Height());
  AnsiString b = "BM";
  Put32(b, dataOffset + dataSize);
  Put32(b, 0);
  Put32(b, dataOffset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(bitmap.Width()));
  Put32(b, static_cast<uint32_t>(bitmap.Height()));
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(bitCount));
  // 16-bit pixels are stored as 5-6-5, which has to be declared through masks. ReadBMP finds the
  // green mask 0x07E0 again and takes the pixels unchanged.
  Put32(b, bitCount == 16 ? 3 : 0);
  Put32(b, dataSize);
  Put32(b, 3780);  // 96 pixels per inch
  Put32(b, 3780);
  Put32(b, bitCount == 1 ? 2 : 0);
  Put32(b, 0);
  if (bitCount == 1) {
    for (int i = 0; i < 2; ++i) {
      TColor c = bitmap.PaletteColor(i);
      b += static_cast<char>(GetBValue(c));
      b += static_cast<char>(GetGValue(c));
      b += static_cast<char>(GetRValue(c));
      b += '\0';
    }
  } else if (bitCount == 16) {
    Put32(b, 0xF800);
    Put32(b, 0x07E0);
    Put32(b, 0x001F);
  }
  // The height was written as a positive number, so the bottom row has to come first.
  for (int y = bitmap.Height() - 1; y >= 0; --y) b.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), stride);
  return b;
}

namespace {
// Manager must stay the first member: libjpeg hands back only a pointer to it, and JpegFail casts
// that pointer to the whole struct to reach Jump.
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// DecodeJpeg.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); }

// Kept apart from any object with a destructor, which longjmp would skip.
bool DecodeJpeg(const AnsiString& bytes, std::vector<uint8_t>& pixels, int& width, int& height) {
  jpeg_decompress_struct info;
  TJpegError error;
  // Set before the decompressor is created, because creating it can already report an error.
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegFail;
  error.Manager.output_message = [](j_common_ptr) {};
  // Zero on the first pass; a later error in libjpeg comes back here with 1, and the decoder is
  // released before the failure is reported.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Must come after the header is read, which sets the default, and before decompression starts.
  // With it a grey file also yields three bytes a pixel, as the buffer size and ReadJPEG expect.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // The same limits as CheckSize, but answered with false, since an exception from there would
  // leave the decoder undestroyed.
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide ||
      static_cast<long long>(width) * height > MaxPixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // jpeg_read_scanlines advances output_scanline itself, so this is the loop's counter as well as
  // the row to fill.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels[static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
}  // namespace

void ReadJPEG(const AnsiString& bytes, TBitmap& bitmap) {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (!DecodeJpeg(bytes, pixels, width, height)) Invalid("bad JPEG data");
  Prepare(bitmap, pf24bit, width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* to = bitmap.ScanLine(y);
    const uint8_t* from = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
    for (int x = 0; x < width; ++x) PutRGB(to, x, from[x * 3], from[x * 3 + 1], from[x * 3 + 2]);
  }
}

namespace {
struct TGifSource {
  const AnsiString* Bytes;
  size_t Position;
};

// Hands out what is left when less than the wanted length remains; giflib takes the short count as
// a read error. Position never passes the end, so the subtraction cannot wrap.
int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length) {
  auto* source = static_cast<TGifSource*>(gif->UserData);
  size_t count = std::min(static_cast<size_t>(std::max(0, length)), source->Bytes->size() - source->Position);
  std::memcpy(buffer, source->Bytes->data() + source->Position, count);
  source->Position += count;
  return static_cast<int>(count);
}
}  // namespace

void ReadGIF(const AnsiString& bytes, TBitmap& bitmap) {
  TGifSource source{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGifBytes, &error);
  if (!gif) Invalid("bad GIF data");
  // Closes the GIF on every way out, including the exceptions that Invalid and CheckSize throw
  // below.
  struct TCloser {
    GifFileType* Gif;
    ~TCloser() {
      int ignored = 0;
      DGifCloseFile(Gif, &ignored);
    }
  } closer{gif};
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) Invalid("bad GIF data");
  const SavedImage& image = gif->SavedImages[0];
  // The image's own colour table goes before the one shared by the whole file.
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (!map) Invalid("GIF without colours");
  GraphicsControlBlock control;
  // Set beforehand because the call below leaves the block untouched when the image has no control
  // extension.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  int width = gif->SWidth > 0 ? gif->SWidth : image.ImageDesc.Width;
  int height = gif->SHeight > 0 ? gif->SHeight : image.ImageDesc.Height;
  CheckSize(width, height);
  // A pixel may name an index beyond the colour table; it is shown black instead of being read
  // from outside it.
  auto colorOf = [map](int index) {
    if (index < 0 || index >= map->ColorCount) return clBlack;
    const GifColorType& c = map->Colors[index];
    return RGB(c.Red, c.Green, c.Blue);
  };
  bool transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
  TColor background = transparent ? colorOf(control.TransparentColor) : colorOf(gif->SBackGroundColor);
  Prepare(bitmap, pf24bit, width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x)
      PutRGB(row, x, static_cast<uint8_t>(GetRValue(background)), static_cast<uint8_t>(GetGValue(background)),
             static_cast<uint8_t>(GetBValue(background)));
  }
  const GifImageDesc& desc = image.ImageDesc;
  for (int y = 0; y < desc.Height; ++y) {
    // The image may cover only part of the screen or stick out of it, so each pixel is shifted and
    // clipped. On a screen 10 wide, an image at Left 8 with Width 5 draws columns 8 and 9 only.
    int py = desc.Top + y;
    if (py < 0 || py >= height) continue;
    uint8_t* row = bitmap.ScanLine(py);
    for (int x = 0; x < desc.Width; ++x) {
      int px = desc.Left + x;
      if (px < 0 || px >= width) continue;
      int index = image.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(desc.Width) + static_cast<size_t>(x)];
      // The pixel keeps the background, which in this case is the transparent index's own colour,
      // so it turns transparent together with the area round the image.
      if (transparent && index == control.TransparentColor) continue;
      TColor c = colorOf(index);
      PutRGB(row, px, static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
             static_cast<uint8_t>(GetBValue(c)));
    }
  }
  if (transparent) {
    bitmap.SetTransparentColor(background);
    bitmap.SetTransparent(true);
  }
}

namespace {
struct TPngSource {
  const AnsiString* Bytes;
  size_t Position;
};

// All or nothing: a request for more than is left is an error, and Position then stays where it
// was.
cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<TPngSource*>(closure);
  if (source->Bytes->size() - source->Position < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, source->Bytes->data() + source->Position, length);
  source->Position += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePngBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<AnsiString*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

void ReadPNG(const AnsiString& bytes, TBitmap& bitmap) {
  TPngSource source{&bytes, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngBytes, &source);
  // On failure cairo returns a surface in an error state, not null, so the status has to be asked
  // and the surface still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    Invalid("bad PNG data");
  }
  cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    // Grey and palette images come in other formats; they are redrawn as colour.
    cairo_surface_t* colour = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                         cairo_image_surface_get_height(surface));
    cairo_t* cr = cairo_create(colour);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    surface = colour;
  }
  Prepare(bitmap, pf24bit, 0, 0);
  bitmap.LoadFromSurface(surface);
  cairo_surface_destroy(surface);
}

// The output is cleared first, so a null surface gives false and an empty string. After a failure
// halfway the string may hold the part already written.
bool WritePNG(cairo_surface_t* surface, AnsiString& bytes) {
  bytes.clear();
  return surface && cairo_surface_write_to_png_stream(surface, WritePngBytes, &bytes) == CAIRO_STATUS_SUCCESS;
}
