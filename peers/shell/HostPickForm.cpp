/*
 * Shows rows of values as a column of buttons and turns the click that ends the modal loop into an
 * array of rows. SetRows builds the buttons and the start row, so it has to run before Pick. A
 * row's button carries its index in Tag, RowClick copies that into picked_, and Pick reads it once
 * ShowModal returns.
 */
#include "peers/shell/HostPickForm.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(THostPickForm)

namespace {
constexpr int Margin = 8;
constexpr int RowWidth = 360;
constexpr int RowHeight = 25;
constexpr int RowGap = 2;
}  // namespace

THostPickForm::THostPickForm(TComponent* owner) : TForm(owner) {
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poOwnerFormCenter;
}

void THostPickForm::SetRows(const std::vector<Variant>& rows, const AnsiString& startText) {
  rows_ = rows;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Variant& row = rows_[i];
    AnsiString caption;
    for (int c = row.LowBound(); c <= row.HighBound(); ++c)
      caption += (c > row.LowBound() ? " | " : "") + row[c].AsString();
    auto* button = New<TButton>(this);
    button->SetName("Row" + IntToStr(static_cast<int>(i) + 1));
    button->SetParent(this);
    button->SetCaption(caption);
    button->Tag = static_cast<int>(i);
    button->ModalResult = mrOk;
    button->OnClick = TNotifyEvent::Bind<&THostPickForm::RowClick>(this);
    // One row beneath the other, as a list on the screen.
    button->SetBounds(Margin, Margin + static_cast<int>(i) * (RowHeight + RowGap), RowWidth, RowHeight);
    if (!startText.empty() && startRow_ == 0 && Pos(startText, row[row.LowBound()].AsString()) == 1)
      startRow_ = static_cast<int>(i);
  }
  // An empty list still reserves the height of one row. With three rows the cancel button's top is
  // 8 + 3 * 27 + 8 = 97 and the client height 97 + 25 + 8 = 130.
  const int count = std::max(1, static_cast<int>(rows_.size()));
  // Esc or this button picks nothing.
  auto* cancel = New<TButton>(this);
  cancel->SetName("btnCancel");
  cancel->SetParent(this);
  cancel->SetCaption("Cancel");
  cancel->Cancel = true;
  cancel->ModalResult = mrCancel;
  const int cancelTop = Margin + count * (RowHeight + RowGap) + Margin;
  cancel->SetBounds(Margin + RowWidth - 75, cancelTop, 75, RowHeight);
  SetClientWidth(RowWidth + 2 * Margin);
  SetClientHeight(cancelTop + RowHeight + Margin);
}

void THostPickForm::RowClick(TObject* sender) { picked_ = static_cast<TComponent*>(sender)->Tag; }

Variant THostPickForm::Pick(bool multi) {
  // Clears the choice of an earlier call; -1 lets the code below tell an OK without a row click
  // from a click on row 0.
  picked_ = -1;
  const TModalResult result = ShowModal();
  // Without rows even an OK answers empty, which also keeps startRow_ from indexing an empty
  // vector.
  if (rows_.empty()) return Variant();
  if (result == mrAll && multi) return VarArrayOf(rows_);
  if (result == mrOk && picked_ < 0) picked_ = startRow_;
  if (result != mrOk || picked_ < 0) return Variant();
  return VarArrayOf({rows_[picked_]});
}
