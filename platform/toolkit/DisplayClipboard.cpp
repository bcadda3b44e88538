/*
 * Answers and sends clipboard text over an X connection whose events are read by one thread alone,
 * the one running Serve. Text and SetText run on the caller's thread and only send requests; a
 * paste then sleeps until Serve hands the owner's reply to TakeAnswer, which fills answer_ and
 * wakes it. lock_ guards owned_, ownedUtf8_ and answer_, which both threads touch. The window and
 * atoms are read without it, so they must be set before the thread starts and outlive it.
 */
#include "platform/toolkit/DisplayClipboard.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

namespace {

// Waits for the server's reply. The 0 has the server create a missing atom, so XCB_ATOM_NONE comes
// back only when the request fails.
xcb_atom_t Intern(xcb_connection_t* conn, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// Other programs break lines with LF; the toolkit's texts with CR LF.
AnsiString ToDesktop(const AnsiString& text) {
  AnsiString lines;
  // Drops a CR only when LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  return WideToUtf8(AnsiToWide(lines));
}

AnsiString FromDesktop(const AnsiString& utf8) {
  AnsiString lines;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // An LF that already has its CR is left alone, so "a\r\nb" does not gain a second one. Working
    // on bytes is enough, as no UTF-8 multibyte character contains the byte of LF or CR.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) lines += '\r';
    lines += utf8[i];
  }
  return ConvertCodePage(lines, CP_UTF8, CP_ACP);
}

}  // namespace

TDisplayClipboard::TDisplayClipboard(const AnsiString& display) {
  int screenNumber = 0;
  conn_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  // xcb_connect returns an object even on failure, and it must be released here because the
  // destructor does not run when the constructor throws.
  if (xcb_connection_has_error(conn_)) {
    xcb_disconnect(conn_);
    throw Exception("Cannot open the display " + (display.empty() ? AnsiString("$DISPLAY") : display));
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  // An unseen window owns the selection and receives the owners' answers.
  window_ = xcb_generate_id(conn_);
  uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  clipboard_ = Intern(conn_, "CLIPBOARD");
  utf8String_ = Intern(conn_, "UTF8_STRING");
  targets_ = Intern(conn_, "TARGETS");
  incoming_ = Intern(conn_, "KR_CLIPBOARD");
  stop_ = Intern(conn_, "KR_CLIPBOARD_STOP");
  xcb_flush(conn_);
  server_ = std::thread([this] { Serve(); });
}

TDisplayClipboard::~TDisplayClipboard() {
  // The serving thread ends on a message to its own window.
  xcb_client_message_event_t stop{};
  stop.response_type = XCB_CLIENT_MESSAGE;
  stop.format = 32;
  stop.window = window_;
  stop.type = stop_;
  // With an empty event mask the event goes to the client that created the window, which is this
  // connection, so Serve receives it.
  xcb_send_event(conn_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
  xcb_flush(conn_);
  server_.join();
  xcb_destroy_window(conn_, window_);
  xcb_disconnect(conn_);
}

void TDisplayClipboard::SetText(const AnsiString& text) {
  {
    // The text is in place before ownership is claimed, so a request that follows at once finds
    // it.
    std::lock_guard guard(lock_);
    ownedUtf8_ = ToDesktop(text);
    owned_ = true;
  }
  xcb_set_selection_owner(conn_, window_, clipboard_, XCB_CURRENT_TIME);
  xcb_flush(conn_);
}

AnsiString TDisplayClipboard::Text() {
  std::unique_lock guard(lock_);
  if (owned_) return FromDesktop(ownedUtf8_);
  // Clears the previous paste's answer, which would otherwise end the wait below immediately.
  answer_.reset();
  xcb_delete_property(conn_, window_, incoming_);
  xcb_convert_selection(conn_, window_, clipboard_, utf8String_, incoming_, XCB_CURRENT_TIME);
  xcb_flush(conn_);
  // Waiting releases lock_, which lets TakeAnswer store the reply. A refusal also counts as an
  // answer, so it ends the wait early with empty text.
  if (!answered_.wait_for(guard, std::chrono::milliseconds(AnswerMs), [this] { return answer_.has_value(); }))
    return AnsiString();
  return FromDesktop(*answer_);
}

void TDisplayClipboard::Serve() {
  while (xcb_generic_event_t* event = xcb_wait_for_event(conn_)) {
    // The top bit marks events sent by another client, as selection answers and the stop message
    // are; masking it lets them match their type.
    uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t*>(event)->type == stop_) {
      std::free(event);
      return;
    }
    if (type == XCB_SELECTION_REQUEST) AnswerRequest(event);
    if (type == XCB_SELECTION_NOTIFY) TakeAnswer(event);
    if (type == XCB_SELECTION_CLEAR) {
      std::lock_guard guard(lock_);
      owned_ = false;
      ownedUtf8_.clear();
    }
    std::free(event);
  }
}

void TDisplayClipboard::AnswerRequest(const void* raw) {
  auto* request = static_cast<const xcb_selection_request_event_t*>(raw);
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = XCB_ATOM_NONE;
  // A requestor that names no property wants the answer on the target's name.
  xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
  std::lock_guard guard(lock_);
  if (owned_ && request->selection == clipboard_) {
    if (request->target == targets_) {
      xcb_atom_t offered[] = {targets_, utf8String_};
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
      notify.property = property;
    } else if (request->target == utf8String_) {
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8String_, 8,
                          static_cast<uint32_t>(ownedUtf8_.size()), ownedUtf8_.data());
      notify.property = property;
    }
  }
  // Sent after the property is written, since the requestor reads it on this notice. A property
  // still XCB_ATOM_NONE tells it the request was refused.
  xcb_send_event(conn_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(conn_);
}

void TDisplayClipboard::TakeAnswer(const void* raw) {
  auto* notify = static_cast<const xcb_selection_notify_event_t*>(raw);
  AnsiString text;
  if (notify->property != XCB_ATOM_NONE) {
    // Up to 16 MB; a text sent in pieces (INCR) is not taken.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 1, window_, notify->property, utf8String_, 0, 4 * 1024 * 1024), nullptr);
    // The length requested counts four-byte units, so 4 * 1024 * 1024 gives the 16 MB.
    if (reply && reply->type == utf8String_ && reply->format == 8)
      text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                  static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  std::lock_guard guard(lock_);
  answer_ = text;
  answered_.notify_all();
}
