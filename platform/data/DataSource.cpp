/*
 * Passes on the state of one data set it does not own; registering for free notification lets it
 * drop the pointer when that data set is freed.
 */
#include "platform/data/DataSource.h"

KR_IMPLEMENT_CLASS(TDataSource)

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

TDataSetState TDataSource::State() const { return Enabled && dataSet_ ? dataSet_->State() : dsInactive; }

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == dataSet_) dataSet_ = nullptr;
}
