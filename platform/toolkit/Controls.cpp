#include "platform/toolkit/Controls.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Forms.h"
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
  HWND Next = 0x00010000;
};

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

TWinControl* FindControl(HWND handle) {
  THandleTable& table = Handles();
  std::lock_guard guard(table.Lock);
  auto found = table.Controls.find(handle);
  return found == table.Controls.end() ? nullptr : found->second;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::BeforeDestruction() {
  Destroying();
  SetParent(nullptr);
  TComponent::BeforeDestruction();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent) {
    const TWinControl* self = As<TWinControl>(this);
    if (static_cast<const TControl*>(parent) == this || (self && self->ContainsControl(parent)))
      throw EInvalidOperation("A control cannot have itself or a control inside it as its parent");
  }
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bool moved = left != left_ || top != top_;
  bool resized = width != width_ || height != height_;
  if (!moved && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(moved, resized);
  if (resized && !ComponentState().Contains(csLoading)) Resize();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const AnsiString& value) {
  if (value == text_) return;
  text_ = value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Perform(CM_COLORCHANGED);
}

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  if (parent_) parent_->Realign();
}

void TControl::Click() { OnClick(this); }

void TControl::Resize() { OnResize(this); }

void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

intptr_t TControl::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::Dispatch(TMessage& message) { DispatchInherited(ClassType(), message); }

void TControl::DispatchInherited(TClass from, TMessage& message) {
  for (TClass c = from; c; c = c->Parent)
    if (TMessageHandler handler = FindMessageHandler(c, message.Msg)) return handler(this, message);
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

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

void TWinControl::BeforeDestruction() {
  Destroying();
  while (!controls_.empty()) {
    TControl* last = controls_.back();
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
    if (HandleAllocated() && windowed->Visible()) windowed->HandleNeeded();
  }
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* windowed = As<TWinControl>(control)) {
    if (TForm* form = GetParentForm(this)) form->DefocusControl(windowed, true);
    windowed->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), windowed), tabList_.end());
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  if (control->align_ != alNone) Realign();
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
  size_t place = static_cast<size_t>(std::clamp(value, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), this);
}

bool TWinControl::CanFocus() const {
  const TForm* form = GetParentForm(this);
  if (!form) return false;
  for (const TWinControl* c = this; c && c != form; c = c->parent_)
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TForm* form = GetParentForm(this);
  if (!form || !form->Active()) return false;
  const TWinControl* focused = form->focusedControl_ ? form->focusedControl_ : form;
  return focused == this;
}

void TWinControl::SetFocus() {
  if (TForm* form = GetParentForm(this)) form->FocusControl(this);
}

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
  if (start == count) start = goForward ? count - 1 : 0;
  for (int step = 1; step <= count; ++step) {
    int index = goForward ? (start + step) % count : (start - step + count) % count;
    TWinControl* candidate = list[static_cast<size_t>(index)];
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
  if (handle_) return handle_;
  handle_ = AllocateHandle(this);
  CreateWnd();
  for (TControl* control : controls_)
    if (auto* windowed = As<TWinControl>(control); windowed && windowed->Visible()) windowed->HandleNeeded();
  return handle_;
}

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
  if (!value) DefocusFromForm();
  TControl::SetVisible(value);
  if (value && parent_ && parent_->HandleAllocated()) HandleNeeded();
}

void TWinControl::SetEnabled(bool value) {
  if (value == Enabled()) return;
  if (!value) DefocusFromForm();
  TControl::SetEnabled(value);
}

void TWinControl::BoundsChanged(bool moved, bool resized) {
  if (HandleAllocated()) {
    if (moved) Perform(WM_MOVE, 0, MakeLParam(Left(), Top()));
    if (resized) Perform(WM_SIZE, 0, MakeLParam(Width(), Height()));
  }
  if (resized) Realign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::Realign() {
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

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); }

void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }

void TWinControl::HandleKey(uint32_t msg, uint16_t& key, TShiftState shift) {
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) {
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
      message.WParam = static_cast<unsigned char>(key);
      break;
    }
    case CM_ENTER:
      DoEnter();
      break;
    case CM_EXIT:
      DoExit();
      break;
    default:
      TControl::DefaultHandler(message);
  }
}

void RegisterControlsClasses() {
  RegisterEnumType<TAlign>("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
  RegisterMethodType<TKeyEvent>("TKeyEvent");
  RegisterMethodType<TKeyPressEvent>("TKeyPressEvent");
  Publish<TControl>()
      .Property("Left", &TControl::Left, &TControl::SetLeft)
      .Property("Top", &TControl::Top, &TControl::SetTop)
      .Property("Width", &TControl::Width, &TControl::SetWidth)
      .Property("Height", &TControl::Height, &TControl::SetHeight)
      .Property("Hint", &TControl::Hint);
  Publish<TWinControl>();
}
