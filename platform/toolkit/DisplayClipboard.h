#pragma once
// The desktop's clipboard (the X selection CLIPBOARD) as the toolkit's
// clipboard store. A copy makes this process the selection's owner; a thread
// of its own, on a connection of its own, answers other programs' requests
// with the text as UTF8_STRING; a paste asks the owner for UTF8_STRING.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/toolkit/Clipbrd.h"

struct xcb_connection_t;

class TDisplayClipboard : public TClipboardStore {
 public:
  // Connects to the X server named (empty: $DISPLAY); raises Exception when it cannot.
  explicit TDisplayClipboard(const AnsiString& display);
  ~TDisplayClipboard() override;
  TDisplayClipboard(const TDisplayClipboard&) = delete;
  TDisplayClipboard& operator=(const TDisplayClipboard&) = delete;

  // Empty when the owner does not answer within a second or has no text.
  AnsiString Text() override;
  void SetText(const AnsiString& text) override;
  // How long a paste waits for the owner of the selection.
  static constexpr int AnswerMs = 1000;

 private:
  void Serve();
  void AnswerRequest(const void* event);
  void TakeAnswer(const void* event);

  xcb_connection_t* conn_ = nullptr;
  uint32_t window_ = 0;
  uint32_t clipboard_ = 0, utf8String_ = 0, targets_ = 0, incoming_ = 0, stop_ = 0;
  std::mutex lock_;
  std::condition_variable answered_;
  bool owned_ = false;
  AnsiString ownedUtf8_;              // what this process put on the clipboard, as other programs get it
  std::optional<AnsiString> answer_;  // the owner's answer to the pending paste, in UTF-8
  std::thread server_;
};
