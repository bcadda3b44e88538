/*
 * Checks the drawing layer by reading pixels back: raw scan lines against canvas pixels, outlines,
 * clipping, transparency, fonts, and loading and saving of images. Bitmaps start out white, so the
 * tests paint a few pixels and take whatever is no longer white as painted. Image input is built
 * in memory, with libjpeg and giflib writing the JPEG and GIF, and these bytes then go through
 * TPicture or TBitmap and are compared as pixels. The last test cuts or alters the same bytes and
 * expects an exception from each load.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/ImageFiles.h"

namespace {

// The literals in this source are UTF-8, while the font names and texts under test are expected in
// code page 936, so Chinese strings pass through here first.
AnsiString Gb(const char* utf8) { return ConvertCodePage(utf8, CP_UTF8, 936); }

// Counts the pixels of part that differ from colour.
int PixelsNot(TCanvas& canvas, const TRect& part, TColor colour) {
  int count = 0;
  // Right and Bottom are left out, as in the drawing calls. A result of 0 means that the part is
  // wholly in the colour; counted against white over a whole bitmap, the result is the number of
  // painted pixels.
  for (int y = part.Top; y < part.Bottom; ++y)
    for (int x = part.Left; x < part.Right; ++x)
      if (canvas.Pixels(x, y) != colour) ++count;
  return count;
}

TEST(GraphicsTest, ScanLinesHoldEachPixelFormatAsTheClassLibraryLaysItOut) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  bitmap.Canvas()->SetPixel(0, 0, RGB(0x10, 0x20, 0x30));
  uint8_t* row = bitmap.ScanLine(0);
  EXPECT_EQ(bitmap.BytesPerScanLine(), 12);                                                     // 9 bytes padded to 4
  EXPECT_EQ((std::vector<int>{row[0], row[1], row[2]}), (std::vector<int>{0x30, 0x20, 0x10}));  // blue, green, red
  EXPECT_EQ(row[3], 0xFF);                                                                      // new pixels are white

  bitmap.SetPixelFormat(pf16bit);
  // Three pixels of 2 bytes make 6, padded to 8. The rows are fetched again after each change of
  // format, since a pointer taken earlier belongs to the old layout.
  EXPECT_EQ(bitmap.BytesPerScanLine(), 8);
  // The low byte comes first in memory. The pixel set above gives 2 << 11, 8 << 5 and 6, together
  // 0x1106.
  uint16_t packed = static_cast<uint16_t>(bitmap.ScanLine(0)[0] | (bitmap.ScanLine(0)[1] << 8));
  EXPECT_EQ(packed, ((0x10 >> 3) << 11) | ((0x20 >> 2) << 5) | (0x30 >> 3));  // 5-6-5, red high

  bitmap.SetPixelFormat(pf1bit);
  EXPECT_EQ(bitmap.BytesPerScanLine(), 4);
  // The mask keeps the three bits that are pixels of this row; the other five are padding, and
  // their value does not matter here.
  EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xE0, 0x60);  // dark, white, white: the highest bit first
  bitmap.ScanLine(1)[0] = 0x40;                   // only the second pixel white
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 1), clBlack);
  EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clWhite);
  // Two rows exist, 0 and 1, so 2 is the first index out of range.
  EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphic);
}

// A form resource sets Height before Width: the bitmap passes through a size with rows but no bytes.
TEST(GraphicsTest, BitmapSizedOneSideAtATimeIsWhite) {
  for (TPixelFormat format : {pf1bit, pf24bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetHeight(3);
    bitmap.SetWidth(5);
    EXPECT_EQ(bitmap.Canvas()->Pixels(4, 2), clWhite) << format;
    // Back to no bytes and up again: the pixels of the first width are gone, and the new ones must
    // come out white as well.
    bitmap.SetWidth(0);
    bitmap.SetWidth(2);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 2), clWhite) << format;
  }
}

TEST(GraphicsTest, CanvasAndScanLinesSeeEachOthersPixels) {
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Brush()->SetColor(clBlue);
  canvas.FillRect(Rect(2, 2, 5, 5));
  // A 24-bit pixel starts at byte x * 3 with blue first, so + 2 is its red byte. The fill covers 2
  // to 4 in both directions, which makes (4, 4) its last pixel.
  EXPECT_EQ(bitmap.ScanLine(4)[4 * 3], 0xFF);      // blue byte of (4, 4)
  EXPECT_EQ(bitmap.ScanLine(5)[4 * 3 + 2], 0xFF);  // (4, 5) lies outside: still white
  EXPECT_EQ(bitmap.ScanLine(4)[4 * 3 + 2], 0x00);
  bitmap.ScanLine(0)[0] = 0;  // make (0, 0) green: blue 0, green FF, red FF -> yellow
  EXPECT_EQ(canvas.Pixels(0, 0), clYellow);

  // A one-pixel outline on the edge pixels, the right and bottom edges excluded.
  canvas.Pen()->SetColor(clRed);
  canvas.Brush()->SetStyle(bsClear);
  canvas.Rectangle(5, 5, 9, 9);
  EXPECT_EQ(canvas.Pixels(5, 5), clRed);
  EXPECT_EQ(canvas.Pixels(8, 8), clRed);
  EXPECT_EQ(canvas.Pixels(9, 9), clWhite);
  EXPECT_EQ(canvas.Pixels(6, 6), clWhite);
  canvas.Save();
  // From here on coordinates count from (5, 5). The clip given after the move therefore covers 5
  // to 6 of the bitmap, while the fill alone would reach 8.
  canvas.Offset(5, 5);
  canvas.IntersectClip(Rect(0, 0, 2, 2));
  // The brush still has the clear style set for the outline, yet after a new colour the fill must
  // paint.
  canvas.Brush()->SetColor(clLime);
  canvas.FillRect(Rect(0, 0, 4, 4));
  // Restore comes before the pixels are read, so the checks use the bitmap's own coordinates
  // again.
  canvas.Restore();
  EXPECT_EQ(canvas.Pixels(6, 6), clLime);
  EXPECT_EQ(canvas.Pixels(7, 7), clWhite);  // clipped away
}

// The bars of the barcodes: a polygon's outline covers every pixel of its
// closed outline, its corners included, whichever way the edges run.
TEST(GraphicsTest, PolygonOutlineCoversEveryCornerInEitherDirection) {
  struct TCase {
    std::vector<TPoint> Points;
    // One more than the largest coordinate on the right and bottom, because a TRect leaves those
    // edges out: x from 2 to 4 is written as 2, 5.
    TRect Covered;
  };
  const TCase cases[] = {
      {{{2, 0}, {2, 5}, {4, 5}, {4, 0}}, Rect(2, 0, 5, 6)},  // down, right, up, left
      {{{4, 0}, {4, 5}, {2, 5}, {2, 0}}, Rect(2, 0, 5, 6)},  // down, left, up, right
      {{{3, 0}, {3, 5}, {3, 5}, {3, 0}}, Rect(3, 0, 4, 6)},  // a bar one pixel wide
      {{{5, 4}, {1, 4}}, Rect(1, 4, 6, 5)},                  // a flat polygon, there and back
  };
  for (const TCase& c : cases) {
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Pen()->SetColor(clBlack);
    canvas.Brush()->SetColor(clBlack);
    canvas.Polygon(c.Points);
    // The two counts work together. The first finds gaps inside the expected area; the second
    // finds paint outside it, since the painted total must equal the area, 3 * 6 = 18 for the
    // first case.
    EXPECT_EQ(PixelsNot(canvas, c.Covered, clBlack), 0) << c.Points[0].X << "," << c.Points[1].X;
    EXPECT_EQ(PixelsNot(canvas, Rect(0, 0, 8, 8), clWhite), c.Covered.Width() * c.Covered.Height());
  }

  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Brush()->SetStyle(bsClear);
  canvas.Polygon({{6, 5}, {6, 1}, {1, 1}, {1, 5}});  // up, left, down, right: only the outline
  // The outline spans 6 by 5 pixels: two rows of 6 and two columns of 3 between them make 18, with
  // no corner counted twice.
  EXPECT_EQ(PixelsNot(canvas, Rect(0, 0, 8, 8), clWhite), 18);
  EXPECT_EQ(PixelsNot(canvas, Rect(2, 2, 6, 5), clWhite), 0);
  // The corner where the outline both starts and closes, which a line without its end pixel could
  // miss.
  EXPECT_EQ(canvas.Pixels(6, 5), clBlack);
  canvas.MoveTo(5, 7);
  canvas.LineTo(1, 7);  // a line still leaves out its end pixel, running left as well
  // From 5 down to 2 the line is black; x = 1, where it ends, stays white.
  EXPECT_EQ(PixelsNot(canvas, Rect(2, 7, 6, 8), clBlack), 0);
  EXPECT_EQ(canvas.Pixels(1, 7), clWhite);
}

TEST(GraphicsTest, TransparentColourIsTheBottomLeftPixelUnlessFixed) {
  TBitmap glyph;
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 4, 4));
  glyph.Canvas()->SetPixel(1, 1, clNavy);
  EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
  // Setting a colour also switches the mode to fixed, so the bottom left pixel, still magenta, no
  // longer decides.
  glyph.SetTransparentColor(clNavy);
  EXPECT_EQ(glyph.TransparentMode, tmFixed);
  EXPECT_EQ(glyph.TransparentColor(), clNavy);

  TBitmap target;
  target.SetSize(4, 4);
  // clDefault gives up the fixed colour and the bottom left pixel counts again. Had navy stayed
  // transparent, the ground would be drawn and the pixel at (1, 1) left out.
  glyph.SetTransparentColor(clDefault);
  glyph.SetTransparent(true);
  target.Canvas()->Draw(0, 0, &glyph);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite);  // the magenta ground was left out
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clNavy);
}

TEST(GraphicsTest, ChineseFontNamesFindTheInstalledCjkFont) {
  AnsiString family = ResolveFontFamily(Gb("宋体"));
  EXPECT_EQ(family, ResolveFontFamily(Gb("新细明体")));
  EXPECT_EQ(family, ResolveFontFamily("MingLiU"));
  EXPECT_EQ(family, ResolveFontFamily("SimSun"));
  EXPECT_EQ(family, ResolveFontFamily(Gb("黑体")));
  // Without a name that resolves differently, the checks above would also pass if every name gave
  // the same family.
  EXPECT_NE(family, ResolveFontFamily("DejaVu Sans"));

  TBitmap bitmap;
  bitmap.SetSize(60, 20);
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Font()->SetName(Gb("宋体"));
  canvas.Font()->SetSize(9);
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextOut(2, 2, Gb("工单"));
  TSize size = canvas.TextExtent(Gb("工单"));
  EXPECT_GT(size.cx, 16);  // two full-width characters
  // More than 20 coloured pixels inside the measured box show that glyphs were really drawn, and
  // the next check that nothing runs more than two pixels past the measured width.
  EXPECT_GT(PixelsNot(canvas, Rect(2, 2, 2 + size.cx, 2 + size.cy), clWhite), 20);
  EXPECT_EQ(PixelsNot(canvas, Rect(2 + size.cx + 2, 0, 60, 20), clWhite), 0);
}

TEST(GraphicsTest, FontSizeAndHeightFollowThePixelsPerInch) {
  TFont font;
  int changes = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter{&changes};
  font.OnChange = TNotifyEvent::Bind<&TCounter::Changed>(&counter);
  font.SetSize(9);
  // At 96 pixels per inch 9 points are 9 * 96 / 72 = 12 pixels; the minus sign marks a character
  // height rather than a line height.
  EXPECT_EQ(font.Height(), -12);
  EXPECT_EQ(font.Size(), 9);
  font.SetHeight(-11);
  // The way back rounds: 11 * 72 / 96 = 8.25 gives 8.
  EXPECT_EQ(font.Size(), 8);
  font.SetCharset(GB2312_CHARSET);
  font.SetStyle({fsBold});
  // One change for each of the four setters called, size, height, charset and style; reading a
  // value adds none.
  EXPECT_EQ(changes, 4);
}

// A 16 x 16 JPEG, red on the left and blue on the right, big enough for
// its colours to survive the compression; a 2 x 1 GIF whose second pixel
// is the transparent index.
AnsiString MakeJpeg() {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error manager has to be in place before the compressor is created, because creating it can
  // already report an error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory itself and enlarges it as needed.
  // The caller owns the result and releases it with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 16;
  info.image_height = 16;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[16 * 3] = {};
  // Red is byte 0 of a pixel and blue byte 2, so x = 7 sets byte 21 and x = 8 sets byte 26. The
  // other channels stay 0.
  for (int x = 0; x < 16; ++x) row[x * 3 + (x < 8 ? 0 : 2)] = 250;
  for (int y = 0; y < 16; ++y) {
    JSAMPROW rows[] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing writes out the rest of the data and sets buffer and size, so neither may be read
  // earlier.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The size is passed along because the data can contain zero bytes, which would end a plain C
  // string.
  AnsiString bytes(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return bytes;
}

int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  // giflib hands back the pointer given to EGifOpen as UserData. It takes a count other than the
  // requested length as a failed write.
  static_cast<AnsiString*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

AnsiString MakeGif() {
  AnsiString bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteGifBytes, &error);
  GifColorType colours[] = {{0, 128, 0}, {255, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  EGifPutScreenDesc(gif, 2, 1, 1, 0, map);
  // The last value is the transparent index, 1, the magenta entry of the map.
  GraphicsControlBlock control{0, false, 0, 1};
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&control, extension);
  // A graphics control extension applies to the image that follows it, so it has to be written
  // before the image descriptor.
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  EGifPutImageDesc(gif, 0, 0, 2, 1, false, nullptr);
  GifPixelType pixels[] = {0, 1};
  EGifPutLine(gif, pixels, 2);
  // Closing writes the end of the file through the callback, so the string must still exist here.
  // It frees gif but not map, of which the screen descriptor took a copy.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

TEST(GraphicsTest, PicturesLoadEveryFormatByContent) {
  TBitmap source;
  source.SetSize(2, 1);
  source.Canvas()->SetPixel(0, 0, clRed);
  source.Canvas()->SetPixel(1, 0, clBlue);
  AnsiString png = ConvertCodePage(GetTempFolder(), CP_UTF8, CP_ACP) + "picture.png";
  ASSERT_TRUE(source.SaveToPNG(png));

  struct TCase {
    const char* Kind;
    AnsiString Bytes;
    TColor First;
    TColor Second;
  };
  AnsiString pngBytes;
  ASSERT_TRUE(ReadFileBytes(png, pngBytes));
  std::vector<TCase> cases = {{"bmp", source.SaveToBytes(), clRed, clBlue},
                              {"png", pngBytes, clRed, clBlue},
                              {"gif", MakeGif(), clGreen, clFuchsia}};
  for (const TCase& c : cases) {
    TPicture picture;
    // Only bytes are passed, with no file name or extension, so the format has to be recognised
    // from the data itself.
    picture.LoadFromBytes(c.Bytes);
    ASSERT_EQ(picture.Width(), 2) << c.Kind;
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(0, 0), c.First) << c.Kind;
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(1, 0), c.Second) << c.Kind;
  }
  // JPEG is lossy: the dominant channel is what counts.
  TPicture jpeg;
  jpeg.LoadFromBytes(MakeJpeg());
  ASSERT_EQ(jpeg.Width(), 16);
  // Both samples lie well inside their halves, away from the border at x = 8 where compression
  // mixes the colours.
  EXPECT_GT(GetRValue(jpeg.Bitmap()->Canvas()->Pixels(2, 8)), 200);
  EXPECT_GT(GetBValue(jpeg.Bitmap()->Canvas()->Pixels(13, 8)), 200);
  TPicture gif;
  gif.LoadFromBytes(MakeGif());
  // The transparent index of the file must arrive as a transparent graphic whose transparent
  // colour is that entry of the colour map.
  EXPECT_TRUE(gif.Graphic()->Transparent());
  EXPECT_EQ(gif.Bitmap()->TransparentColor(), clFuchsia);
}

TEST(GraphicsTest, BitmapFilesKeepTheirPixelFormat) {
  for (TPixelFormat format : {pf1bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(5, 3);
    bitmap.Canvas()->SetPixel(4, 2, clBlack);
    // The copy starts in its default format, so a matching format afterwards can only come from
    // the saved bytes.
    TBitmap copy;
    copy.LoadFromBytes(bitmap.SaveToBytes());
    EXPECT_EQ(copy.PixelFormat(), format);
    // Black and white exist in all four formats. The white neighbour shows that the dark pixel
    // neither moved nor spread, which matters most where eight pixels share a byte.
    EXPECT_EQ(copy.Canvas()->Pixels(4, 2), clBlack) << format;
    EXPECT_EQ(copy.Canvas()->Pixels(3, 2), clWhite) << format;
  }
}

TEST(GraphicsTest, DamagedFilesRaiseAndReadNothingBeyondThem) {
  TBitmap bitmap;
  bitmap.SetSize(40, 40);
  AnsiString whole = bitmap.SaveToBytes();
  // The pixels alone take 40 rows of 120 bytes, 4800 in all, so 60 bytes cannot hold them; the
  // next entry lacks just one byte.
  std::vector<AnsiString> damaged = {"",
                                     "BM",
                                     whole.substr(0, 60),
                                     whole.substr(0, whole.size() - 1),
                                     MakeJpeg().substr(0, 20),
                                     MakeGif().substr(0, 15),
                                     "GIF89a",
                                     "not a picture"};
  AnsiString huge = whole;
  // The width is stored from byte 18 with its low byte first. FF 7F makes 32767, about 98 KB for
  // each row, far more than the data behind it.
  huge[18] = '\xFF';  // width 255 + ...: the data cannot hold it
  huge[19] = '\x7F';
  damaged.push_back(huge);
  for (const AnsiString& bytes : damaged) {
    TPicture picture;
    EXPECT_THROW(picture.LoadFromBytes(bytes), EInvalidGraphic) << bytes.size();
  }
  TPicture missing;
  // A file that cannot be opened is an input error, kept apart from the invalid graphic raised for
  // bad contents.
  EXPECT_THROW(missing.LoadFromFile("/nonexistent/picture.bmp"), EInOutError);
}

}  // namespace
