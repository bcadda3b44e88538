/*
 * Shows the toolkit's visible forms as X11 windows and turns X events into toolkit messages. The
 * map windows_ ties a form's handle to its X window and to the geometry and state last exchanged
 * with the server. Sync sends the differences between that record and the forms; event handlers
 * update the record before the form, so a change from outside is not sent back. RunUntil is the
 * loop: posted messages, Sync, painting, the end condition, then events or a wait. RunModal nests
 * that loop, and HearsInput keeps input from blocked forms.
 */
#include "platform/toolkit/Display.h"

#include <cairo-xcb.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DisplayClipboard.h"
#include "platform/toolkit/DisplayCursor.h"
#include "platform/toolkit/DisplayInput.h"
#include "platform/toolkit/DisplayInputMethod.h"
#include "platform/toolkit/DisplayWindowHints.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/MessageDialogForm.h"
#include "platform/toolkit/ScriptedInput.h"

// Holds what lives as long as the X connection. The helper objects are reset by hand before the
// connection closes, so a new member that uses Conn needs a place in both the constructor's
// failure path and the destructor.
struct TDisplay::TConnection {
  xcb_connection_t* Conn = nullptr;
  xcb_screen_t* Screen = nullptr;
  xcb_visualtype_t* Visual = nullptr;
  cairo_device_t* Device = nullptr;  // cairo's state for the connection, finished before it closes
  xcb_atom_t Protocols = 0, DeleteWindow = 0, NetWmName = 0, Utf8String = 0;
  xcb_atom_t MotifHints = 0, NetWmState = 0, StateMaximizedVert = 0, StateMaximizedHorz = 0, StateModal = 0,
             StateAbove = 0;
  xcb_atom_t NetActiveWindow = 0, ChangeState = 0;
  // Without a window manager the display minimises and maximises its windows itself.
  bool WindowManager = false;
  std::unique_ptr<TKeyboard> Keyboard;
  TDoubleClicks Clicks;
  std::unique_ptr<TDisplayCursors> Cursors;
  std::unique_ptr<TDisplayClipboard> Clipboard;
  std::unique_ptr<TInputMethod> InputMethod;
  TClipboardStore* OtherClipboard = nullptr;  // the store in place before, put back at the end
};

namespace {

// Asks the server for the atom's number and waits for the answer, creating the atom if it is new.
// A failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* conn, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// Searches the depths of the screen for the full description of the root's visual, since the
// screen holds only its id and cairo needs the structure. Gives null when no entry matches.
xcb_visualtype_t* RootVisual(xcb_screen_t* screen) {
  for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
    for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
         xcb_visualtype_next(&visual)) {
      if (visual.data->visual_id == screen->root_visual) return visual.data;
    }
  }
  return nullptr;
}

// A window manager that follows the desktop conventions names its window on the root.
bool HasWindowManager(xcb_connection_t* conn, xcb_window_t root) {
  xcb_atom_t check = Atom(conn, "_NET_SUPPORTING_WM_CHECK");
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(conn, xcb_get_property(conn, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  // The length is counted in bytes, and a window id takes 4.
  bool found = reply && xcb_get_property_value_length(reply) >= 4;
  std::free(reply);
  return found;
}

// Sends a message of the desktop conventions about window to the window manager.
void SendToRoot(xcb_connection_t* conn, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  int i = 0;
  // A message of format 32 has room for five values, so callers may pass no more; those left out
  // stay zero from the initialisation.
  for (uint32_t value : data) message.data.data32[i++] = value;
  // The event goes to the root with the substructure masks, because that is where a window manager
  // listens for such requests.
  xcb_send_event(conn, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// Translates the X modifier and button mask; Mod1 counts as Alt, and the middle button is left
// out.
TShiftState ShiftOf(uint16_t state) {
  TShiftState shift;
  if (state & XCB_MOD_MASK_SHIFT) shift.Include(ssShift);
  if (state & XCB_MOD_MASK_CONTROL) shift.Include(ssCtrl);
  if (state & XCB_MOD_MASK_1) shift.Include(ssAlt);
  if (state & XCB_BUTTON_MASK_1) shift.Include(ssLeft);
  if (state & XCB_BUTTON_MASK_3) shift.Include(ssRight);
  return shift;
}

// The deepest visible control at (x, y) of control's client area; the
// control drawn last lies on top.
TControl* ControlAt(TControl& control, int& x, int& y) {
  auto* windowed = As<TWinControl>(&control);
  if (!windowed) return &control;
  // Children are tried from last to first, so the topmost of two overlapping ones is found.
  for (int i = windowed->ControlCount() - 1; i >= 0; --i) {
    TControl* child = windowed->Controls(i);
    if (!child->Visible()) continue;
    if (x >= child->Left() && x < child->Left() + child->Width() && y >= child->Top() &&
        y < child->Top() + child->Height()) {
      // The caller's coordinates are rewritten step by step into those of the control found: (50,
      // 40) over a child at (30, 10) becomes (20, 30).
      x -= child->Left();
      y -= child->Top();
      return ControlAt(*child, x, y);
    }
  }
  return &control;
}

// Delivers as the message loop does: a handler's exception is reported.
void Deliver(TControl* control, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (!control) return;
  try {
    control->Perform(msg, wParam, lParam);
  } catch (...) {
    Application->HandleException(control);
  }
}

}  // namespace

TDisplay::TDisplay(const AnsiString& name) : x_(new TConnection) {
  int screenNumber = 0;
  x_->Conn = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
  // A failed xcb_connect still returns a connection object, which must be disconnected. The
  // destructor does not run for a constructor that throws, so x_ is deleted here too.
  if (xcb_connection_has_error(x_->Conn)) {
    xcb_disconnect(x_->Conn);
    delete x_;
    throw Exception("Cannot open the display " + (name.empty() ? AnsiString("$DISPLAY") : name));
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_->Conn));
  // Walks to the screen the display name selected; its number was filled in by xcb_connect.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  x_->Screen = screens.data;
  x_->Visual = RootVisual(x_->Screen);
  x_->Protocols = Atom(x_->Conn, "WM_PROTOCOLS");
  x_->DeleteWindow = Atom(x_->Conn, "WM_DELETE_WINDOW");
  x_->NetWmName = Atom(x_->Conn, "_NET_WM_NAME");
  x_->Utf8String = Atom(x_->Conn, "UTF8_STRING");
  x_->MotifHints = Atom(x_->Conn, "_MOTIF_WM_HINTS");
  x_->NetWmState = Atom(x_->Conn, "_NET_WM_STATE");
  x_->StateMaximizedVert = Atom(x_->Conn, "_NET_WM_STATE_MAXIMIZED_VERT");
  x_->StateMaximizedHorz = Atom(x_->Conn, "_NET_WM_STATE_MAXIMIZED_HORZ");
  x_->StateModal = Atom(x_->Conn, "_NET_WM_STATE_MODAL");
  x_->StateAbove = Atom(x_->Conn, "_NET_WM_STATE_ABOVE");
  x_->NetActiveWindow = Atom(x_->Conn, "_NET_ACTIVE_WINDOW");
  x_->ChangeState = Atom(x_->Conn, "WM_CHANGE_STATE");
  x_->WindowManager = HasWindowManager(x_->Conn, x_->Screen->root);
  try {
    x_->Keyboard = std::make_unique<TKeyboard>(x_->Conn);
    x_->Cursors = std::make_unique<TDisplayCursors>(x_->Conn, x_->Screen);
    x_->Clipboard = std::make_unique<TDisplayClipboard>(name);
    x_->InputMethod = std::make_unique<TInputMethod>(
        x_->Conn, screenNumber, [this](uint32_t window, const AnsiString& text) { CommitText(window, text); },
        [this](xcb_key_press_event_t* key) {
          // The input method may hand back releases as well as presses, and only presses type. The
          // mask removes the bit that marks an event as sent by another client.
          if ((key->response_type & 0x7f) == XCB_KEY_PRESS) DeliverKey(key);
        });
  } catch (...) {
    // The destructor will not run after this throw, so the helpers made so far are dropped in
    // reverse order while the connection is still open.
    x_->Clipboard.reset();
    x_->Cursors.reset();
    x_->Keyboard.reset();
    xcb_disconnect(x_->Conn);
    delete x_;
    throw;
  }
  // The earlier store is remembered so that the destructor can put it back before this clipboard
  // is destroyed.
  x_->OtherClipboard = SetClipboardStore(x_->Clipboard.get());
  Application->SetScreenEvents([this] { RunScreenEvents(); });
}

TDisplay::~TDisplay() {
  // The callback captures this, so it is removed before anything it would use is torn down.
  Application->SetScreenEvents(nullptr);
  SetClipboardStore(x_->OtherClipboard);
  for (auto& [handle, window] : windows_) xcb_destroy_window(x_->Conn, window.Id);
  if (x_->Device) {
    // Cairo may still hold resources on the server, so its device is finished before the
    // connection closes.
    cairo_device_finish(x_->Device);
    cairo_device_destroy(x_->Device);
  }
  x_->InputMethod.reset();
  x_->Clipboard.reset();
  x_->Cursors.reset();
  x_->Keyboard.reset();
  xcb_disconnect(x_->Conn);
  delete x_;
}

// Gives the window id only once the window is mapped and has been painted, so a caller never gets
// a window without its picture; WindowIdOf gives it without that condition.
uint32_t TDisplay::WindowOf(const TForm& form) const {
  for (auto& [handle, window] : windows_) {
    if (FindControl(handle) == &form) return window.Mapped && window.Painted ? window.Id : 0;
  }
  return 0;
}

uint32_t TDisplay::WindowIdOf(const TForm& form) const {
  for (auto& [handle, window] : windows_) {
    if (FindControl(handle) == &form) return window.Id;
  }
  return 0;
}

// Finds the form behind an X window by a search of windows_. The result is null for an unknown
// window and for a form already freed, so event handlers must test it.
TForm* TDisplay::FormOf(uint32_t id) const {
  for (auto& [handle, window] : windows_) {
    if (window.Id == id) return As<TForm>(FindControl(handle));
  }
  return nullptr;
}

void TDisplay::BeginModal(TForm& form) { modals_.push_back(form.Handle()); }

void TDisplay::EndModal(TForm& form) {
  auto it = std::find(modals_.rbegin(), modals_.rend(), form.Handle());
  // Removes the innermost entry of the form, converting the reverse iterator to the matching
  // forward one. With A, B, A on the list, ending A erases the third entry and leaves A, B.
  if (it != modals_.rend()) modals_.erase(std::next(it).base());
}

// Gives the innermost modal form that is still visible; entries whose form is hidden or freed are
// passed over.
TForm* TDisplay::ModalForm() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
    if (auto* form = As<TForm>(FindControl(*it)); form && form->Visible()) return form;
  }
  return nullptr;
}

HWND TDisplay::OwnerOf(HWND form) const {
  auto it = windows_.find(form);
  return it != windows_.end() ? it->second.Owner : 0;
}

bool TDisplay::HearsInput(TForm* form) const {
  // Null counts as deaf, so callers can pass the result of FormOf directly.
  if (!form || !form->Enabled()) return false;
  // A modal form blocks the chain of forms it was shown over, from the moment
  // it shows, before its modal run has begun.
  for (const auto& [modal, window] : windows_) {
    auto* shown = As<TForm>(FindControl(modal));
    bool running = std::find(modals_.begin(), modals_.end(), modal) != modals_.end();
    // A form counts as modal if its run has begun or if it is shown with fsModal; other windows
    // block nothing.
    if (!running && !(shown && shown->FormState().Contains(fsModal))) continue;
    HWND below = window.Owner;
    // Walks down the owners of the modal form. If C is modal over B and B lies over A, both B and
    // A are blocked, while a form outside the chain still hears input. The depth limit ends the
    // walk should the owners form a ring.
    for (size_t depth = 0; below && depth <= windows_.size(); ++depth) {
      if (below == form->Handle()) return false;
      below = OwnerOf(below);
    }
  }
  return true;
}

// Creates the X window for a form that has none yet. The owner is settled first, then the
// placement, then the properties a window manager reads when the window appears; mapping comes
// last so that it finds them set.
void TDisplay::CreateWindow(TForm& form, TWindow& window) {
  xcb_connection_t* conn = x_->Conn;
  const int screenWidth = x_->Screen->width_in_pixels, screenHeight = x_->Screen->height_in_pixels;
  // The form it is shown over: its owner's form, else for a modal form the form active until now.
  TForm* owner = nullptr;
  for (TComponent* at = form.Owner(); at && !owner; at = at->Owner()) {
    if (auto* control = As<TControl>(at)) owner = GetParentForm(control);
  }
  if (!owner && form.FormState().Contains(fsModal)) owner = As<TForm>(FindControl(active_));
  // An owner counts only if it is another form, visible and with a window of its own; the lookup
  // of its id below depends on that.
  if (owner == &form || (owner && (!owner->Visible() || !windows_.count(owner->Handle())))) owner = nullptr;
  window.Owner = owner ? owner->Handle() : 0;
  TRect placed = PlaceWindow(form, owner, Screen->FormCount() ? Screen->Forms(0) : nullptr, screenWidth, screenHeight);
  // The normal bounds are kept before maximising replaces them, so that leaving the maximised
  // state has somewhere to return to.
  window.Restored = placed;
  window.State = form.WindowState();
  if (window.State == wsMaximized) placed = Bounds(0, 0, screenWidth, screenHeight);
  if (placed != Bounds(form.Left(), form.Top(), form.Width(), form.Height()))
    form.SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());

  window.Id = xcb_generate_id(conn);
  window.Left = form.Left();
  window.Top = form.Top();
  // X refuses a window of zero width or height, so an empty form gets one pixel.
  window.Width = std::max(1, form.Width());
  window.Height = std::max(1, form.Height());
  uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                       XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                       XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window.Id, x_->Screen->root, static_cast<int16_t>(form.Left()),
                    static_cast<int16_t>(form.Top()), static_cast<uint16_t>(window.Width),
                    static_cast<uint16_t>(window.Height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x_->Screen->root_visual,
                    XCB_CW_EVENT_MASK, values);
  x_->InputMethod->Attach(window.Id);
  // The window manager asks before closing, so the form's own close path runs.
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window.Id, x_->Protocols, XCB_ATOM_ATOM, 32, 1, &x_->DeleteWindow);
  SetSizeHints(form, window);
  TMotifHints motif = MotifHintsOf(form);
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window.Id, x_->MotifHints, x_->MotifHints, 32,
                      static_cast<uint32_t>(motif.size()), motif.data());
  if (owner) {
    uint32_t below = windows_[owner->Handle()].Id;
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window.Id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &below);
  }
  // Before mapping, the state is set by writing the property; once a window manager handles the
  // window, changes have to be requested by message, as ApplyWindowState does.
  SetNetState(form, window);
  if (window.State == wsMinimized) {
    // WM_HINTS: the window starts iconic.
    uint32_t hints[9] = {2, 0, 3};
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window.Id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // Without a window manager nobody acts on the hint, so the window simply stays unmapped until
    // ApplyWindowState restores it.
    if (!x_->WindowManager) return;
  }
  xcb_map_window(conn, window.Id);
}

void TDisplay::SetSizeHints(const TForm& form, const TWindow& window) {
  // Where the form says it lies, not where a window manager would put it; a
  // window that may not be resized has one size only.
  uint32_t hints[18] = {};
  // With the default positions the position flag stays off, which leaves the place to the window
  // manager.
  const bool placed = form.Position != poDefault && form.Position != poDefaultPosOnly;
  hints[0] = (placed ? 1 : 0) | 2;  // USPosition, USSize
  hints[1] = static_cast<uint32_t>(form.Left());
  hints[2] = static_cast<uint32_t>(form.Top());
  hints[3] = static_cast<uint32_t>(window.Width);
  hints[4] = static_cast<uint32_t>(window.Height);
  if (!IsResizable(form)) {
    hints[0] |= 16 | 32;  // PMinSize, PMaxSize
    // Equal minimum and maximum fix the size: a 300 by 200 form gets 300 in both width fields and
    // 200 in both height fields.
    hints[5] = hints[7] = static_cast<uint32_t>(window.Width);
    hints[6] = hints[8] = static_cast<uint32_t>(window.Height);
  }
  xcb_change_property(x_->Conn, XCB_PROP_MODE_REPLACE, window.Id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
}

// Writes the whole list of states, replacing what was there, so every state that should hold must
// be collected here.
void TDisplay::SetNetState(const TForm& form, const TWindow& window) {
  std::vector<xcb_atom_t> state;
  if (form.FormState().Contains(fsModal)) state.push_back(x_->StateModal);
  if (form.FormStyle == fsStayOnTop) state.push_back(x_->StateAbove);
  if (window.State == wsMaximized) {
    state.push_back(x_->StateMaximizedVert);
    state.push_back(x_->StateMaximizedHorz);
  }
  xcb_change_property(x_->Conn, XCB_PROP_MODE_REPLACE, window.Id, x_->NetWmState, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(state.size()), state.data());
}

// Brings the window to the state the form now wants. The record is updated at once, so the next
// Sync does not ask again.
void TDisplay::ApplyWindowState(TForm& form, TWindow& window) {
  const TWindowState was = window.State, wanted = form.WindowState();
  window.State = wanted;
  xcb_connection_t* conn = x_->Conn;
  // This branch does not return: a window that goes from minimised to maximised is mapped here and
  // then maximised below.
  if (was == wsMinimized) {
    // Mapping an iconic window restores it.
    xcb_map_window(conn, window.Id);
  } else if (wanted == wsMinimized) {
    if (x_->WindowManager) {
      SendToRoot(conn, x_->Screen->root, window.Id, x_->ChangeState, {3});  // IconicState
    } else {
      // Tells OnUnmapNotify that the display hid the window itself, so the notice is not taken for
      // an action of the window manager.
      window.Unmapping = true;
      xcb_unmap_window(conn, window.Id);
    }
    return;
  }
  // From here on only entering or leaving the maximised state matters; minimised to normal is
  // finished by the mapping above.
  if ((was == wsMaximized) == (wanted == wsMaximized)) return;
  if (wanted == wsMaximized) window.Restored = Bounds(form.Left(), form.Top(), form.Width(), form.Height());
  if (x_->WindowManager) {
    // The leading 1 adds the two states and 0 removes them; the last 1 names an application as the
    // source. The new bounds come back later through OnConfigureNotify.
    SendToRoot(conn, x_->Screen->root, window.Id, x_->NetWmState,
               {wanted == wsMaximized ? 1u : 0u, x_->StateMaximizedVert, x_->StateMaximizedHorz, 1});
    return;
  }
  SetNetState(form, window);
  TRect bounds =
      wanted == wsMaximized ? Bounds(0, 0, x_->Screen->width_in_pixels, x_->Screen->height_in_pixels) : window.Restored;
  form.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  // Only the position is sent here; Sync goes on to compare the sizes and sends the new one.
  Place(form, window);
}

void TDisplay::Place(const TForm& form, TWindow& window) {
  window.Left = form.Left();
  window.Top = form.Top();
  uint32_t place[] = {static_cast<uint32_t>(window.Left), static_cast<uint32_t>(window.Top)};
  // The request's sequence number is kept so that OnConfigureNotify can tell older notices from
  // the answer to this one.
  window.Configured =
      xcb_configure_window(x_->Conn, window.Id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place).sequence;
}

void TDisplay::Activate(HWND handle) {
  // Recorded even if nothing can be done below, so Sync does not try again on each pass.
  active_ = handle;
  auto it = windows_.find(handle);
  // X does not accept the focus on an unmapped window, so a minimised one is left alone.
  if (it == windows_.end() || it->second.State == wsMinimized) return;
  uint32_t id = it->second.Id;
  if (x_->WindowManager) {
    // Under a window manager, raising and focusing are requests to it rather than direct changes.
    SendToRoot(x_->Conn, x_->Screen->root, id, x_->NetActiveWindow, {1, XCB_CURRENT_TIME, 0});
    return;
  }
  uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(x_->Conn, id, XCB_CONFIG_WINDOW_STACK_MODE, above);
  // OnFocusIn compares events with this number to drop focus changes that are older than this
  // request.
  focusRequest_ = xcb_set_input_focus(x_->Conn, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME).sequence;
}

void TDisplay::Paint(TForm& form, TWindow& window) {
  // The form is drawn on a bitmap as for its PNG, then copied whole, so the
  // screen shows the very pixels of the picture.
  TBitmap image;
  image.SetSize(window.Width, window.Height);
  form.PaintTo(*image.Canvas(), 0, 0);
  cairo_surface_t* target = cairo_xcb_surface_create(x_->Conn, window.Id, x_->Visual, window.Width, window.Height);
  // The device is reached through a surface that is destroyed below, so a reference of its own
  // keeps it for the destructor.
  if (!x_->Device) x_->Device = cairo_device_reference(cairo_surface_get_device(target));
  cairo_t* cr = cairo_create(target);
  // The picture replaces the window's old contents instead of being blended over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  xcb_flush(x_->Conn);
  window.Painted = true;
  // Clears the form's mark, so PaintChanged leaves it alone until it is invalidated again.
  form.Validate();
}

// Paints the mapped windows whose forms are marked as changed. An unmapped window keeps its mark
// and is painted once it is mapped.
void TDisplay::PaintChanged() {
  for (auto& [handle, window] : windows_) {
    if (auto* form = As<TForm>(FindControl(handle)); form && window.Mapped && form->Invalidated()) Paint(*form, window);
  }
}

void TDisplay::InvalidateAll() {
  for (auto& [handle, window] : windows_) {
    if (TWinControl* form = FindControl(handle)) form->Invalidate();
  }
}

void TDisplay::ShowCursor(TWindow& window) {
  // A cursor set for the whole screen, such as an hourglass, wins over that of the control under
  // the pointer.
  TCursor cursor = Screen->Cursor != crDefault ? Screen->Cursor : window.Pointed;
  // Without this test each pointer move would cost the round trip below.
  if (cursor == window.Shown) return;
  window.Shown = cursor;
  uint32_t id = x_->Cursors->Of(cursor);
  xcb_change_window_attributes(x_->Conn, window.Id, XCB_CW_CURSOR, &id);
  // A round trip, so the pointer shows it before another client asks.
  std::free(xcb_get_input_focus_reply(x_->Conn, xcb_get_input_focus(x_->Conn), nullptr));
}

// Makes the X windows match the forms. Windows of hidden or freed forms go first, so that
// activation can pass to an owner; then visible forms get their window or its changes, and the
// active form is brought forward last, when its window exists.
void TDisplay::Sync() {
  for (auto it = windows_.begin(); it != windows_.end();) {
    auto* form = As<TForm>(FindControl(it->first));
    // Looking the handle up gives null for a freed form, so hiding and freeing take the same path.
    if (form && form->Visible()) {
      ++it;
      continue;
    }
    // The input method must let go of the window while its id is still valid.
    x_->InputMethod->Forget(it->second.Id);
    xcb_destroy_window(x_->Conn, it->second.Id);
    // A press that began in this window is forgotten, or later moves and releases would go to a
    // control that may be gone.
    if (pressed_ == it->first) pressed_ = 0, pressedControl_ = nullptr;
    // The form a closed window was shown over takes the activation back.
    auto* owner = As<TForm>(FindControl(it->second.Owner));
    if (it->first == active_ && owner && owner->Visible() && owner->Enabled()) SetForegroundWindow(owner->Handle());
    // The entry is erased after its last use, and the iterator goes on from the next one.
    it = windows_.erase(it);
  }
  // A freed form can no longer be ended through EndModal, so its handle is dropped here; a form
  // that is merely hidden stays listed.
  std::erase_if(modals_, [](HWND modal) { return !FindControl(modal); });
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!form->Visible()) continue;
    // The lookup adds an empty record for a form seen for the first time; an Id of zero means the
    // window has still to be created.
    TWindow& window = windows_[form->Handle()];
    if (!window.Id) CreateWindow(*form, window);
    if (window.Caption != form->Caption()) {
      window.Caption = form->Caption();
      AnsiString utf8 = WideToUtf8(AnsiToWide(window.Caption));
      xcb_change_property(x_->Conn, XCB_PROP_MODE_REPLACE, window.Id, x_->NetWmName, x_->Utf8String, 8,
                          static_cast<uint32_t>(utf8.size()), utf8.data());
      xcb_change_property(x_->Conn, XCB_PROP_MODE_REPLACE, window.Id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                          static_cast<uint32_t>(utf8.size()), utf8.data());
    }
    if (window.State != form->WindowState()) ApplyWindowState(*form, window);
    ShowCursor(window);
    // CreateWindow has already recorded the position, so this sends something only when the form
    // has moved since.
    if (window.Left != form->Left() || window.Top != form->Top()) Place(*form, window);
    if (window.Width != form->Width() || window.Height != form->Height()) {
      window.Width = std::max(1, form->Width());
      window.Height = std::max(1, form->Height());
      uint32_t size[] = {static_cast<uint32_t>(window.Width), static_cast<uint32_t>(window.Height)};
      window.Configured =
          xcb_configure_window(x_->Conn, window.Id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size).sequence;
      // A form that may not be resized carries its size as minimum and maximum, so these have to
      // follow.
      SetSizeHints(*form, window);
    }
  }
  // The form the toolkit made active comes to the front with the keyboard focus.
  TForm* active = Screen->ActiveForm();
  // The comparison with active_ keeps a form that already has the activation from being raised on
  // each pass.
  if (active && active->Handle() != active_ && windows_.count(active->Handle())) Activate(active->Handle());
  // xcb collects requests in a buffer; without the flush they could stay there while the loop
  // waits.
  xcb_flush(x_->Conn);
}

// Sends an event to its handler. The input method looks at it first and may consume it. The mask
// makes events sent by other clients match the same cases.
void TDisplay::HandleEvent(void* raw) {
  auto* event = static_cast<xcb_generic_event_t*>(raw);
  if (x_->InputMethod->Filter(raw)) return;
  switch (event->response_type & 0x7f) {
    case XCB_EXPOSE:
      return OnExpose(raw);
    case XCB_MAP_NOTIFY:
      return OnMapNotify(raw);
    case XCB_UNMAP_NOTIFY:
      return OnUnmapNotify(raw);
    case XCB_PROPERTY_NOTIFY:
      return OnPropertyNotify(raw);
    case XCB_FOCUS_IN:
      return OnFocusIn(raw);
    case XCB_CONFIGURE_NOTIFY:
      return OnConfigureNotify(raw);
    case XCB_CLIENT_MESSAGE:
      return OnClientMessage(raw);
    case XCB_BUTTON_PRESS:
      return OnButtonPress(raw);
    case XCB_BUTTON_RELEASE:
      return OnButtonRelease(raw);
    case XCB_KEY_PRESS:
      return OnKeyPress(raw);
    case XCB_MOTION_NOTIFY:
      return OnMotionNotify(raw);
    case XCB_MAPPING_NOTIFY:
      return x_->Keyboard->Reload();
    default:
      // The number of the keyboard extension's events is known only at run time, so it cannot be a
      // case label.
      if ((event->response_type & 0x7f) == x_->Keyboard->EventBase()) return x_->Keyboard->Reload();
      break;
  }
}

void TDisplay::OnExpose(void* raw) {
  auto* expose = static_cast<xcb_expose_event_t*>(raw);
  // The count tells how many expose events still follow. Since Paint draws the whole form, only
  // the last of a series is acted on.
  if (expose->count != 0) return;
  if (TForm* form = FormOf(expose->window)) Paint(*form, windows_[form->Handle()]);
}

void TDisplay::OnMapNotify(void* raw) {
  auto* map = static_cast<xcb_map_notify_event_t*>(raw);
  TForm* form = FormOf(map->window);
  if (!form) return;
  TWindow& window = windows_[form->Handle()];
  // From now on PaintChanged includes this window.
  window.Mapped = true;
  // Restored from the window manager's icon.
  if (window.State == wsMinimized) {
    window.State = wsNormal;
    form->SetWindowState(wsNormal);
  }
}

void TDisplay::OnUnmapNotify(void* raw) {
  auto* unmap = static_cast<xcb_unmap_notify_event_t*>(raw);
  TForm* form = FormOf(unmap->window);
  if (!form) return;
  TWindow& window = windows_[form->Handle()];
  window.Mapped = false;
  // An unmapping the display asked for itself is already in the record and must not change the
  // form again.
  if (window.Unmapping) {
    window.Unmapping = false;
    return;
  }
  // The window manager minimised it.
  window.State = wsMinimized;
  form->SetWindowState(wsMinimized);
}

void TDisplay::OnPropertyNotify(void* raw) {
  auto* notify = static_cast<xcb_property_notify_event_t*>(raw);
  // Other properties change as well, including those the display writes.
  if (notify->atom != x_->NetWmState) return;
  TForm* form = FormOf(notify->window);
  if (!form) return;
  TWindow& window = windows_[form->Handle()];
  // While the window is iconic, its state is followed through the map and unmap notices.
  if (window.State == wsMinimized) return;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x_->Conn, xcb_get_property(x_->Conn, 0, window.Id, x_->NetWmState, XCB_ATOM_ATOM, 0, 32), nullptr);
  bool vertical = false, horizontal = false;
  if (reply) {
    auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes 4, so a reply of 8 bytes holds two atoms.
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
      vertical = vertical || atoms[i] == x_->StateMaximizedVert;
      horizontal = horizontal || atoms[i] == x_->StateMaximizedHorz;
    }
    std::free(reply);
  }
  // The window manager maximised or restored the window from its title bar.
  const TWindowState state = vertical && horizontal ? wsMaximized : wsNormal;
  // The echo of a change the display made or asked for ends here, since the record already holds
  // it.
  if (state == window.State) return;
  if (state == wsMaximized) window.Restored = Bounds(form->Left(), form->Top(), form->Width(), form->Height());
  // The record changes before the form, so Sync sees them equal and sends nothing back.
  window.State = state;
  form->SetWindowState(state);
}

void TDisplay::OnFocusIn(void* raw) {
  auto* focus = static_cast<xcb_focus_in_event_t*>(raw);
  // A focus change from before the display moved the focus itself is stale.
  if (static_cast<xcb_generic_event_t*>(raw)->full_sequence < focusRequest_) return;
  // Grabs move the focus only for a while, and pointer focus is not a real one; neither may change
  // the active form.
  if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
      focus->detail == XCB_NOTIFY_DETAIL_POINTER)
    return;
  TForm* form = FormOf(focus->event);
  if (!form) return;
  // A form a modal one blocks hands the activation on to the modal form.
  TForm* target = HearsInput(form) ? form : ModalForm();
  if (!target || !target->Visible()) return;
  // The server has already given this window the focus, so it is recorded and Sync does not
  // request it again.
  if (target == form) active_ = form->Handle();
  if (Screen->ActiveForm() != target) SetForegroundWindow(target->Handle());
}

void TDisplay::OnConfigureNotify(void* raw) {
  // Where the user or a window manager moved or sized the window reaches the form.
  auto* configure = static_cast<xcb_configure_notify_event_t*>(raw);
  TForm* form = FormOf(configure->window);
  if (!form) return;
  TWindow& window = windows_[form->Handle()];
  // The high bit marks a notice sent by another client, here the window manager, rather than by
  // the server.
  const bool synthetic = configure->response_type & 0x80;
  // The notice of a placement asked for before the display's latest one is stale.
  if (!synthetic && static_cast<xcb_generic_event_t*>(raw)->full_sequence < window.Configured) return;
  // Without a window manager, or in its synthetic notice, x and y lie on the root.
  const bool onRoot = synthetic || !x_->WindowManager;
  // A real notice under a window manager gives x and y relative to its frame, so the known
  // position is kept and only the size is taken.
  const int left = onRoot ? configure->x : window.Left, top = onRoot ? configure->y : window.Top;
  const bool resized = configure->width != window.Width || configure->height != window.Height;
  if (!resized && left == window.Left && top == window.Top) return;
  // Recorded before SetBounds, so that Sync finds no difference and does not send the user's own
  // move back.
  window.Left = left;
  window.Top = top;
  window.Width = configure->width;
  window.Height = configure->height;
  form->SetBounds(left, top, configure->width, configure->height);
  // A resized window is redrawn at once in its new size; a mere move needs no new picture.
  if (resized) Paint(*form, window);
}

void TDisplay::OnClientMessage(void* raw) {
  auto* message = static_cast<xcb_client_message_event_t*>(raw);
  TForm* form = FormOf(message->window);
  if (message->type != x_->Protocols || message->data.data32[0] != x_->DeleteWindow) return;
  // The close is posted, not run, so it happens in the message loop and not in the middle of an
  // event. A form blocked by a modal one ignores it.
  if (HearsInput(form)) Application->PostMessage(form->Handle(), WM_CLOSE, 0, 0);
}

void TDisplay::OnButtonPress(void* raw) {
  auto* press = static_cast<xcb_button_press_event_t*>(raw);
  TForm* form = FormOf(press->event);
  // Buttons 4 and 5 are the wheel's notches away from and towards the user.
  if (press->detail == 4 || press->detail == 5) {
    if (!HearsInput(form)) return;
    int x = press->event_x, y = press->event_y;
    TControl* control = ControlAt(*form, x, y);
    // The wheel message carries screen coordinates, unlike the button messages, which use those of
    // the control.
    TPoint at = form->ClientToScreen({press->event_x, press->event_y});
    // The turn is signed and goes into the high word: a notch towards the user, -120, becomes
    // 65416 as 16 bits. The low word takes the shift state.
    uintptr_t turn = static_cast<uint16_t>(press->detail == 4 ? 120 : -120);
    Deliver(control, WM_MOUSEWHEEL, (turn << 16) | (ShiftOf(press->state).Bits() & 0xFFFF), MakeLParam(at.X, at.Y));
    return;
  }
  if (form && !HearsInput(form)) {
    // A click on a blocked form brings the modal form forward instead.
    if (TForm* modal = ModalForm()) SetForegroundWindow(modal->Handle());
    return;
  }
  if (!form || (press->detail != 1 && press->detail != 3)) return;
  // A click anywhere on a form makes it the active one.
  if (Screen->ActiveForm() != form && form->Visible()) SetForegroundWindow(form->Handle());
  // Only left presses count towards a double click, and a right press in between starts the count
  // afresh.
  bool doubled = press->detail == 1 && x_->Clicks.Press(press->event, press->time, press->event_x, press->event_y);
  if (press->detail != 1) x_->Clicks.Reset();
  int x = press->event_x, y = press->event_y;
  TControl* control = ControlAt(*form, x, y);
  // A disabled control swallows the press; it does not fall through to the parent.
  if (!control->Enabled()) return;
  auto* windowed = As<TWinControl>(control);
  // The press goes to a control that stays alive; a plain one is held through its windowed parent.
  TWinControl* holder = windowed ? windowed : control->Parent();
  if (windowed && windowed->TabStop && windowed->CanFocus()) FocusControl(*windowed);
  if (!FindControl(holder->Handle())) return;
  // The handle is kept beside the plain pointer because it can be checked later: FindControl tells
  // whether the holder still lives before the pointer is used.
  pressed_ = holder->Handle();
  pressedControl_ = control;
  uintptr_t shift = ShiftOf(press->state).Bits();
  uint32_t msg = press->detail == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
  // A control that takes no double clicks hears the second press as a press.
  if (doubled && control->ControlStyle.Contains(csDoubleClicks)) msg = WM_LBUTTONDBLCLK;
  Deliver(control, msg, shift, MakeLParam(x, y));
}

void TDisplay::OnButtonRelease(void* raw) {
  auto* release = static_cast<xcb_button_release_event_t*>(raw);
  // A release without a recorded press, for instance one whose press closed its window, is
  // dropped.
  if (!pressed_ || (release->detail != 1 && release->detail != 3)) return;
  TWinControl* holder = FindControl(pressed_);
  TControl* control = pressedControl_;
  // Cleared before delivery, because the handler may open a modal form whose nested loop handles
  // moves and presses of its own.
  pressed_ = 0;
  pressedControl_ = nullptr;
  // The pointer is compared with the holder's present children before it is used, so a control
  // removed since the press hears nothing.
  if (!holder || (control != holder && !holder->ContainsControl(control))) return;
  uintptr_t shift = ShiftOf(release->state).Bits();
  Deliver(control, release->detail == 1 ? WM_LBUTTONUP : WM_RBUTTONUP, shift,
          LocalPoint(*control, release->event_x, release->event_y));
}

void TDisplay::OnMotionNotify(void* raw) {
  auto* motion = static_cast<xcb_motion_notify_event_t*>(raw);
  uintptr_t shift = ShiftOf(motion->state).Bits();
  // While a button is held the control it went down on hears the moves, also outside it.
  if (pressed_) {
    TWinControl* holder = FindControl(pressed_);
    TControl* control = pressedControl_;
    if (holder && (control == holder || holder->ContainsControl(control)))
      Deliver(control, WM_MOUSEMOVE, shift, LocalPoint(*control, motion->event_x, motion->event_y));
    // Even if the pressed control is gone, the move goes to no other control until the button is
    // released.
    return;
  }
  TForm* form = FormOf(motion->event);
  if (!HearsInput(form)) return;
  int x = motion->event_x, y = motion->event_y;
  TControl* control = ControlAt(*form, x, y);
  TWindow& window = windows_[form->Handle()];
  // Remembered in the record, so that Sync can return to this cursor when the one for the whole
  // screen is reset.
  window.Pointed = CursorOver(*control);
  ShowCursor(window);
  Deliver(control, WM_MOUSEMOVE, shift, MakeLParam(x, y));
}

// Turns a position in the form's window into one in the control, as a message parameter. With the
// form's origin at (100, 50) on the screen and the control's at (130, 90), the window position
// (35, 60) becomes (5, 20). Outside the control the result can be negative.
intptr_t TDisplay::LocalPoint(TControl& control, int windowX, int windowY) {
  TPoint origin = control.ClientToScreen(TPoint{0, 0});
  TForm* form = GetParentForm(&control);
  TPoint formOrigin = form ? form->ClientToScreen(TPoint{0, 0}) : origin;
  return MakeLParam(windowX - (origin.X - formOrigin.X), windowY - (origin.Y - formOrigin.Y));
}

void TDisplay::OnKeyPress(void* raw) {
  auto* key = static_cast<xcb_key_press_event_t*>(raw);
  // A key the input method takes is finished here; it comes back later as text through CommitText
  // or as a key through DeliverKey.
  if (HearsInput(FormOf(key->event)) && x_->InputMethod->Forward(key)) return;
  DeliverKey(raw);
}

// Turns a key press into a toolkit key or typed text. It is reached from OnKeyPress and from the
// input method's callback, so it checks again whether the form hears input.
void TDisplay::DeliverKey(void* raw) {
  auto* key = static_cast<xcb_key_press_event_t*>(raw);
  TForm* form = FormOf(key->event);
  if (!HearsInput(form)) return;
  // The X state includes held mouse buttons, which do not belong to a key's shift state.
  TShiftState shift = ShiftOf(key->state) - TShiftState{ssLeft, ssRight};
  TKeyboard::TKey pressed = x_->Keyboard->Press(key->detail, key->state);
  uint16_t vk = VirtualKeyOf(pressed.Keysym);
  // Neither a code nor a character, so there is nothing to send.
  if (!vk && pressed.Text.empty()) return;
  if (Screen->ActiveForm() != form && form->CanFocus()) FocusControl(*form);
  // A key the toolkit has no code for still types its characters.
  if (vk)
    PressKey(vk, shift, pressed.Text);
  else if (!shift.Contains(ssCtrl) && !shift.Contains(ssAlt))
    TypeText(pressed.Text);
}

// Types text the input method has composed. It arrives later than its keys, so the form is looked
// up and tested afresh.
void TDisplay::CommitText(uint32_t window, const AnsiString& text) {
  TForm* form = FormOf(window);
  if (!HearsInput(form)) return;
  if (Screen->ActiveForm() != form && form->CanFocus()) FocusControl(*form);
  TypeText(text);
}

// Handles the events that have arrived without waiting for more, and tells whether there were any.
bool TDisplay::HandleEvents() {
  bool handled = false;
  // Of a run of pointer moves only the last position counts.
  xcb_generic_event_t* motion = nullptr;
  while (xcb_generic_event_t* event = xcb_poll_for_event(x_->Conn)) {
    if ((event->response_type & 0x7f) == XCB_MOTION_NOTIFY) {
      // A newer move replaces the one held back; freeing null on the first is harmless.
      std::free(motion);
      motion = event;
      continue;
    }
    // The held move goes out before the event that followed it, so order is kept: move 1, move 2,
    // press, move 3 are handled as move 2, press, move 3.
    if (motion) HandleEvent(motion);
    std::free(motion);
    motion = nullptr;
    uint8_t type = event->response_type & 0x7f;
    // Buttons and keys may change what any form shows.
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE || type == XCB_KEY_PRESS) InvalidateAll();
    HandleEvent(event);
    std::free(event);
    handled = true;
  }
  if (motion) {
    HandleEvent(motion);
    std::free(motion);
    handled = true;
  }
  // Polling returns null for an empty queue and for a broken connection alike, so the two are told
  // apart here.
  if (xcb_connection_has_error(x_->Conn)) throw Exception("The display connection was lost");
  return handled;
}

// Serves the screen when the application calls for it from outside RunUntil: one pass of events,
// messages, Sync and painting, without a wait.
void TDisplay::RunScreenEvents() {
  try {
    HandleEvents();
  } catch (const Exception&) {
    // A lost connection is for the display's own loop to report.
    return;
  }
  while (Application->HandleMessage()) {
  }
  Sync();
  PaintChanged();
}

// Runs the display until done answers true, or until the time is up, when it returns a last answer
// of done. A negative timeout sets no limit; zero still handles what has already arrived before
// giving up.
bool TDisplay::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    // A posted message's handler may change what any form shows.
    bool ran = false;
    while (Application->HandleMessage()) ran = true;
    Sync();
    if (ran) InvalidateAll();
    PaintChanged();
    // Tested after painting, so when the loop ends the screen already shows the state that ended
    // it.
    if (done()) return true;
    // Events may have posted messages or changed forms, so the loop starts over before it waits.
    if (HandleEvents()) continue;
    int wait = 100;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return done();
      // Waits are cut to 100 ms so that messages and done are looked at even when the server is
      // silent; with 250 ms left, the waits are about 100, 100 and 50.
      wait = static_cast<int>(std::min<long long>(left, wait));
    }
    pollfd fd{xcb_get_file_descriptor(x_->Conn), POLLIN, 0};
    // The result is not needed: after input, a timeout or an interruption the next pass looks at
    // everything again.
    poll(&fd, 1, wait);
  }
}

void TDisplayUIDriver::RunModal(TForm& form) {
  display_.BeginModal(form);
  // The form may be freed during its own run, so the handle is taken now and the end is judged
  // through it.
  HWND handle = form.Handle();
  auto ended = [&] {
    auto* alive = As<TForm>(FindControl(handle));
    return !alive || !alive->Visible() || alive->ModalResult() != mrNone;
  };
  try {
    display_.RunUntil(ended);
  } catch (...) {
    // A freed form must not be touched, and Sync removes its entry from the list instead.
    if (FindControl(handle)) display_.EndModal(form);
    throw;
  }
  if (FindControl(handle)) display_.EndModal(form);
}

// With this driver a message box is an ordinary toolkit form rather than a dialog of the desktop.
int TDisplayUIDriver::MessageDialog(const TDialogRequest& request) { return ShowMessageDialogForm(request); }
