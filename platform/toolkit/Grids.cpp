/*
 * Lays out a grid of fixed and scroll-free data cells, paints it, moves a current cell by key or
 * mouse and passes typed characters to the cell as edit text. Mouse and arrow input ends in
 * MoveTo, which asks SelectCell for permission before it changes the current cell and ends
 * editing. Painting and hit testing both take their geometry from CellRect, so they agree on where
 * a cell lies. The string grid adds sparse maps of texts and object pointers keyed by column and
 * row, and trims them whenever a count changes. Registration publishes the properties and events
 * at the end.
 */
#include "platform/toolkit/Grids.h"

#include <algorithm>

#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TCustomGrid)
KR_IMPLEMENT_CLASS(TDrawGrid)
KR_IMPLEMENT_CLASS(TStringGrid)

TCustomGrid::TCustomGrid(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnClick};
}

// Keeps three rules: at least one column, fewer fixed columns than columns, and a current column
// among the data columns. The order matters, as each step uses the value before it. Going from 5
// columns to 2 with 3 fixed and the current column at 4 gives 1 fixed column and current column 1.
// SelectCell is not asked about this move.
void TCustomGrid::SetColCount(int value) {
  colCount_ = std::max(1, value);
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  colWidths_.resize(static_cast<size_t>(colCount_), defaultColWidth_);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
}

void TCustomGrid::SetRowCount(int value) {
  rowCount_ = std::max(1, value);
  // Leaves at least one row that is not fixed, so the clamp of row_ below has a valid range.
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  rowHeights_.resize(static_cast<size_t>(rowCount_), defaultRowHeight_);
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
}

// Unlike the count setters, which clamp, this raises when no data column would remain. To raise
// both numbers, set the column count first. Zero is allowed and makes every column a data column.
void TCustomGrid::SetFixedCols(int value) {
  if (value < 0 || value >= colCount_) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  // A current column that has just become fixed moves to the first data column.
  col_ = std::max(col_, fixedCols_);
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= rowCount_) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  row_ = std::max(row_, fixedRows_);
}

// Raises for a fixed cell or one outside the grid, so callers clamp or test the position first.
// Answers false when SelectCell refuses, with the old cell still current.
bool TCustomGrid::MoveTo(int col, int row) {
  if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_)
    throw EInvalidOperation("Grid index out of range");
  // Staying on the same cell asks no permission and leaves editing_ as it is, so a click on the
  // cell being edited does not make the next character replace its text.
  if (col == col_ && row == row_) return true;
  if (!SelectCell(col, row)) return false;
  // Typing in the new cell starts afresh instead of appending.
  editing_ = false;
  col_ = col;
  row_ = row;
  Invalidate();
  return true;
}

void TCustomGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = value;
  // Overwrites the widths set for single columns as well, so set the default before those.
  colWidths_.assign(static_cast<size_t>(colCount_), value);
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  rowHeights_.assign(static_cast<size_t>(rowCount_), value);
}

int TCustomGrid::ColWidths(int col) const {
  return col >= 0 && col < static_cast<int>(colWidths_.size()) ? colWidths_[static_cast<size_t>(col)]
                                                               : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  // Brings the vector up to the column count, which makes the index below valid even if no widths
  // were stored yet.
  colWidths_.resize(static_cast<size_t>(colCount_), defaultColWidth_);
  colWidths_[static_cast<size_t>(col)] = width;
}

int TCustomGrid::RowHeights(int row) const {
  return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[static_cast<size_t>(row)]
                                                                : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_.resize(static_cast<size_t>(rowCount_), defaultRowHeight_);
  rowHeights_[static_cast<size_t>(row)] = height;
}

// Sums the sizes of the cells before this one, each followed by a grid line. With columns 64 wide
// and a line width of 1, column 2 starts at 2 * (64 + 1) = 130. The line itself is not part of the
// rectangle.
TRect TCustomGrid::CellRect(int col, int row) const {
  int left = 0;
  for (int c = 0; c < col; ++c) left += ColWidths(c) + GridLineWidth;
  int top = 0;
  for (int r = 0; r < row; ++r) top += RowHeights(r) + GridLineWidth;
  return Bounds(left, top, ColWidths(col), RowHeights(row));
}

// Tests the cells row by row and stops at the first hit. Fixed cells count as hits; col and row
// stay untouched when the answer is false.
bool TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c)
      if (CellRect(c, r).Contains({x, y})) {
        col = c;
        row = r;
        return true;
      }
  return false;
}

bool TCustomGrid::SelectCell(int col, int row) {
  // The cell may be selected unless a handler clears the flag.
  bool canSelect = true;
  OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

AnsiString TCustomGrid::GetEditText(int col, int row) {
  AnsiString value;
  OnGetEditText(this, col, row, value);
  return value;
}

void TCustomGrid::SetEditText(int col, int row, const AnsiString& value) { OnSetEditText(this, col, row, value); }

bool TCustomGrid::WantsKey(uint16_t key, TShiftState shift) const {
  if (key == VK_TAB) return Options.Contains(goTabs) && !shift.Contains(ssCtrl);
  // The codes of the four arrow keys are consecutive: left, up, right, down.
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
  // The inherited handling comes first and gets key by reference; if it changes key to 0, the
  // switch below does nothing.
  TWinControl::KeyDown(key, shift);
  int col = col_;
  int row = row_;
  switch (key) {
    case VK_LEFT:
      // Each arrow stops at the edge of the data cells, so MoveTo gets a position within its
      // range.
      col = std::max(fixedCols_, col - 1);
      break;
    case VK_RIGHT:
      col = std::min(colCount_ - 1, col + 1);
      break;
    case VK_UP:
      row = std::max(fixedRows_, row - 1);
      break;
    case VK_DOWN:
      row = std::min(rowCount_ - 1, row + 1);
      break;
    case VK_TAB:
      if (shift.Contains(ssShift)) {
        // Shift+Tab before the first data column goes on at the last column of the row above; Tab
        // past the last column goes to the first data column of the row below.
        if (--col < fixedCols_) {
          col = colCount_ - 1;
          row = std::max(fixedRows_, row - 1);
        }
      } else if (++col >= colCount_) {
        col = fixedCols_;
        row = std::min(rowCount_ - 1, row + 1);
      }
      break;
    default:
      return;
  }
  MoveTo(col, row);
}

void TCustomGrid::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (!key || !Options.Contains(goEditing)) return;
  // The first character typed into a cell replaces its text, as opening the editor does.
  AnsiString text = editing_ ? GetEditText(col_, row_) : AnsiString();
  if (key == '\b') {
    // A backspace as the first key in a cell starts from the empty text and so clears the cell.
    if (!text.empty()) text.pop_back();
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    text += key;
  } else {
    return;
  }
  editing_ = true;
  SetEditText(col_, row_, text);
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  int col = 0;
  int row = 0;
  // Clicks on fixed cells are left out here because MoveTo raises for them. The move comes before
  // the inherited handling, which therefore already finds the new current cell.
  if (button == mbLeft && MouseToCell(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_) MoveTo(col, row);
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint(TCanvas& canvas) {
  // This colour remains visible between the cells and forms the grid lines.
  canvas.Brush()->SetColor(clBtnShadow);
  canvas.FillRect(ClientRect());
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c) {
      TRect rect = CellRect(c, r);
      // Cells that start beyond the right or bottom edge are not drawn, and DrawCell is not called
      // for them.
      if (rect.Left >= Width() || rect.Top >= Height()) continue;
      bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state;
      if (fixed) state.Include(gdFixed);
      if (!fixed && c == col_ && r == row_) state.Include(gdSelected);
      if (state.Contains(gdSelected) && Focused()) state.Include(gdFocused);
      // Starts each cell from the grid's font, so a highlight colour or a handler's change does
      // not carry over to the next cell.
      canvas.Font()->Assign(Font());
      canvas.Brush()->SetColor(fixed ? clBtnFace : state.Contains(gdSelected) ? clHighlight : Color());
      if (state.Contains(gdSelected)) canvas.Font()->SetColor(clHighlightText);
      // Without DefaultDrawing the cell is not filled, but the brush and font are already set for
      // the handler.
      if (DefaultDrawing) canvas.FillRect(rect);
      if (fixed && DefaultDrawing) canvas.Frame3D(rect, clBtnHighlight, clBtnShadow, 1);
      DrawCell(canvas, c, r, rect, state);
    }
}

AnsiString TStringGrid::Cells(int col, int row) const {
  auto found = cells_.find({col, row});
  return found == cells_.end() ? AnsiString() : found->second;
}

// Absent and empty texts read the same, so an empty value just removes the entry. Negative
// positions are ignored; a position beyond the counts is stored and stays until the next Trim.
void TStringGrid::SetCells(int col, int row, const AnsiString& value) {
  if (col < 0 || row < 0) return;
  if (value.empty())
    cells_.erase({col, row});
  else
    cells_[{col, row}] = value;
  Invalidate();
}

TObject* TStringGrid::Objects(int col, int row) const {
  auto found = objects_.find({col, row});
  return found == objects_.end() ? nullptr : found->second;
}

void TStringGrid::SetObjects(int col, int row, TObject* value) {
  if (col < 0 || row < 0) return;
  objects_[{col, row}] = value;
}

// Removes entries outside the current counts, so cells cut off by shrinking come back empty when
// the grid grows again. Objects are only forgotten here, not deleted.
void TStringGrid::Trim() {
  auto outside = [this](const auto& entry) {
    return entry.first.first >= ColCount() || entry.first.second >= RowCount();
  };
  std::erase_if(cells_, outside);
  std::erase_if(objects_, outside);
}

void TStringGrid::SetColCount(int value) {
  // The inherited setter must run first, since Trim compares with the count it stores. A value of
  // 0 becomes 1 there, so column 0 keeps its texts.
  TDrawGrid::SetColCount(value);
  Trim();
}

void TStringGrid::SetRowCount(int value) {
  TDrawGrid::SetRowCount(value);
  Trim();
}

AnsiString TStringGrid::GetEditText(int col, int row) {
  // The stored text is the starting value, which a handler may replace.
  AnsiString value = Cells(col, row);
  OnGetEditText(this, col, row, value);
  return value;
}

void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
  // Stores before the event fires, so a handler that reads Cells sees the new text.
  SetCells(col, row, value);
  TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing) {
    canvas.Brush()->SetStyle(bsClear);
    TRect text = InflateRect(rect, -2, 0);
    canvas.DrawText(Cells(col, row), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Back to solid before the handler draws over the text and before the next cell is filled.
    canvas.Brush()->SetStyle(bsSolid);
  }
  TDrawGrid::DrawCell(canvas, col, row, rect, state);
}

void RegisterGridsClasses() {
  RegisterEnumType<TGridOption>(
      "TGridOption", {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                      "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
                      "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"});
  RegisterSetType<TGridOptions>("TGridOptions");
  RegisterEnumType<TGridDrawStateFlag>("TGridDrawStateFlag", {"gdSelected", "gdFocused", "gdFixed"});
  RegisterSetType<TGridDrawState>("TGridDrawState");
  RegisterMethodType<TDrawCellEvent>("TDrawCellEvent");
  RegisterMethodType<TSelectCellEvent>("TSelectCellEvent");
  RegisterMethodType<TGetEditEvent>("TGetEditEvent");
  RegisterMethodType<TSetEditEvent>("TSetEditEvent");
  Publish<TCustomGrid>();
  // The grid properties are attached to TDrawGrid, though their accessors belong to TCustomGrid,
  // which is itself published without members.
  ColorMembers(WinControlMembers(ControlMembers(Publish<TDrawGrid>()), true), clWindow, false)
      .Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount, 5)
      .Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth, 64)
      .Property("DefaultDrawing", &TCustomGrid::DefaultDrawing, true)
      .Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight, 24)
      .Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols, 1)
      .Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows, 1)
      .Property("GridLineWidth", &TCustomGrid::GridLineWidth, 1)
      .Property("Options", &TCustomGrid::Options,
                TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect})
      .Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount, 5)
      .Event("OnDrawCell", &TCustomGrid::OnDrawCell)
      .Event("OnGetEditText", &TCustomGrid::OnGetEditText)
      .Event("OnSelectCell", &TCustomGrid::OnSelectCell)
      .Event("OnSetEditText", &TCustomGrid::OnSetEditText);
  Publish<TStringGrid>();
}
