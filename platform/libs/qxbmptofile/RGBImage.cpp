#include "platform/libs/qxbmptofile/RGBImage.h"

#include "platform/toolkit/Graphics.h"

namespace {

void CopyRows(const TBitmap& bitmap, TRGBImage& image) {
  for (int y = 0; y < image.Height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    uint8_t* out = &image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) * 3];
    for (int x = 0; x < image.Width; ++x) {
      out[x * 3] = row[x * 3 + 2];
      out[x * 3 + 1] = row[x * 3 + 1];
      out[x * 3 + 2] = row[x * 3];
    }
  }
}

}  // namespace

TRGBImage RGBImageOf(TBitmap& bitmap) {
  TRGBImage image;
  image.Width = bitmap.Width();
  image.Height = bitmap.Height();
  image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3);
  if (bitmap.PixelFormat() == pf24bit || bitmap.PixelFormat() == pfDevice) {
    CopyRows(bitmap, image);
    return image;
  }
  // Other formats are read through a 24-bit copy, which the bitmap's own
  // conversion produces exactly as it draws them.
  TBitmap copy;
  copy.Assign(&bitmap);
  copy.SetPixelFormat(pf24bit);
  CopyRows(copy, image);
  return image;
}
