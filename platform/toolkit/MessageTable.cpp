#include "platform/toolkit/MessageTable.h"

#include <map>
#include <mutex>

namespace {
struct TMessageTables {
  std::mutex Lock;
  std::map<std::pair<TClass, uint32_t>, TMessageHandler> Handlers;
};

// Never destroyed, like the class registry: controls freed while the process
// exits may still receive messages.
TMessageTables& Tables() {
  static TMessageTables* tables = new TMessageTables;
  return *tables;
}
}  // namespace

void RegisterMessageHandler(TClass classInfo, uint32_t msg, TMessageHandler handler) {
  TMessageTables& tables = Tables();
  std::lock_guard guard(tables.Lock);
  tables.Handlers[{classInfo, msg}] = handler;
}

TMessageHandler FindMessageHandler(TClass classInfo, uint32_t msg) {
  TMessageTables& tables = Tables();
  std::lock_guard guard(tables.Lock);
  auto found = tables.Handlers.find({classInfo, msg});
  return found == tables.Handlers.end() ? nullptr : found->second;
}
