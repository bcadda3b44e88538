/*
 * Connects form windows to an XIM input method. Once the method opens, CreateNext asks for one
 * input context at a time, and Created stores it and asks for the next. Forward sends a window's
 * key presses to its context; the answer comes back later through Committed as text or through
 * KeyBack as the key itself. The library's replies are X events, so the caller must pass events
 * through Filter for any of this to advance.
 */
#include "platform/toolkit/DisplayInputMethod.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/runtime/CodePage.h"

TInputMethod::TInputMethod(xcb_connection_t* conn, int screen, TCommit commit, TKeyBack keyBack)
    : commit_(std::move(commit)), keyBack_(std::move(keyBack)) {
  // Sets up the converter that Committed needs for compound text.
  xcb_compound_text_init();
  // No name: the method XMODIFIERS names ("@im=...").
  im_ = xcb_xim_create(conn, screen, nullptr);
  // Without im_, open_ stays false, so Forward declines keys and Filter passes events on.
  if (!im_) return;
  xcb_xim_im_callback callbacks{};
  callbacks.forward_event = &TInputMethod::KeyBack;
  callbacks.commit_string = &TInputMethod::Committed;
  callbacks.disconnected = &TInputMethod::Disconnected;
  xcb_xim_set_im_callback(im_, &callbacks, this);
  xcb_xim_set_use_utf8_string(im_, true);
  // A method started later is still found: the library watches for it.
  xcb_xim_open(im_, &TInputMethod::Opened, true, this);
}

TInputMethod::~TInputMethod() {
  if (!im_) return;
  xcb_xim_close(im_);
  xcb_xim_destroy(im_);
}

bool TInputMethod::Filter(void* event) {
  return im_ && xcb_xim_filter_event(im_, static_cast<xcb_generic_event_t*>(event));
}

void TInputMethod::Attach(uint32_t window) {
  windows_.insert(window);
  CreateNext();
}

void TInputMethod::CreateNext() {
  // Also stops a second request while one is pending, as creatingFor_ can hold only one window.
  if (!open_ || creatingFor_) return;
  for (uint32_t window : windows_) {
    if (contexts_.count(window)) continue;
    // Only what the method composes is shown, by the edit that receives it.
    uint32_t style = XCB_IM_PreeditNothing | XCB_IM_StatusNothing;
    // creatingFor_ is set only if the request went out; otherwise a later Attach or Opened can try
    // again.
    if (xcb_xim_create_ic(im_, &TInputMethod::Created, this, XCB_XIM_XNInputStyle, &style, XCB_XIM_XNClientWindow,
                          &window, XCB_XIM_XNFocusWindow, &window, nullptr))
      creatingFor_ = window;
    return;
  }
}

bool TInputMethod::Forward(xcb_key_press_event_t* event) {
  if (!open_) return false;
  auto found = contexts_.find(event->event);
  if (found == contexts_.end()) return false;
  // Focus follows the keys: it moves only when a key arrives for another context than the last
  // one.
  if (focused_ != found->second) {
    if (focused_) xcb_xim_unset_ic_focus(im_, focused_);
    focused_ = found->second;
    xcb_xim_set_ic_focus(im_, focused_);
  }
  return xcb_xim_forward_event(im_, found->second, event);
}

void TInputMethod::Forget(uint32_t window) {
  // Erased first, so that a context still on its way is destroyed by Created when it arrives.
  windows_.erase(window);
  auto found = contexts_.find(window);
  if (found == contexts_.end()) return;
  // Keeps Forward from taking the focus off a context that no longer exists.
  if (focused_ == found->second) focused_ = 0;
  if (open_) xcb_xim_destroy_ic(im_, found->second, nullptr, nullptr);
  contexts_.erase(found);
}

// The map is keyed by window, so the reverse lookup walks it. 0 means no window has this context.
uint32_t TInputMethod::WindowOf(uint16_t ic) const {
  for (auto& [window, context] : contexts_)
    if (context == ic) return window;
  return 0;
}

void TInputMethod::Opened(_xcb_xim_t*, void* raw) {
  auto* self = static_cast<TInputMethod*>(raw);
  self->open_ = true;
  self->CreateNext();
}

void TInputMethod::Created(_xcb_xim_t* im, uint16_t ic, void* raw) {
  auto* self = static_cast<TInputMethod*>(raw);
  uint32_t window = self->creatingFor_;
  self->creatingFor_ = 0;
  // A window that went meanwhile needs its context no more.
  if (!self->windows_.count(window))
    xcb_xim_destroy_ic(im, ic, nullptr, nullptr);
  else
    self->contexts_[window] = ic;
  self->CreateNext();
}

void TInputMethod::Committed(_xcb_xim_t* im, uint16_t ic, uint32_t flag, char* text, uint32_t length, uint32_t*, size_t,
                             void* raw) {
  auto* self = static_cast<TInputMethod*>(raw);
  // A commit without the characters flag carries no text to pass on.
  if (!(flag & XCB_XIM_LOOKUP_CHARS) || !text || length == 0) return;
  AnsiString utf8;
  if (xcb_xim_get_encoding(im) == XCB_XIM_UTF8_STRING) {
    utf8.assign(text, length);
  } else {
    size_t converted = 0;
    char* decoded = xcb_compound_text_to_utf8(text, length, &converted);
    if (!decoded) return;
    utf8.assign(decoded, converted);
    // The converter allocates its result, and the caller has to free it.
    std::free(decoded);
  }
  // Text for a window forgotten in the meantime is dropped.
  if (uint32_t window = self->WindowOf(ic)) self->commit_(window, ConvertCodePage(utf8, CP_UTF8, CP_ACP));
}

void TInputMethod::KeyBack(_xcb_xim_t*, uint16_t, xcb_key_press_event_t* event, void* raw) {
  static_cast<TInputMethod*>(raw)->keyBack_(event);
}

void TInputMethod::Disconnected(_xcb_xim_t*, void* raw) {
  auto* self = static_cast<TInputMethod*>(raw);
  // The library connects again once the method returns; contexts start afresh.
  self->open_ = false;
  // windows_ is kept, so Opened can ask for a context for each window again.
  self->contexts_.clear();
  self->creatingFor_ = 0;
  self->focused_ = 0;
}
