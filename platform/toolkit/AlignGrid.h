#pragma once
// Unit AlignGrid: the string grid that keeps, beside each cell's text, a
// hint, a font of the cell's own and a control placed in the cell, and per
// column and per row a font for the plain cells, one for the fixed cells and
// a pick list.
#include <map>
#include <utility>

#include "platform/toolkit/Grids.h"

class TFont;
class TStrings;

// What a column or a row of a TStringAlignGrid has of its own; each part is
// absent (null) until set.
class TAlignGridLine : public TPersistent {
  KR_CLASS(TAlignGridLine, TPersistent)

 public:
  TAlignGridLine() = default;
  ~TAlignGridLine() override;
  TAlignGridLine(const TAlignGridLine&) = delete;
  TAlignGridLine& operator=(const TAlignGridLine&) = delete;

  TFont* Font() const { return font_; }
  // Keeps a copy; null removes the font.
  void SetFont(TFont* value);
  TFont* FixedFont() const { return fixedFont_; }
  void SetFixedFont(TFont* value);
  TStrings* PickList() const { return pickList_; }
  // Keeps a copy of the lines; null removes the list.
  void SetPickList(TStrings* value);

 private:
  TFont* font_ = nullptr;
  TFont* fixedFont_ = nullptr;
  TStrings* pickList_ = nullptr;
};

class TStringAlignGrid : public TStringGrid {
  KR_CLASS(TStringAlignGrid, TStringGrid)

 public:
  using TStringGrid::TStringGrid;
  ~TStringAlignGrid() override;

  // Empty for a cell without hint.
  AnsiString CellHint(int col, int row) const;
  void SetCellHint(int col, int row, const AnsiString& value);
  // Null for a cell without a font of its own.
  TFont* CellFont(int col, int row) const;
  // Keeps a copy; null removes the cell's font.
  void SetCellFont(int col, int row, TFont* value);
  // Null for a cell without control.
  TControl* CellControl(int col, int row) const;
  // The grid takes the control as its own part, places it over the cell and
  // frees the one it replaces; null frees the cell's control.
  void SetCellControl(int col, int row, TControl* control);
  // Null outside the grid's columns or rows; made when first asked for.
  TAlignGridLine* ColumnProps(int col);
  TAlignGridLine* RowProps(int row);
  // The font a cell is drawn with: its own, else its column's, else its
  // row's (the fixed fonts for a fixed cell), else the grid's.
  TFont* DrawFont(int col, int row) const;

  // What lies beyond the new bounds is forgotten.
  void SetColCount(int value) override;
  void SetRowCount(int value) override;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  using TCell = std::pair<int, int>;

  void Trim();

  std::map<TCell, AnsiString> hints_;
  std::map<TCell, TFont*> fonts_;
  std::map<TCell, TControl*> controls_;
  std::map<int, TAlignGridLine*> columns_;
  std::map<int, TAlignGridLine*> rows_;
};

void RegisterAlignGridClasses();
