/*
 * Loads the picture converter by its library name, calls its entry as the layouts do and checks
 * the written files with independent readers. Each test passes a bitmap, a type number (1 for
 * JPEG, 2 for GIF) and a name without extension, which comes back with the extension added.
 * IdentifyPicture then confirms format and size, and ReadGif opens a GIF with giflib to look at
 * its palette and pixels. The last test covers the refusals, which return an error code and leave
 * no file.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/libs/qxbmptofile/QXBmpToFile.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "tests/platform/libs/OutsideTool.h"

namespace {

// The picture converter, loaded by its Windows name as the layouts load it.
class BitmapToFileLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary("QXBmpToFile.dll");
    ASSERT_NE(module_, nullptr);
    convert_ = reinterpret_cast<TBMPToFileProc>(GetProcAddress(module_, "BMPToFile"));
    ASSERT_NE(convert_, nullptr);
    // The test's own name makes the folder, so the check for leftover files in one test does not
    // see what another wrote.
    folder_ = GetTempFolder() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    ASSERT_TRUE(ForceDirectories(folder_));
  }
  void TearDown() override { EXPECT_TRUE(FreeLibrary(module_)); }

  // Calls the entry as the layout does: the name in a 256-byte buffer.
  int Convert(TBitmap& bitmap, int type, std::string& name) {
    // The buffer starts zeroed and at most 255 characters are copied, so the name ends in a NUL
    // even when it is cut.
    char buffer[256] = {};
    std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
    int result = convert_(&bitmap, type, buffer, sizeof buffer);
    name = buffer;
    return result;
  }

  HMODULE module_ = nullptr;
  TBMPToFileProc convert_ = nullptr;
  std::string folder_;
};

// A page-like bitmap: white paper, a black frame and a red block.
void DrawPage(TBitmap& bitmap, int width, int height, TPixelFormat format) {
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(width, height);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect({0, 0, width, height});
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect({10, 10, width - 10, height - 10});
  canvas->Brush()->SetColor(clRed);
  canvas->FillRect({20, 20, 60, 50});
}

TEST_F(BitmapToFileLibraryTest, WritesJpgAndGifOfEveryPixelFormatAtTheBitmapsSize) {
  struct TCase {
    int Type;
    TPixelFormat Format;
    const char* Identified;
    const char* Extension;
  };
  int n = 0;
  for (TCase c : {TCase{1, pf16bit, "JPEG 320x200", ".jpg"},
                  {1, pf24bit, "JPEG 320x200", ".jpg"},
                  {2, pf16bit, "GIF 320x200", ".gif"},
                  {2, pf1bit, "GIF 320x200", ".gif"}}) {
    TBitmap bitmap;
    DrawPage(bitmap, 320, 200, c.Format);
    // The counter gives page1 to page4, so a case cannot pass on the file of the case before it.
    std::string base = folder_ + "page" + std::to_string(++n);
    std::string name = base;
    ASSERT_EQ(Convert(bitmap, c.Type, name), btfOK) << n;
    EXPECT_EQ(name, base + c.Extension);
    EXPECT_EQ(IdentifyPicture(name), c.Identified) << n;
  }
}

// Colours of the GIF's global palette and the colour of pixel (x, y).
struct TGifContents {
  int PaletteSize = 0;
  GifColorType Pixel{};
};

// The contents stay at their defaults when the file cannot be read or does not hold exactly one
// image, and the palette size of 0 then fails the caller's check. The raster is indexed by the
// screen width, which fits an image that covers the whole screen: (30, 30) at width 100 is byte
// 3030.
TGifContents ReadGif(const std::string& name, int x, int y) {
  TGifContents contents;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(MapPath(name).c_str(), &error);
  if (!gif) return contents;
  if (DGifSlurp(gif) == GIF_OK && gif->SColorMap && gif->ImageCount == 1) {
    contents.PaletteSize = gif->SColorMap->ColorCount;
    int index = gif->SavedImages[0].RasterBits[y * gif->SWidth + x];
    contents.Pixel = gif->SColorMap->Colors[index];
  }
  DGifCloseFile(gif, &error);
  return contents;
}

TEST_F(BitmapToFileLibraryTest, GifKeepsAFewColoursExactlyAndQuantisesManyIntoItsOwnPalette) {
  TBitmap few;
  DrawPage(few, 100, 80, pf24bit);
  std::string fewName = folder_ + "few";
  ASSERT_EQ(Convert(few, 2, fewName), btfOK);
  TGifContents fewGif = ReadGif(fewName, 30, 30);
  EXPECT_EQ(fewGif.PaletteSize, 4);  // white, black, red, padded to a power of two
  EXPECT_EQ(fewGif.Pixel.Red, 255);
  EXPECT_EQ(fewGif.Pixel.Green, 0);
  EXPECT_EQ(fewGif.Pixel.Blue, 0);

  // 64 x 64 distinct colours: more than a GIF palette holds.
  TBitmap many;
  many.SetPixelFormat(pf24bit);
  many.SetSize(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) many.Canvas()->SetPixel(x, y, RGB(x / 4 * 4, y / 4 * 4, 128));
  std::string manyName = folder_ + "many";
  ASSERT_EQ(Convert(many, 2, manyName), btfOK);
  EXPECT_EQ(IdentifyPicture(manyName), "GIF 256x256");
  // Pixel (255, 0) was drawn as RGB(252, 0, 128), since 255 / 4 * 4 is 252 in integers. The 4096
  // colours cannot all survive in at most 256 palette entries, so the checks allow 24 either way.
  TGifContents manyGif = ReadGif(manyName, 255, 0);
  EXPECT_GT(manyGif.PaletteSize, 16);
  EXPECT_NEAR(manyGif.Pixel.Red, 252, 24);
  EXPECT_NEAR(manyGif.Pixel.Green, 0, 24);
}

TEST_F(BitmapToFileLibraryTest, RefusesWhatItCannotWriteAndLeavesNoFile) {
  TBitmap bitmap;
  DrawPage(bitmap, 64, 64, pf24bit);

  std::string unknown = folder_ + "unknown";
  EXPECT_EQ(Convert(bitmap, 7, unknown), btfUnknownType);

  // 252 characters fit the buffer, but not with ".jpg" and the NUL after them.
  std::string tooLong = folder_ + std::string(252 - folder_.size(), 'n');
  std::string name = tooLong;
  EXPECT_EQ(Convert(bitmap, 1, name), btfNameTooLong);
  EXPECT_EQ(name, tooLong);

  TBitmap empty;
  std::string emptyName = folder_ + "empty";
  EXPECT_EQ(Convert(empty, 1, emptyName), btfBadArgument);

  // The entry does not create folders, and after the failure the name must come back without
  // ".gif".
  std::string missingFolder = folder_ + "missing/page";
  EXPECT_EQ(Convert(bitmap, 2, missingFolder), btfWriteFailed);
  EXPECT_EQ(missingFolder, folder_ + "missing/page");

  EXPECT_EQ(convert_(nullptr, 1, nullptr, 0), btfBadArgument);
  // There is no NUL within the given size, so the entry has to stop looking after four bytes and
  // refuse.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(convert_(&bitmap, 1, unterminated, sizeof unterminated), btfBadArgument);
  EXPECT_TRUE(FindFiles(folder_, "*.*").empty());
}

}  // namespace
