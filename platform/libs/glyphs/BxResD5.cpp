/*
 * Draws button glyphs from letter maps held in the code, so no image resource is read. LoadBmp
 * finds the glyph by its number, sizes the caller's bitmap and turns each letter into a colour
 * with ColourOf, which Put stores in the scan line. Where a glyph has a disabled image, the same
 * letter also goes through GreyOf and lands 16 pixels further right. The glyph table is constant,
 * so calls share no changing state.
 */
#include "platform/libs/glyphs/BxResD5.h"

#include <cstring>
#include <initializer_list>

#include "platform/toolkit/Graphics.h"

namespace {

constexpr int Side = 16;

// One image: sixteen rows of sixteen colour letters.
struct TGlyph {
  int Number;
  bool WithDisabled;  // a second image, greyed, follows the first
  // All sixteen rows must be given: one left out would be a null pointer, which strlen in LoadBmp
  // cannot take.
  const char* Rows[Side];
};

// The numbers have gaps, and the order does not matter, since both entry points search the whole
// table. Keep the bottom-left letter a dot, because that pixel decides the transparent colour.
const TGlyph Glyphs[] = {
    {4,
     true,
     {"................", "................", "...rr......rr...", "...rRr....rRr...", "....rRr..rRr....",
      ".....rRrrRr.....", "......rRRr......", "......rRRr......", ".....rRrrRr.....", "....rRr..rRr....",
      "...rRr....rRr...", "...rr......rr...", "................", "................", "................",
      "................"}},
    {8,
     false,
     {"................", ".....kkkk.......", "....kwwwwk......", "...kwccwwwk.....", "..kwcwwwwwwk....",
      "..kwcwwwwwwk....", "..kwwwwwwwwk....", "..kwwwwwwwwk....", "...kwwwwwwk.....", "....kwwwwkd.....",
      ".....kkkkddd....", "..........ddd...", "...........ddd..", "............ddd.", ".............dd.",
      "................"}},
    {9,
     false,
     {"................", ".kkkkkkkkkkkkkk.", ".krrrrrrrrrrrrk.", ".krrkrrrrrrkrrk.", ".kkkkkkkkkkkkkk.",
      ".kwwwwwwwwwwwwk.", ".kwgwgwgwgwgwwk.", ".kwwwwwwwwwwwwk.", ".kwgwgwgwgwgwwk.", ".kwwwwwwwwwwwwk.",
      ".kwgwgwrrwgwgwk.", ".kwwwwwrrwwwwwk.", ".kwgwgwgwgwgwwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.",
      "................"}},
    {47,
     false,
     {"................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...",
      "..kwwwwwwwwwk...", "..kwgggggggwk...", "..kwwwwwwwwwk...", "..kwggrrrrrrrr..", "..kwwwrrrrrrrr..",
      "..kwgggggggwk...", "..kwwwwwwwwwk...", "..kwgggggggwk...", "..kkkkkkkkkkk...", "................",
      "................"}},
    {63,
     false,
     {"................", "..kk............", "..kk............", "..kk....k...k...", "..kk...kk..kk...",
      "..kk..kgk.kgk...", "..kk.kggkkggk...", ".kkkkgggggggkk..", ".kgggggggggggk..", ".kgyygyygyyggk..",
      ".kgyygyygyyggk..", ".kgggggggggggk..", ".kgyygyygkkkgk..", ".kgyygyygkwkgk..", ".kkkkkkkkkkkkk..",
      "................"}},
    {81,
     false,
     {"................", ".....BBBBBB.....", "....BbbbbbbB....", "...BbbbwwbbbB...", "..Bbbbbwwbbbbb..",
      "..Bbbbbbbbbbbb..", "..Bbbbwwwbbbbb..", "..Bbbbbwwbbbbb..", "..Bbbbbwwbbbbb..", "..Bbbbbwwbbbbb..",
      "..Bbbbbwwbbbbb..", "...BbbwwwwbbB...", "....BbbbbbbB....", ".....BBBBBB.....", "................",
      "................"}},
};

constexpr TColor Ground = clFuchsia;

// An unlisted letter, the dot included, becomes the ground colour and so ends up transparent.
TColor ColourOf(char letter) {
  switch (letter) {
    case 'k':
      return clBlack;
    case 'w':
      return clWhite;
    case 'g':
      return clGray;
    case 'd':
      return RGB(64, 64, 64);
    case 'r':
      return clRed;
    case 'R':
      return clMaroon;
    case 'b':
      return RGB(30, 100, 220);
    case 'B':
      return clNavy;
    case 'c':
      return clAqua;
    case 'y':
      return clYellow;
    default:
      return Ground;
  }
}

// The disabled image: every drawn pixel in grey, a lighter one for the light colours.
TColor GreyOf(TColor colour) {
  // The ground must pass unchanged, or the second image would lose its transparency.
  if (colour == Ground) return Ground;
  // Weighted brightness from 0 to 255. Pure red gives 255 * 30 / 100 = 76 and turns clGray; yellow
  // gives 226 and turns light grey.
  int light = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
  return light > 160 ? RGB(224, 224, 224) : clGray;
}

// A 24-bit scan line stores blue, green, red. Pixel 19 therefore takes bytes 57 to 59.
void Put(uint8_t* row, int x, TColor colour) {
  row[x * 3] = static_cast<uint8_t>(GetBValue(colour));
  row[x * 3 + 1] = static_cast<uint8_t>(GetGValue(colour));
  row[x * 3 + 2] = static_cast<uint8_t>(GetRValue(colour));
}

}  // namespace

extern "C" int GetMaxBmpID() {
  int highest = 0;
  for (const TGlyph& glyph : Glyphs) highest = glyph.Number > highest ? glyph.Number : highest;
  return highest;
}

// A null bitmap or an unknown number answers false before the bitmap is touched.
extern "C" bool LoadBmp(TBitmap* bitmap, int index) {
  if (!bitmap) return false;
  for (const TGlyph& glyph : Glyphs) {
    if (glyph.Number != index) continue;
    int images = glyph.WithDisabled ? 2 : 1;
    // Emptied first, so the format change has no old pixels to convert.
    bitmap->SetSize(0, 0);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Side * images, Side);
    for (int y = 0; y < Side; ++y) {
      uint8_t* row = bitmap->ScanLine(y);
      for (int x = 0; x < Side; ++x) {
        // A row that is not exactly 16 letters long is drawn as plain ground instead of being read
        // past its end.
        char letter = std::strlen(glyph.Rows[y]) == Side ? glyph.Rows[y][x] : '.';
        Put(row, x, ColourOf(letter));
        if (images == 2) Put(row, Side + x, GreyOf(ColourOf(letter)));
      }
    }
    bitmap->TransparentMode = tmAuto;
    return true;
  }
  return false;
}
