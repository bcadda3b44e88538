/*
 * Turns the toolkit's cursor values into X cursors. CursorOver settles which value a control
 * shows, and TDisplayCursors::Of turns a value into an X id: from the loaded_ map if it was made
 * before, else through Blank for crNone or Load for a named picture. The ids belong to the
 * TDisplayCursors object, which frees them in its destructor, so the connection has to outlive it.
 */
#include "platform/toolkit/DisplayCursor.h"

#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include "platform/toolkit/StdCtrls.h"

namespace {

// Names every cursor theme has, as the server's cursor font has them too.
const char* CursorName(TCursor cursor) {
  switch (cursor) {
    case crCross:
      return "crosshair";
    case crIBeam:
      return "xterm";
    case crSizeNESW:
      return "bottom_left_corner";
    case crSizeNS:
    case crVSplit:
      return "sb_v_double_arrow";
    case crSizeNWSE:
      return "bottom_right_corner";
    case crSizeWE:
    case crHSplit:
      return "sb_h_double_arrow";
    case crUpArrow:
      return "sb_up_arrow";
    case crHourGlass:
    case crSQLWait:
    case crAppStart:
      return "watch";
    case crDrag:
    case crMultiDrag:
      return "dotbox";
    case crNoDrop:
    case crNo:
      return "circle";
    case crHelp:
      return "question_arrow";
    case crHandPoint:
      return "hand2";
    case crSizeAll:
      return "fleur";
    default:
      return "left_ptr";
  }
}

}  // namespace

TCursor CursorOver(const TControl& control) {
  if (control.Cursor != crDefault) return control.Cursor;
  // A windowed control stands for itself here, so the edit test below applies to it; a plain
  // control borrows its parent, and one without a parent gets the arrow.
  const TControl* windowed = control.Is<TWinControl>() ? &control : control.Parent();
  if (!windowed) return crArrow;
  if (windowed->Cursor != crDefault) return windowed->Cursor;
  return windowed->Is<TCustomEdit>() ? crIBeam : crArrow;
}

TDisplayCursors::TDisplayCursors(xcb_connection_t* conn, xcb_screen_t* screen) : conn_(conn), screen_(screen) {
  // With a null context Load gives XCB_CURSOR_NONE and the destructor skips the release.
  if (xcb_cursor_context_new(conn, screen, &context_) < 0) context_ = nullptr;
}

TDisplayCursors::~TDisplayCursors() {
  for (auto& [cursor, id] : loaded_) xcb_free_cursor(conn_, id);
  if (context_) xcb_cursor_context_free(context_);
}

uint32_t TDisplayCursors::Of(TCursor cursor) {
  if (cursor == crDefault) cursor = crArrow;
  auto found = loaded_.find(cursor);
  if (found != loaded_.end()) return found->second;
  uint32_t id = cursor == crNone ? Blank() : Load(cursor);
  // The arrow is excluded, so this recursion goes one level deep at most. A failed cursor is not
  // stored and is tried again next time.
  if (id == XCB_CURSOR_NONE && cursor != crArrow) return Of(crArrow);
  if (id != XCB_CURSOR_NONE) loaded_[cursor] = id;
  return id;
}

uint32_t TDisplayCursors::Load(TCursor cursor) {
  if (!context_) return XCB_CURSOR_NONE;
  return xcb_cursor_load_cursor(context_, CursorName(cursor));
}

uint32_t TDisplayCursors::Blank() {
  // A one-pixel picture whose mask shows nothing.
  xcb_pixmap_t pixmap = xcb_generate_id(conn_);
  // Depth 1, since a cursor's mask must be a bitmap. A new pixmap's contents are undefined, hence
  // the fill with 0 below.
  xcb_create_pixmap(conn_, 1, pixmap, screen_->root, 1, 1);
  xcb_gcontext_t gc = xcb_generate_id(conn_);
  uint32_t clear = 0;
  xcb_create_gc(conn_, gc, pixmap, XCB_GC_FOREGROUND, &clear);
  xcb_rectangle_t all{0, 0, 1, 1};
  xcb_poly_fill_rectangle(conn_, pixmap, gc, 1, &all);
  xcb_free_gc(conn_, gc);
  xcb_cursor_t id = xcb_generate_id(conn_);
  xcb_create_cursor(conn_, id, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  // The server keeps what the cursor needs, so the pixmap can go at once.
  xcb_free_pixmap(conn_, pixmap);
  return id;
}
