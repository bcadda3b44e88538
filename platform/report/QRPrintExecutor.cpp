/*
 * Makes one PDF in memory out of prepared sheets: cairo streams its output through AppendBytes
 * into a string, ReplayPage draws a sheet and cairo_surface_show_page ends its page. WriteFile
 * stores those same bytes.
 */
#include "platform/report/QRPrintExecutor.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QRReplay.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"

namespace {

// Drawing happens at this resolution inside the PDF, so that coordinates
// rounded to whole device pixels stay finer than the printer's dot.
constexpr double kDeviceDPI = 600.0;

// The closure is Render's local string, so it must live until the surface is finished.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<AnsiString*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

AnsiString TQRPrintExecutor::Render(const std::vector<const TQRPage*>& sheets) const {
  AnsiString bytes;
  // Tenths of a millimetre become points: 2100 / 254 * 72 is about 595.3.
  const double widthPt = PaperWidth / 254.0 * 72.0;
  const double lengthPt = PaperLength / 254.0 * 72.0;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, widthPt, lengthPt);
  // One drawing unit is 72 / 600 = 0.12 point. ReplayPage's factor 600 / 96 = 6.25 matches it: 96
  // page pixels become 600 units, again one inch.
  cairo_surface_set_device_scale(surface, 72.0 / kDeviceDPI, 72.0 / kDeviceDPI);
  if (!Title.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, WideToUtf8(AnsiToWide(Title)).c_str());
  for (const TQRPage* sheet : sheets) {
    ReplayPage(*sheet, surface, kDeviceDPI / 96.0, 0, 0);
    cairo_surface_show_page(surface);
  }
  // Finishing writes the end of the document through AppendBytes, so it must come before the bytes
  // are returned.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

bool TQRPrintExecutor::WriteFile(const std::vector<const TQRPage*>& sheets, const AnsiString& fileName) const {
  return WriteFileBytes(fileName, Render(sheets));
}
