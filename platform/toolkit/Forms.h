#pragma once
// Forms, the screen and the application: top-level windows and their life
// (create, show, hide, close, release, destroy), the list of forms with the
// active one, and the message queue. The queue is deterministic: a posted
// message waits until ProcessMessages or HandleMessage runs it. Every modal
// step asks the installed UI driver (UIDriver.h), so nothing needs a display.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/toolkit/Controls.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStateFlag { fsCreating, fsModal };
using TFormState = TSet<TFormStateFlag>;

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = TEvent<void(TObject* Sender, Exception* E)>;

class TForm : public TWinControl {
  KR_CLASS(TForm, TWinControl)

 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  // Reads the form's resources (SetFormResourceReader), then fires OnCreate.
  void AfterConstruction() override;
  // A visible form is hidden first (OnHide); then OnDestroy fires while
  // every field and component can still be read.
  void BeforeDestruction() override;

  // OnShow and OnHide fire only when the visibility really changes; a form
  // that is shown becomes the active form.
  void SetVisible(bool value) override;
  void Show();
  void Hide();
  // Shows the form, lets the UI driver act on it and runs posted messages
  // until it has a modal result or was closed; a form the driver leaves
  // undecided ends with mrCancel. The form is then hidden; a close action of
  // caFree frees it through a posted release. Answers the modal result.
  TModalResult ShowModal();
  // OnCloseQuery, OnClose (default caHide), then the action: caHide hides,
  // caMinimize minimizes, caFree releases. A modal form ends its ShowModal
  // instead, with mrCancel when it has no modal result yet.
  void Close();
  virtual bool CloseQuery();
  // Frees the form when the posted CM_RELEASE runs, once the code that
  // called Release has returned to the message loop.
  void Release();
  void BringToFront() override;
  // Makes the form the active one; raises EInvalidOperation when it is hidden or disabled.
  void SetFocus() override;

  TWinControl* ActiveControl() const { return activeControl_; }
  // Raises EInvalidOperation for a control of another form or one that
  // cannot take the focus (unless the form is being loaded).
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Takes the focus away from control and the controls inside it; with
  // removing, without telling them.
  void DefocusControl(TWinControl* control, bool removing);
  bool Active() const { return active_; }

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value) { windowState_ = value; }
  TFormState FormState() const { return formState_; }
  TFormBorderStyle BorderStyle = bsSizeable;
  // The buttons of the title bar; the border style can take some away.
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FormStyle = fsNormal;
  TPosition Position = poDesigned;
  bool KeyPreview = false;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;

 protected:
  // OnCreate and OnDestroy are reported through Application.HandleException
  // when they raise, so a failing handler does not stop the form's life.
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  // WM_CLOSE closes the form, CM_RELEASE frees it.
  void DefaultHandler(TMessage& message) override;

 private:
  friend class TScreen;
  friend class TWinControl;
  struct TModalRun;

  TWinControl* FocusTarget() const { return focusedControl_ ? focusedControl_ : const_cast<TForm*>(this); }
  // Moves the focus within the form, with CM_EXIT up from the control that
  // has it and CM_ENTER down to the new one (null: the form itself).
  void SetFocusedControl(TWinControl* control);
  bool CloseModal(TModalRun& run);

  TWinControl* activeControl_ = nullptr;
  TWinControl* focusedControl_ = nullptr;  // null while the form itself has the focus
  bool active_ = false;
  unsigned focusMoves_ = 0;
  TModalResult modalResult_ = mrNone;
  TWindowState windowState_ = wsNormal;
  TFormState formState_;
  TModalRun* modalRun_ = nullptr;
  bool destroyFired_ = false;
  bool visibleAfterCreate_ = false;
};

// The form a control lies on: its topmost parent when that is a form.
TForm* GetParentForm(const TControl* control);

// The form resource reader, installed by the resource layer; every form runs
// it from AfterConstruction, before OnCreate. Null reads nothing.
using TFormResourceReader = void (*)(TForm& form);
void SetFormResourceReader(TFormResourceReader reader);

class TScreen {
 public:
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const;  // in the order they were created
  TForm* ActiveForm() const { return activeForm_; }
  // The focused control of the active form; null when the form itself has the focus.
  TWinControl* ActiveControl() const;
  // What the mouse shows over every form; crHourGlass while a long step runs.
  TCursor Cursor = crDefault;
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
  // The fonts of icon titles, hints and menus.
  TFont* IconFont();
  TFont* HintFont();
  TFont* MenuFont();

 private:
  friend class TForm;
  friend bool SetForegroundWindow(HWND window);
  friend HWND GetForegroundWindow();

  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void ActivateForm(TForm* form);
  // The form is no longer shown: the form shown before it becomes active.
  void FormHidden(TForm* form);

  std::vector<TForm*> forms_;
  std::vector<TForm*> activation_;  // shown forms, the one activated last at the end
  TForm* activeForm_ = nullptr;
  HWND foreground_ = 0;
  int pixelsPerInch_ = 96;
  std::unique_ptr<TFont> iconFont_, hintFont_, menuFont_;
};

class TApplication {
 public:
  // Queues the message; false for a window that does not exist.
  bool PostMessage(HWND window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
  // Delivers the message at once and answers its Result; 0 for a window
  // that does not exist.
  intptr_t SendMessage(HWND window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
  // Runs every queued message, including those posted meanwhile. A message
  // whose window was released meanwhile is dropped; an exception raised
  // by one goes to HandleException.
  void ProcessMessages();
  // Runs the first queued message; false when there was none.
  bool HandleMessage();
  // A display's input and painting, run by ProcessMessages once the queue is
  // empty, so a long step that calls ProcessMessages keeps its windows
  // painted and its Cancel button working. Empty: none.
  void SetScreenEvents(std::function<void()> events) { screenEvents_ = std::move(events); }

  // Inside a catch block: EAbort passes silently; any other exception goes
  // to OnException when assigned, else to ShowException.
  void HandleException(TObject* sender);
  // An error dialog with the message, through the UI driver.
  void ShowException(const Exception& e);

  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  AnsiString ExeName() const;  // the full path of the running program

  AnsiString Title;
  int HintHidePause = 2500;  // milliseconds
  bool ShowHint() const { return showHint_; }
  // Switching hints on makes a new hint window, which takes the screen's hint font.
  void SetShowHint(bool value);
  int HintWindowCount() const { return hintWindowCount_; }
  TExceptionEvent OnException;

 private:
  struct TQueuedMessage {
    HWND Window;
    TMessage Message;
  };
  intptr_t Deliver(TWinControl* control, TMessage& message);

  std::mutex lock_;  // posting is allowed from any thread
  std::deque<TQueuedMessage> queue_;
  std::function<void()> screenEvents_;
  bool terminated_ = false;
  bool showHint_ = true;
  int hintWindowCount_ = 1;
};

extern TScreen* const Screen;
extern TApplication* const Application;

// The process-wide foreground window. Bringing a form's window, or a
// control's inside it, to the foreground makes that form active.
bool SetForegroundWindow(HWND window);
HWND GetForegroundWindow();  // 0 when none
// Paints the window at once (WM_PAINT); false for a window that does not exist.
bool UpdateWindow(HWND window);

// Publishes the form's properties and events and registers their types.
void RegisterFormsClasses();
