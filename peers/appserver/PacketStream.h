#pragma once
// A data request's answer written for the wire while its rows are read: the
// bytes are those TWireWriter::Value writes for PacketOf of the same rows,
// but no row is kept as Variants after it is written. The values of
// expression columns wait aside until the last row settles their kind.
#include <vector>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/Storage.h"
#include "platform/data/Wire.h"

// The packet's fields of a query's columns: names upper-cased and made
// unique ("NAME_1", ...), as a provider names them.
std::vector<TPacketField> PacketFieldsOf(const std::vector<TResultColumn>& columns);

class TPacketEncoder : public TRowSink {
 public:
  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) override;
  void Row(std::vector<Variant>&& cells) override;
  int RowCount() const { return rowCount_; }
  // Writes the packet as one value.
  void Finish(TWireWriter& out);

 private:
  std::vector<TResultColumn> columns_;
  std::vector<bool> declared_;
  std::vector<int> expressionColumns_;
  TWireWriter rows_;          // the rows without their expression values
  std::vector<size_t> gaps_;  // where each expression value goes in rows_, in row order
  TRowSet expressions_;       // per row its expression values
  int rowCount_ = 0;
};
