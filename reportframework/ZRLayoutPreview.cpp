/*
 * Decides which preview window a layout gets. One process-wide factory slot is filled by
 * SetLayoutPreviewFactory and read by CreateLayoutPreview, which falls back to the engine's window
 * while the slot is empty.
 */
#include "reportframework/ZRLayoutPreview.h"

#include <array>

#include "platform/report/QRPreview.h"
#include "platform/report/QuickRep.h"
#include "platform/toolkit/Forms.h"
#include "reportframework/ZRBaseFmtF.h"

namespace {

// The function-local static is built on first call, so a unit may install its factory during
// start-up whatever the initialisation order.
TLayoutPreviewFactory& InstalledFactory() {
  static TLayoutPreviewFactory factory;
  return factory;
}

// The engine's preview window: the pages only, no send buttons to offer.
class TEnginePreview : public TLayoutPreview {
 public:
  explicit TEnginePreview(TfrmZRBaseFmt& layout) : window_(New<TForm>(nullptr)) {
    window_->SetCaption(layout.QuickRep1->ReportTitle);
    auto* preview = New<TQRPreview>(window_);
    preview->SetParent(window_);
    preview->SetAlign(alClient);
    preview->SetQRPrinter(layout.QuickRep1->QRPrinter());
    preview->SetZoom(100);
    preview->SetPageNumber(1);
  }
  // The preview control was created with window_ as owner and goes with it.
  ~TEnginePreview() override { window_->Free(); }

  void SetSendButton(TSendButton button, bool enabled, bool) override { enabled_[button] = enabled; }
  bool SendButtonEnabled(TSendButton button) const override { return enabled_[button]; }
  void AddFaxServer(const AnsiString&) override {}
  void Translate() override {}
  void ShowModal() override { window_->ShowModal(); }

 private:
  TForm* window_;
  // Indexed by the enum value itself, 1 or 2, hence three slots.
  std::array<bool, 3> enabled_{};
};

}  // namespace

TLayoutPreviewFactory SetLayoutPreviewFactory(TLayoutPreviewFactory factory) {
  // A moved-from std::function has no specified content, so the assignment on the next line must
  // follow.
  TLayoutPreviewFactory previous = std::move(InstalledFactory());
  InstalledFactory() = std::move(factory);
  return previous;
}

std::unique_ptr<TLayoutPreview> CreateLayoutPreview(TfrmZRBaseFmt& layout) {
  if (InstalledFactory()) return InstalledFactory()(layout);
  return std::make_unique<TEnginePreview>(layout);
}
