#pragma once
// Text typed through the desktop's input method (XIM; the method XMODIFIERS
// names, through xcb-imdkit). While a method runs, each key press of a form's
// window goes to it first: what it composes arrives as committed text, a key
// it does not want comes back to be handled as usual.
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "platform/runtime/Strings.h"

struct xcb_connection_t;
struct xcb_key_press_event_t;
struct _xcb_xim_t;

class TInputMethod {
 public:
  // window and the committed text in the machine's code page.
  using TCommit = std::function<void(uint32_t window, const AnsiString& text)>;
  using TKeyBack = std::function<void(xcb_key_press_event_t* event)>;
  TInputMethod(xcb_connection_t* conn, int screen, TCommit commit, TKeyBack keyBack);
  ~TInputMethod();
  TInputMethod(const TInputMethod&) = delete;
  TInputMethod& operator=(const TInputMethod&) = delete;

  // Lets the method see an X event first; true when it was the method's own.
  bool Filter(void* event);
  // A new window of a form: it gets its input context once the method runs.
  void Attach(uint32_t window);
  // Hands a key press to the method; false while no method runs for the
  // window, and the caller handles the key itself.
  bool Forward(xcb_key_press_event_t* event);
  // The window is gone: its input context goes with it.
  void Forget(uint32_t window);

 private:
  static void Opened(_xcb_xim_t* im, void* self);
  static void Created(_xcb_xim_t* im, uint16_t ic, void* self);
  static void Committed(_xcb_xim_t* im, uint16_t ic, uint32_t flag, char* text, uint32_t length, uint32_t* keysyms,
                        size_t keysymCount, void* self);
  static void KeyBack(_xcb_xim_t* im, uint16_t ic, xcb_key_press_event_t* event, void* self);
  static void Disconnected(_xcb_xim_t* im, void* self);
  uint32_t WindowOf(uint16_t ic) const;
  // Asks for the context of the next window without one.
  void CreateNext();

  _xcb_xim_t* im_ = nullptr;
  bool open_ = false;
  TCommit commit_;
  TKeyBack keyBack_;
  std::set<uint32_t> windows_;
  std::map<uint32_t, uint16_t> contexts_;  // by window
  uint32_t creatingFor_ = 0;               // the window whose context is asked for, one at a time
  uint16_t focused_ = 0;                   // the context that last had a key
};
