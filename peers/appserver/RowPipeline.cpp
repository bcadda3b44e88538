#include "peers/appserver/RowPipeline.h"

namespace {

// A batch is large enough that handing it over costs little beside its
// rows, and small enough that the sink starts early.
constexpr size_t BatchRows = 256;
constexpr size_t BatchBytes = size_t{1} << 20;
// Batches waiting for the sink: the storage stops reading beyond them.
constexpr size_t BatchesOnTheWay = 4;

bool HasBytes(const TStorageCell& cell) { return cell.Type == TStorageCell::Text || cell.Type == TStorageCell::Blob; }

}  // namespace

TRowPipeline::~TRowPipeline() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closing_ = true;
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
    std::lock_guard<std::mutex> guard(lock_);
    if (spare_.empty()) {
      filling_ = std::make_unique<TBatch>();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  TBatch& batch = *filling_;
  size_t first = batch.Cells.size();
  batch.Cells.insert(batch.Cells.end(), cells, cells + count);
  for (size_t i = first; i < batch.Cells.size(); ++i) {
    TStorageCell& cell = batch.Cells[i];
    if (!HasBytes(cell)) continue;
    batch.Bytes.append(cell.Bytes, cell.Size);
    cell.Bytes = nullptr;
  }
  batch.RowEnds.push_back(batch.Cells.size());
  if (batch.RowEnds.size() >= BatchRows || batch.Bytes.size() >= BatchBytes) Hand(std::move(filling_));
}

void TRowPipeline::Finish() {
  if (!worker_.joinable()) {
    if (filling_) Replay(*filling_);
    filling_.reset();
    return;
  }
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
  if (fault_) std::rethrow_exception(fault_);
  queue_.push_back(std::move(batch));
  changed_.notify_all();
}

void TRowPipeline::Drain() {
  if (!worker_.joinable()) {
    if (filling_) Replay(*filling_);
    filling_.reset();
    return;
  }
  if (filling_) Hand(std::move(filling_));
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return (queue_.empty() && !busy_) || fault_; });
  hold.unlock();
  RaiseFault();
}

void TRowPipeline::Replay(TBatch& batch) {
  const char* bytes = batch.Bytes.data();
  size_t begin = 0;
  for (size_t end : batch.RowEnds) {
    for (size_t i = begin; i < end; ++i) {
      TStorageCell& cell = batch.Cells[i];
      if (!HasBytes(cell)) continue;
      cell.Bytes = bytes;
      bytes += cell.Size;
    }
    target_.RowCells(batch.Cells.data() + begin, end - begin);
    begin = end;
  }
}

void TRowPipeline::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    std::unique_ptr<TBatch> batch = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();
    hold.unlock();
    std::exception_ptr fault;
    try {
      Replay(*batch);
    } catch (...) {
      fault = std::current_exception();
    }
    batch->Cells.clear();
    batch->RowEnds.clear();
    batch->Bytes.clear();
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
