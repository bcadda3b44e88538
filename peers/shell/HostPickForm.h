#pragma once
// The host's pick window: the rows of a lookup, one button per row (Row1,
// Row2, ...), shown modally so that the UI driver, a test or a person,
// chooses. A row's button picks that row; in a multiple pick the answer All
// picks every row; OK picks the row that starts with the start text, else
// the first; Cancel (the button btnCancel, or Esc) picks nothing.
#include <vector>

#include "platform/runtime/Variant.h"
#include "platform/toolkit/Forms.h"

class THostPickForm : public TForm {
  KR_CLASS(THostPickForm, TForm)

 public:
  explicit THostPickForm(TComponent* owner);

  void SetRows(const std::vector<Variant>& rows, const AnsiString& startText);
  // Empty when nothing was picked, else an array of the picked rows (one
  // row for a single pick), each row an array of its column values.
  Variant Pick(bool multi);

 private:
  void RowClick(TObject* sender);

  std::vector<Variant> rows_;
  int startRow_ = 0;
  int picked_ = -1;
};
