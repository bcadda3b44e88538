#pragma once
// The preview control: shows one sheet of a report's printer object at a
// zoom. Zoom to page fits the whole sheet into the control, zoom to width
// its width. OnPageAvailable tells of each sheet once the printer object
// holds it (PageAvailable asks it again for sheets already there).
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Controls.h"

class TQRPrinter;
class TBitmap;

using TQRPageAvailableEvent = TEvent<void(TObject* Sender, int PageNum)>;

struct TQRPreviewScrollBar {
  int32_t Position = 0;
};

class TQRPreview : public TWinControl {
  KR_CLASS(TQRPreview, TWinControl)

 public:
  explicit TQRPreview(TComponent* owner);

  TQRPrinter* QRPrinter() const { return printer_; }
  // Shows the first sheet and tells OnPageAvailable of every sheet.
  void SetQRPrinter(TQRPrinter* value);
  int32_t Zoom() const { return zoom_; }
  void SetZoom(int32_t value);
  void ZoomToFit();
  void ZoomToWidth();
  // 1-based; kept within 1 .. the sheet count (0 without sheets).
  int32_t PageNumber() const { return pageNumber_; }
  void SetPageNumber(int32_t value);
  void PageAvailable();

  TQRPreviewScrollBar HorzScrollBar;
  TQRPreviewScrollBar VertScrollBar;
  TQRPageAvailableEvent OnPageAvailable;

  // The shown sheet at the zoom, white paper, as the control paints it.
  void RenderPage(TBitmap& bitmap) const;

  // Pixels a notch of the mouse wheel scrolls the sheet.
  static constexpr int WheelStep = 48;

 protected:
  void Paint(TCanvas& canvas) override;
  // The wheel scrolls the sheet up and down, with Shift across, within its size.
  void DefaultHandler(TMessage& message) override;

 private:
  TQRPrinter* printer_ = nullptr;
  int32_t zoom_ = 100;
  int32_t pageNumber_ = 0;
};
