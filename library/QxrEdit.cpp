/*
 * Gives edits a companion label, and one of them a lookup button, that move and change state with
 * the edit. TEditLabelAttachment manages the label for TQxDBEdit and TQxEdit, which forward their
 * parent, enabled, visible and bounds changes to it. TQxDBEdit places the label through the
 * virtual PlaceAttachments, where TQxBtnDBEdit adds its button. Label and button can be freed
 * before the edit, so Notification clears the pointers and their users test for null.
 */
#include "library/QxrEdit.h"

#include "library/DBLabel.h"
#include "library/F2Button.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TQxDBEdit)
KR_IMPLEMENT_CLASS(TQxBtnDBEdit)
KR_IMPLEMENT_CLASS(TQxEdit)

TPoint PlaceEditLabel(const TRect& edit, int labelWidth, int labelHeight, TLabelPosition position, int spacing) {
  // Labels at the side are centred on the edit: top 10, edit height 24 and label height 14 give 10
  // + 5 = 15.
  int middle = edit.Top + (edit.Height() - labelHeight) / 2;
  switch (position) {
    case lpAbove:
      return {edit.Left, edit.Top - labelHeight - spacing};
    case lpBelow:
      return {edit.Left, edit.Bottom + spacing};
    case lpLeft:
      // The label's width counts here: an edit at 100 with a label of 40 and a spacing of 4 puts
      // the label at 56.
      return {edit.Left - labelWidth - spacing, middle};
    default:
      return {edit.Right + spacing, middle};
  }
}

// TEditLabelAttachment

TEditLabelAttachment::TEditLabelAttachment(TWinControl* edit) : edit_(edit), label_(New<TLabel>(edit)) {
  label_->SetName("EditLabel");
  label_->SetFocusControl(edit);
}

AnsiString TEditLabelAttachment::Caption() const { return label_ ? label_->Caption() : AnsiString(); }

void TEditLabelAttachment::SetCaption(const AnsiString& value) {
  if (label_) label_->SetCaption(value);
}

void TEditLabelAttachment::Place() const {
  if (!label_) return;
  // Works from the current sizes of edit and label, so it has to run after whatever changes them.
  TPoint at = PlaceEditLabel(edit_->BoundsRect(), label_->Width(), label_->Height(), position_, spacing_);
  label_->SetBounds(at.X, at.Y, label_->Width(), label_->Height());
}

void TEditLabelAttachment::SetParent(TWinControl* parent) {
  if (label_) label_->SetParent(parent);
}

void TEditLabelAttachment::SetEnabled(bool value) {
  if (label_) label_->SetEnabled(value);
}

void TEditLabelAttachment::SetVisible(bool value) {
  if (label_) label_->SetVisible(value);
}

void TEditLabelAttachment::Removed(TComponent* component) {
  if (component == label_) label_ = nullptr;
}

// TQxDBEdit

TQxDBEdit::TQxDBEdit(TComponent* owner) : TCustomMaskEdit(owner), label_(this) {}

void TQxDBEdit::SetCaption(const AnsiString& value) {
  if (!label_.Label()) return;
  label_.SetCaption(value);
  // A new caption can change the label's width, and a label on the left then has to move.
  PlaceAttachments();
}

void TQxDBEdit::SetLabelPosition(TLabelPosition value) {
  label_.SetPosition(value);
  PlaceAttachments();
}

void TQxDBEdit::SetLabelSpacing(int value) {
  if (value < 0) return;
  label_.SetSpacing(value);
  PlaceAttachments();
}

void TQxDBEdit::SetDataSource(TComponent* value) {
  if (value == dataSource_) return;
  // The free notification moves from the old source to the new one. Without it Notification would
  // not hear that the source was freed, and dataSource_ would dangle.
  if (dataSource_) RemoveFreeNotification(dataSource_);
  dataSource_ = value;
  if (value) FreeNotification(value);
}

void TQxDBEdit::SetDataField(const AnsiString& value) {
  dataField_ = value;
  AnsiString label;
  // At run time the caption is left as it is. A field without a display label to be found leaves
  // it alone at design time too.
  if (ComponentState().Contains(csDesigning) && FindFieldDisplayLabel(this, value, label)) SetCaption(label);
}

void TQxDBEdit::SetParent(TWinControl* parent) {
  TCustomMaskEdit::SetParent(parent);
  // The label must share the edit's parent, because it is placed in the same coordinates as the
  // edit's bounds.
  label_.SetParent(parent);
  PlaceAttachments();
}

void TQxDBEdit::SetEnabled(bool value) {
  TCustomMaskEdit::SetEnabled(value);
  label_.SetEnabled(value);
}

void TQxDBEdit::SetVisible(bool value) {
  TCustomMaskEdit::SetVisible(value);
  label_.SetVisible(value);
}

void TQxDBEdit::BoundsChanged(bool moved, bool resized) {
  TCustomMaskEdit::BoundsChanged(moved, resized);
  PlaceAttachments();
}

void TQxDBEdit::PlaceAttachments() { label_.Place(); }

void TQxDBEdit::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    label_.Removed(component);
    if (component == dataSource_) dataSource_ = nullptr;
  }
  TCustomMaskEdit::Notification(component, operation);
}

// TQxBtnDBEdit

TQxBtnDBEdit::TQxBtnDBEdit(TComponent* owner) : TQxDBEdit(owner), button_(New<TGSpeedButton>(this)) {
  button_->SetName("F2Button");
  button_->Flat = true;
  // The body runs after the field initialisers, so glyphIndex_ already holds 8.
  button_->SetGlyphIndex(glyphIndex_);
  button_->OnClick = TNotifyEvent::Bind<&TQxBtnDBEdit::ButtonClick>(this);
}

void TQxBtnDBEdit::SetButtonSpacing(int value) {
  buttonSpacing_ = value;
  PlaceAttachments();
}

// The live button is asked first; the field answers once the button was freed.
int TQxBtnDBEdit::GlyphIndex() const { return button_ ? button_->GlyphIndex() : glyphIndex_; }

void TQxBtnDBEdit::SetGlyphIndex(int value) {
  glyphIndex_ = value;
  if (button_) button_->SetGlyphIndex(value);
}

AnsiString TQxBtnDBEdit::ButtonHint() const { return button_ ? button_->Hint : AnsiString(); }

void TQxBtnDBEdit::SetButtonHint(const AnsiString& value) {
  if (button_) button_->Hint = value;
}

void TQxBtnDBEdit::ButtonClick(TObject*) {
  if (OnDialog) return OnDialog(this);
  // Without an OnDialog handler the click falls back to the F2 key for this edit.
  SendF2Key(this);
}

void TQxBtnDBEdit::SetParent(TWinControl* parent) {
  // The button gets its parent first, because the inherited call ends in PlaceAttachments, which
  // positions the button too.
  if (button_) button_->SetParent(parent);
  TQxDBEdit::SetParent(parent);
}

void TQxBtnDBEdit::SetEnabled(bool value) {
  TQxDBEdit::SetEnabled(value);
  if (button_) button_->SetEnabled(value);
}

void TQxBtnDBEdit::SetVisible(bool value) {
  TQxDBEdit::SetVisible(value);
  if (button_) button_->SetVisible(value);
}

void TQxBtnDBEdit::PlaceAttachments() {
  TQxDBEdit::PlaceAttachments();
  // A square as high as the edit: left 100, width 80 and spacing 2 put it at 182.
  if (button_) button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), Height(), Height());
}

void TQxBtnDBEdit::Notification(TComponent* component, TOperation operation) {
  // Cleared before the inherited call, so nothing that call sets off finds the button that is
  // going.
  if (operation == opRemove && component == button_) button_ = nullptr;
  TQxDBEdit::Notification(component, operation);
}

// TQxEdit

TQxEdit::TQxEdit(TComponent* owner) : TCustomEdit(owner), label_(this) {}

void TQxEdit::SetCaption(const AnsiString& value) {
  // No test for a freed label is needed here: SetCaption and Place each make their own.
  label_.SetCaption(value);
  label_.Place();
}

void TQxEdit::SetLabelPosition(TLabelPosition value) {
  label_.SetPosition(value);
  label_.Place();
}

void TQxEdit::SetLabelSpacing(int value) {
  // A negative value keeps the old spacing, as in TQxDBEdit.
  if (value < 0) return;
  label_.SetSpacing(value);
  label_.Place();
}

void TQxEdit::SetParent(TWinControl* parent) {
  TCustomEdit::SetParent(parent);
  label_.SetParent(parent);
  label_.Place();
}

void TQxEdit::SetEnabled(bool value) {
  TCustomEdit::SetEnabled(value);
  label_.SetEnabled(value);
}

void TQxEdit::SetVisible(bool value) {
  TCustomEdit::SetVisible(value);
  label_.SetVisible(value);
}

void TQxEdit::BoundsChanged(bool moved, bool resized) {
  TCustomEdit::BoundsChanged(moved, resized);
  label_.Place();
}

void TQxEdit::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) label_.Removed(component);
  TCustomEdit::Notification(component, operation);
}

void RegisterQxrEditClasses() {
  // The names stand in the order of the enumerators, which ties each name to its value.
  RegisterEnumType<TLabelPosition>("TLabelPosition", {"lpAbove", "lpBelow", "lpLeft", "lpRight"});
  EditMembers(Publish<TQxDBEdit>().Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask))
      .Property("Caption", &TQxDBEdit::Caption, &TQxDBEdit::SetCaption)
      .Property("DataField", &TQxDBEdit::DataField, &TQxDBEdit::SetDataField)
      .Property("DataSource", &TQxDBEdit::DataSource, &TQxDBEdit::SetDataSource)
      .Property("LabelPosition", &TQxDBEdit::LabelPosition, &TQxDBEdit::SetLabelPosition, lpLeft)
      .Property("LabelSpacing", &TQxDBEdit::LabelSpacing, &TQxDBEdit::SetLabelSpacing, 4);
  // Adds just the button's properties. The defaults 2 and 8 match the initial values of the
  // fields.
  Publish<TQxBtnDBEdit>()
      .Property("ButtonHint", &TQxBtnDBEdit::ButtonHint, &TQxBtnDBEdit::SetButtonHint)
      .Property("ButtonSpacing", &TQxBtnDBEdit::ButtonSpacing, &TQxBtnDBEdit::SetButtonSpacing, 2)
      .Property("GlyphIndex", &TQxBtnDBEdit::GlyphIndex, &TQxBtnDBEdit::SetGlyphIndex, 8)
      .Stored(&TQxBtnDBEdit::IsGlyphIndexStored)
      .Event("OnDialog", &TQxBtnDBEdit::OnDialog);
  EditMembers(Publish<TQxEdit>())
      .Property("Caption", &TQxEdit::Caption, &TQxEdit::SetCaption)
      .Property("LabelPosition", &TQxEdit::LabelPosition, &TQxEdit::SetLabelPosition, lpLeft)
      .Property("LabelSpacing", &TQxEdit::LabelSpacing, &TQxEdit::SetLabelSpacing, 4);
}
