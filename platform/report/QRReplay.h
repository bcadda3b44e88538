#pragma once
// Replays a display list onto a cairo surface through a canvas, so that the
// raster and the print executors draw text and shapes the same way. Scale
// turns page pixels (96 per inch) into the surface's units; the page's
// origin lands at (offsetX, offsetY) in surface units.
typedef struct _cairo_surface cairo_surface_t;
class TQRPage;

void ReplayPage(const TQRPage& page, cairo_surface_t* surface, double scale, double offsetX, double offsetY);
