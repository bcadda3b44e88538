/*
 * Keeps a tree of controls and carries messages, geometry, fonts, colours, focus and painting
 * through it. Perform first offers mouse messages to the DesignMessages hooks of the enclosing
 * controls, then goes through WndProc and Dispatch to a handler registered for the class, or else
 * to DefaultHandler, which turns the message into virtual calls and events. The parent's controls_
 * and tabList_ and the child's parent_ describe one link from both ends, so InsertControl and
 * RemoveControl change them together. Windowed controls can also hold a handle, which a
 * process-wide table under a mutex maps back to the control.
 */
#include "platform/toolkit/Controls.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/MessageTable.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TControl)
KR_IMPLEMENT_CLASS(TWinControl)

namespace {
// Handles are never handed out twice, so a message posted to a window that
// is gone can never reach a newer one.
struct THandleTable {
  std::mutex Lock;
  std::unordered_map<HWND, TWinControl*> Controls;
  // Starts above 0 because a handle_ of 0 means that a control has no handle.
  HWND Next = 0x00010000;
};

// The table is allocated on first use and not deleted, so a control destroyed late in the
// program's exit can still release its handle.
THandleTable& Handles() {
  static THandleTable* table = new THandleTable;
  return *table;
}

HWND AllocateHandle(TWinControl* control) {
  THandleTable& table = Handles();
  std::lock_guard guard(table.Lock);
  HWND handle = table.Next++;
  table.Controls.emplace(handle, control);
  return handle;
}

void ReleaseHandle(HWND handle) {
  THandleTable& table = Handles();
  std::lock_guard guard(table.Lock);
  table.Controls.erase(handle);
}
}  // namespace

// The lock covers the lookup alone, so the caller must see to it that the control outlives its use
// of the pointer.
TWinControl* FindControl(HWND handle) {
  THandleTable& table = Handles();
  std::lock_guard guard(table.Lock);
  auto found = table.Controls.find(handle);
  return found == table.Controls.end() ? nullptr : found->second;
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(new TFont) {
  // Set before OnChange is bound: a change reported here would run FontChange, which clears
  // parentFont_, and the new control would no longer follow its parent's font.
  font_->PixelsPerInch = Screen->PixelsPerInch();
  font_->OnChange = TNotifyEvent::Bind<&TControl::FontChange>(this);
}

TControl::~TControl() {
  SetParent(nullptr);
  delete font_;
}

void TControl::BeforeDestruction() {
  Destroying();
  SetParent(nullptr);
  TComponent::BeforeDestruction();
}

// The check for a cycle comes before any change, so a refused parent leaves the control where it
// was. A cycle would keep the loops that climb parent_ from ending. The old tree is invalidated
// before the link is cut and the new one after it is made, since Invalidate marks whichever
// outermost control it can reach at that moment.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent) {
    const TWinControl* self = As<TWinControl>(this);
    if (static_cast<const TControl*>(parent) == this || (self && self->ContainsControl(parent)))
      throw EInvalidOperation("A control cannot have itself or a control inside it as its parent");
  }
  if (parent_) {
    parent_->Invalidate();
    parent_->RemoveControl(this);
  }
  if (!parent) return;
  parent->InsertControl(this);
  // Font and colour are taken over only after InsertControl, because both functions read them
  // through parent_.
  if (parentFont_) FollowParentFont();
  if (parentColor_) FollowParentColor();
  Invalidate();
}

void TControl::FollowParentFont() {
  if (!parent_) return;
  // Tells FontChange that this change comes from the parent, so that it leaves parentFont_ set.
  // The flag is cleared on an exception too; left on, it would make a later change of the
  // control's own font look like a followed one.
  followingParent_ = true;
  try {
    font_->Assign(parent_->font_);
  } catch (...) {
    followingParent_ = false;
    throw;
  }
  followingParent_ = false;
}

void TControl::FollowParentColor() {
  if (!parent_ || color_ == parent_->color_) return;
  // Written to the field directly, as SetColor would clear parentColor_ and end the following.
  color_ = parent_->color_;
  Invalidate();
  Perform(CM_COLORCHANGED);
}

// Runs on a change of the control's font, its own or a followed one. The children get
// CM_PARENTFONTCHANGED, and those with parentFont_ set copy the font in DefaultHandler, which
// brings them here in turn, so a change works its way down the tree level by level.
void TControl::FontChange(TObject*) {
  if (!followingParent_) parentFont_ = false;
  Invalidate();
  Perform(CM_FONTCHANGED);
  if (auto* windowed = As<TWinControl>(this))
    for (TControl* control : windowed->controls_) control->Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetFont(TFont* value) {
  if (value) font_->Assign(value);
}

void TControl::SetParentFont(bool value) {
  parentFont_ = value;
  if (value) FollowParentFont();
}

void TControl::SetParentColor(bool value) {
  parentColor_ = value;
  if (value) FollowParentColor();
}

void TControl::SetPopupMenu(TPopupMenu* value) {
  if (value == popupMenu_) return;
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = value;
  // Asks to be told when the menu is freed; Notification then clears popupMenu_, which would
  // otherwise dangle.
  if (value) FreeNotification(value);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
  TComponent::Notification(component, operation);
}

// Adds up the offsets from this control to the outermost one, whose own position counts as its
// place on the screen. For a button at (10, 20) in a panel at (5, 5) on a form at (100, 100), the
// point (0, 0) becomes (115, 125).
TPoint TControl::ClientToScreen(TPoint point) const {
  for (const TControl* c = this; c; c = c->parent_) {
    point.X += c->left_;
    point.Y += c->top_;
  }
  return point;
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientToScreen({0, 0});
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bool moved = left != left_ || top != top_;
  bool resized = width != width_ || height != height_;
  if (!moved && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  BoundsChanged(moved, resized);
  if (resized && !ComponentState().Contains(csLoading)) Resize();
  // Lets the siblings close up around the new size. When the parent's AlignControls made this call
  // itself, aligning_ is set there and Realign returns at once, which stops the recursion.
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Invalidate();
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  // AlignControls passes over hidden controls, so hiding or showing an aligned one changes the
  // space left for its siblings.
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Invalidate();
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const AnsiString& value) {
  if (value == text_) return;
  text_ = value;
  Invalidate();
  Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  parentColor_ = false;
  Invalidate();
  Perform(CM_COLORCHANGED);
  if (auto* windowed = As<TWinControl>(this))
    for (TControl* control : windowed->controls_) control->Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  // Needed for a change to alNone as well: the control keeps its bounds, but the siblings take
  // over the edge it gave up.
  if (parent_) parent_->Realign();
}

void TControl::Click() { OnClick(this); }

void TControl::DblClick() { OnDblClick(this); }

void TControl::Resize() { OnResize(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::PaintTo(TCanvas& canvas, int x, int y) {
  canvas.Save();
  try {
    // The offset comes before the clip because ClientRect starts at (0, 0) of the control. Clips
    // intersect as the calls nest, so a child cannot draw outside its parent.
    canvas.Offset(x, y);
    canvas.IntersectClip(ClientRect());
    Paint(canvas);
    // Windowed controls lie above the others, as their windows do.
    if (auto* windowed = As<TWinControl>(this))
      for (bool windows : {false, true})
        for (TControl* control : windowed->controls_)
          if (control->Visible() && control->Is<TWinControl>() == windows)
            control->PaintTo(canvas, control->Left(), control->Top());
  } catch (...) {
    canvas.Restore();
    throw;
  }
  canvas.Restore();
}

// The order of controls_ is the painting order, and the last one drawn lies on top. Windowed
// controls are still painted after the others, so a control without a window rises only among its
// own kind. The tab order is a separate list and stays as it is.
void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  Invalidate();
}

void TControl::Invalidate() {
  TControl* outermost = this;
  while (outermost->parent_) outermost = outermost->parent_;
  outermost->invalidated_ = true;
}

intptr_t TControl::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  TMessage message{msg, wParam, lParam, 0};
  // The hooks are asked from the nearest parent outwards, and the first to answer true ends the
  // delivery with whatever Result it left. A control's own hook is not asked about messages sent
  // to itself. The range leaves out WM_MOUSEWHEEL.
  if (msg >= WM_MOUSEMOVE && msg <= WM_RBUTTONUP)
    for (TWinControl* outer = parent_; outer; outer = outer->parent_)
      if (outer->DesignMessages && outer->DesignMessages(*this, message)) return message.Result;
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::Dispatch(TMessage& message) { DispatchInherited(ClassType(), message); }

// Climbs the class chain and runs the first handler found; classes further up hear the message
// only if that handler passes it on.
void TControl::DispatchInherited(TClass from, TMessage& message) {
  for (TClass c = from; c; c = c->Parent)
    if (TMessageHandler handler = FindMessageHandler(c, message.Msg)) return handler(this, message);
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage& message) {
  TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.WParam));
  // The cast to int16_t restores the sign, so a point left of the control, with 0xFFFF in the low
  // word, reads as -1 and not as 65535.
  int x = static_cast<int16_t>(message.LParam & 0xFFFF);
  int y = static_cast<int16_t>((message.LParam >> 16) & 0xFFFF);
  // A disabled control hears no mouse, as a disabled window does not.
  bool mouse = message.Msg >= WM_MOUSEMOVE && message.Msg <= WM_RBUTTONUP;
  if (mouse && !Enabled()) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      TMouseButton button = message.Msg == WM_LBUTTONDOWN ? mbLeft : mbRight;
      // Only a shown form's windows can be clicked into.
      if (button == mbLeft && ControlStyle.Contains(csFocusOnClick))
        if (auto* windowed = As<TWinControl>(this); windowed && windowed->CanFocus()) {
          TForm* form = GetParentForm(windowed);
          // Checked beforehand because SetFocus raises when the form cannot be activated, and a
          // mouse press should not fail for that.
          if (form && form->Visible() && form->Enabled()) windowed->SetFocus();
        }
      // Remembers that the press began on this control; WM_LBUTTONUP makes a click of it only
      // then. A double-click message does not set the flag, so the sequence down, up,
      // double-click, up gives one Click and one DblClick.
      if (button == mbLeft) mousePressed_ = ControlStyle.Contains(csClickEvents);
      MouseDown(button, shift + TShiftState{button == mbLeft ? ssLeft : ssRight}, x, y);
      break;
    }
    case WM_LBUTTONDBLCLK:
      if (ControlStyle.Contains(csDoubleClicks)) DblClick();
      MouseDown(mbLeft, shift + TShiftState{ssLeft, ssDouble}, x, y);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      TMouseButton button = message.Msg == WM_LBUTTONUP ? mbLeft : mbRight;
      if (button == mbLeft && mousePressed_) {
        mousePressed_ = false;
        // Releasing the button outside the control cancels the click, though MouseUp still runs.
        if (ClientRect().Contains({x, y})) Click();
      }
      MouseUp(button, shift, x, y);
      if (button == mbRight && popupMenu_ && popupMenu_->AutoPopup) {
        // Set before the menu opens, so that code run by the menu can tell which control it was
        // opened for.
        popupMenu_->PopupComponent = this;
        TPoint at = ClientToScreen({x, y});
        popupMenu_->Popup(at.X, at.Y);
      }
      break;
    }
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_MOUSEWHEEL:
      // A control with no use for the wheel leaves it to its parent.
      if (parent_) message.Result = parent_->Perform(message.Msg, message.WParam, message.LParam);
      break;
    case CM_PARENTFONTCHANGED:
      // A control with its own font stops the change here: its font stays, so its children are not
      // notified either.
      if (parentFont_) FollowParentFont();
      break;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_) FollowParentColor();
      break;
    default:
      break;
  }
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// After BeforeDestruction has run, the list is empty and the handle gone, and these steps find
// nothing left to do.
TWinControl::~TWinControl() {
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    RemoveControl(last);
    last->Free();
  }
  // Left here, not to TControl's destructor, which no longer sees a windowed
  // control to take out of the tab order and the form's focus.
  if (Parent()) Parent()->RemoveControl(this);
  DestroyHandle();
}

// The control is marked as being destroyed first, because RemoveControl and Realign test
// csDestroying and then skip the notices and layouts for a parent that is going away. The loop
// looks at controls_ afresh on each turn, so it copes with a child whose destruction takes others
// with it.
void TWinControl::BeforeDestruction() {
  Destroying();
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    // Detached before it is freed, so the child's own SetParent(nullptr) finds no parent and does
    // not come back into this list.
    RemoveControl(last);
    last->Free();
  }
  DestroyHandle();
  TControl::BeforeDestruction();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* windowed = As<TWinControl>(control)) {
    tabList_.push_back(windowed);
    // A parent that already has its handle will not run its creation loop again, so a visible
    // newcomer gets its handle here. parent_ must be set by then, as Handle climbs through it.
    if (HandleAllocated() && windowed->Visible()) windowed->HandleNeeded();
  }
  if (control->align_ != alNone) Realign();
  Perform(CM_CONTROLCHANGE, 1, reinterpret_cast<intptr_t>(control));
}

// The focus and the handle are given up while the control is still linked, since the form is found
// through the parents. Only then do the lists and parent_ change, and the realignment that follows
// no longer counts the control.
void TWinControl::RemoveControl(TControl* control) {
  if (auto* windowed = As<TWinControl>(control)) {
    if (TForm* form = GetParentForm(this)) form->DefocusControl(windowed, true);
    windowed->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), windowed), tabList_.end());
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  if (control->align_ != alNone) Realign();
  if (!ComponentState().Contains(csDestroying)) Perform(CM_CONTROLCHANGE, 0, reinterpret_cast<intptr_t>(control));
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  const auto& list = parent_->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the control was taken out, so the largest place is the end of the remaining
  // list: among 3 controls, a value of 5 becomes 2.
  size_t place = static_cast<size_t>(std::clamp(value, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), this);
}

bool TWinControl::CanFocus() const {
  const TForm* form = GetParentForm(this);
  if (!form) return false;
  // The walk stops short of the form, so a hidden or disabled form does not by itself make its
  // controls unfocusable.
  for (const TWinControl* c = this; c && c != form; c = c->parent_)
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TForm* form = GetParentForm(this);
  if (!form || !form->Active()) return false;
  // With no focused control recorded, the active form itself has the focus.
  const TWinControl* focused = form->focusedControl_ ? form->focusedControl_ : form;
  return focused == this;
}

void TWinControl::SetFocus() {
  if (TForm* form = GetParentForm(this)) form->FocusControl(this);
}

// Lists a control before those inside it: a panel A holding a1 and a2, followed by a button B,
// gives A, a1, a2, B. Controls that cannot take the focus are listed too, and FindNextControl
// filters them.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const {
  for (TWinControl* control : tabList_) {
    list.push_back(control);
    control->CollectTabOrder(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  CollectTabOrder(list);
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // For an unknown or null current, the start is chosen so that the first step lands on the first
  // control going forward, or on the last going back.
  if (start == count) start = goForward ? count - 1 : 0;
  for (int step = 1; step <= count; ++step) {
    // Adding count keeps the backward index from turning negative: from 0 in a list of 4, one step
    // back gives (0 - 1 + 4) % 4 = 3.
    int index = goForward ? (start + step) % count : (start - step + count) % count;
    TWinControl* candidate = list[static_cast<size_t>(index)];
    // Back at the start after a full round, so no other control qualifies.
    if (candidate == current) break;
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop)) return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop)) next->SetFocus();
}

HWND TWinControl::Handle() {
  if (handle_) return handle_;
  // A child window lives inside its parent's window, so the parents come first;
  // making the parent's handle makes those of its visible children.
  if (parent_) parent_->HandleNeeded();
  // The parent's creation loop may have made this handle already, and a second one would leave a
  // stale entry in the table. A hidden control is passed over by that loop and goes on to get its
  // handle below.
  if (handle_) return handle_;
  // Stored before CreateWnd, so an override that asks for Handle gets this one and does not start
  // the creation again.
  handle_ = AllocateHandle(this);
  CreateWnd();
  for (TControl* control : controls_)
    if (auto* windowed = As<TWinControl>(control); windowed && windowed->Visible()) windowed->HandleNeeded();
  return handle_;
}

// Children go first, and DestroyWnd runs while handle_ is still valid and registered, so an
// override can still use it.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TControl* control : controls_)
    if (auto* windowed = As<TWinControl>(control)) windowed->DestroyHandle();
  DestroyWnd();
  ReleaseHandle(handle_);
  handle_ = 0;
}

void TWinControl::DefocusFromForm() {
  TForm* form = GetParentForm(this);
  if (form && form != this) form->DefocusControl(this, false);
}

void TWinControl::SetVisible(bool value) {
  if (value == Visible()) return;
  // The focus moves away before the control is hidden, so a hidden control does not keep it.
  // Hiding leaves the handle in place.
  if (!value) DefocusFromForm();
  TControl::SetVisible(value);
  if (value && parent_ && parent_->HandleAllocated()) HandleNeeded();
}

void TWinControl::SetEnabled(bool value) {
  if (value == Enabled()) return;
  if (!value) DefocusFromForm();
  TControl::SetEnabled(value);
}

// The messages need a handle, but the layout does not: aligned children follow a new size even
// before any window exists.
void TWinControl::BoundsChanged(bool moved, bool resized) {
  if (HandleAllocated()) {
    if (moved) Perform(WM_MOVE, 0, MakeLParam(Left(), Top()));
    if (resized) Perform(WM_SIZE, 0, MakeLParam(Width(), Height()));
  }
  if (resized) Realign();
}

void TWinControl::Loaded() {
  // Must come before Realign, which does nothing while csLoading is set.
  TControl::Loaded();
  Realign();
}

void TWinControl::Realign() {
  // A request that arrives during a layout is dropped, not queued. The flag is also reset on an
  // exception, without which this control would stop laying out its children.
  if (aligning_ || ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading)) return;
  aligning_ = true;
  try {
    AlignControls();
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

// Each pass shrinks the rectangle that later ones share out. In a 200 by 100 control, an alTop
// child 20 high gets (0, 0, 200, 20), an alLeft child 50 wide gets (0, 20, 50, 80), and an
// alClient child gets the remaining (50, 20, 150, 80). Several alClient children get the same
// rectangle, because that pass takes nothing away. When the edges cross, sizes stop at 0.
void TWinControl::AlignControls() {
  int left = 0;
  int top = 0;
  int right = Width();
  int bottom = Height();
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* control : controls_) {
      if (control->align_ != pass || !control->Visible()) continue;
      int width = control->Width();
      int height = control->Height();
      switch (pass) {
        case alTop:
          control->SetBounds(left, top, std::max(0, right - left), height);
          top += height;
          break;
        case alBottom:
          control->SetBounds(left, bottom - height, std::max(0, right - left), height);
          bottom -= height;
          break;
        case alLeft:
          control->SetBounds(left, top, width, std::max(0, bottom - top));
          left += width;
          break;
        case alRight:
          control->SetBounds(right - width, top, width, std::max(0, bottom - top));
          right -= width;
          break;
        default:
          control->SetBounds(left, top, std::max(0, right - left), std::max(0, bottom - top));
          break;
      }
    }
  }
}

void TWinControl::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
}

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); }

void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }

void TWinControl::HandleKey(uint32_t msg, uint16_t& key, TShiftState shift) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) {
    // Called through the base type, whose protected methods are accessible here; the virtual call
    // still reaches the form's override.
    TWinControl* preview = form;
    if (msg == WM_KEYDOWN)
      preview->KeyDown(key, shift);
    else
      preview->KeyUp(key, shift);
    if (key == 0) return;
  }
  if (msg == WM_KEYDOWN)
    KeyDown(key, shift);
  else
    KeyUp(key, shift);
}

void TWinControl::HandleChar(char& key) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) {
    static_cast<TWinControl*>(form)->KeyPress(key);
    if (key == 0) return;
  }
  KeyPress(key);
}

void TWinControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      uint16_t key = static_cast<uint16_t>(message.WParam);
      HandleKey(message.Msg, key, TShiftState::FromBits(static_cast<uint32_t>(message.LParam)));
      message.WParam = key;  // 0 tells the sender that the key was taken
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(message.WParam);
      HandleChar(key);
      // Goes through unsigned char because a plain char may be signed, and a character such as
      // 0xE9 would then fill the upper bits of WParam.
      message.WParam = static_cast<unsigned char>(key);
      break;
    }
    case CM_ENTER:
      DoEnter();
      break;
    case CM_EXIT:
      DoExit();
      break;
    case CN_KEYDOWN: {
      uint16_t key = static_cast<uint16_t>(message.WParam);
      TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.LParam));
      // The range from VK_LEFT to VK_DOWN is the four arrows. A key that is not a dialog key, or
      // that WantsKey claims, leaves Result at 0, so WM_KEYDOWN follows.
      bool dialogKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN);
      if (dialogKey && !WantsKey(key, shift))
        if (TForm* form = GetParentForm(this)) message.Result = form->Perform(CM_DIALOGKEY, key, message.LParam);
      break;
    }
    case CN_CHAR:
      if (!WantsChars())
        if (TForm* form = GetParentForm(this))
          message.Result = form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam);
      break;
    case CM_DIALOGKEY:
      message.Result = DialogKey(message);
      break;
    case CM_DIALOGCHAR:
      // A windowed child that receives this message lands here as well and asks its own children,
      // so the search goes down the whole tree.
      message.Result = Broadcast(message);
      break;
    default:
      TControl::DefaultHandler(message);
  }
}

// Focus moves only on an outermost form and without Alt; a nested form or another container goes
// straight to Broadcast. Tab and the arrows count as taken even when no other control could accept
// the focus. Enter and Esc are broadcast, so that a control inside can claim them.
intptr_t TWinControl::DialogKey(TMessage& message) {
  auto* form = As<TForm>(this);
  TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.LParam));
  if (form && !parent_ && !shift.Contains(ssAlt)) {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    // Ctrl+Tab is left to the form's own key handling.
    if (key == VK_TAB && !shift.Contains(ssCtrl)) {
      SelectNext(form->ActiveControl(), !shift.Contains(ssShift), true);
      return 1;
    }
    if (key >= VK_LEFT && key <= VK_DOWN && form->ActiveControl()) {
      TWinControl* active = form->ActiveControl();
      // Arrows stay within the active control's parent and ignore TabStop, whereas Tab goes
      // through the whole form and respects it.
      if (active->parent_) active->parent_->SelectNext(active, key == VK_RIGHT || key == VK_DOWN, false);
      return 1;
    }
  }
  return Broadcast(message);
}

intptr_t TWinControl::Broadcast(TMessage& message) {
  // Works on a copy, since a handler may add, remove or free controls while the loop runs. The
  // check against controls_ then skips those that have left, without touching them.
  std::vector<TControl*> controls = controls_;
  for (TControl* control : controls) {
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) continue;
    if (intptr_t result = control->Perform(message.Msg, message.WParam, message.LParam)) return result;
  }
  return 0;
}

bool PaintToPNG(TControl& control, const AnsiString& fileName) {
  constexpr int Border = 3;
  constexpr int CaptionBar = 22;
  bool framed = control.Is<TForm>() && !control.Parent();
  TBitmap image;
  int inset = framed ? Border : 0;
  int top = framed ? Border + CaptionBar : 0;
  // The bitmap grows around the client area: a form of 300 by 200 gives 306 by 228, with its
  // content drawn at (3, 25).
  image.SetSize(control.Width() + 2 * inset, control.Height() + top + inset);
  TCanvas& canvas = *image.Canvas();
  if (framed) {
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(Rect(0, 0, image.Width(), image.Height()));
    canvas.Frame3D(Rect(0, 0, image.Width(), image.Height()), clBtnHighlight, cl3DDkShadow, 1);
    canvas.Brush()->SetColor(clActiveCaption);
    canvas.FillRect(Rect(Border, Border, image.Width() - Border, Border + CaptionBar));
    canvas.Font()->Assign(control.Font());
    canvas.Font()->SetColor(clCaptionText);
    canvas.Font()->SetStyle({fsBold});
    TRect caption = Rect(Border + 6, Border, image.Width() - Border, Border + CaptionBar);
    canvas.DrawText(control.Caption(), caption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  control.PaintTo(canvas, inset, top);
  return image.SaveToPNG(fileName);
}

void RegisterControlsClasses() {
  // The names stand in the order of the enum's values, so a new value must be added at the same
  // place in both.
  RegisterEnumType<TAlign>("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
  RegisterMethodType<TKeyEvent>("TKeyEvent");
  RegisterMethodType<TKeyPressEvent>("TKeyPressEvent");
  RegisterMethodType<TMouseEvent>("TMouseEvent");
  RegisterMethodType<TMouseMoveEvent>("TMouseMoveEvent");
  RegisterEnumType<TShiftStateFlag>("TShiftStateFlag",
                                    {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"});
  RegisterSetType<TShiftState>("TShiftState");
  RegisterEnumType<TMouseButton>("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
  RegisterEnumType<TBiDiMode>("TBiDiMode",
                              {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  RegisterEnumType<TAlignment>("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  Publish<TControl>()
      .Property("Left", &TControl::Left, &TControl::SetLeft)
      .Property("Top", &TControl::Top, &TControl::SetTop)
      .Property("Width", &TControl::Width, &TControl::SetWidth)
      .Property("Height", &TControl::Height, &TControl::SetHeight)
      .Property("Hint", &TControl::Hint);
  Publish<TWinControl>();
  // A form's resource sets its font, which its controls follow.
  Publish<TForm>().Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
}
