#pragma once
// What bounds the statements of one storage connection: a time limit per
// statement, and a cancel that another thread pulls when the statement's
// client has gone or the server stops.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TStatementCancel {
 public:
  // Marks every running and later statement as cancelled and interrupts the
  // running one through the storage's hook.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  // The storage's way to interrupt its running statement from another
  // thread; an empty function removes it. Called at once when already cancelled.
  void SetInterrupt(std::function<void()> interrupt);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex lock_;
  std::function<void()> interrupt_;
};

struct TStatementLimits {
  int StatementMs = 600000;  // 0: no time limit
  // What the rows of one answer may take, in memory and on the wire.
  int64_t MaxAnswerBytes = int64_t{4096} * 1024 * 1024;
  std::shared_ptr<TStatementCancel> Cancel;  // may be null: nothing cancels
};

class Variant;
struct TStorageCell;

// Counts what the rows of one answer take in memory as they are read, so
// that an answer past MaxAnswerBytes stops with EStorageError before it
// takes the server's memory.
class TAnswerMeter {
 public:
  explicit TAnswerMeter(int64_t limit) : limit_(limit) {}
  // One row's values.
  void Add(const std::vector<Variant>& cells);
  // One row's cells, counted as the Variants they become.
  void Add(const TStorageCell* cells, size_t count);

 private:
  // A row of values taking cellBytes, with the row's own share; raises past the limit.
  void AddRow(int64_t cellBytes);

  int64_t limit_;
  int64_t used_ = 0;
};
