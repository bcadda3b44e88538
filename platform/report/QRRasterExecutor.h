#pragma once
// The raster executor: replays a page's display list into a bitmap at any
// resolution, for page export and the preview.
#include "platform/toolkit/Graphics.h"

class TQRPage;

class TQRRasterExecutor {
 public:
  int DPI = 96;
  TPixelFormat PixelFormat = pf24bit;

  // The bitmap becomes the page at DPI: white paper with the page drawn on it.
  void Render(const TQRPage& page, TBitmap& bitmap) const;
  // Draws the page at DPI onto the bitmap as it is, its corner at (x, y) pixels.
  void Draw(const TQRPage& page, TBitmap& bitmap, double x, double y) const;
  // The page's size at DPI.
  int PixelWidth(const TQRPage& page) const;
  int PixelHeight(const TQRPage& page) const;
};
