/*
 * Measures and draws report bands and keeps the links between them valid. For each printing,
 * PrepareControls must run before Draw: it makes the controls fix their values and returns the
 * height meant for Draw. The links to other bands and components are plain pointers that own
 * nothing; the setters register for FreeNotification, and Notification clears a pointer when its
 * target is removed.
 */
#include "platform/report/QRBands.h"

#include <algorithm>

#include "platform/data/DataSet.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QuickRep.h"
#include "platform/toolkit/Graphics.h"

KR_IMPLEMENT_CLASS(TQRCustomBand)
KR_IMPLEMENT_CLASS(TQRBand)
KR_IMPLEMENT_CLASS(TQRChildBand)
KR_IMPLEMENT_CLASS(TQRGroup)
KR_IMPLEMENT_CLASS(TQRSubDetail)

TQRCustomBand::TQRCustomBand(TComponent* owner) : TWinControl(owner), frame_(New<TQRFrame>()) {
  ControlStyle.Include(csAcceptsControls);
}

TQRCustomBand::~TQRCustomBand() { frame_->Free(); }

void TQRCustomBand::SetFrame(TQRFrame* value) { frame_->Assign(value); }

void TQRCustomBand::SetLinkBand(TQRCustomBand* value) {
  linkBand_ = value;
  if (value) value->FreeNotification(this);
}

void TQRCustomBand::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == linkBand_) linkBand_ = nullptr;
  if (component == childBand_) childBand_ = nullptr;
}

TQuickRep* TQRCustomBand::ParentReport() const { return As<TQuickRep>(Parent()); }

// Disabled controls get no new value and do not count. With Height 20, a control at Top 4 that
// stretches to 34 raises the result to 38; space designed below it is not added.
int TQRCustomBand::PrepareControls() {
  int needed = Height();
  for (int i = 0; i < ControlCount(); ++i) {
    auto* control = As<TQRPrintable>(Controls(i));
    if (!control || !control->Enabled()) continue;
    control->PrepareValue();
    if (control->AutoStretch && control->PrintHeight() > control->Height())
      needed = std::max(needed, control->Top() + control->PrintHeight());
  }
  return needed;
}

void TQRCustomBand::Draw(TQRPage& page, double x, double y, int height) {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* control = As<TQRPrintable>(Controls(i));
    // Controls starting at or below the drawn height are left out; one that starts above it is
    // printed even if it reaches further down.
    if (control && control->Enabled() && control->Top() < height) control->Print(page, x, y);
  }
  if (!frame_->AnyFrame()) return;
  const TColor color = ColorToRGB(frame_->Color);
  const double w = Width();
  const double lw = frame_->Width;
  if (frame_->DrawTop) page.Line(x, y, x + w, y, color, lw);
  if (frame_->DrawBottom) page.Line(x, y + height, x + w, y + height, color, lw);
  if (frame_->DrawLeft) page.Line(x, y, x, y + height, color, lw);
  if (frame_->DrawRight) page.Line(x + w, y, x + w, y + height, color, lw);
}

TQRChildBand::TQRChildBand(TComponent* owner) : TQRCustomBand(owner) { SetBandType(rbChild); }

// SetParentBand registers the child with the parent but not the other way round, so a dying child
// clears the parent's pointer itself. The test spares a newer child that has taken its place.
TQRChildBand::~TQRChildBand() {
  if (parentBand_ && parentBand_->childBand_ == this) parentBand_->childBand_ = nullptr;
}

// Leaves the old parent before joining the new one, otherwise two bands would name the same child.
// A band has one child: the last one attached replaces the earlier.
void TQRChildBand::SetParentBand(TQRCustomBand* value) {
  if (parentBand_ && parentBand_->childBand_ == this) parentBand_->childBand_ = nullptr;
  parentBand_ = value;
  if (!value) return;
  value->childBand_ = this;
  value->FreeNotification(this);
}

void TQRChildBand::Notification(TComponent* component, TOperation operation) {
  TQRCustomBand::Notification(component, operation);
  if (operation == opRemove && component == parentBand_) parentBand_ = nullptr;
}

TQRGroup::TQRGroup(TComponent* owner) : TQRCustomBand(owner) { SetBandType(rbGroupHeader); }

void TQRGroup::SetFooterBand(TQRCustomBand* value) {
  footerBand_ = value;
  if (!value) return;
  value->FreeNotification(this);
  // Assigning the footer also changes that band's type; the sub-detail's setter leaves the type as
  // it is.
  value->SetBandType(rbGroupFooter);
}

void TQRGroup::SetMaster(TComponent* value) {
  master_ = value;
  if (value) value->FreeNotification(this);
}

void TQRGroup::Notification(TComponent* component, TOperation operation) {
  TQRCustomBand::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == footerBand_) footerBand_ = nullptr;
  if (component == master_) master_ = nullptr;
}

TQRSubDetail::TQRSubDetail(TComponent* owner) : TQRCustomBand(owner) { SetBandType(rbSubDetail); }

void TQRSubDetail::SetDataSet(TDataSet* value) {
  dataSet_ = value;
  if (value) value->FreeNotification(this);
}

void TQRSubDetail::SetMaster(TComponent* value) {
  master_ = value;
  if (value) value->FreeNotification(this);
}

void TQRSubDetail::SetHeaderBand(TQRCustomBand* value) {
  headerBand_ = value;
  if (value) value->FreeNotification(this);
}

void TQRSubDetail::SetFooterBand(TQRCustomBand* value) {
  footerBand_ = value;
  if (value) value->FreeNotification(this);
}

// The tests are independent because one component can fill several roles, such as header and
// footer, and every pointer to it must go.
void TQRSubDetail::Notification(TComponent* component, TOperation operation) {
  TQRCustomBand::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  if (component == master_) master_ = nullptr;
  if (component == headerBand_) headerBand_ = nullptr;
  if (component == footerBand_) footerBand_ = nullptr;
}
