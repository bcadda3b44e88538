/*
 * Declares the grid controls in three layers: TCustomGrid holds the counts, sizes, current cell
 * and edit state, TDrawGrid adds nothing but its class, and TStringGrid stores texts and objects
 * by cell. The base reaches cell content through the virtual DrawCell, GetEditText and
 * SetEditText, which TStringGrid overrides to work on its own maps. SetColCount and SetRowCount
 * are virtual too, so a resize through a base pointer still reaches the string grid's storage.
 */
#pragma once
// Grids of cells: the draw grid, whose cells its owner draws, and the
// string grid, which keeps a text per cell. Col and Row are the current
// cell; moving there, from code or by a user, asks OnSelectCell first.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/toolkit/Controls.h"

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TSet<TGridOption>;
// Kept as a set, since one cell can be selected and focused at the same time.
enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

using TDrawCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = TEvent<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TCustomGrid : public TWinControl {
  KR_CLASS(TCustomGrid, TWinControl)

 public:
  explicit TCustomGrid(TComponent* owner);

  int ColCount() const { return colCount_; }
  virtual void SetColCount(int value);
  int RowCount() const { return rowCount_; }
  virtual void SetRowCount(int value);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  int Col() const { return col_; }
  // Goes through MoveTo with the row unchanged, so a refusal applies here as well. The result is
  // dropped; a caller that must know whether the move took place calls MoveTo itself.
  void SetCol(int value) { MoveTo(value, row_); }
  int Row() const { return row_; }
  void SetRow(int value) { MoveTo(col_, value); }
  // Moves the current cell there when OnSelectCell lets it; false when not.
  bool MoveTo(int col, int row);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // A plain field without a setter: assigning to it runs no grid code. goEditing is not in the
  // default set, so WantsChars answers false until it is added.
  TGridOptions Options = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  int GridLineWidth = 1;
  bool DefaultDrawing = true;
  TRect CellRect(int col, int row) const;
  // False when the point is in no cell.
  bool MouseToCell(int x, int y, int& col, int& row) const;
  bool EditorMode() const { return editing_; }

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

 protected:
  virtual bool SelectCell(int col, int row);
  virtual void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state);
  virtual AnsiString GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const AnsiString& value);
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  bool WantsChars() const override { return Options.Contains(goEditing); }
  void Paint(TCanvas& canvas) override;

 private:
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  // The start at 1, 1 goes with one fixed column and one fixed row: counted from 0, it is the
  // first cell outside both.
  int col_ = 1;
  int row_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  bool editing_ = false;
};

class TDrawGrid : public TCustomGrid {
  KR_CLASS(TDrawGrid, TCustomGrid)

 public:
  using TCustomGrid::TCustomGrid;
};

class TStringGrid : public TDrawGrid {
  KR_CLASS(TStringGrid, TDrawGrid)

 public:
  using TDrawGrid::TDrawGrid;
  // Empty for a cell that holds nothing.
  AnsiString Cells(int col, int row) const;
  void SetCells(int col, int row, const AnsiString& value);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* value);
  // Cells beyond the new bounds are forgotten.
  void SetColCount(int value) override;
  void SetRowCount(int value) override;

 protected:
  void DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) override;
  AnsiString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const AnsiString& value) override;

 private:
  // A map has no bounds of its own, so lowering a count does not by itself remove any entry; the
  // two count setters are overridden for that reason.
  void Trim();

  std::map<std::pair<int, int>, AnsiString> cells_;
  // Plain pointers: destroying or erasing the map's entries does not delete the objects they point
  // to.
  std::map<std::pair<int, int>, TObject*> objects_;
};

void RegisterGridsClasses();
