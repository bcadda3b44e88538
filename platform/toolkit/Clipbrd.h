#pragma once
// The clipboard for text. Without a display it holds the text in the
// process; a display installs the desktop's clipboard in its place, so edits
// copy to and paste from other programs.
#include "platform/runtime/Strings.h"

// Where the clipboard's text lives. Texts are in the machine's code page,
// line breaks as CR LF.
class TClipboardStore {
 public:
  virtual ~TClipboardStore() = default;
  virtual AnsiString Text() = 0;
  virtual void SetText(const AnsiString& text) = 0;
};

class TClipboard {
 public:
  AnsiString AsText();
  void SetAsText(const AnsiString& text);
};

TClipboard* Clipboard();
// Installs store (null: the process's own) and answers the one it replaces;
// the store stays owned by the caller.
TClipboardStore* SetClipboardStore(TClipboardStore* store);
