#pragma once
// A prepared report page as a display list: plain drawing records in page
// pixels at 96 per inch (zoom 100), kept by the report's printer object and
// replayed by the raster and the print executors. Images are held as cairo
// image surfaces so that a page keeps its pictures after the controls change.
#include <cstdint>
#include <vector>

#include "platform/runtime/Strings.h"
#include "platform/toolkit/Colors.h"

typedef struct _cairo_surface cairo_surface_t;

enum TQRCommandKind { qcFillRect, qcFrameRect, qcLine, qcEllipse, qcText, qcImage };

// A reference to an image surface shared by the commands that draw it.
class TQRSurfaceRef {
 public:
  TQRSurfaceRef() = default;
  // Takes over one reference of surface.
  explicit TQRSurfaceRef(cairo_surface_t* surface) : surface_(surface) {}
  TQRSurfaceRef(const TQRSurfaceRef& other);
  TQRSurfaceRef& operator=(const TQRSurfaceRef& other);
  ~TQRSurfaceRef();
  cairo_surface_t* Get() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
};

struct TQRCommand {
  TQRCommandKind Kind = qcFillRect;
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
  // Line end point for qcLine.
  double X2 = 0;
  double Y2 = 0;
  TColor Color = 0;  // fill, line or text colour as plain RGB
  double LineWidth = 1;
  // Text: narrow text in the machine's code page, placed by DT_ flags in the box.
  AnsiString Text;
  AnsiString FontName;
  double FontSize = 9;     // points
  uint32_t FontStyle = 0;  // TFontStyles bits
  uint32_t TextFlags = 0;
  TQRSurfaceRef Image;
};

class TQRPage {
 public:
  TQRPage(double width, double height) : Width(width), Height(height) {}
  double Width;
  double Height;
  std::vector<TQRCommand> Commands;

  void FillRect(double x, double y, double w, double h, TColor color);
  void FrameRect(double x, double y, double w, double h, TColor color, double lineWidth);
  void Line(double x1, double y1, double x2, double y2, TColor color, double lineWidth);
  void Ellipse(double x, double y, double w, double h, TColor color, double lineWidth);
  void Text(double x, double y, double w, double h, const AnsiString& text, const AnsiString& fontName, double fontSize,
            uint32_t fontStyle, TColor color, uint32_t flags);
  // Copies the pixels of surface, scaled into the box.
  void Image(double x, double y, double w, double h, cairo_surface_t* surface);
};
