/*
 * Walks a page's commands in stored order, so later ones cover earlier ones, and converts their
 * page pixels to surface units. Shapes and text go through a canvas at whole units; images go
 * straight to cairo and keep fractions.
 */
#include "platform/report/QRReplay.h"

#include <cairo.h>

#include <cmath>

#include "platform/report/QRDisplayList.h"
#include "platform/toolkit/Graphics.h"

namespace {

int Round(double value) { return static_cast<int>(std::lround(value)); }

void DrawImage(cairo_surface_t* surface, const TQRCommand& c, double scale, double offsetX, double offsetY) {
  cairo_surface_t* image = c.Image.Get();
  const int w = cairo_image_surface_get_width(image);
  const int h = cairo_image_surface_get_height(image);
  // Returning here also keeps the scale below from dividing by zero.
  if (w <= 0 || h <= 0 || c.Width <= 0 || c.Height <= 0) return;
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, offsetX + c.X * scale, offsetY + c.Y * scale);
  cairo_rectangle(cr, 0, 0, c.Width * scale, c.Height * scale);
  cairo_clip(cr);
  // The clip is set before this, in surface units. The scale then fits the image to the box: 100
  // image pixels in a box 50 wide at scale 2 get a factor of 1.
  cairo_scale(cr, c.Width * scale / w, c.Height * scale / h);
  cairo_set_source_surface(cr, image, 0, 0);
  // Nearest keeps enlarged pixels sharp. The filter belongs to the source pattern, so it is set
  // after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
}

}  // namespace

void ReplayPage(const TQRPage& page, cairo_surface_t* surface, double scale, double offsetX, double offsetY) {
  TCanvas canvas(surface);
  // Edges are rounded, not sizes, so boxes that share an edge meet without a gap: X 10.3 and width
  // 5.3 at scale 1 run from 10 to 16, and a neighbour at 15.6 starts at 16.
  auto x = [&](double v) { return Round(offsetX + v * scale); };
  auto y = [&](double v) { return Round(offsetY + v * scale); };
  for (const TQRCommand& c : page.Commands) {
    switch (c.Kind) {
      case qcFillRect:
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(c.Color);
        canvas.FillRect(Rect(x(c.X), y(c.Y), x(c.X + c.Width), y(c.Y + c.Height)));
        break;
      case qcFrameRect:
      case qcEllipse:
        canvas.Brush()->SetStyle(bsClear);
        canvas.Pen()->SetColor(c.Color);
        // At least one unit, so thin lines survive small scales: width 1 at 0.25 would round to 0.
        canvas.Pen()->SetWidth(std::max(1, Round(c.LineWidth * scale)));
        if (c.Kind == qcFrameRect)
          canvas.Rectangle(x(c.X), y(c.Y), x(c.X + c.Width), y(c.Y + c.Height));
        else
          canvas.Ellipse(x(c.X), y(c.Y), x(c.X + c.Width), y(c.Y + c.Height));
        break;
      case qcLine:
        canvas.Pen()->SetColor(c.Color);
        canvas.Pen()->SetWidth(std::max(1, Round(c.LineWidth * scale)));
        canvas.MoveTo(x(c.X), y(c.Y));
        canvas.LineTo(x(c.X2), y(c.Y2));
        break;
      case qcText: {
        canvas.Brush()->SetStyle(bsClear);
        TFont* font = canvas.Font();
        font->SetName(c.FontName);
        // A negative height means the character height without internal leading: 10 points at
        // scale 1 give -13.
        font->SetHeight(-std::max(1, Round(c.FontSize * 96.0 / 72.0 * scale)));
        font->SetStyle(TFontStyles::FromBits(c.FontStyle));
        font->SetColor(c.Color);
        TRect box = Rect(x(c.X), y(c.Y), x(c.X + c.Width), y(c.Y + c.Height));
        // DT_NOPREFIX prints an ampersand as itself instead of underlining the next character.
        canvas.DrawText(c.Text, box, c.TextFlags | DT_NOPREFIX);
        break;
      }
      case qcImage:
        DrawImage(surface, c, scale, offsetX, offsetY);
        break;
    }
  }
}
