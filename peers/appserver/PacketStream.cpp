#include "peers/appserver/PacketStream.h"

#include <set>

#include "peers/appserver/ServerText.h"
#include "platform/runtime/StrUtils.h"

namespace {

// A one-dimensional variant array's type and bounds [0..count-1], as TWireWriter::Value writes them.
void ArrayHeader(TWireWriter& out, size_t count) {
  out.U16(varArray | varVariant);
  out.U8(1);
  out.U32(0);
  out.U32(static_cast<uint32_t>(count));
}

}  // namespace

std::vector<TPacketField> PacketFieldsOf(const std::vector<TResultColumn>& columns) {
  std::vector<TPacketField> fields;
  std::set<AnsiString> taken;
  for (const TResultColumn& column : columns) {
    AnsiString name = UpperCase(column.Name), unique = name;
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
      expressionColumns_.push_back(static_cast<int>(i));
      expressions_.Columns.push_back(columns_[i]);
    }
}

void TPacketEncoder::Row(std::vector<Variant>&& cells) {
  ArrayHeader(rows_, cells.size());
  std::vector<Variant> aside;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (declared_[i]) {
      rows_.Value(cells[i]);
      continue;
    }
    gaps_.push_back(rows_.Data().size());
    aside.push_back(std::move(cells[i]));
  }
  if (!expressionColumns_.empty()) expressions_.Rows.push_back(Variant::ArrayOf(std::move(aside)));
  ++rowCount_;
}

void TPacketEncoder::Finish(TWireWriter& out) {
  for (size_t e = 0; e < expressionColumns_.size(); ++e) {
    SettleExpressionColumn(expressions_, static_cast<int>(e));
    columns_[expressionColumns_[e]] = expressions_.Columns[e];
  }
  ArrayHeader(out, 3);
  out.Value(Variant(DataPacketVersion));
  out.Value(PacketDefinitions(PacketFieldsOf(columns_)));
  ArrayHeader(out, static_cast<size_t>(rowCount_));
  const AnsiString& rows = rows_.Data();
  size_t from = 0, gap = 0;
  for (const Variant& row : expressions_.Rows)
    for (int e = 0; e <= row.HighBound(); ++e) {
      out.Raw(rows.data() + from, gaps_[gap] - from);
      from = gaps_[gap++];
      out.Value(row[e]);
    }
  out.Raw(rows.data() + from, rows.size() - from);
}
