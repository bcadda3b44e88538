/*
 * Records drawing calls as commands at the end of a page's list, which keeps them in the order
 * they were made. Each call fills the fields its kind uses and leaves the rest at their defaults.
 * Nothing is drawn here except a private copy of an image's pixels. Those pixels sit in a
 * reference-counted cairo surface, so copying a command shares them and the last holder to go
 * frees them.
 */
#include "platform/report/QRDisplayList.h"

#include <cairo.h>

TQRSurfaceRef::TQRSurfaceRef(const TQRSurfaceRef& other) : surface_(other.surface_) {
  if (surface_) cairo_surface_reference(surface_);
}

TQRSurfaceRef& TQRSurfaceRef::operator=(const TQRSurfaceRef& other) {
  if (this == &other) return *this;
  // The new reference is taken before the old one is dropped, so the count of a surface both sides
  // share goes from 2 to 3 and back and never runs out in between.
  if (other.surface_) cairo_surface_reference(other.surface_);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = other.surface_;
  return *this;
}

TQRSurfaceRef::~TQRSurfaceRef() {
  if (surface_) cairo_surface_destroy(surface_);
}

void TQRPage::FillRect(double x, double y, double w, double h, TColor color) {
  TQRCommand c;
  c.Kind = qcFillRect;
  c.X = x, c.Y = y, c.Width = w, c.Height = h, c.Color = color;
  Commands.push_back(std::move(c));
}

void TQRPage::FrameRect(double x, double y, double w, double h, TColor color, double lineWidth) {
  TQRCommand c;
  c.Kind = qcFrameRect;
  c.X = x, c.Y = y, c.Width = w, c.Height = h, c.Color = color, c.LineWidth = lineWidth;
  Commands.push_back(std::move(c));
}

void TQRPage::Line(double x1, double y1, double x2, double y2, TColor color, double lineWidth) {
  TQRCommand c;
  c.Kind = qcLine;
  c.X = x1, c.Y = y1, c.X2 = x2, c.Y2 = y2, c.Color = color, c.LineWidth = lineWidth;
  Commands.push_back(std::move(c));
}

void TQRPage::Ellipse(double x, double y, double w, double h, TColor color, double lineWidth) {
  TQRCommand c;
  c.Kind = qcEllipse;
  c.X = x, c.Y = y, c.Width = w, c.Height = h, c.Color = color, c.LineWidth = lineWidth;
  Commands.push_back(std::move(c));
}

void TQRPage::Text(double x, double y, double w, double h, const AnsiString& text, const AnsiString& fontName,
                   double fontSize, uint32_t fontStyle, TColor color, uint32_t flags) {
  TQRCommand c;
  c.Kind = qcText;
  c.X = x, c.Y = y, c.Width = w, c.Height = h, c.Color = color;
  c.Text = text;
  c.FontName = fontName;
  c.FontSize = fontSize;
  c.FontStyle = fontStyle;
  c.TextFlags = flags;
  Commands.push_back(std::move(c));
}

void TQRPage::Image(double x, double y, double w, double h, cairo_surface_t* surface) {
  if (!surface) return;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  TQRCommand c;
  c.Kind = qcImage;
  c.X = x, c.Y = y, c.Width = w, c.Height = h;
  // The temporary takes over the reference that creation gave and the assignment adds one of its
  // own, so the command is the sole holder once the temporary is gone.
  c.Image = TQRSurfaceRef(copy);
  Commands.push_back(std::move(c));
}
