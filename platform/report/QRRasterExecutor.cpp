/*
 * Turns a page into pixels through ReplayPage. Render sizes and whitens the bitmap before it calls
 * Draw; Draw alone adds a page to an existing picture.
 */
#include "platform/report/QRRasterExecutor.h"

#include <cmath>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QRReplay.h"

int TQRRasterExecutor::PixelWidth(const TQRPage& page) const {
  // A width of 793.7 at 300 DPI gives 2480.3, rounded to 2480.
  return static_cast<int>(std::lround(page.Width * DPI / 96.0));
}

int TQRRasterExecutor::PixelHeight(const TQRPage& page) const {
  return static_cast<int>(std::lround(page.Height * DPI / 96.0));
}

void TQRRasterExecutor::Render(const TQRPage& page, TBitmap& bitmap) const {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(PixelWidth(page), PixelHeight(page));
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
  Draw(page, bitmap, 0, 0);
  // Converted last, so that the drawing itself happens in 24 bits.
  if (PixelFormat != pf24bit) bitmap.SetPixelFormat(PixelFormat);
}

void TQRRasterExecutor::Draw(const TQRPage& page, TBitmap& bitmap, double x, double y) const {
  ReplayPage(page, bitmap.Surface(), DPI / 96.0, x, y);
  bitmap.PixelsChanged();
}
