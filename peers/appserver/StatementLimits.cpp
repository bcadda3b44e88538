#include "peers/appserver/StatementLimits.h"

void TStatementCancel::Cancel() {
  cancelled_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> guard(lock_);
  if (interrupt_) interrupt_();
}

void TStatementCancel::SetInterrupt(std::function<void()> interrupt) {
  std::lock_guard<std::mutex> guard(lock_);
  interrupt_ = std::move(interrupt);
  if (interrupt_ && Cancelled()) interrupt_();
}
