/*
 * Adds hints, fonts, controls and line properties to a string grid through sparse maps, so only
 * cells and lines that have something take an entry. Setters ignore positions outside the grid,
 * and the resize overrides call Trim so that no entry outlives its cell. The maps own the fonts
 * and line objects; the controls are components of the grid and leave their map when freed
 * elsewhere. Painting asks DrawFont for a font before the inherited DrawCell runs.
 */
#include "platform/toolkit/AlignGrid.h"

#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TAlignGridLine)
KR_IMPLEMENT_CLASS(TStringAlignGrid)

namespace {
// Works on the caller's pointer by reference. An existing font is reused and only assigned to, so
// a pointer handed out earlier stays valid until null deletes the font.
void KeepFont(TFont*& kept, TFont* value) {
  if (!value) {
    delete kept;
    kept = nullptr;
    return;
  }
  if (!kept) kept = new TFont;
  kept->Assign(value);
}
}  // namespace

TAlignGridLine::~TAlignGridLine() {
  delete font_;
  delete fixedFont_;
  delete pickList_;
}

void TAlignGridLine::SetFont(TFont* value) { KeepFont(font_, value); }

void TAlignGridLine::SetFixedFont(TFont* value) { KeepFont(fixedFont_, value); }

void TAlignGridLine::SetPickList(TStrings* value) {
  if (!value) {
    delete pickList_;
    pickList_ = nullptr;
    return;
  }
  if (!pickList_) pickList_ = new TStringList;
  pickList_->Assign(value);
}

// The controls need no delete here, since InsertComponent made them the grid's own components.
TStringAlignGrid::~TStringAlignGrid() {
  for (auto& [cell, font] : fonts_) delete font;
  for (auto& [col, line] : columns_) delete line;
  for (auto& [row, line] : rows_) delete line;
}

AnsiString TStringAlignGrid::CellHint(int col, int row) const {
  auto found = hints_.find({col, row});
  return found == hints_.end() ? AnsiString() : found->second;
}

void TStringAlignGrid::SetCellHint(int col, int row, const AnsiString& value) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  if (value.empty())
    hints_.erase({col, row});
  else
    hints_[{col, row}] = value;
}

TFont* TStringAlignGrid::CellFont(int col, int row) const {
  auto found = fonts_.find({col, row});
  return found == fonts_.end() ? nullptr : found->second;
}

void TStringAlignGrid::SetCellFont(int col, int row, TFont* value) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  TFont* kept = CellFont(col, row);
  // KeepFont changes only this local pointer, so the map is brought in line afterwards: a new or
  // reused font is written back, a deleted one loses its entry.
  KeepFont(kept, value);
  if (kept)
    fonts_[{col, row}] = kept;
  else
    fonts_.erase({col, row});
}

TControl* TStringAlignGrid::CellControl(int col, int row) const {
  auto found = controls_.find({col, row});
  return found == controls_.end() ? nullptr : found->second;
}

void TStringAlignGrid::SetCellControl(int col, int row, TControl* control) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  TControl* old = CellControl(col, row);
  // Without this test, setting the same control again would free it and then use it.
  if (old == control) return;
  // Taken out of the map first, so that freeing it notifies nothing here.
  controls_.erase({col, row});
  if (old) old->Free();
  if (!control) return;
  InsertComponent(control);
  control->SetParent(this);
  const TRect cell = CellRect(col, row);
  control->SetBounds(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top);
  controls_[{col, row}] = control;
}

TAlignGridLine* TStringAlignGrid::ColumnProps(int col) {
  if (col < 0 || col >= ColCount()) return nullptr;
  // The reference is to the map's own slot, which operator[] creates as null, so a new object
  // lands in the map directly.
  TAlignGridLine*& line = columns_[col];
  if (!line) line = new TAlignGridLine;
  return line;
}

TAlignGridLine* TStringAlignGrid::RowProps(int row) {
  if (row < 0 || row >= RowCount()) return nullptr;
  TAlignGridLine*& line = rows_[row];
  if (!line) line = new TAlignGridLine;
  return line;
}

TFont* TStringAlignGrid::DrawFont(int col, int row) const {
  if (TFont* own = CellFont(col, row)) return own;
  // One fixed direction is enough: with one fixed column, cell (0, 5) counts as fixed even if
  // there are no fixed rows.
  bool fixed = col < FixedCols() || row < FixedRows();
  auto lineFont = [fixed](const std::map<int, TAlignGridLine*>& lines, int index) -> TFont* {
    auto found = lines.find(index);
    // A line that exists but lacks the wanted font answers null as well, so the search moves on.
    if (found == lines.end()) return nullptr;
    return fixed ? found->second->FixedFont() : found->second->Font();
  };
  if (TFont* font = lineFont(columns_, col)) return font;
  if (TFont* font = lineFont(rows_, row)) return font;
  return Font();
}

void TStringAlignGrid::Trim() {
  auto outsideCell = [this](const auto& entry) {
    return entry.first.first >= ColCount() || entry.first.second >= RowCount();
  };
  std::erase_if(hints_, outsideCell);
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (!outsideCell(*it)) {
      ++it;
      continue;
    }
    delete it->second;
    it = fonts_.erase(it);
  }
  // Freeing a control can come back through Notification, which erases from controls_. The
  // controls are therefore unlinked first and freed when no iterator into the map is live.
  std::vector<TControl*> gone;
  for (auto it = controls_.begin(); it != controls_.end();) {
    if (!outsideCell(*it)) {
      ++it;
      continue;
    }
    gone.push_back(it->second);
    it = controls_.erase(it);
  }
  for (TControl* control : gone) control->Free();
  auto trimLines = [](std::map<int, TAlignGridLine*>& lines, int count) {
    // Starts at the first index that no longer exists: with count 3 and keys 1, 3 and 7, entries 3
    // and 7 go.
    for (auto it = lines.lower_bound(count); it != lines.end(); it = lines.erase(it)) delete it->second;
  };
  trimLines(columns_, ColCount());
  trimLines(rows_, RowCount());
}

void TStringAlignGrid::SetColCount(int value) {
  // The base stores the new count first, because Trim compares against ColCount.
  TStringGrid::SetColCount(value);
  Trim();
}

void TStringAlignGrid::SetRowCount(int value) {
  TStringGrid::SetRowCount(value);
  Trim();
}

void TStringAlignGrid::Notification(TComponent* component, TOperation operation) {
  // A control freed by other code is dropped here, or CellControl would hand out a dangling
  // pointer.
  if (operation == opRemove)
    std::erase_if(controls_, [component](const auto& entry) { return entry.second == component; });
  TStringGrid::Notification(component, operation);
}

void TStringAlignGrid::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state) {
  if (TFont* font = DrawFont(col, row); font != Font()) {
    canvas.Font()->Assign(font);
    // Assign brings the font's own colour along, so a selected cell needs the highlight colour set
    // again.
    if (state.Contains(gdSelected)) canvas.Font()->SetColor(clHighlightText);
  }
  TStringGrid::DrawCell(canvas, col, row, rect, state);
}

void RegisterAlignGridClasses() {
  Publish<TAlignGridLine>();
  Publish<TStringAlignGrid>();
}
