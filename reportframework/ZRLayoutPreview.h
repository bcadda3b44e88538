#pragma once
// The preview window as the layout base drives it: send buttons by the
// run's send mode, the fax servers of the fax menu, then the modal window.
// The preview window's unit installs its factory; until one is installed a
// layout previews in the engine's own preview window, without send buttons.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/Strings.h"

class TfrmZRBaseFmt;

enum TSendButton { sbEmail = 1, sbFax = 2 };

class TLayoutPreview {
 public:
  virtual ~TLayoutPreview() = default;
  virtual void SetSendButton(TSendButton button, bool enabled, bool visible) = 0;
  virtual bool SendButtonEnabled(TSendButton button) const = 0;
  // Adds one item to the fax menu; choosing it sends through that server.
  virtual void AddFaxServer(const AnsiString& caption) = 0;
  // Converts the window's texts for the interface.
  virtual void Translate() = 0;
  // Shows the prepared pages of the layout at zoom 100 from page 1, modally.
  virtual void ShowModal() = 0;
};

// Makes the preview window of layout, bound to its report and printer object.
using TLayoutPreviewFactory = std::function<std::unique_ptr<TLayoutPreview>(TfrmZRBaseFmt& layout)>;

// Answers the factory installed before; an empty factory puts the engine's preview back.
TLayoutPreviewFactory SetLayoutPreviewFactory(TLayoutPreviewFactory factory);
// The preview window of layout from the installed factory, else the engine's.
std::unique_ptr<TLayoutPreview> CreateLayoutPreview(TfrmZRBaseFmt& layout);
