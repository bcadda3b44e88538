/*
 * Checks what a grid keeps for its cells, columns and rows: which font wins, who owns a control
 * placed in a cell, and what is lost when the grid shrinks. Each test gets a fresh 3 by 3 grid,
 * which has no owner and is therefore freed by the fixture.
 */
#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"
#include "platform/toolkit/AlignGrid.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"

namespace {

struct AlignGridTest : ::testing::Test {
  AlignGridTest() {
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
  }
  ~AlignGridTest() override { Grid->Free(); }
  static TFont* Named(TFont& font, const char* name) {
    font.SetName(name);
    return &font;
  }
  TStringAlignGrid* Grid = New<TStringAlignGrid>(nullptr);
};

TEST_F(AlignGridTest, ACellIsDrawnWithTheNearestFontOfItsOwn) {
  TFont column, fixed, row, cell;
  Grid->ColumnProps(1)->SetFont(Named(column, "Column"));
  Grid->ColumnProps(1)->SetFixedFont(Named(fixed, "Fixed"));
  Grid->RowProps(2)->SetFont(Named(row, "Row"));
  // Cell (1, 2) lies in the column and the row that have fonts, so this one has to win over both.
  Grid->SetCellFont(1, 2, Named(cell, "Cell"));
  struct {
    int Col, Row;
    const char* Font;
  } const cases[] = {{1, 2, "Cell"},          {1, 1, "Column"},       {1, 0, "Fixed"}, {2, 2, "Row"},
                     {2, 1, "MS Sans Serif"}, {0, 2, "MS Sans Serif"}};  // a fixed cell takes no plain font
  for (const auto& c : cases) EXPECT_EQ(Grid->DrawFont(c.Col, c.Row)->Name(), c.Font) << c.Col << "," << c.Row;
  // Without its own font the cell falls back to column 1, although row 2 has a font as well.
  Grid->SetCellFont(1, 2, nullptr);
  EXPECT_EQ(Grid->DrawFont(1, 2)->Name(), "Column");
}

TEST_F(AlignGridTest, TheGridOwnsAndPlacesItsCellControls) {
  auto* combo = New<TComboBox>(nullptr);
  Grid->SetCellControl(2, 1, combo);
  EXPECT_EQ(combo->Owner(), Grid);
  EXPECT_EQ(combo->Parent(), Grid);
  EXPECT_EQ(combo->Left(), Grid->CellRect(2, 1).Left);
  combo->Free();  // freed elsewhere, forgotten here
  EXPECT_EQ(Grid->CellControl(2, 1), nullptr);
  Grid->SetCellControl(2, 1, New<TComboBox>(nullptr));
  Grid->SetCellControl(2, 1, nullptr);  // frees it
  EXPECT_EQ(Grid->ComponentCount(), 0);
}

TEST_F(AlignGridTest, ShrinkingForgetsWhatLiesBeyond) {
  TFont font;
  TStringList list;
  list.Add("x");
  Grid->SetCellHint(2, 2, "hint");
  Grid->SetCellFont(2, 0, &font);
  Grid->SetCellControl(0, 2, New<TComboBox>(nullptr));
  Grid->ColumnProps(2)->SetPickList(&list);
  Grid->RowProps(2)->SetPickList(&list);
  Grid->SetColCount(2);
  Grid->SetRowCount(2);
  // Growing back must bring fresh cells, not the old settings.
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  EXPECT_EQ(Grid->CellHint(2, 2), "");
  EXPECT_EQ(Grid->CellFont(2, 0), nullptr);
  EXPECT_EQ(Grid->CellControl(0, 2), nullptr);
  // The control was freed with its row, not just hidden.
  EXPECT_EQ(Grid->ComponentCount(), 0);
  EXPECT_EQ(Grid->ColumnProps(2)->PickList(), nullptr);
  EXPECT_EQ(Grid->RowProps(2)->PickList(), nullptr);
  // Three columns are numbered 0 to 2.
  EXPECT_EQ(Grid->ColumnProps(3), nullptr);
}

}  // namespace
