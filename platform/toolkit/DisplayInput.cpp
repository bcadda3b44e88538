/*
 * Interprets raw X input for the toolkit. TDoubleClicks remembers the last press and compares the
 * next one with it. TKeyboard mirrors the server's layout in an xkbcommon keymap and state, which
 * Press uses to turn a keycode into a keysym and text; Reload replaces both when the layout
 * changes. VirtualKeyOf then maps a keysym to the toolkit's key code.
 */
#include "platform/toolkit/DisplayInput.h"

#include <xcb/xcb.h>
// The extension's header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/ControlMessages.h"

// Presses at 1000 and 1400 ms on one spot of a window make a double click; at 1000 and 1501 they
// do not. Across a clock wrap, 0x10 - 0xFFFFFFF0 is 0x20, so 32 ms.
bool TDoubleClicks::Press(uint32_t window, uint32_t time, int x, int y) {
  // Unsigned subtraction keeps the test right when the server's clock wraps.
  bool doubled = armed_ && window == window_ && time - time_ <= TimeMs && std::abs(x - x_) <= Distance &&
                 std::abs(y - y_) <= Distance;
  // A press that fails the test becomes the first of a new pair, while one that completes a double
  // click cannot start another.
  armed_ = !doubled;
  window_ = window;
  time_ = time;
  x_ = x;
  y_ = y;
  return doubled;
}

TKeyboard::TKeyboard(xcb_connection_t* conn) : conn_(conn) {
  uint16_t major = 0, minor = 0;
  // Has to come before the other xkb_x11 calls, which need the extension set up on this
  // connection. It also fills eventBase_.
  if (!xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &eventBase_, nullptr))
    throw Exception("The display has no keyboard extension");
  device_ = xkb_x11_get_core_keyboard_device_id(conn);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (device_ < 0 || !context_) {
    // The destructor does not run when a constructor throws, so the context is released by hand;
    // unref accepts null.
    xkb_context_unref(context_);
    throw Exception("The display's keyboard cannot be read");
  }
  // A new layout (setxkbmap, a desktop's layout switch) is told through these.
  uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                   XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events(conn, static_cast<xcb_xkb_device_spec_t>(device_), events, 0, events, parts, parts, nullptr);
  Reload();
  // Reload reports failure only by leaving state_ as it was, which is still null at this point.
  if (!state_) {
    xkb_context_unref(context_);
    throw Exception("The display's keyboard cannot be read");
  }
}

TKeyboard::~TKeyboard() {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

// Builds the new keymap and state completely before releasing the old pair, so a failed read
// leaves the previous layout in use.
void TKeyboard::Reload() {
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, conn_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return;
  xkb_state* state = xkb_x11_state_new_from_device(keymap, conn_, device_);
  if (!state) {
    xkb_keymap_unref(keymap);
    return;
  }
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

// A state of 0x2001 gives modifier mask 0x01 and layout group 1, the second layout. The mask
// replaces whatever an earlier press set, so nothing carries over between calls.
TKeyboard::TKey TKeyboard::Press(uint8_t keycode, uint16_t state) {
  // The event carries the modifiers and, in bits 13 and 14, the layout group.
  xkb_state_update_mask(state_, state & 0xff, 0, 0, 0, 0, (state >> 13) & 3);
  TKey key;
  key.Keysym = xkb_state_key_get_one_sym(state_, keycode);
  char utf8[64];
  int length = xkb_state_key_get_utf8(state_, keycode, utf8, sizeof utf8);
  // The length returned is what the text needs, so 64 or more means it was cut short. The keysym
  // is still returned, with empty Text.
  if (length <= 0 || length >= static_cast<int>(sizeof utf8)) return key;
  // Delete types nothing in an edit.
  if (length == 1 && utf8[0] == 0x7f) return key;
  key.Text = ConvertCodePage(AnsiString(utf8, static_cast<size_t>(length)), CP_UTF8, CP_ACP);
  return key;
}

uint16_t VirtualKeyOf(uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<uint16_t>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return static_cast<uint16_t>(keysym);
  // The range runs in step with the toolkit's codes: 0xffc0 gives VK_F1 + 2.
  if (keysym >= 0xffbe && keysym <= 0xffc9) return static_cast<uint16_t>(VK_F1 + (keysym - 0xffbe));
  switch (keysym) {
    case ' ':
      return VK_SPACE;
    case 0xff0d:
    case 0xff8d:
      return VK_RETURN;
    case 0xff1b:
      return VK_ESCAPE;
    case 0xff09:
    case 0xfe20:
      return VK_TAB;
    case 0xff08:
      return VK_BACK;
    case 0xff50:
      return VK_HOME;
    case 0xff51:
      return VK_LEFT;
    case 0xff52:
      return VK_UP;
    case 0xff53:
      return VK_RIGHT;
    case 0xff54:
      return VK_DOWN;
    case 0xff55:
      return VK_PRIOR;
    case 0xff56:
      return VK_NEXT;
    case 0xff57:
      return VK_END;
    case 0xff63:
      return VK_INSERT;
    case 0xffff:
      return VK_DELETE;
    default:
      return 0;
  }
}
