/*
 * Lets a user edit the controls of a running form in place. While the designer is active, a hook
 * on its owner form hands control messages to DesignMessage, which turns mouse presses and
 * releases into selecting, moving and the popup menu instead of letting the controls act. The
 * selection is an ordered list shared by the move, size, align, delete and property methods;
 * several of them take its first control as the model. These methods check the active state and
 * AllowedActions first and raise EInvalidOperation when refused. Saving, loading, drops and
 * showing properties are left to event handlers.
 */
#include "platform/toolkit/DreamDesigner.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

KR_IMPLEMENT_CLASS(TDragControlObject)
KR_IMPLEMENT_CLASS(TDreamDesigner)

namespace {

constexpr uint16_t kShortCutShift = 0x2000;
constexpr uint16_t kShortCutCtrl = 0x4000;
constexpr uint16_t kShortCutAlt = 0x8000;

// Packs a key and its modifiers into one value that can be compared with HotKey. Ctrl with key
// 0x7B gives 0x407B, the default published for HotKey below.
uint16_t ShortCutOf(uint16_t key, TShiftState shift) {
  uint16_t value = key;
  if (shift.Contains(ssShift)) value |= kShortCutShift;
  if (shift.Contains(ssCtrl)) value |= kShortCutCtrl;
  if (shift.Contains(ssAlt)) value |= kShortCutAlt;
  return value;
}

// Rounds to the nearest grid line, halves away from zero: with a grid of 8, 11 gives 8, 12 gives
// 16 and -12 gives -16. A grid of 1 or less leaves the value alone, which also avoids dividing by
// zero.
int Snapped(int value, int grid) {
  if (grid <= 1) return value;
  return static_cast<int>(std::lround(static_cast<double>(value) / grid)) * grid;
}

AnsiString CaptionOf(TControl& control) {
  const AnsiString text = control.Text();
  return text.empty() ? control.Name() : text;
}

// The form owns the box, which is how ChoiceOf finds it again by name. Callers use the item index
// as an enum value, so the items must stand in the enum's order.
TComboBox* AddChoice(TForm* form, const AnsiString& name, std::initializer_list<const char*> items) {
  auto* box = New<TComboBox>(form);
  box->SetName(name);
  box->SetParent(form);
  for (const char* item : items) box->Items()->Add(item);
  box->SetItemIndex(0);
  return box;
}

TEdit* AddNumber(TForm* form, const AnsiString& name, int value) {
  auto* edit = New<TEdit>(form);
  edit->SetName(name);
  edit->SetParent(form);
  edit->SetText(IntToStr(value));
  return edit;
}

// The name must be that of an edit made by AddNumber on this form, since neither the lookup nor
// the cast is checked. Text that is no number gives the fallback.
int NumberOf(TForm* form, const AnsiString& name, int fallback) {
  return StrToIntDef(static_cast<TEdit*>(form->FindComponent(name))->Text(), fallback);
}

// A box with nothing chosen has index -1, which counts as the first item.
int ChoiceOf(TForm* form, const AnsiString& name) {
  return std::max(0, static_cast<TComboBox*>(form->FindComponent(name))->ItemIndex());
}

}  // namespace

TDreamDesigner::TDreamDesigner(TComponent* owner) : TComponent(owner) {
  // Created without an owner, so the destructor has to free it, as it does background_.
  fieldList_ = New<TListView>(nullptr);
  fieldList_->SetName("lvDesignFields");
  fieldList_->ViewStyle = vsReport;
  background_ = New<TPicture>();
}

TDreamDesigner::~TDreamDesigner() {
  // The hook holds a pointer to this designer, so it must be off the form before the designer
  // goes.
  if (TWinControl* form = active_ ? DesignedForm() : nullptr) form->DesignMessages = nullptr;
  FreeAndNil(fieldList_);
  FreeAndNil(background_);
}

// Null when the owner is missing or is no windowed control; IsDesignable then refuses every
// control.
TWinControl* TDreamDesigner::DesignedForm() const { return As<TWinControl>(Owner()); }

void TDreamDesigner::SetPopupMenu(TPopupMenu* value) {
  // The old menu must stop reporting to this designer before the pointer moves on. The new one is
  // asked to report its end, so that Notification can clear popupMenu_.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = value;
  if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TDreamDesigner::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A component about to go must leave both the menu pointer and the selection, or later calls
  // would use a dead object.
  if (operation != opRemove) return;
  if (component == popupMenu_) popupMenu_ = nullptr;
  selection_.erase(std::remove(selection_.begin(), selection_.end(), component), selection_.end());
}

void TDreamDesigner::SetActive(bool value) {
  if (value == active_) return;
  // Saving comes before any state changes, so a handler that raises EAbort keeps the designer
  // active with its selection intact. Other exceptions pass to the caller, also with nothing
  // changed.
  if (!value && StoreChanges) {
    try {
      SaveChanges();
    } catch (const EAbort&) {
      return;
    }
  }
  active_ = value;
  selection_.clear();
  dragging_ = false;
  inspectorVisible_ = false;
  if (TWinControl* form = DesignedForm()) {
    if (active_)
      form->DesignMessages = [this](TControl& control, TMessage& message) { return DesignMessage(control, message); };
    else
      form->DesignMessages = nullptr;
  }
  if (active_) RefreshFieldList();
  // Raised last, so handlers see the new state, with the hook and field list already in place.
  OnActiveChanged(this);
}

// Returning true swallows the message. The form itself and controls it does not own get false and
// go on working as usual.
bool TDreamDesigner::DesignMessage(TControl& control, TMessage& message) {
  if (!IsDesignable(&control)) return false;
  TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.WParam));
  // Each half of LParam is a signed 16-bit coordinate: 0xFFFF is -1, a point just left of or above
  // the control. Screen coordinates let the press and the release be compared even if they reach
  // different controls.
  TPoint at = control.ClientToScreen(
      {static_cast<int16_t>(message.LParam & 0xFFFF), static_cast<int16_t>((message.LParam >> 16) & 0xFFFF)});
  try {
    switch (message.Msg) {
      case WM_LBUTTONDOWN:
        if (!AllowedActions.Contains(daSelect)) break;
        // With Shift the control joins the selection. Without it, a press on a control already
        // selected leaves the selection as it is, so that a whole group can be dragged.
        if (shift.Contains(ssShift))
          AddToSelection(&control);
        else if (!IsSelected(&control))
          Select(&control);
        dragging_ = true;
        dragFrom_ = at;
        break;
      case WM_LBUTTONUP:
        // The controls move once, on release, by the whole distance. A click without movement is
        // left out, since MoveSelection would otherwise snap the controls to the grid.
        if (dragging_ && (at.X != dragFrom_.X || at.Y != dragFrom_.Y) && AllowedActions.Contains(daMove))
          MoveSelection(at.X - dragFrom_.X, at.Y - dragFrom_.Y);
        dragging_ = false;
        break;
      case WM_RBUTTONUP: {
        TPoint onForm = DesignedForm()->ScreenToClient(at);
        Popup(onForm.X, onForm.Y);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // An error in a handler ends the drag and is shown by the application, so it does not travel
    // up through the message dispatch.
    dragging_ = false;
    Application->HandleException(this);
  }
  // The designed controls do not act while they are designed.
  return true;
}

// Ownership decides, not parentage: a control inside a panel counts as long as the form owns it.
// Null and the form itself are refused.
bool TDreamDesigner::IsDesignable(const TControl* control) const {
  TWinControl* form = DesignedForm();
  return control && form && control != form && control->Owner() == form;
}

void TDreamDesigner::RefreshFieldList() {
  fieldList_->Clear();
  TWinControl* form = DesignedForm();
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    // Components that are no controls come back as null here and are skipped by IsDesignable.
    auto* control = As<TControl>(form->Components(i));
    if (!IsDesignable(control)) continue;
    TListItem* item = fieldList_->Items()->Add();
    item->SetCaption(CaptionOf(*control));
    item->SubItems()->Add(control->ClassName());
    item->SubItems()->Add(control->Name());
  }
}

// The gate for the public actions. It raises rather than returning a result, so callers change
// nothing before calling it.
void TDreamDesigner::Require(TDreamAction action) const {
  if (!active_) throw EInvalidOperation("The designer is not active");
  if (!AllowedActions.Contains(action)) throw EInvalidOperation("The designer does not allow this action");
}

void TDreamDesigner::RequireSelection(TDreamAction action) const {
  Require(action);
  if (selection_.empty()) throw EInvalidOperation("Nothing is selected");
}

void TDreamDesigner::Select(TControl* control) {
  Require(daSelect);
  if (!IsDesignable(control)) throw EInvalidOperation("The control cannot be designed");
  // Replaces the whole selection, so this control also becomes the model for aligning and sizing.
  selection_.assign(1, control);
  OnShowProperty(this, control);
}

void TDreamDesigner::AddToSelection(TControl* control) {
  Require(daSelect);
  if (!IsDesignable(control)) throw EInvalidOperation("The control cannot be designed");
  // A control already selected keeps its place rather than moving to the end, so the first one
  // selected remains the model.
  if (!IsSelected(control)) selection_.push_back(control);
  // The inspector shows the control selected last.
  OnShowProperty(this, control);
}

void TDreamDesigner::ClearSelection() { selection_.clear(); }

bool TDreamDesigner::IsSelected(const TControl* control) const {
  return std::find(selection_.begin(), selection_.end(), control) != selection_.end();
}

void TDreamDesigner::MoveSelection(int dx, int dy) {
  RequireSelection(daMove);
  for (TControl* control : selection_) {
    int left = control->Left() + dx;
    int top = control->Top() + dy;
    // The target is snapped, not the distance: with a grid of 8, a control at 13 moved by 6 goes
    // to 19 and lands on 16. Each control is rounded by itself, so gaps within a group can change
    // slightly.
    if (SnapToGrid) {
      left = Snapped(left, GridSize);
      top = Snapped(top, GridSize);
    }
    control->SetBounds(left, top, control->Width(), control->Height());
  }
}

// Adds the same amounts to each control and stops at 1 pixel, so a large negative change cannot
// turn a size to zero or below. The grid plays no part here.
void TDreamDesigner::ResizeSelection(int dw, int dh) {
  RequireSelection(daResize);
  for (TControl* control : selection_)
    control->SetBounds(control->Left(), control->Top(), std::max(1, control->Width() + dw),
                       std::max(1, control->Height() + dh));
}

// Snaps positions whether or not SnapToGrid is set; sizes stay as they are.
void TDreamDesigner::AlignToGrid() {
  RequireSelection(daMove);
  for (TControl* control : selection_)
    control->SetBounds(Snapped(control->Left(), GridSize), Snapped(control->Top(), GridSize), control->Width(),
                       control->Height());
}

void TDreamDesigner::AlignSelection(TDreamHorzAlign horz, TDreamVertAlign vert) {
  RequireSelection(daMove);
  // The first control selected is the anchor. Each formula gives the anchor its own position back,
  // so it stays put and the order of the loop does not matter.
  const TControl* anchor = selection_.front();
  for (TControl* control : selection_) {
    int left = control->Left();
    int top = control->Top();
    if (horz == dhLeft) left = anchor->Left();
    // For an anchor at 100 that is 50 wide and a control 30 wide, centring gives 110 and aligning
    // right sides gives 120.
    if (horz == dhCenter) left = anchor->Left() + (anchor->Width() - control->Width()) / 2;
    if (horz == dhRight) left = anchor->Left() + anchor->Width() - control->Width();
    if (vert == dvTop) top = anchor->Top();
    if (vert == dvCenter) top = anchor->Top() + (anchor->Height() - control->Height()) / 2;
    if (vert == dvBottom) top = anchor->Top() + anchor->Height() - control->Height();
    control->SetBounds(left, top, control->Width(), control->Height());
  }
}

void TDreamDesigner::SizeSelection(TDreamSizeMode widthMode, int width, TDreamSizeMode heightMode, int height) {
  RequireSelection(daResize);
  // Finds one size for the whole selection: widths of 40, 60 and 90 give 40 for dsShrink and 90
  // for dsGrow. A given value is raised to at least 1. For dsNone the result is not used.
  auto target = [this](TDreamSizeMode mode, int value, auto measure) {
    int result = measure(selection_.front());
    for (const TControl* control : selection_) {
      if (mode == dsShrink) result = std::min(result, measure(control));
      if (mode == dsGrow) result = std::max(result, measure(control));
    }
    return mode == dsValue ? std::max(1, value) : result;
  };
  // Both targets are measured before any control is resized, so the loop below cannot affect them.
  const int newWidth = target(widthMode, width, [](const TControl* c) { return c->Width(); });
  const int newHeight = target(heightMode, height, [](const TControl* c) { return c->Height(); });
  for (TControl* control : selection_)
    control->SetBounds(control->Left(), control->Top(), widthMode == dsNone ? control->Width() : newWidth,
                       heightMode == dsNone ? control->Height() : newHeight);
}

void TDreamDesigner::ScaleSelection(int percent) {
  RequireSelection(daResize);
  if (percent <= 0) throw EInvalidOperation("A scale must be above zero");
  // Positions are scaled along with sizes, which keeps the layout in proportion about the parent's
  // origin. At 50 percent 40 becomes 20 and 25 becomes 13, as halves round up.
  auto scaled = [percent](int value) { return static_cast<int>(std::lround(value * percent / 100.0)); };
  for (TControl* control : selection_)
    control->SetBounds(scaled(control->Left()), scaled(control->Top()), std::max(1, scaled(control->Width())),
                       std::max(1, scaled(control->Height())));
}

void TDreamDesigner::BringToFront() {
  RequireSelection(daMove);
  // Raised in the order of selection, so the control selected last ends on top.
  for (TControl* control : selection_) control->BringToFront();
}

void TDreamDesigner::SendToBack() {
  RequireSelection(daMove);
  // Going backwards leaves the control selected first at the very bottom and the others above it
  // in the order of selection, the same stacking as BringToFront gives.
  for (auto it = selection_.rbegin(); it != selection_.rend(); ++it) {
    TWinControl* parent = (*it)->Parent();
    if (!parent) continue;
    // A control is sent back by raising all its siblings in turn, which keeps their own order: P,
    // Q, R with Q sent back becomes Q, P, R. They are copied first because raising one reorders
    // the parent's list.
    std::vector<TControl*> others;
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (parent->Controls(i) != *it) others.push_back(parent->Controls(i));
    for (TControl* other : others) other->BringToFront();
  }
}

void TDreamDesigner::DeleteSelection() {
  RequireSelection(daDelete);
  // Works on a copy because freeing a control can bring Notification here, which erases from
  // selection_ and would upset a loop over it.
  const std::vector<TControl*> doomed = selection_;
  selection_.clear();
  for (TControl* control : doomed) {
    // The handler runs while the control still exists; selection_ is already empty by then.
    OnDeleteComponent(this, control);
    control->Free();
  }
  RefreshFieldList();
}

// The first function fills the dialog from the arguments and the second reads the choices back
// into them. Item positions are cast straight to the enums, so the texts and the enum values must
// stay in step.
bool TDreamDesigner::ExecuteAlignDialog(TDreamHorzAlign& horz, TDreamVertAlign& vert) {
  return RunOkCancelDialog(
      "frmDreamAlign", "Align",
      [&](TForm* form) {
        AddChoice(form, "cboHorizontal", {"No change", "Left sides", "Centres", "Right sides"})->SetItemIndex(horz);
        AddChoice(form, "cboVertical", {"No change", "Tops", "Centres", "Bottoms"})->SetItemIndex(vert);
      },
      [&](TForm* form) {
        horz = static_cast<TDreamHorzAlign>(ChoiceOf(form, "cboHorizontal"));
        vert = static_cast<TDreamVertAlign>(ChoiceOf(form, "cboVertical"));
      });
}

bool TDreamDesigner::ExecuteSizeDialog(TDreamSizeMode& widthMode, int& width, TDreamSizeMode& heightMode, int& height) {
  return RunOkCancelDialog(
      "frmDreamSize", "Size",
      [&](TForm* form) {
        AddChoice(form, "cboWidth", {"No change", "Shrink to smallest", "Grow to largest", "Width:"})
            ->SetItemIndex(widthMode);
        AddNumber(form, "edtWidth", width);
        AddChoice(form, "cboHeight", {"No change", "Shrink to smallest", "Grow to largest", "Height:"})
            ->SetItemIndex(heightMode);
        AddNumber(form, "edtHeight", height);
      },
      [&](TForm* form) {
        widthMode = static_cast<TDreamSizeMode>(ChoiceOf(form, "cboWidth"));
        // An entry that is no number leaves the width passed in. SizeSelection uses the number
        // only when the mode is dsValue.
        width = NumberOf(form, "edtWidth", width);
        heightMode = static_cast<TDreamSizeMode>(ChoiceOf(form, "cboHeight"));
        height = NumberOf(form, "edtHeight", height);
      });
}

// The number is passed on unchecked; ScaleSelection is what refuses zero and below.
bool TDreamDesigner::ExecuteScaleDialog(int& percent) {
  return RunOkCancelDialog(
      "frmDreamScale", "Scale", [&](TForm* form) { AddNumber(form, "edtScale", percent); },
      [&](TForm* form) { percent = NumberOf(form, "edtScale", percent); });
}

void TDreamDesigner::ShowObjectInspector() {
  Require(daShowInspector);
  inspectorVisible_ = true;
  // An empty selection is allowed here, unlike in the property methods: the inspector is marked
  // visible and fills when something is selected.
  if (!selection_.empty()) OnShowProperty(this, selection_.back());
}

std::vector<AnsiString> TDreamDesigner::PropertyNames() const {
  RequireSelection(daShowInspector);
  std::vector<AnsiString> names;
  // The names come from the first control's class only, even if several controls are selected.
  // Events have kind tkMethod and are listed only with ShowEvents.
  for (const TPropInfo* prop : GetPropList(selection_.front()->ClassType()))
    if (ShowEvents || prop->PropType->Kind != tkMethod) names.push_back(prop->Name);
  return names;
}

AnsiString TDreamDesigner::PropertyText(const AnsiString& name) const {
  RequireSelection(daShowInspector);
  return GetPropValue(selection_.front(), name).AsString();
}

void TDreamDesigner::SetPropertyText(const AnsiString& name, const AnsiString& value) {
  RequireSelection(daEditProperty);
  if (selection_.size() != 1) throw EInvalidOperation("Properties are edited on one control at a time");
  const TPropInfo* prop = GetPropInfo(selection_.front(), name);
  // An event hidden by ShowEvents is reported as if it did not exist, in line with PropertyNames.
  if (!prop || (!ShowEvents && prop->PropType->Kind == tkMethod))
    throw EPropertyError("The control has no property " + name);
  // Object references and event handlers have no text form to set, so they are refused even when
  // listed.
  if (prop->PropType->Kind == tkClass || prop->PropType->Kind == tkMethod)
    throw EPropertyError("Property " + name + " cannot be edited as text");
  SetPropValue(selection_.front(), prop, Variant(value));
  // The field list shows captions and names, so a change to either would leave it out of date.
  if (SameText(name, "Name") || SameText(name, "Caption")) RefreshFieldList();
}

// Returns false for a target that cannot take the drop, but raises when the designer is inactive
// or selecting is not allowed.
bool TDreamDesigner::DragDrop(TObject* source, TControl* target, int x, int y) {
  Require(daSelect);
  if (!source || !IsDesignable(target) || !target->Is<TWinControl>()) return false;
  // Starts as false, so nothing is dropped unless an OnDragOver handler agrees.
  bool accept = false;
  OnDragOver(this, source, x, y, target, accept);
  if (!accept) return false;
  OnDragDrop(this, source, target, x, y);
  // The handler may have put new controls on the form.
  RefreshFieldList();
  return true;
}

void TDreamDesigner::RegisterDesignClass(TClass classInfo) {
  // Registering a class twice keeps one entry.
  if (!IsDesignClass(classInfo)) designClasses_.push_back(classInfo);
}

bool TDreamDesigner::IsDesignClass(TClass classInfo) const {
  return std::find(designClasses_.begin(), designClasses_.end(), classInfo) != designClasses_.end();
}

// A handler can raise EAbort to stop SetActive from switching the designer off.
void TDreamDesigner::SaveChanges() {
  bool handled = false;
  OnSaveChanges(this, handled);
}

void TDreamDesigner::LoadChanges() {
  bool handled = false;
  OnLoadChanges(this, handled);
}

void TDreamDesigner::Popup(int x, int y) {
  if (!active_) throw EInvalidOperation("The designer is not active");
  if (popupMenu_) popupMenu_->Popup(x, y);
}

bool TDreamDesigner::KeyDown(uint16_t key, TShiftState shift) {
  // Tested before the active state, so the same key switches the designer on and off. A HotKey of
  // 0 means there is none.
  if (HotKey != 0 && ShortCutOf(key, shift) == HotKey) {
    SetActive(!active_);
    return true;
  }
  // Tests beforehand what DeleteSelection would raise on, so a Delete press that does not apply is
  // left for the caller to handle.
  if (active_ && key == VK_DELETE && shift.Empty() && !selection_.empty() && AllowedActions.Contains(daDelete)) {
    DeleteSelection();
    return true;
  }
  return false;
}

// A file that cannot be loaded clears the background instead of raising an error.
void TDreamDesigner::LoadBackground(const AnsiString& fileName) {
  try {
    background_->LoadFromFile(fileName);
  } catch (const Exception&) {
    background_->Assign(nullptr);
  }
}

bool TDreamDesigner::SaveSurface(const AnsiString& fileName) {
  TWinControl* form = DesignedForm();
  return form && PaintToPNG(*form, fileName);
}

// Registers the enum, set and event types ahead of the classes whose properties use them.
void RegisterDreamDesignerClasses() {
  RegisterEnumType<TDreamAction>(
      "TDreamAction", {"daSelect", "daDelete", "daInsert", "daMove", "daResize", "daShowInspector", "daEditProperty"});
  RegisterSetType<TDreamActions>("TDreamActions");
  RegisterMethodType<TDreamComponentEvent>("TDreamComponentEvent");
  RegisterMethodType<TDreamDragOverEvent>("TDreamDragOverEvent");
  RegisterMethodType<TDreamDragDropEvent>("TDreamDragDropEvent");
  RegisterMethodType<TDreamChangesEvent>("TDreamChangesEvent");
  Publish<TDragControlObject>();
  // Active and PopupMenu are published with their setters, so setting them by name also installs
  // the form hook or the free notification.
  Publish<TDreamDesigner>()
      .Property("Active", &TDreamDesigner::Active, &TDreamDesigner::SetActive, false)
      .Property("AllowedActions", &TDreamDesigner::AllowedActions)
      .Property("ShowInspector", &TDreamDesigner::ShowInspector, true)
      .Property("ShowEvents", &TDreamDesigner::ShowEvents, false)
      .Property("ShowComponentPalette", &TDreamDesigner::ShowComponentPalette, false)
      .Property("ShowAlignPalette", &TDreamDesigner::ShowAlignPalette, false)
      .Property("ShowCaptions", &TDreamDesigner::ShowCaptions, true)
      .Property("ShowHints", &TDreamDesigner::ShowHints, true)
      .Property("SnapToGrid", &TDreamDesigner::SnapToGrid, true)
      .Property("GridSize", &TDreamDesigner::GridSize, 8)
      .Property("HotKey", &TDreamDesigner::HotKey, 0x407B)
      .OfType("TShortCut")
      .Property("UseOwnMenu", &TDreamDesigner::UseOwnMenu, false)
      .Property("PopupMenu", &TDreamDesigner::PopupMenu, &TDreamDesigner::SetPopupMenu)
      .Property("IsStored", &TDreamDesigner::IsStored, true)
      .Property("StoreChanges", &TDreamDesigner::StoreChanges, true)
      .Event("OnActiveChanged", &TDreamDesigner::OnActiveChanged)
      .Event("OnDeleteComponent", &TDreamDesigner::OnDeleteComponent)
      .Event("OnDragOver", &TDreamDesigner::OnDragOver)
      .Event("OnDragDrop", &TDreamDesigner::OnDragDrop)
      .Event("OnShowProperty", &TDreamDesigner::OnShowProperty)
      .Event("OnSaveChanges", &TDreamDesigner::OnSaveChanges)
      .Event("OnLoadChanges", &TDreamDesigner::OnLoadChanges);
}
