#pragma once
// A data request's answer written for the wire while its rows are read: the
// bytes are those TWireWriter::Value writes for PacketOf of the same rows,
// but no row is kept as Variants after it is written. Rows go straight into
// the reply; the row count and the field definitions are written over at the
// end. The values of expression columns wait aside as Variants until the
// last row settles their kind, then go into their places in one pass.
// For a client that takes them, rows instead go ahead of the reply in Rows
// frames (Wire.h) while the statement still runs, and the packet at the end
// sends the expression columns again, settled.
#include <functional>
#include <vector>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/Storage.h"
#include "platform/data/Wire.h"

// The packet's fields of a query's columns: names upper-cased and made
// unique ("NAME_1", ...), as a provider names them.
std::vector<TPacketField> PacketFieldsOf(const std::vector<TResultColumn>& columns);

// Sends one Rows frame's payload to the client; raises when it cannot.
using TRowsSender = std::function<void(const AnsiString& rows)>;

class TPacketEncoder : public TRowSink {
 public:
  // The packet goes to the end of out, as one value; with send its rows go
  // ahead through it and the rest of the packet to the end of out.
  explicit TPacketEncoder(TWireWriter& out, TRowsSender send = {}) : out_(out), send_(std::move(send)) {}
  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) override;
  void Row(std::vector<Variant>&& cells) override;
  // Declared columns go from the cells straight into the reply's bytes.
  void RowCells(const TStorageCell* cells, size_t count) override;
  int RowCount() const { return rowCount_; }
  void Finish();

 private:
  TWireWriter& RowsOut() { return send_ ? ahead_ : out_; }
  void SendAhead();
  void FinishAhead();

  std::vector<TResultColumn> columns_;
  std::vector<bool> declared_;
  std::vector<int> expressionColumns_;
  TWireWriter& out_;
  size_t definitionsAt_ = 0, rowCountAt_ = 0;
  std::vector<size_t> gaps_;  // where each expression value goes in out_, in row order
  TRowSet expressions_;       // per row its expression values
  int rowCount_ = 0;
  TRowsSender send_;
  TWireWriter ahead_;  // rows not yet sent ahead
};
