/*
 * Loads the glyph library by name, fetches its two entry points and checks the bitmaps they
 * deliver. The fixture holds the module open for the whole test, since the function pointers are
 * valid only while it is loaded. A separate test covers the loader's answers to names it cannot
 * find.
 */
#include <gtest/gtest.h>

#include "platform/libs/glyphs/BxResD5.h"
#include "platform/runtime/DynLib.h"
#include "platform/toolkit/Graphics.h"

namespace {

// The button-glyph library, loaded by its Windows name as the lookup buttons load it.
class GlyphLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibrary("BxResD5.dll");
    // A fatal failure here skips the test body, so no test calls through a null pointer.
    ASSERT_NE(module, nullptr);
    maxID = reinterpret_cast<TGetMaxBmpID>(GetProcAddress(module, "GetMaxBmpID"));
    load = reinterpret_cast<TLoadBmp>(GetProcAddress(module, "LoadBmp"));
    ASSERT_NE(maxID, nullptr);
    ASSERT_NE(load, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(FreeLibrary(module)); }

  HMODULE module = nullptr;
  TGetMaxBmpID maxID = nullptr;
  TLoadBmp load = nullptr;
};

TEST_F(GlyphLibraryTest, EveryGlyphNumberTheFormsAskForIsAStripOfSquareImages) {
  struct TCase {
    int Number;
    int Images;
  };
  for (TCase c : {TCase{4, 2}, {8, 1}, {9, 1}, {47, 1}, {63, 1}, {81, 1}}) {
    TBitmap glyph;
    ASSERT_TRUE(load(&glyph, c.Number)) << c.Number;
    EXPECT_EQ(glyph.Height(), 16) << c.Number;
    // Number 4 holds two images, so its strip is 32 wide; the others are 16.
    EXPECT_EQ(glyph.Width(), 16 * c.Images) << c.Number;
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia) << c.Number;
    // Counts only the first 16 by 16 image, which must not be blank.
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (glyph.Canvas()->Pixels(x, y) != clFuchsia) ++drawn;
    EXPECT_GT(drawn, 20) << c.Number;
  }
  EXPECT_EQ(maxID(), 81);
}

TEST_F(GlyphLibraryTest, NumbersItDoesNotHoldLoadNothing) {
  TBitmap glyph;
  glyph.SetSize(3, 3);
  // 5 is a gap between held numbers and 82 lies just past the highest. The width of 3 shows that a
  // failed load leaves the bitmap alone.
  for (int number : {0, -1, 5, 82}) EXPECT_FALSE(load(&glyph, number)) << number;
  EXPECT_EQ(glyph.Width(), 3);
  EXPECT_FALSE(load(nullptr, 8));
}

TEST(DynLibTest, MissingLibrariesAndEntriesAnswerNull) {
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary("/nonexistent/BxResD5.dll"), nullptr);
  HMODULE module = LoadLibrary("bxresd5");  // the name without case or extension
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "LoadBmp"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
