/*
 * Packs cells into a batch on the caller's thread and unpacks them on a worker that starts with
 * the first batch handed over. The caller alone touches filling_; queue_, spare_, busy_, closing_
 * and fault_ are shared under lock_, and changed_ wakes whichever side waits. Rows must be
 * followed by Finish, or the destructor drops what is left. RowCells and Replay must agree byte
 * for byte on the packed form.
 */
#include "peers/appserver/RowPipeline.h"

#include <cstdint>
#include <cstring>

namespace {

// A batch is large enough that handing it over costs little beside its
// rows, and small enough that the sink starts early.
constexpr size_t BatchRows = 256;
constexpr size_t BatchBytes = size_t{1} << 20;
// Batches waiting for the sink: the storage stops reading beyond them.
constexpr size_t BatchesOnTheWay = 4;

bool HasBytes(const TStorageCell& cell) { return cell.Type == TStorageCell::Text || cell.Type == TStorageCell::Blob; }

// Copied with memcpy because values in the packed bytes lie at any offset, not at their type's
// alignment.
template <class T>
char* Put(char* to, const T& value) {
  std::memcpy(to, &value, sizeof value);
  return to + sizeof value;
}

template <class T>
const char* Get(const char* from, T& value) {
  std::memcpy(&value, from, sizeof value);
  return from + sizeof value;
}

}  // namespace

TRowPipeline::~TRowPipeline() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
    // With the queue empty the worker ends after the batch in its hands. After Finish the thread
    // is already joined and none of this runs.
    queue_.clear();
  }
  changed_.notify_all();
  worker_.join();
}

void TRowPipeline::Start(const std::vector<TResultColumn>& columns, const std::vector<bool>& declared) {
  target_.Start(columns, declared);
}

void TRowPipeline::Row(std::vector<Variant>&& cells) {
  Drain();
  target_.Row(std::move(cells));
}

void TRowPipeline::RowCells(const TStorageCell* cells, size_t count) {
  if (!filling_) {
    // Spare batches come back from the worker, hence the lock; reusing them saves allocating their
    // buffers anew.
    std::lock_guard<std::mutex> guard(lock_);
    if (spare_.empty()) {
      filling_ = std::make_unique<TBatch>();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  TBatch& batch = *filling_;
  // An upper bound, cut to the real size after packing. A null, an integer and a 5-byte text
  // reserve 4 + 3 * 9 + 5 = 36 bytes and use 4 + 1 + 9 + 10 = 24.
  size_t most = sizeof(uint32_t) + count * (1 + sizeof(int64_t));
  for (size_t i = 0; i < count; ++i)
    if (HasBytes(cells[i])) most += cells[i].Size;
  size_t start = batch.Packed.size();
  batch.Packed.resize(start + most);
  char* to = Put(batch.Packed.data() + start, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const TStorageCell& cell = cells[i];
    *to++ = static_cast<char>(cell.Type);
    switch (cell.Type) {
      case TStorageCell::Null:
        break;
      case TStorageCell::Float:
        to = Put(to, cell.Real);
        break;
      case TStorageCell::Text:
      case TStorageCell::Blob:
        to = Put(to, static_cast<uint32_t>(cell.Size));
        std::memcpy(to, cell.Bytes, cell.Size);
        to += cell.Size;
        break;
      default:
        to = Put(to, cell.Number);
    }
  }
  batch.Packed.resize(static_cast<size_t>(to - batch.Packed.data()));
  // Tested after the row is in, so a batch can pass BatchBytes by its last row and a row is never
  // split.
  if (++batch.Rows >= BatchRows || batch.Packed.size() >= BatchBytes) Hand(std::move(filling_));
}

bool TRowPipeline::ReplayWithoutWorker() {
  if (worker_.joinable()) return false;
  if (filling_) Replay(*filling_);
  filling_.reset();
  return true;
}

void TRowPipeline::Finish() {
  if (ReplayWithoutWorker()) return;
  if (filling_) Hand(std::move(filling_));
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
  }
  changed_.notify_all();
  worker_.join();
  RaiseFault();
}

void TRowPipeline::Hand(std::unique_ptr<TBatch> batch) {
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return queue_.size() < BatchesOnTheWay || fault_; });
  // Lets the storage stop reading soon after the sink has failed, not only at Finish.
  if (fault_) std::rethrow_exception(fault_);
  queue_.push_back(std::move(batch));
  changed_.notify_all();
}

void TRowPipeline::Drain() {
  if (ReplayWithoutWorker()) return;
  if (filling_) Hand(std::move(filling_));
  std::unique_lock<std::mutex> hold(lock_);
  // An empty queue is not enough: the last batch leaves it before its rows are replayed, and busy_
  // covers that time.
  changed_.wait(hold, [this] { return (queue_.empty() && !busy_) || fault_; });
  // RaiseFault locks the same mutex, which cannot be locked twice by one thread.
  hold.unlock();
  RaiseFault();
}

void TRowPipeline::Replay(TBatch& batch) {
  const char* from = batch.Packed.data();
  std::vector<TStorageCell>& row = replayed_;
  for (size_t r = 0; r < batch.Rows; ++r) {
    uint32_t count;
    from = Get(from, count);
    row.resize(count);
    for (TStorageCell& cell : row) {
      cell.Type = static_cast<TStorageCell::TType>(*from++);
      switch (cell.Type) {
        case TStorageCell::Null:
          break;
        case TStorageCell::Float:
          from = Get(from, cell.Real);
          break;
        case TStorageCell::Text:
        case TStorageCell::Blob: {
          uint32_t size;
          from = Get(from, size);
          // Points into the batch and is not copied, so the sink may use the bytes only during its
          // RowCells call.
          cell.Bytes = from;
          cell.Size = size;
          from += size;
          break;
        }
        default:
          from = Get(from, cell.Number);
      }
    }
    target_.RowCells(row.data(), row.size());
  }
}

void TRowPipeline::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return !queue_.empty() || closing_; });
    // closing_ alone does not end the worker; batches queued before Finish are still replayed.
    if (queue_.empty()) return;
    std::unique_ptr<TBatch> batch = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();
    // Replays without the lock, so the caller can queue further batches meanwhile.
    hold.unlock();
    std::exception_ptr fault;
    try {
      Replay(*batch);
    } catch (...) {
      // An exception leaving the thread's function would end the program, so it is carried over to
      // the caller.
      fault = std::current_exception();
    }
    batch->Packed.clear();
    batch->Rows = 0;
    hold.lock();
    busy_ = false;
    spare_.push_back(std::move(batch));
    if (fault) {
      fault_ = fault;
      queue_.clear();
    }
    changed_.notify_all();
  }
}

void TRowPipeline::RaiseFault() {
  std::lock_guard<std::mutex> guard(lock_);
  if (fault_) std::rethrow_exception(fault_);
}
