#pragma once
// The mouse cursor on the display: which of the toolkit's cursors the
// pointer shows over a control, and the X cursor of each, loaded once
// through xcb-cursor (the desktop's cursor theme, else the server's cursor
// font).
#include <cstdint>
#include <map>

#include "platform/toolkit/Controls.h"

struct xcb_connection_t;
struct xcb_screen_t;
struct xcb_cursor_context_t;

// The control's own cursor; a plain control that sets none shows its
// windowed parent's; else the kind's own: an I-beam over an edit, the arrow
// elsewhere. Never crDefault. Screen->Cursor, while set, shows instead.
TCursor CursorOver(const TControl& control);

class TDisplayCursors {
 public:
  TDisplayCursors(xcb_connection_t* conn, xcb_screen_t* screen);
  ~TDisplayCursors();
  TDisplayCursors(const TDisplayCursors&) = delete;
  TDisplayCursors& operator=(const TDisplayCursors&) = delete;

  // The X cursor of cursor; one the server has no picture for shows as the arrow.
  uint32_t Of(TCursor cursor);

 private:
  uint32_t Load(TCursor cursor);
  uint32_t Blank();

  xcb_connection_t* conn_;
  xcb_screen_t* screen_;
  xcb_cursor_context_t* context_ = nullptr;
  std::map<TCursor, uint32_t> loaded_;
};
