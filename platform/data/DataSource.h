#pragma once
// TDataSource: what data-bound controls and designer-added report controls
// name to reach a data set (a label's caption from a field's display label,
// a barcode's value from a field).
#include "platform/data/DataSet.h"

class TDataSource : public TComponent {
  KR_CLASS(TDataSource, TComponent)

 public:
  explicit TDataSource(TComponent* owner) : TComponent(owner) {}

  TDataSet* DataSet() const { return dataSet_; }
  // Forgets a data set that is freed.
  void SetDataSet(TDataSet* dataSet);
  bool Enabled = true;
  // dsInactive while disabled or without data set.
  TDataSetState State() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TDataSet* dataSet_ = nullptr;
};
