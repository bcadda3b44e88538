/*
 * Implements a navigator control that paints its visible buttons as a row of equal faces and
 * supplies a hint text for each. Paint reads VisibleButtons and Flat on each call, so it keeps no
 * layout between paints. The data source is a plain pointer to a component owned elsewhere, and
 * SetDataSource and Notification together keep it from outliving that component.
 * RegisterDBCtrlsClasses publishes the properties.
 */
#include "platform/toolkit/DBCtrls.h"

#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TDBNavigator)

namespace {
// Indexed by the value of TNavigateBtn, so the order must follow the enum; nbInsert is 4 and finds
// "Insert record".
const char* const DefaultHints[] = {"First record",  "Prior record", "Next record", "Last record", "Insert record",
                                    "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};
constexpr int ButtonCount = nbRefresh + 1;
}  // namespace

TDBNavigator::TDBNavigator(TComponent* owner) : TWinControl(owner), hints_(new TStringList) {
  SetBounds(0, 0, 240, 25);
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
}

TDBNavigator::~TDBNavigator() { delete hints_; }

void TDBNavigator::SetDataSource(TComponent* value) {
  if (value == dataSource_) return;
  // The old source is released before the new one is watched, so only the current one is
  // registered through this setter.
  if (dataSource_) RemoveFreeNotification(dataSource_);
  dataSource_ = value;
  if (value) FreeNotification(value);
}

TStrings* TDBNavigator::Hints() const { return hints_; }

void TDBNavigator::SetHints(TStrings* value) {
  // The navigator keeps its own list and takes over only the contents; null leaves the hints as
  // they are.
  if (value) hints_->Assign(value);
}

AnsiString TDBNavigator::ButtonHint(TNavigateBtn button) const {
  int index = static_cast<int>(button);
  // The count is tested first because the list may be shorter than the row of buttons.
  if (index < hints_->Count() && !hints_->Strings(index).empty()) return hints_->Strings(index);
  return DefaultHints[index];
}

void TDBNavigator::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == dataSource_) dataSource_ = nullptr;
  TWinControl::Notification(component, operation);
}

void TDBNavigator::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  int shown = 0;
  for (int b = 0; b < ButtonCount; ++b) shown += VisibleButtons.Contains(static_cast<TNavigateBtn>(b)) ? 1 : 0;
  if (shown == 0) return;
  // The division drops the remainder: 240 pixels for 7 buttons gives faces of 34 and leaves 2
  // pixels of background at the right.
  int width = Width() / shown;
  int left = 0;
  for (int b = 0; b < ButtonCount; ++b) {
    if (!VisibleButtons.Contains(static_cast<TNavigateBtn>(b))) continue;
    TRect face = Bounds(left, 0, width, Height());
    if (!Flat) canvas.Frame3D(face, clBtnHighlight, clBtnShadow, 1);
    left += width;
  }
}

void RegisterDBCtrlsClasses() {
  RegisterEnumType<TNavigateBtn>("TNavigateBtn", {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete",
                                                  "nbEdit", "nbPost", "nbCancel", "nbRefresh"});
  RegisterSetType<TButtonSet>("TButtonSet");
  // The defaults given here equal the initial values of the fields in the class, so the two must
  // change together.
  ColorMembers(WinControlMembers(ControlMembers(Publish<TDBNavigator>()), false), clBtnFace, true)
      .Property("ConfirmDelete", &TDBNavigator::ConfirmDelete, true)
      .Property("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource)
      .Property("Flat", &TDBNavigator::Flat, false)
      .Property("Hints", &TDBNavigator::Hints, &TDBNavigator::SetHints)
      .Property("VisibleButtons", &TDBNavigator::VisibleButtons,
                TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
}
