/*
 * Gives the program one clipboard object whose text lives in an exchangeable store. Each read or
 * write looks the store up anew, so a store installed by SetClipboardStore takes effect at once.
 */
#include "platform/toolkit/Clipbrd.h"

namespace {

class TProcessClipboard : public TClipboardStore {
 public:
  AnsiString Text() override { return text_; }
  void SetText(const AnsiString& text) override { text_ = text; }

 private:
  AnsiString text_;
};

TProcessClipboard& ProcessClipboard() {
  static TProcessClipboard store;
  return store;
}

// Answers a reference so that SetClipboardStore can assign the pointer; null selects the process's
// own store.
TClipboardStore*& InstalledStore() {
  static TClipboardStore* store = nullptr;
  return store;
}

TClipboardStore& Store() {
  TClipboardStore* store = InstalledStore();
  return store ? *store : ProcessClipboard();
}

}  // namespace

AnsiString TClipboard::AsText() { return Store().Text(); }

void TClipboard::SetAsText(const AnsiString& text) { Store().SetText(text); }

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

TClipboardStore* SetClipboardStore(TClipboardStore* store) {
  TClipboardStore* previous = InstalledStore();
  InstalledStore() = store;
  return previous;
}
