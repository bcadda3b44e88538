#pragma once
// Controls: TControl, a component with a parent, bounds, visibility, text
// and a window procedure, and TWinControl, a control that holds controls,
// takes the focus and has a window handle. There is no screen: a handle is a
// number in a process-wide table, and messages reach a control through
// Perform, or through the application's queue when they are posted.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Messages.h"

class TCanvas;
class TFont;
class TPopupMenu;

class EInvalidOperation : public Exception {
  using Exception::Exception;
};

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

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// How a control takes part in mouse and child handling. csFocusOnClick is
// the toolkit's own: the control takes the focus when it is pressed, as the
// standard windows (edits, buttons, lists) do.
enum TControlStyleFlag { csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnClick };
using TControlStyle = TSet<TControlStyleFlag>;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TKeyEvent = TEvent<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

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
  // Setting a colour ends ParentColor.
  void SetColor(TColor value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  AnsiString Hint;
  bool ShowHint = false;
  bool ParentShowHint = true;
  TCursor Cursor = crDefault;
  TBiDiMode BiDiMode = bdLeftToRight;
  bool UseRightToLeftAlignment() const { return BiDiMode == bdRightToLeft; }
  TControlStyle ControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};

  // The control's own font; changing it ends ParentFont and sends
  // CM_FONTCHANGED. With ParentFont (and ParentColor) the control follows
  // the font (and colour) of its parent.
  TFont* Font() const { return font_; }
  void SetFont(TFont* value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  // A followed font or colour is not written with the form.
  bool IsFontStored() const { return !parentFont_; }
  bool IsColorStored() const { return !parentColor_; }
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* value);

  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // Screen coordinates: the form's bounds place it on the screen.
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // Public, so that a UI driver can press what a user would press.
  virtual void Click();
  virtual void DblClick();

  // Draws the control, and the visible controls inside it, with its top-left
  // corner at (x, y) of canvas.
  void PaintTo(TCanvas& canvas, int x, int y);

  // Moves the control to the top of its parent's controls.
  virtual void BringToFront();

  // Marks the control's look as changed. The mark sits on the outermost
  // parent, so a display repaints a form once however many of its controls
  // changed since it last painted it.
  void Invalidate();
  bool Invalidated() const { return invalidated_; }
  void Validate() { invalidated_ = false; }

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
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // Draws the control's own look on canvas, whose origin is the control's
  // top-left corner and whose clip is its bounds.
  virtual void Paint(TCanvas& canvas) {}
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TWinControl;
  friend class TForm;

  void FontChange(TObject* sender);
  void FollowParentFont();
  void FollowParentColor();

  TFont* font_;
  bool parentFont_ = true;
  bool parentColor_ = true;
  bool followingParent_ = false;
  bool mousePressed_ = false;
  bool invalidated_ = false;
  TPopupMenu* popupMenu_ = nullptr;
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
  bool Ctl3D = true;
  AnsiString ImeName;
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

  // While set (by a run-time designer), the mouse messages of every control
  // inside go to it first; a message it answers true for goes no further.
  std::function<bool(TControl& control, TMessage& message)> DesignMessages;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  // Whether the control takes a dialog key (Tab, Enter, Esc, the arrows)
  // itself, or a character, rather than leaving it to its form.
  virtual bool WantsKey(uint16_t key, TShiftState shift) const { return false; }
  virtual bool WantsChars() const { return false; }
  // The control's background in its colour.
  void Paint(TCanvas& canvas) override;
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
  // Tab and the arrows move the focus on a form; then every control inside
  // hears the key until one takes it.
  intptr_t DialogKey(TMessage& message);
  intptr_t Broadcast(TMessage& message);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  HWND handle_ = 0;
  bool aligning_ = false;
};

// The control that has the handle; null for a handle that was released.
TWinControl* FindControl(HWND handle);

// Draws control into a PNG file, a form with its caption bar; false when
// the file cannot be written.
bool PaintToPNG(TControl& control, const AnsiString& fileName);

// Publishes the bounds and Hint of TControl and registers TAlign and the key events.
void RegisterControlsClasses();
