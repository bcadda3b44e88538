#pragma once
// Controls: TControl, a component with a parent, bounds, visibility, text
// and a window procedure, and TWinControl, a control that holds controls,
// takes the focus and has a window handle. There is no screen: a handle is a
// number in a process-wide table, and messages reach a control through
// Perform, or through the application's queue when they are posted.
#include <cstdint>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Messages.h"

class EInvalidOperation : public Exception { using Exception::Exception; };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl };
using TShiftState = TSet<TShiftStateFlag>;

using TKeyEvent = TEvent<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;

class TWinControl;

class TControl : public TComponent {
  KR_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  void BeforeDestruction() override;

  TWinControl* Parent() const { return parent_; }
  // Raises EInvalidOperation when parent is this control or lies inside it.
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  // A change of size runs Resize (OnResize) and lays out the aligned
  // controls of the parent.
  virtual void SetBounds(int left, int top, int width, int height);
  // Controls draw no frame, so the client area is the whole control.
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  void SetClientWidth(int value) { SetWidth(value); }
  void SetClientHeight(int value) { SetHeight(value); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  // Caption and Text are one text, as they are for every control.
  virtual AnsiString Text() const { return text_; }
  virtual void SetText(const AnsiString& value);
  AnsiString Caption() const { return Text(); }
  void SetCaption(const AnsiString& value) { SetText(value); }
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  AnsiString Hint;
  bool ShowHint = false;

  TNotifyEvent OnClick;
  TNotifyEvent OnResize;
  // Public, so that a UI driver can press what a user would press.
  virtual void Click();

  // Moves the control to the top of its parent's controls.
  virtual void BringToFront();

  // Delivers a message at once and answers its Result.
  intptr_t Perform(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
  virtual void WndProc(TMessage& message);
  // Runs the handler registered for the message by the control's class or
  // its nearest parent class, else DefaultHandler.
  void Dispatch(TMessage& message);
  // The same search, starting at from: a handler passes a message on to its
  // parent classes with DispatchInherited(inherited::StaticClass(), message).
  void DispatchInherited(TClass from, TMessage& message);
  // What the toolkit's own classes do with a message no handler took.
  virtual void DefaultHandler(TMessage& message);

 protected:
  virtual void Resize();
  // Runs after the bounds changed, before Resize.
  virtual void BoundsChanged(bool moved, bool resized) {}

 private:
  friend class TWinControl;
  friend class TForm;

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  AnsiString text_;
  TColor color_ = clWindow;
  TAlign align_ = alNone;
};

class TWinControl : public TControl {
  KR_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  // Frees the child controls, last first, and the window handle.
  void BeforeDestruction() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;  // raises EListError outside 0 .. ControlCount() - 1
  // True for this control and every control inside it.
  bool ContainsControl(const TControl* control) const;

  // The place among the parent's windowed controls in the tab order; -1 without parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  bool TabStop = false;
  // Visible and enabled up to its form.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Moves the form's focus here: OnExit of the control that had it, then
  // OnEnter of this one. Raises EInvalidOperation when the control cannot
  // take the focus or its form cannot be activated.
  virtual void SetFocus();
  // The next control inside this one in tab order, after current (from the
  // start when null), wrapping round; null when no other can take the focus.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // The window handle, created with the parents' handles when first asked for.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded() { Handle(); }
  // Releases the handle and those of the controls inside; messages still
  // queued for them are dropped.
  void DestroyHandle();

  void SetVisible(bool value) override;
  void SetEnabled(bool value) override;
  void DefaultHandler(TMessage& message) override;
  // Lays out the aligned controls, which waits while the control is loading.
  void Loaded() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  // Run right after the handle was allocated, and right before it is released.
  virtual void CreateWnd() {}
  virtual void DestroyWnd() {}
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Places the aligned controls: top, bottom, left and right ones in list
  // order along the edges, then the client ones in what is left.
  virtual void AlignControls();
  void BoundsChanged(bool moved, bool resized) override;
  void Realign();

 private:
  friend class TControl;

  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CollectTabOrder(std::vector<TWinControl*>& list) const;
  // A form with key preview sees the key first; a key it sets to 0 goes no further.
  void HandleKey(uint32_t msg, uint16_t& key, TShiftState shift);
  void HandleChar(char& key);
  void DefocusFromForm();

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  HWND handle_ = 0;
  bool aligning_ = false;
};

// The control that has the handle; null for a handle that was released.
TWinControl* FindControl(HWND handle);

// Publishes the bounds and Hint of TControl and registers TAlign and the key events.
void RegisterControlsClasses();
