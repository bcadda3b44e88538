/*
 * Keeps a label attached to its focus control, taking its caption from the control's data field
 * and then placing itself beside the control. Each accepted change of a setting or of the focus
 * control ends in Refresh, which does nothing without a focus control. Data source, data set and
 * field are reached by published property name, so no data-aware class has to be known here.
 */
#include "library/DBLabel.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TDBLabel)

namespace {
TObject* ObjectProperty(TObject* instance, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(instance, name);
  return prop && prop->PropType->Kind == tkClass ? GetObjectProp(instance, prop) : nullptr;
}

AnsiString TextProperty(TObject* instance, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(instance, name);
  bool text = prop && (prop->PropType->Kind == tkString || prop->PropType->Kind == tkWString);
  return text ? GetStrProp(instance, prop) : AnsiString();
}
}  // namespace

bool FindFieldDisplayLabel(TComponent* control, const AnsiString& dataField, AnsiString& label) {
  if (!control || dataField.empty()) return false;
  TObject* source = ObjectProperty(control, "DataSource");
  auto* dataSet = As<TComponent>(source ? ObjectProperty(source, "DataSet") : nullptr);
  if (!dataSet || !dataSet->Owner()) return false;
  TComponent* owner = dataSet->Owner();
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* field = owner->Components(i);
    // A match needs the same data set object and the field name in any letter case; the first one
    // in owner order ends the search, even when it publishes no DisplayLabel.
    if (ObjectProperty(field, "DataSet") != dataSet || !SameText(TextProperty(field, "FieldName"), dataField)) continue;
    if (!GetPropInfo(field, "DisplayLabel")) return false;
    label = TextProperty(field, "DisplayLabel");
    return true;
  }
  return false;
}

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) { SetCaption("挂靠标签"); }

void TDBLabel::SetFocusControl(TWinControl* value) {
  if (value == FocusControl()) return;
  if (value && Parent()) {
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ComponentCount(); ++i) {
      auto* other = As<TDBLabel>(parent->Components(i));
      // A clash returns before the base setter runs, so the label keeps its former focus control
      // and place.
      if (!other || other == this || other->FocusControl() != value) continue;
      MessageDlg("不能同时有两个 DBLabel 指到同一个 Control.", mtError, {mbOK});
      return;
    }
  }
  TLabel::SetFocusControl(value);
  Refresh();
}

void TDBLabel::SetAutoAlign(bool value) {
  autoAlign_ = value;
  Refresh();
}

void TDBLabel::SetAutoCaption(bool value) {
  autoCaption_ = value;
  Refresh();
}

void TDBLabel::SetPos(TPos value) {
  pos_ = value;
  Refresh();
}

void TDBLabel::SetGap(uint8_t value) {
  gap_ = value;
  Refresh();
}

void TDBLabel::Refresh() {
  TWinControl* control = FocusControl();
  if (!control) return;
  AnsiString label;
  // The caption comes before the placement, because a new caption may change the width and height
  // that PlaceBesideControl reads.
  if (autoCaption_) {
    const TPropInfo* field = GetPropInfo(control, "DataField");
    bool text = field && field->PropType->Kind == tkString;
    if (text && FindFieldDisplayLabel(control, GetStrProp(control, field), label)) SetCaption(label);
  }
  if (autoAlign_) PlaceBesideControl();
}

void TDBLabel::PlaceBesideControl() {
  TWinControl* c = FocusControl();
  int left = c->Left();
  int top = 0;
  switch (pos_) {
    case psTop:
      top = c->Top() - Height() - gap_;
      break;
    case psBottom:
      top = c->Top() + c->Height() + gap_;
      break;
    default:
      // Centres the label on the control, halves rounded down: control top 50 and height 21 with
      // label height 13 give 50 + 10 - 6 = 54. For psLeft, control left 100, label width 60 and
      // gap 4 give 36.
      top = c->Height() == Height() ? c->Top() : c->Top() + c->Height() / 2 - Height() / 2;
      left = pos_ == psLeft ? c->Left() - Width() - gap_ : c->Left() + c->Width() + gap_;
      left = std::max(0, left);
      break;
  }
  SetBounds(left, std::max(0, top), Width(), Height());
}

void RegisterDBLabelClasses() {
  // The names follow the order of TPos; the defaults below match the initializers in the class and
  // should change with them.
  RegisterEnumType<TPos>("TPos", {"psTop", "psLeft", "psRight", "psBottom"});
  Publish<TDBLabel>()
      .Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign, true)
      .Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption, true)
      .Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap, 4)
      .Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos, psLeft);
}
