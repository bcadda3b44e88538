#pragma once
// A data request's answer written for the wire while its rows are read: the
// bytes are those TWireWriter::Value writes for PacketOf of the same rows,
// but no row is kept as Variants after it is written. Rows go straight into
// the reply; the row count and the field definitions are written over at the
// end. The values of expression columns wait aside as Variants until the
// last row settles their kind, then go into their places in one pass.
#include <vector>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/Storage.h"
#include "platform/data/Wire.h"

// The packet's fields of a query's columns: names upper-cased and made
// unique ("NAME_1", ...), as a provider names them.
std::vector<TPacketField> PacketFieldsOf(const std::vector<TResultColumn>& columns);

class TPacketEncoder : public TRowSink {
 public:
  // The packet goes to the end of out, as one value.
  explicit TPacketEncoder(TWireWriter& out) : out_(out) {}
  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) override;
  void Row(std::vector<Variant>&& cells) override;
  // Declared columns go from the cells straight into the reply's bytes.
  void RowCells(const TStorageCell* cells, size_t count) override;
  int RowCount() const { return rowCount_; }
  void Finish();

 private:
  std::vector<TResultColumn> columns_;
  std::vector<bool> declared_;
  std::vector<int> expressionColumns_;
  TWireWriter& out_;
  size_t definitionsAt_ = 0, rowCountAt_ = 0;
  std::vector<size_t> gaps_;  // where each expression value goes in out_, in row order
  TRowSet expressions_;       // per row its expression values
  int rowCount_ = 0;
};
