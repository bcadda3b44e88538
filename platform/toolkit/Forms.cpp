/*
 * Runs a form's life from construction to a posted release, around one screen and one application
 * object that the forms share. The screen lists the created forms and, separately, the order in
 * which shown ones were activated, so hiding the active form passes activity back. The application
 * queues messages and looks up each window only at delivery, so a form may be freed while messages
 * for it still wait. ShowModal joins both: it alternates between the UI driver and the queue until
 * the form is decided, closed, hidden or freed.
 */
#include "platform/toolkit/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/UIDriver.h"

KR_IMPLEMENT_CLASS(TForm)

// What ShowModal learns while the driver and the posted messages act on the
// form; it lives on ShowModal's stack, so it outlives a form freed meanwhile.
struct TForm::TModalRun {
  // Set when the form is destroyed; from then on ShowModal may read only this struct, because its
  // this pointer dangles.
  bool Destroyed = false;
  bool Closed = false;
  TCloseAction Action = caHide;
  TModalResult Result = mrNone;
};

namespace {
TFormResourceReader resourceReader = nullptr;
TScreen screenObject;
TApplication applicationObject;

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

TScreen* const Screen = &screenObject;
TApplication* const Application = &applicationObject;

void SetFormResourceReader(TFormResourceReader reader) { resourceReader = reader; }

TForm* GetParentForm(const TControl* control) {
  if (!control) return nullptr;
  while (control->Parent()) control = control->Parent();
  return As<TForm>(const_cast<TControl*>(control));
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  visible_ = false;
  color_ = clBtnFace;
  formState_.Include(fsCreating);
  Screen->AddForm(this);
}

TForm::~TForm() {
  if (modalRun_) {
    modalRun_->Destroyed = true;
    modalRun_->Result = modalResult_;
  }
  Screen->RemoveForm(this);
}

void TForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  // Must run before fsCreating is cleared: a visible form in the resource is then only noted in
  // visibleAfterCreate_ and applied after OnCreate.
  if (resourceReader) resourceReader(*this);
  formState_.Exclude(fsCreating);
  DoCreate();
  if (visibleAfterCreate_) SetVisible(true);
}

void TForm::BeforeDestruction() {
  Destroying();
  if (Visible()) {
    try {
      SetVisible(false);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  if (!destroyFired_) {
    destroyFired_ = true;
    DoDestroy();
  }
  if (modalRun_) {
    modalRun_->Destroyed = true;
    modalRun_->Result = modalResult_;
    modalRun_ = nullptr;
  }
  Screen->RemoveForm(this);
  TWinControl::BeforeDestruction();
}

void TForm::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TForm::DoDestroy() {
  try {
    OnDestroy(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TForm::DoShow() { OnShow(this); }

void TForm::DoHide() { OnHide(this); }

void TForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TForm::SetVisible(bool value) {
  // A form resource may ask for a visible form; it is shown once it exists.
  if (formState_.Contains(fsCreating)) {
    visibleAfterCreate_ = value;
    return;
  }
  if (value == Visible()) return;
  TWinControl::SetVisible(value);
  if (value) {
    HandleNeeded();
    DoShow();
    // Tested again because an OnShow handler may have hidden the form, and a hidden form must not
    // become active.
    if (Visible()) Screen->ActivateForm(this);
  } else {
    DoHide();
    Screen->FormHidden(this);
  }
}

void TForm::Show() {
  SetVisible(true);
  // Matters for a form that was already visible: SetVisible returned at once without activating
  // it.
  BringToFront();
}

void TForm::Hide() { SetVisible(false); }

void TForm::BringToFront() {
  if (Visible()) Screen->ActivateForm(this);
}

void TForm::SetFocus() {
  if (active_) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  Screen->ActivateForm(this);
}

// On an inactive form this only remembers the control, and ActivateForm focuses it later. While
// loading, the CanFocus test and the focus move are both skipped. Null stands for the form itself.
void TForm::SetActiveControl(TWinControl* control) {
  bool loading = ComponentState().Contains(csLoading);
  if (control && (control == this || GetParentForm(control) != this || (!loading && !control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = control;
  if (active_ && !loading) SetFocusedControl(control);
}

void TForm::FocusControl(TWinControl* control) {
  bool wasActive = active_;
  SetActiveControl(control);
  // An active form moved the focus in SetActiveControl already; an inactive one is activated here,
  // and that focuses activeControl_.
  if (!wasActive) SetFocus();
}

void TForm::DefocusControl(TWinControl* control, bool removing) {
  if (!control) return;
  // The focus jumps to the parent without CM_EXIT. With an edit focused in a panel on the form,
  // removing the panel leaves focusedControl_ null, so the form itself has the focus.
  if (removing && focusedControl_ && control->ContainsControl(focusedControl_)) {
    TWinControl* parent = control->Parent();
    focusedControl_ = parent == this ? nullptr : parent;
  }
  if (activeControl_ && control->ContainsControl(activeControl_)) {
    activeControl_ = nullptr;
    if (active_ && !ComponentState().Contains(csDestroying)) SetFocusedControl(nullptr);
  }
}

// Goes up until the focused control contains the target, then down to it. From an edit in a left
// panel to one in a right panel, CM_EXIT goes to the old edit and the left panel, then CM_ENTER to
// the right panel and the new edit. focusedControl_ changes before each message, so handlers see
// the step as done.
void TForm::SetFocusedControl(TWinControl* control) {
  activeControl_ = control;
  TWinControl* target = control ? control : this;
  if (target == FocusTarget()) return;
  // A handler that moves the focus itself ends this move where it stands.
  unsigned move = ++focusMoves_;
  while (focusedControl_ && !focusedControl_->ContainsControl(target)) {
    TWinControl* leaving = focusedControl_;
    focusedControl_ = leaving->Parent() == this ? nullptr : leaving->Parent();
    leaving->Perform(CM_EXIT);
    if (move != focusMoves_) return;
  }
  while (FocusTarget() != target) {
    TWinControl* entering = target;
    while (entering->Parent() != FocusTarget()) entering = entering->Parent();
    focusedControl_ = entering;
    entering->Perform(CM_ENTER);
    if (move != focusMoves_) return;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(target));
}

bool TForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // ShowModal is still on the stack and finishes the job: it sees Closed, hides the form and
  // carries out caFree. A result set earlier is kept.
  if (modalRun_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modalRun_->Closed = true;
    modalRun_->Action = action;
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    default:
      Release();
      break;
  }
}

// Puts the usual close questions to a form that has a result. A refusal by either event resets the
// result to mrNone, so the driver's next turn starts undecided.
bool TForm::CloseModal(TModalRun& run) {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) {
    modalResult_ = mrNone;
    return false;
  }
  run.Action = action;
  return true;
}

TModalResult TForm::ShowModal() {
  if (Visible() || !Enabled() || modalRun_) throw EInvalidOperation("Cannot make a visible window modal");
  TModalRun run;
  modalRun_ = &run;
  formState_.Include(fsModal);
  modalResult_ = mrNone;
  // The run lives in this stack frame, so a surviving form must drop its pointer to it before
  // ShowModal ends.
  auto leaveModal = [this, &run] {
    if (run.Destroyed) return;
    modalRun_ = nullptr;
    formState_.Exclude(fsModal);
  };
  try {
    Show();
    TUIDriver& driver = GetUIDriver();
    for (;;) {
      // Show, the driver and the queue can all run handlers that free the form, so Destroyed is
      // tested before a member is used again.
      if (run.Destroyed) return run.Result;
      driver.RunModal(*this);
      if (run.Destroyed) return run.Result;
      Application->ProcessMessages();
      if (run.Destroyed) return run.Result;
      // Close has already asked its questions, or a handler hid the form, so CloseModal is not
      // called for it.
      if (run.Closed || !Visible()) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        break;
      }
      bool undecided = modalResult_ == mrNone;
      if (undecided) modalResult_ = mrCancel;
      if (CloseModal(run)) break;
      if (run.Destroyed) return run.Result;
      // Refused: a driver that decided gets another turn; one that left the
      // form undecided has nothing more to do, so the run ends cancelled.
      if (undecided) {
        modalResult_ = mrCancel;
        break;
      }
    }
    // Taken before Hide, because an OnHide handler may change the result or free the form.
    TModalResult result = modalResult_;
    Hide();
    if (run.Destroyed) return run.Result;
    leaveModal();
    if (run.Action == caFree) Release();
    return result;
  } catch (...) {
    if (!run.Destroyed) {
      leaveModal();
      // A failure while hiding is swallowed so that the first exception is the one rethrown.
      try {
        Hide();
      } catch (...) {
      }
    }
    throw;
  }
}

// Calling it twice frees the form once: the second message finds no window and is dropped.
void TForm::Release() { Application->PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TForm::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      break;
    case CM_RELEASE:
      Free();  // nothing of the form may be touched after this
      break;
    default:
      TWinControl::DefaultHandler(message);
  }
}

namespace {
TFont* ScreenFont(std::unique_ptr<TFont>& font) {
  if (!font) font.reset(New<TFont>());
  return font.get();
}
}  // namespace

TFont* TScreen::IconFont() { return ScreenFont(iconFont_); }
TFont* TScreen::HintFont() { return ScreenFont(hintFont_); }
TFont* TScreen::MenuFont() { return ScreenFont(menuFont_); }

bool UpdateWindow(HWND window) {
  if (!FindControl(window)) return false;
  Application->SendMessage(window, WM_PAINT, 0, 0);
  return true;
}

void TApplication::SetShowHint(bool value) {
  if (value == showHint_) return;
  showHint_ = value;
  // Only a switch from off to on counts: from 1 with hints on, off leaves 1 and on again gives 2.
  if (value) ++hintWindowCount_;
}

TForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return forms_[static_cast<size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->focusedControl_ : nullptr; }

void TScreen::AddForm(TForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TForm* form) {
  Erase(forms_, form);
  FormHidden(form);
}

// Erasing before appending keeps the form listed once, at the end. The form that loses activity
// keeps its focusedControl_ and gets no CM_EXIT; if it returns with the same control,
// SetFocusedControl finds nothing to move and sends no messages.
void TScreen::ActivateForm(TForm* form) {
  Erase(activation_, form);
  activation_.push_back(form);
  foreground_ = form->Handle();
  if (activeForm_ == form) return;
  if (activeForm_) activeForm_->active_ = false;
  activeForm_ = form;
  form->active_ = true;
  // A form that never had a control focused starts at the first one in tab order.
  TWinControl* target = form->activeControl_ ? form->activeControl_ : form->FindNextControl(nullptr, true, true);
  form->SetFocusedControl(target && target->CanFocus() ? target : nullptr);
}

// Hiding a form that is not active only takes it off the activation list. activeForm_ is cleared
// before the search, so ActivateForm does not touch the leaving form.
void TScreen::FormHidden(TForm* form) {
  Erase(activation_, form);
  if (activeForm_ != form) return;
  form->active_ = false;
  activeForm_ = nullptr;
  foreground_ = 0;
  // Returning at once is required: ActivateForm changes activation_, which invalidates the
  // iterator.
  for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
    if ((*it)->Visible()) return ActivateForm(*it);
}

bool SetForegroundWindow(HWND window) {
  TWinControl* control = FindControl(window);
  if (!control) return false;
  // A window outside a visible form is only recorded as the foreground window; the active form
  // stays as it is.
  TForm* form = GetParentForm(control);
  if (form && form->Visible())
    Screen->ActivateForm(form);
  else
    Screen->foreground_ = window;
  return true;
}

HWND GetForegroundWindow() { return FindControl(Screen->foreground_) ? Screen->foreground_ : 0; }

bool TApplication::PostMessage(HWND window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (!FindControl(window)) return false;
  std::lock_guard guard(lock_);
  queue_.push_back({window, TMessage{msg, wParam, lParam, 0}});
  return true;
}

intptr_t TApplication::SendMessage(HWND window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  TWinControl* control = FindControl(window);
  if (!control) return 0;
  TMessage message{msg, wParam, lParam, 0};
  return Deliver(control, message);
}

bool TApplication::HandleMessage() {
  TQueuedMessage next;
  {
    // The lock ends with this block, before delivery, since a handler may post and one thread
    // cannot lock a std::mutex twice.
    std::lock_guard guard(lock_);
    if (queue_.empty()) return false;
    next = queue_.front();
    queue_.pop_front();
  }
  if (TWinControl* control = FindControl(next.Window)) Deliver(control, next.Message);
  // Also true for a dropped message, so that ProcessMessages goes on to the next one.
  return true;
}

void TApplication::ProcessMessages() {
  while (HandleMessage()) {
  }
  if (screenEvents_) screenEvents_();
}

intptr_t TApplication::Deliver(TWinControl* control, TMessage& message) {
  try {
    control->WndProc(message);
  } catch (...) {
    HandleException(control);
  }
  return message.Result;
}

void TApplication::HandleException(TObject* sender) {
  try {
    // Rethrows the exception being handled so the catch clauses can sort it by type; with none
    // being handled, this ends the program.
    throw;
  } catch (const EAbort&) {
  } catch (Exception& e) {
    if (OnException)
      OnException(sender, &e);
    else
      ShowException(e);
  } catch (const std::exception& e) {
    // OnException takes an Exception, so the text is wrapped in one. It lives only until this
    // clause ends; a handler must not keep the pointer.
    Exception wrapped(e.what());
    if (OnException)
      OnException(sender, &wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& e) {
  TDialogRequest request;
  request.Kind = mtError;
  request.Caption = Title;
  request.Text = e.Message;
  request.Buttons = {mbOK};
  GetUIDriver().MessageDialog(request);
}

AnsiString TApplication::ExeName() const {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating zero, so its returned length is used; on failure that is -1 and
  // the answer is empty.
  return length > 0 ? AnsiString(path, static_cast<size_t>(length)) : AnsiString();
}

void RegisterFormsClasses() {
  // The name lists follow the order of the enums in Forms.h and must change with them.
  RegisterEnumType<TWindowState>("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
  RegisterEnumType<TFormBorderStyle>("TFormBorderStyle",
                                     {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  RegisterEnumType<TFormStyle>("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  RegisterEnumType<TBorderIcon>("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
  RegisterSetType<TBorderIcons>("TBorderIcons");
  RegisterEnumType<TPosition>("TPosition",
                              {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                               "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  RegisterMethodType<TCloseEvent>("TCloseEvent");
  RegisterMethodType<TCloseQueryEvent>("TCloseQueryEvent");
  // The defaults given here must match what a new form holds. The writer leaves out a property at
  // its default, so a form that started with another value would show that one after loading.
  Publish<TForm>()
      .Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl)
      .Property("Align", &TControl::Align, &TControl::SetAlign, alNone)
      .Property("BorderIcons", &TForm::BorderIcons, TBorderIcons{biSystemMenu, biMinimize, biMaximize})
      .Property("BorderStyle", &TForm::BorderStyle, bsSizeable)
      .Property("Caption", &TControl::Caption, &TControl::SetCaption)
      .Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
      .Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
      .Property("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
      .OfType("TColor")
      .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
      .Property("FormStyle", &TForm::FormStyle, fsNormal)
      .Property("KeyPreview", &TForm::KeyPreview, false)
      .Property("Position", &TForm::Position, poDesigned)
      .Property("ShowHint", &TControl::ShowHint, false)
      .Property("Visible", &TControl::Visible, &TControl::SetVisible, false)
      .Property("WindowState", &TForm::WindowState, &TForm::SetWindowState, wsNormal)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnClose", &TForm::OnClose)
      .Event("OnCloseQuery", &TForm::OnCloseQuery)
      .Event("OnCreate", &TForm::OnCreate)
      .Event("OnDestroy", &TForm::OnDestroy)
      .Event("OnHide", &TForm::OnHide)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnShow", &TForm::OnShow);
}
