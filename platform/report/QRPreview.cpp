/*
 * Shows one page of a report printer, rendered to a bitmap at the current zoom and drawn shifted
 * by the scroll positions. Page number 0 means there is nothing to show; real pages count from 1.
 * Changes to zoom, page or wheel position only invalidate the control, and Paint renders the page
 * anew.
 */
#include "platform/report/QRPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRRasterExecutor.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"

KR_IMPLEMENT_CLASS(TQRPreview)

TQRPreview::TQRPreview(TComponent* owner) : TWinControl(owner) {}

void TQRPreview::SetQRPrinter(TQRPrinter* value) {
  printer_ = value;
  pageNumber_ = printer_ && printer_->PageCount() > 0 ? 1 : 0;
  PageAvailable();
}

void TQRPreview::PageAvailable() {
  // Each call announces the pages from 1 again, so a handler may hear of the same page more than
  // once.
  if (!printer_) return;
  for (int i = 1; i <= printer_->PageCount(); ++i) OnPageAvailable(this, i);
}

void TQRPreview::SetZoom(int32_t value) {
  zoom_ = std::clamp(value, 1, 1000);
  Invalidate();
}

void TQRPreview::ZoomToFit() {
  if (!printer_ || printer_->PageCount() == 0 || Width() <= 0 || Height() <= 0) return;
  const TQRPage& page = printer_->Page(std::max(1, pageNumber_));
  // The tighter direction decides, rounded down so the page does not overhang: a 400 by 600
  // control and an 800 by 1000 page give 50.
  SetZoom(static_cast<int>(std::floor(std::min(Width() / page.Width, Height() / page.Height) * 100)));
}

void TQRPreview::ZoomToWidth() {
  if (!printer_ || printer_->PageCount() == 0 || Width() <= 0) return;
  SetZoom(static_cast<int>(std::floor(Width() / printer_->Page(std::max(1, pageNumber_)).Width * 100)));
}

void TQRPreview::SetPageNumber(int32_t value) {
  const int count = printer_ ? printer_->PageCount() : 0;
  pageNumber_ = count == 0 ? 0 : std::clamp(value, 1, count);
  Invalidate();
}

void TQRPreview::DefaultHandler(TMessage& message) {
  if (message.Msg != WM_MOUSEWHEEL) return TWinControl::DefaultHandler(message);
  if (!printer_ || pageNumber_ < 1) return;
  const TQRPage& page = printer_->Page(pageNumber_);
  // The high word is signed, so the cast keeps backward turns negative: 0xFF88 is -120, one notch
  // back, which raises the position.
  int notches = static_cast<int16_t>((message.WParam >> 16) & 0xFFFF) / 120;
  bool across = TShiftState::FromBits(static_cast<uint32_t>(message.WParam & 0xFFFF)).Contains(ssShift);
  TQRPreviewScrollBar& bar = across ? HorzScrollBar : VertScrollBar;
  int sheet = static_cast<int>(std::ceil((across ? page.Width : page.Height) * zoom_ / 100));
  // A sheet 1000 pixels high in a client area of 600 can scroll by 400; one that fits stays at 0.
  int room = std::max(0, sheet - (across ? ClientWidth() : ClientHeight()));
  bar.Position = std::clamp(bar.Position - notches * WheelStep, 0, room);
  Invalidate();
  message.Result = 1;
}

void TQRPreview::RenderPage(TBitmap& bitmap) const {
  if (!printer_ || pageNumber_ < 1) {
    bitmap.SetSize(0, 0);
    return;
  }
  TQRRasterExecutor executor;
  // Zoom 50 gives 48; at zoom 1 the integer division yields 0, which the lower bound lifts to 1.
  executor.DPI = std::max(1, 96 * zoom_ / 100);
  executor.Render(printer_->Page(pageNumber_), bitmap);
}

void TQRPreview::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(clGray);
  canvas.FillRect(ClientRect());
  TBitmap* bitmap = New<TBitmap>();
  RenderPage(*bitmap);
  canvas.Draw(-HorzScrollBar.Position, -VertScrollBar.Position, bitmap);
  bitmap->Free();
}
