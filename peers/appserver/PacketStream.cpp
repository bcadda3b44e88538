/*
 * Encodes query rows into a data packet while the types of some columns are still open. Start
 * comes first, then Row or RowCells for each row, then Finish. Values of columns not marked as
 * declared are set aside in expressions_, and Finish settles their types from there. Without send_
 * the packet grows in out_, with gaps noted where those values go in later. With send_ the rows
 * leave early in frames, and out_ gets the definitions and the settled values at the end.
 */
#include "peers/appserver/PacketStream.h"

#include <cstring>
#include <set>

#include "peers/appserver/ServerText.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Type 2 bytes, number of dimensions 1, low bound 4 and element count 4, so 11.
constexpr size_t ArrayHeaderSize = 2 + 1 + 4 + 4;

// Rows go ahead in frames of about this size: the client starts on them soon,
// and each frame's header is little beside its rows.
constexpr size_t AheadBytes = size_t{256} << 10;

// Copies with memcpy because the fields are packed and may lie at unaligned addresses.
template <class T>
char* Put(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

// A one-dimensional array's type and bounds [0..count-1], as TWireWriter::Value writes them.
char* PutArrayHeader(char* at, uint16_t type, size_t count) {
  at = Put<uint16_t>(at, type);
  at = Put<uint8_t>(at, 1);
  at = Put<int32_t>(at, 0);
  return Put<int32_t>(at, static_cast<int32_t>(count));
}

void ArrayHeader(TWireWriter& out, size_t count) {
  PutArrayHeader(out.Extend(ArrayHeaderSize), varArray | varVariant, count);
}

// The most bytes a cell takes on the wire; text never has more units than bytes.
size_t RoomOf(const TStorageCell& cell) {
  switch (cell.Type) {
    case TStorageCell::Null:
      return 2;
    case TStorageCell::Integer:
      return 2 + 4;
    case TStorageCell::Largeint:
    case TStorageCell::Float:
      return 2 + 8;
    case TStorageCell::Boolean:
      return 2 + 1;
    case TStorageCell::Text:
      return 2 + 4 + 2 * cell.Size;
    case TStorageCell::Blob:
      // Each blob byte travels as an element of its own, 2 bytes of type and 1 of value: 10 bytes
      // take 11 + 30 = 41.
      return ArrayHeaderSize + 3 * cell.Size;
  }
  return 0;
}

// A cell in the bytes TWireWriter::Value writes for its CellVariant.
char* PutCell(char* at, const TStorageCell& cell) {
  switch (cell.Type) {
    case TStorageCell::Null:
      return Put<uint16_t>(at, varNull);
    case TStorageCell::Integer:
      return Put<int32_t>(Put<uint16_t>(at, varInteger), static_cast<int32_t>(cell.Number));
    case TStorageCell::Largeint:
      return Put<int64_t>(Put<uint16_t>(at, varInt64), cell.Number);
    case TStorageCell::Boolean:
      return Put<uint8_t>(Put<uint16_t>(at, varBoolean), cell.Number != 0 ? 1 : 0);
    case TStorageCell::Float:
      return Put<double>(Put<uint16_t>(at, varDouble), cell.Real);
    case TStorageCell::Text: {
      // The unit count is known only after decoding, so its 4 bytes are left open and filled in
      // afterwards. A two-byte "é" reserves 2 + 4 + 4 = 10 bytes and uses 8.
      char* count = Put<uint16_t>(at, varOleStr);
      size_t units = DecodeUtf8Into(cell.Bytes, cell.Size, count + 4);
      Put<uint32_t>(count, static_cast<uint32_t>(units));
      return count + 4 + 2 * units;
    }
    case TStorageCell::Blob:
      at = PutArrayHeader(at, varArray | varByte, cell.Size);
      for (size_t i = 0; i < cell.Size; ++i) at = Put<uint8_t>(Put<uint16_t>(at, varByte), cell.Bytes[i]);
      return at;
  }
  return at;
}

}  // namespace

std::vector<TPacketField> PacketFieldsOf(const std::vector<TResultColumn>& columns) {
  std::vector<TPacketField> fields;
  std::set<AnsiString> taken;
  for (const TResultColumn& column : columns) {
    AnsiString name = UpperCase(column.Name), unique = name;
    // Names must differ after upper-casing: Qty, QTY, qty become QTY, QTY_1, QTY_2.
    for (int n = 1; taken.count(unique); ++n) unique = name + "_" + IntToStr(n);
    taken.insert(unique);
    fields.push_back(
        {WideFromUtf8(unique.data(), unique.size()), column.Kind, column.Size, column.Precision, column.Scale});
  }
  return fields;
}

void TPacketEncoder::Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) {
  columns_ = columns;
  declared_ = declared;
  for (size_t i = 0; i < declared_.size(); ++i)
    if (!declared_[i]) {
      // Both lists grow together, so position e means the same column in each.
      expressionColumns_.push_back(static_cast<int>(i));
      expressions_.Columns.push_back(columns_[i]);
    }
  // When rows go ahead, out_ stays unwritten until FinishAhead.
  if (send_) return;
  ArrayHeader(out_, 3);
  out_.Value(Variant(DataPacketVersion));
  definitionsAt_ = out_.Data().size();
  out_.Value(PacketDefinitions(PacketFieldsOf(columns_)));
  ArrayHeader(out_, 0);
  // The header's last 4 bytes are the element count, written as 0 and overwritten in Finish.
  rowCountAt_ = out_.Data().size() - 4;
}

void TPacketEncoder::Row(std::vector<Variant>&& cells) {
  TWireWriter& out = RowsOut();
  ArrayHeader(out, cells.size());
  std::vector<Variant> aside;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The cell must be written before it is moved aside below. In frames, open columns go out with
    // their unsettled values too.
    if (declared_[i] || send_) out.Value(cells[i]);
    if (declared_[i]) continue;
    if (!send_) gaps_.push_back(out.Data().size());
    aside.push_back(std::move(cells[i]));
  }
  if (!expressionColumns_.empty()) expressions_.Rows.push_back(Variant::ArrayOf(std::move(aside)));
  ++rowCount_;
  SendAhead();
}

void TPacketEncoder::RowCells(const TStorageCell* cells, size_t count) {
  TWireWriter& out = RowsOut();
  // Reserves the most the row can need, so the cells can be written by pointer without further
  // checks.
  size_t room = ArrayHeaderSize;
  for (size_t i = 0; i < count; ++i)
    if (declared_[i] || send_) room += RoomOf(cells[i]);
  size_t start = out.Data().size();
  char* begin = out.Extend(room);
  char* at = PutArrayHeader(begin, varArray | varVariant, count);
  std::vector<Variant> aside;
  for (size_t i = 0; i < count; ++i) {
    if (!declared_[i]) {
      aside.push_back(CellVariant(cells[i]));
      if (!send_) {
        // The buffer already includes the whole reserved room, so the gap's place is counted from
        // the write position, not from the buffer's size.
        gaps_.push_back(start + static_cast<size_t>(at - begin));
        continue;
      }
    }
    at = PutCell(at, cells[i]);
  }
  // Gives back the room that the cells did not use.
  out.Truncate(start + static_cast<size_t>(at - begin));
  if (!expressionColumns_.empty()) expressions_.Rows.push_back(Variant::ArrayOf(std::move(aside)));
  ++rowCount_;
  SendAhead();
}

void TPacketEncoder::SendAhead() {
  // Checked after whole rows only, so no row is split between frames and a frame may exceed the
  // limit by part of its last row.
  if (!send_ || ahead_.Data().size() < AheadBytes) return;
  send_(ahead_.Data());
  ahead_.Clear();
}

void TPacketEncoder::FinishAhead() {
  if (!ahead_.Data().empty()) send_(ahead_.Data());
  ahead_.Clear();
  ArrayHeader(out_, 3);
  out_.Value(Variant(DataPacketVersion));
  out_.Value(PacketDefinitions(PacketFieldsOf(columns_)));
  // This marker stands where the array of rows would be. The row count follows, then each open
  // column's index and settled values.
  out_.U16(RowsSentAhead);
  out_.U32(static_cast<uint32_t>(rowCount_));
  out_.U16(static_cast<uint16_t>(expressionColumns_.size()));
  for (size_t e = 0; e < expressionColumns_.size(); ++e) {
    out_.U32(static_cast<uint32_t>(expressionColumns_[e]));
    std::vector<Variant> values;
    values.reserve(expressions_.Rows.size());
    // Turns the rows kept aside into one array per column.
    for (const Variant& row : expressions_.Rows) values.push_back(row[static_cast<int>(e)]);
    out_.Value(Variant::ArrayOf(std::move(values)));
  }
}

// Settled kinds and sizes are integers, so the definitions keep their length.
void TPacketEncoder::Finish() {
  for (size_t e = 0; e < expressionColumns_.size(); ++e) {
    // Must run before the definitions and values are written, as both are taken from its outcome.
    SettleExpressionColumn(expressions_, static_cast<int>(e));
    columns_[expressionColumns_[e]] = expressions_.Columns[e];
  }
  if (send_) {
    FinishAhead();
    return;
  }
  TWireWriter definitions;
  definitions.Value(PacketDefinitions(PacketFieldsOf(columns_)));
  out_.Overwrite(definitionsAt_, definitions.Data().data(), definitions.Data().size());
  auto count = static_cast<uint32_t>(rowCount_);
  out_.Overwrite(rowCountAt_, &count, 4);
  TWireWriter values;
  std::vector<size_t> ends;
  ends.reserve(gaps_.size());
  // Goes row by row and then by column, the order in which gaps_ was filled, so the n-th end
  // belongs to the n-th gap. Two integers of 6 bytes give the ends 6 and 12.
  for (const Variant& row : expressions_.Rows)
    for (int e = 0; e <= row.HighBound(); ++e) {
      values.Value(row[e]);
      ends.push_back(values.Data().size());
    }
  out_.Insert(gaps_, values.Data(), ends);
}
