/*
 * Ties a button to an edit and turns a click into a pick request. Click sends WM_F2KEY through
 * SendF2Key to the window of the edit's owner, with the edit's address in LParam, and F2KeyControl
 * turns such a message back into the control on the receiving side. The button does not own the
 * edit, so it relies on free notifications to drop the pointer in time.
 */
#include "library/F2Button.h"

#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TF2Button)

namespace {
// A pointer from a message is compared, never followed, until it is found.
TComponent* FindOwned(TComponent& owner, intptr_t wanted) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* component = owner.Components(i);
    if (reinterpret_cast<intptr_t>(component) == wanted) return component;
    if (TComponent* inner = FindOwned(*component, wanted)) return inner;
  }
  return nullptr;
}
}  // namespace

bool SendF2Key(TWinControl* control) {
  if (!control) return false;
  if (control->CanFocus()) control->SetFocus();
  // Focus can stay elsewhere even after SetFocus, and then nothing is sent.
  if (!control->Focused()) return false;
  auto* owner = As<TWinControl>(control->Owner());
  if (!owner) return false;
  Application->SendMessage(owner->Handle(), WM_F2KEY, 0, reinterpret_cast<intptr_t>(control));
  return true;
}

TWinControl* F2KeyControl(TComponent& form, const TMessage& message) {
  if (message.Msg != WM_F2KEY || message.LParam == 0) return nullptr;
  return As<TWinControl>(FindOwned(form, message.LParam));
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
  SetGlyphIndex(8);
  Flat = true;
}

void TF2Button::SetF2Control(TWinControl* value) {
  if (value == f2Control_) return;
  // Without a parent there is no list to search, so a control set before the parent is not tested
  // for a second button.
  if (value && Parent()) {
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ComponentCount(); ++i) {
      auto* other = As<TF2Button>(parent->Components(i));
      if (!other || other == this || other->f2Control_ != value) continue;
      MessageDlg("不能同时有两个 F2Button 指到同一个 Edit.", mtError, {mbOK});
      return;
    }
  }
  if (f2Control_) RemoveFreeNotification(f2Control_);
  f2Control_ = value;
  // Makes the control's destruction reach Notification, which clears the pointer.
  if (value) FreeNotification(value);
  AlignToControl();
}

void TF2Button::SetAutoAlign(bool value) {
  autoAlign_ = value;
  AlignToControl();
}

void TF2Button::SetGap(uint8_t value) {
  gap_ = value;
  AlignToControl();
}

void TF2Button::AlignToControl() {
  if (!f2Control_ || !autoAlign_) return;
  int side = f2Control_->Height();
  // A control at Left 10, Top 5, 100 wide and 21 high with a gap of 2 gives Left 112, Top 5, 21 by
  // 21.
  SetBounds(f2Control_->Left() + f2Control_->Width() + gap_, f2Control_->Top(), side, side);
}

void TF2Button::Click() {
  TGSpeedButton::Click();
  // Tested after the inherited click, since an OnClick handler may have changed or disabled the
  // control.
  if (f2Control_ && f2Control_->Enabled()) SendF2Key(f2Control_);
}

void TF2Button::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == f2Control_) f2Control_ = nullptr;
  TGSpeedButton::Notification(component, operation);
}

void RegisterF2ButtonClasses() {
  Publish<TF2Button>()
      .Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign, true)
      .Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control)
      .Property("Flat", &TSpeedButton::Flat, true)
      .Property("Gap", &TF2Button::Gap, &TF2Button::SetGap, 2)
      .Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex, 8);
}
