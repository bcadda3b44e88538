/*
 * Keeps resource texts in one process-wide list, with a mutex held around each access. Registering
 * appends an entry and hands out a ticket, searching runs from the newest entry back, and
 * unregistering removes by ticket. A class registered twice therefore falls back to its earlier
 * resource once the later one is taken back. TFormResourceRegistrar ties a registration to the
 * lifetime of an object.
 */
#include "platform/toolkit/FormResourceRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/runtime/StrUtils.h"

namespace {

struct TEntry {
  int Ticket;
  TFormResource Resource;
};

struct TResourceRegistry {
  std::mutex Lock;
  std::vector<TEntry> Entries;  // in the order registered
  int NextTicket = 1;
};

// Never destroyed: libraries unloaded while the process exits still take
// their resources back.
TResourceRegistry& Registry() {
  static TResourceRegistry* registry = new TResourceRegistry;
  return *registry;
}

}  // namespace

int RegisterFormResource(const AnsiString& className, const AnsiString& resourceName, const AnsiString& text) {
  TResourceRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  int ticket = registry.NextTicket++;
  registry.Entries.push_back({ticket, {className, resourceName, text}});
  return ticket;
}

void UnregisterFormResource(int ticket) {
  TResourceRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Removal goes by ticket, not by class: with tickets 1 and 2 for the same class, giving back 1
  // leaves 2 in place. An unknown ticket removes nothing.
  std::erase_if(registry.Entries, [ticket](const TEntry& entry) { return entry.Ticket == ticket; });
}

std::optional<TFormResource> FindFormResource(const AnsiString& className) {
  TResourceRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto found = std::find_if(registry.Entries.rbegin(), registry.Entries.rend(), [&className](const TEntry& entry) {
    return SameText(entry.Resource.ClassName, className);
  });
  if (found == registry.Entries.rend()) return std::nullopt;
  // Returns a copy made under the lock, so the caller's text does not depend on later changes to
  // the list.
  return found->Resource;
}

// The text is copied, so that a resource found stays readable after its
// library was unloaded.
TFormResourceRegistrar::TFormResourceRegistrar(const char* className, const char* resourceName,
                                               const unsigned char* data, size_t size)
    : ticket_(RegisterFormResource(className, resourceName, AnsiString(reinterpret_cast<const char*>(data), size))) {}

TFormResourceRegistrar::~TFormResourceRegistrar() { UnregisterFormResource(ticket_); }
