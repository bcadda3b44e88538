#pragma once
// Forms on a real screen: an X server reached through xcb. Every visible form
// gets a top-level window with its caption, position and size, painted by the
// same cairo painting a form's PNG uses. Mouse buttons and keys become the
// toolkit's own messages on the control under the pointer or with the focus.
// Nothing here runs unless a display is asked for.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/runtime/Strings.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/UIDriver.h"

class TControl;

class TDisplay {
 public:
  // Connects to the X server named (empty: $DISPLAY); raises Exception when it cannot.
  explicit TDisplay(const AnsiString& name = AnsiString());
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // Gives each visible form its window, takes the windows of hidden or freed
  // forms away and repaints what changed.
  void Sync();
  // Runs posted messages and X events until done answers true, or until
  // timeoutMs passed (negative: no limit); answers done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1);
  // The X window of the form once it is mapped and painted; 0 before.
  uint32_t WindowOf(const TForm& form) const;
  // The window of the form whatever its map state (a minimised form's too); 0 when it has none.
  uint32_t WindowIdOf(const TForm& form) const;
  // While a modal form runs, it blocks the mouse and keys of the form it is
  // shown over, that form's owner and so on up; other forms still hear them.
  // Modal runs nest: the last one begun ends first.
  void BeginModal(TForm& form);
  void EndModal(TForm& form);
  // The modal form begun last that still runs; null when none.
  TForm* ModalForm() const;

 private:
  struct TWindow {
    uint32_t Id = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    uint32_t Configured = 0;  // the request that last placed or sized it
    AnsiString Caption;
    bool Mapped = false;
    bool Painted = false;
    HWND Owner = 0;                 // the form shown under it (WM_TRANSIENT_FOR)
    TWindowState State = wsNormal;  // as the window was last told
    TRect Restored;                 // the bounds a maximised form returns to
    bool Unmapping = false;         // the display minimised it itself
    TCursor Pointed = crArrow;      // the cursor of the control under the pointer
    TCursor Shown = crDefault;      // the cursor the window shows
  };
  void CreateWindow(TForm& form, TWindow& window);
  void Paint(TForm& form, TWindow& window);
  // Paints each mapped window whose form changed its look since it was last painted.
  void PaintChanged();
  // Shows Screen->Cursor while it is set, else the cursor of the control under the pointer.
  void ShowCursor(TWindow& window);
  void InvalidateAll();
  // Handles the X events that arrived; false when there were none.
  bool HandleEvents();
  // What Application->ProcessMessages runs: the waiting input, then the repaints.
  void RunScreenEvents();
  void SetSizeHints(const TForm& form, const TWindow& window);
  // Moves the window to where the form lies.
  void Place(const TForm& form, TWindow& window);
  void SetNetState(const TForm& form, const TWindow& window);
  void ApplyWindowState(TForm& form, TWindow& window);
  void Activate(HWND handle);
  // One handler per kind of X event, each given the event as xcb read it.
  void HandleEvent(void* event);
  void OnExpose(void* event);
  void OnMapNotify(void* event);
  void OnUnmapNotify(void* event);
  void OnConfigureNotify(void* event);
  void OnClientMessage(void* event);
  void OnFocusIn(void* event);
  void OnPropertyNotify(void* event);
  void OnButtonPress(void* event);
  void OnButtonRelease(void* event);
  void OnKeyPress(void* event);
  void OnMotionNotify(void* event);
  // A key press as the keyboard's layout has it, after the input method (if any) gave it back.
  void DeliverKey(void* event);
  // Text the input method composed for window goes to its focused control.
  void CommitText(uint32_t window, const AnsiString& text);
  TForm* FormOf(uint32_t window) const;
  HWND OwnerOf(HWND form) const;
  bool HearsInput(TForm* form) const;
  // A point of a form's window in control's client coordinates, as a mouse message's LParam.
  static intptr_t LocalPoint(TControl& control, int windowX, int windowY);

  struct TConnection;
  TConnection* x_;
  std::map<HWND, TWindow> windows_;  // by the form's handle, so a freed form is noticed
  HWND pressed_ = 0;                 // the windowed control a button went down on
  TControl* pressedControl_ = nullptr;
  std::vector<HWND> modals_;   // running modal forms, the one begun last at the end
  HWND active_ = 0;            // the active form as the windows last showed it
  uint32_t focusRequest_ = 0;  // the request that last moved the keyboard focus
};

// Runs every modal form, message dialogs included, as a window of the
// display until it has a modal result or is closed.
class TDisplayUIDriver : public TUIDriver {
 public:
  explicit TDisplayUIDriver(TDisplay& display) : display_(display) {}
  void RunModal(TForm& form) override;
  int MessageDialog(const TDialogRequest& request) override;

 private:
  TDisplay& display_;
};
