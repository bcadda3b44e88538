/*
 * Two guards on a statement live here: a cancel flag with an interrupt hook, which another thread
 * may pull, and a meter that estimates an answer's memory row by row. Both Add overloads reduce a
 * row to a byte count and hand it to AddRow, which keeps the running total and raises past the
 * limit.
 */
#include "peers/appserver/StatementLimits.h"

#include "peers/appserver/ServerText.h"
#include "peers/appserver/Storage.h"
#include "platform/runtime/StrUtils.h"

namespace {

// A string's heap block and bookkeeping, beside its characters.
constexpr int64_t TextOverhead = 48;

int64_t BytesOf(const Variant& value) {
  int64_t bytes = sizeof(Variant);
  // Most cells are numbers, Null or short text: the type answers first.
  TVarType type = value.Deref().VarType();
  if (type != varOleStr && type != varString && !(type & varArray)) return bytes;
  TWideScratch scratch;
  if (auto wide = value.WideText(scratch)) return bytes + TextOverhead + static_cast<int64_t>(wide->size()) * 2;
  if (const AnsiString* narrow = value.NarrowText()) return bytes + TextOverhead + static_cast<int64_t>(narrow->size());
  if (const AnsiString* packed = value.PackedBytes())
    return bytes + TextOverhead + static_cast<int64_t>(packed->size());
  if (value.IsArray() && value.DimCount() == 1)
    for (int i = value.LowBound(); i <= value.HighBound(); ++i) bytes += BytesOf(value[i]);
  return bytes;
}

}  // namespace

void TStatementCancel::Cancel() {
  // Set before the lock is taken: a hook being installed meanwhile is either found here or finds
  // the flag itself in SetInterrupt, so no cancel is lost.
  cancelled_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> guard(lock_);
  // Runs under the lock, so removing the hook waits for a running call to end; the hook must not
  // call back into SetInterrupt or Cancel.
  if (interrupt_) interrupt_();
}

void TStatementCancel::SetInterrupt(std::function<void()> interrupt) {
  std::lock_guard<std::mutex> guard(lock_);
  interrupt_ = std::move(interrupt);
  if (interrupt_ && Cancelled()) interrupt_();
}

void TAnswerMeter::AddRow(int64_t cellBytes) {
  used_ += sizeof(Variant) + cellBytes;
  // A limit of 0 or less never raises, and a total equal to the limit still passes.
  if (limit_ > 0 && used_ > limit_)
    throw EStorageError("The answer is larger than the server's limit of " + IntToStr(limit_ >> 20) +
                        " MB; narrow the conditions");
}

void TAnswerMeter::Add(const std::vector<Variant>& cells) {
  int64_t bytes = 0;
  for (const Variant& cell : cells) bytes += BytesOf(cell);
  AddRow(bytes);
}

void TAnswerMeter::Add(const TStorageCell* cells, size_t count) {
  int64_t bytes = static_cast<int64_t>(count * sizeof(Variant));
  for (size_t i = 0; i < count; ++i) {
    const TStorageCell& cell = cells[i];
    if (cell.Type == TStorageCell::Text)
      bytes += TextOverhead + static_cast<int64_t>(Utf16Length(cell.Bytes, cell.Size)) * 2;
    else if (cell.Type == TStorageCell::Blob)
      bytes += TextOverhead + static_cast<int64_t>(cell.Size);
  }
  AddRow(bytes);
}
