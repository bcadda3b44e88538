/*
 * Counts the pixels in which a screenshot departs from the client area of a framed picture. Both
 * files are loaded as cairo surfaces, the frame's offsets are worked out from the two sizes, and
 * each screenshot pixel is compared with its shifted partner.
 */
#include "tests/support/ScreenPicture.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

cairo_surface_t* LoadPng(const std::string& file) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    return surface;
  }
  cairo_surface_destroy(surface);
  return nullptr;
}

// The stride is in bytes, so the row is found before the cast to 32-bit pixels. The mask drops the
// top byte, so alpha never counts as a difference.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                          static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
  return row[x] & 0xffffff;
}

// Channels are compared one by one: 0x102030 and 0x102034 differ by 4 in the lowest, which passes
// at tolerance 4 and fails at 3.
bool Differs(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return true;
  return false;
}

}  // namespace

int DifferingClientPixels(const std::string& shotFile, const std::string& pictureFile, int tolerance) {
  cairo_surface_t* shot = LoadPng(shotFile);
  cairo_surface_t* picture = LoadPng(pictureFile);
  int differing = -1;
  if (shot && picture) {
    const int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    // The PNG frames the client area with a border and a caption bar, which
    // a window manager draws on a screen: the client areas are compared.
    const int inset = (cairo_image_surface_get_width(picture) - width) / 2;
    // The bottom border is taken to be as thick as the side ones. A 400x300 shot in a 408x330
    // picture gives inset 4 and top 330 - 300 - 4 = 26.
    const int top = cairo_image_surface_get_height(picture) - height - inset;
    if (inset >= 0 && top >= 0) {
      differing = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (Differs(PixelAt(shot, x, y), PixelAt(picture, x + inset, y + top), tolerance)) ++differing;
    }
  }
  if (shot) cairo_surface_destroy(shot);
  if (picture) cairo_surface_destroy(picture);
  return differing;
}
