/*
 * Converts row cells to Variants and settles the kinds of columns that have no declared type. A
 * sink that implements only Row still takes cells, through the default RowCells. TRowCollector
 * keeps all rows and settles its undeclared columns in Finish, since their kind depends on every
 * value.
 */
#include <algorithm>

#include "peers/appserver/ServerText.h"
#include "peers/appserver/Storage.h"

namespace {

// A blob's bytes read as UTF-8 text, as sqlite3 shows them.
Variant BlobAsText(const Variant& blob) {
  // Packed bytes are taken whole; any other array is read element by element within its own
  // bounds.
  if (const AnsiString* bytes = blob.PackedBytes()) return WideVariant(*bytes);
  AnsiString bytes;
  for (int i = blob.LowBound(); i <= blob.HighBound(); ++i) bytes += static_cast<char>(blob[i].AsInteger());
  return WideVariant(bytes);
}

}  // namespace

TStorageCell::TType CellTypeOf(TPacketFieldKind kind) {
  switch (kind) {
    case pfString:
    case pfMemo:
      return TStorageCell::Text;
    case pfInteger:
      return TStorageCell::Integer;
    case pfLargeint:
      return TStorageCell::Largeint;
    case pfFloat:
      return TStorageCell::Float;
    case pfBoolean:
      return TStorageCell::Boolean;
    case pfBlob:
      return TStorageCell::Blob;
  }
  return TStorageCell::Null;
}

Variant CellVariant(const TStorageCell& cell) {
  switch (cell.Type) {
    case TStorageCell::Null:
      return Variant::Null();
    case TStorageCell::Integer:
      return Variant(static_cast<int32_t>(cell.Number));
    case TStorageCell::Largeint:
      return Variant(cell.Number);
    case TStorageCell::Boolean:
      return Variant(cell.Number != 0);
    case TStorageCell::Float:
      return Variant(cell.Real);
    case TStorageCell::Text:
      return WideVariant(cell.Bytes, cell.Size);
    case TStorageCell::Blob:
      return Variant::FromBytes(AnsiString(cell.Bytes, cell.Size));
  }
  return Variant::Null();
}

void TRowSink::RowCells(const TStorageCell* cells, size_t count) {
  std::vector<Variant> values;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) values.push_back(CellVariant(cells[i]));
  Row(std::move(values));
}

// Blobs alone give pfBlob, any text or a blob among other values gives pfString, otherwise a
// double gives pfFloat, and the rest, all nulls included, pfLargeint. So 1, 2.5 and null become
// pfFloat with 1 turned into a double; with "abcd" added the column is pfString of Size 4 and the
// numbers become text. Nulls stay null.
void SettleExpressionColumn(TRowSet& rows, int index) {
  bool text = false, real = false, blob = false, other = false;
  for (const Variant& row : rows.Rows) {
    TVarType type = row[index].VarType();
    if (type == varNull) continue;
    bool isBlob = (type & varArray) != 0;
    blob = blob || isBlob;
    other = other || !isBlob;
    text = text || type == varOleStr;
    real = real || type == varDouble;
  }
  TResultColumn& column = rows.Columns[index];
  if (blob && !other) {
    column.Kind = pfBlob;
    return;
  }
  text = text || blob;
  column.Kind = text ? pfString : real ? pfFloat : pfLargeint;
  // Starts at 1, so a column of empty texts still gets a usable size. Lengths count wide
  // characters, not bytes.
  int32_t longest = 1;
  for (Variant& row : rows.Rows) {
    Variant& value = row[index];
    if (value.IsNull()) continue;
    // Reached only in a text column, because a column of blobs alone has returned above.
    if (value.IsArray())
      value = BlobAsText(value);
    else if (text && value.VarType() != varOleStr)
      value = Variant(value.AsWideString());
    if (real && !text) value = Variant(value.AsDouble());
    if (text) longest = std::max(longest, static_cast<int32_t>(value.AsWideString().size()));
  }
  if (text) column.Size = longest;
}

void TRowCollector::Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) {
  rows_.Columns = columns;
  declared_ = declared;
}

void TRowCollector::Row(std::vector<Variant>&& cells) { rows_.Rows.push_back(Variant::ArrayOf(std::move(cells))); }

TRowSet TRowCollector::Finish() {
  for (size_t i = 0; i < declared_.size(); ++i)
    if (!declared_[i]) SettleExpressionColumn(rows_, static_cast<int>(i));
  // The rows are moved out, so a collector is finished once.
  return std::move(rows_);
}
