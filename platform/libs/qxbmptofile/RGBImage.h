#pragma once
// A bitmap's pixels as 8-bit red, green, blue triples, rows top first and
// unpadded: what both encoders take.
#include <cstdint>
#include <vector>

class TBitmap;

struct TRGBImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 3 bytes
};

// Any pixel format; the bitmap itself is left as it is.
TRGBImage RGBImageOf(TBitmap& bitmap);
