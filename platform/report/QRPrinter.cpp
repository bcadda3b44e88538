/*
 * Holds the sheets of one run: BeginDoc drops the old ones, NewSheet appends, Sheet gives one back
 * for more drawing, and EndDoc marks the run finished. References and pointers to sheets end with
 * the next BeginDoc.
 */
#include "platform/report/QRPrinter.h"

#include <cairo.h>

#include "platform/report/QRDisplayList.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/Graphics.h"

KR_IMPLEMENT_CLASS(TQRPrinter)

TQRPrinter::TQRPrinter() = default;

// The canvas goes first because it was made on the surface.
TQRPrinter::~TQRPrinter() {
  delete canvas_;
  if (measureSurface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(measureSurface_));
}

const TQRPage& TQRPrinter::Page(int sheet) const {
  if (sheet < 1 || sheet > PageCount()) throw EListError("Sheet " + std::to_string(sheet) + " was not prepared");
  return *sheets_[sheet - 1];
}

std::vector<const TQRPage*> TQRPrinter::Sheets() const {
  std::vector<const TQRPage*> result;
  for (const auto& sheet : sheets_) result.push_back(sheet.get());
  return result;
}

double TQRPrinter::XFactor() const { return unitPixels_; }
double TQRPrinter::YFactor() const { return unitPixels_; }

// Made at the first call and kept; one pixel is enough, since the canvas serves for measuring.
TCanvas* TQRPrinter::Canvas() {
  if (!canvas_) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    measureSurface_ = surface;
    canvas_ = new TCanvas(surface);
  }
  return canvas_;
}

void TQRPrinter::BeginDoc() {
  sheets_.clear();
  cancelled_ = false;
  Progress = 0;
  status_ = mpBusy;
}

TQRPage& TQRPrinter::NewSheet() {
  // 2100 tenths give about 793.7 pixels. Sheets are held by pointer, so earlier references survive
  // when the vector grows.
  sheets_.push_back(std::make_unique<TQRPage>(PaperWidth / 254.0 * 96.0, PaperLength / 254.0 * 96.0));
  return *sheets_.back();
}

TQRPage& TQRPrinter::Sheet(int sheet) { return *sheets_.at(sheet - 1); }

void TQRPrinter::EndDoc() {
  status_ = mpFinished;
  Progress = 100;
}
