#pragma once
// What the display makes of raw X input: double clicks out of two presses,
// and the key and the text a key press types with the keyboard's layout.
#include <cstdint>

#include "platform/runtime/Strings.h"

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The second of two left presses on the same window is a double click when
// it comes within TimeMs of the first and no more than Distance pixels away
// either way; the press after a double click starts afresh.
class TDoubleClicks {
 public:
  static constexpr uint32_t TimeMs = 500;
  static constexpr int Distance = 4;
  // time is the X server's time of the press in milliseconds.
  bool Press(uint32_t window, uint32_t time, int x, int y);
  void Reset() { armed_ = false; }

 private:
  bool armed_ = false;
  uint32_t window_ = 0;
  uint32_t time_ = 0;
  int x_ = 0;
  int y_ = 0;
};

// The X server's keyboard as xkbcommon reads it.
class TKeyboard {
 public:
  // Raises Exception when the server has no keyboard extension.
  explicit TKeyboard(xcb_connection_t* conn);
  ~TKeyboard();
  TKeyboard(const TKeyboard&) = delete;
  TKeyboard& operator=(const TKeyboard&) = delete;

  // Reads the layout again, after the server said it changed.
  void Reload();
  // The event this keyboard hears about changes of its layout.
  uint8_t EventBase() const { return eventBase_; }

  struct TKey {
    uint32_t Keysym = 0;
    // What the key types, in the machine's code page (a character it
    // cannot hold becomes "?"); empty for keys that type nothing.
    AnsiString Text;
  };
  // The key at keycode with the modifiers and layout group of an event's state.
  TKey Press(uint8_t keycode, uint16_t state);

 private:
  xcb_connection_t* conn_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  int32_t device_ = -1;
  uint8_t eventBase_ = 0;
};

// The toolkit's key code of an X keysym; 0 for a key it has none for.
uint16_t VirtualKeyOf(uint32_t keysym);
