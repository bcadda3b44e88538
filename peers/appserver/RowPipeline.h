#pragma once
// Hands a query's rows to a sink on a thread of its own, so that the storage
// reads the next rows while the sink encodes or keeps the last ones. Cells
// go over in batches that own a copy of their bytes; an answer smaller than
// one batch reaches the sink on the caller's thread and starts no thread.
// The sink sees the rows in order, from one thread at a time.
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "peers/appserver/Storage.h"

class TRowPipeline : public TRowSink {
 public:
  explicit TRowPipeline(TRowSink& target) : target_(target) {}
  TRowPipeline(const TRowPipeline&) = delete;
  TRowPipeline& operator=(const TRowPipeline&) = delete;
  // A pipeline given up (its caller raised) drops the rows still on the way.
  ~TRowPipeline() override;

  void Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) override;
  // Rows of Variants go to the sink at once, after the batches before them.
  void Row(std::vector<Variant>&& cells) override;
  void RowCells(const TStorageCell* cells, size_t count) override;
  // Waits until every row has reached the sink; raises what the sink raised.
  void Finish();

 private:
  struct TBatch {
    std::vector<TStorageCell> Cells;  // Bytes of text and blob cells are set when replayed
    std::vector<size_t> RowEnds;      // where each row's cells end
    AnsiString Bytes;                 // the text and blob cells' bytes, in cell order
  };

  void Hand(std::unique_ptr<TBatch> batch);
  void Replay(TBatch& batch);
  void Work();
  // The first fault of the sink, raised on the caller's thread.
  void RaiseFault();
  void Drain();

  TRowSink& target_;
  std::unique_ptr<TBatch> filling_;
  std::thread worker_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<TBatch>> queue_;
  std::vector<std::unique_ptr<TBatch>> spare_;
  bool busy_ = false;  // the worker is replaying a batch
  bool closing_ = false;
  std::exception_ptr fault_;
};
