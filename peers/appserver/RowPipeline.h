#pragma once
// Hands a query's rows to a sink on a thread of its own, so that the storage
// reads the next rows while the sink encodes or keeps the last ones. Rows
// go over in batches that hold their cells packed, with a copy of their
// bytes; an answer smaller than one batch reaches the sink on the caller's
// thread and starts no thread.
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
  // Each row: its cell count (u32), then per cell its type (u8) and, by
  // type, nothing (Null), 8 bytes of its number, or a u32 size and the bytes.
  struct TBatch {
    AnsiString Packed;
    size_t Rows = 0;
  };

  void Hand(std::unique_ptr<TBatch> batch);
  void Replay(TBatch& batch);
  void Work();
  // The first fault of the sink, raised on the caller's thread.
  void RaiseFault();
  void Drain();
  // Before the worker starts, the rows still filling go to the sink on the caller's thread.
  bool ReplayWithoutWorker();

  TRowSink& target_;
  std::unique_ptr<TBatch> filling_;
  std::vector<TStorageCell> replayed_;  // the row the sink is given, read over for each
  std::thread worker_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<TBatch>> queue_;
  std::vector<std::unique_ptr<TBatch>> spare_;
  bool busy_ = false;  // the worker is replaying a batch
  bool closing_ = false;
  std::exception_ptr fault_;
};
