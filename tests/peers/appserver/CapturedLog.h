#pragma once
// The server's log lines as a test reads them: the connection threads write
// while the test reads, and a line may still arrive after the test's scope
// ended, so the text is shared with the sink and guarded.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/runtime/Strings.h"

class TCapturedLog {
 public:
  std::function<void(const AnsiString&)> Sink() const {
    return [state = state_](const AnsiString& line) {
      std::lock_guard<std::mutex> guard(state->Lock);
      state->Text += line + "\n";
    };
  }
  AnsiString Text() const {
    std::lock_guard<std::mutex> guard(state_->Lock);
    return state_->Text;
  }

 private:
  struct TState {
    std::mutex Lock;
    AnsiString Text;
  };
  std::shared_ptr<TState> state_ = std::make_shared<TState>();
};
