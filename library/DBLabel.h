#pragma once
// Unit DBLabel: the label that places itself beside its focus control and
// can take its caption from the display label of the control's data field.
#include <cstdint>

#include "platform/toolkit/StdCtrls.h"

enum TPos { psTop, psLeft, psRight, psBottom };

class TDBLabel : public TLabel {
  KR_CLASS(TDBLabel, TLabel)

 public:
  explicit TDBLabel(TComponent* owner);

  // Refused, with a message, when another TDBLabel among the components
  // owned by this label's parent control serves the control already.
  void SetFocusControl(TWinControl* value) override;
  bool AutoAlign() const { return autoAlign_; }
  void SetAutoAlign(bool value);
  bool AutoCaption() const { return autoCaption_; }
  void SetAutoCaption(bool value);
  TPos Pos() const { return pos_; }
  void SetPos(TPos value);
  uint8_t Gap() const { return gap_; }
  void SetGap(uint8_t value);

 private:
  // The caption from the data field, then the place beside the control.
  void Refresh();
  void PlaceBesideControl();

  bool autoAlign_ = true;
  bool autoCaption_ = true;
  TPos pos_ = psLeft;
  uint8_t gap_ = 4;
};

// The display label of the field a data-aware control shows: the control's
// published DataSource holds a data source whose DataSet owns, among the
// components of the data set's owner, a field whose FieldName is the
// control's DataField. False when any step of the way is missing.
bool FindFieldDisplayLabel(TComponent* control, const AnsiString& dataField, AnsiString& label);

void RegisterDBLabelClasses();
