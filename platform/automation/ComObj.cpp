/*
 * Keeps a locked table from upper-case class names to factories and creates objects through it.
 * CreateOleObject copies the factory under the lock, runs it after unlocking and wraps the result
 * in a Variant.
 */
#include "platform/automation/ComObj.h"

#include <mutex>
#include <unordered_map>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

namespace {

struct ClassRegistry {
  std::mutex Lock;
  std::unordered_map<AnsiString, TAutomationFactory> Factories;  // by upper-case name
};

ClassRegistry& Registry() {
  // Built on first use, so classes can register from static initialisers of other units, whatever
  // order those run in.
  static ClassRegistry registry;
  return registry;
}

}  // namespace

void RegisterAutomationClass(const AnsiString& className, TAutomationFactory factory) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  registry.Factories[UpperCase(className)] = std::move(factory);
}

void UnregisterAutomationClass(const AnsiString& className) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  registry.Factories.erase(UpperCase(className));
}

bool IsAutomationClassRegistered(const AnsiString& className) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  auto found = registry.Factories.find(UpperCase(className));
  // A name registered with an empty function counts as not registered, just as CreateOleObject
  // refuses it.
  return found != registry.Factories.end() && found->second;
}

Variant CreateOleObject(const AnsiString& className) {
  TAutomationFactory factory;
  {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    auto found = registry.Factories.find(UpperCase(className));
    // The copy keeps the factory usable even if another thread unregisters the class before it
    // runs.
    if (found != registry.Factories.end()) factory = found->second;
  }
  // The factory runs outside the lock: it may create further objects.
  if (!factory) throw EOleSysError("Invalid class string");
  IDispatch* object = factory();
  if (!object) throw EOleSysError("Server execution failed");
  return Variant(object);
}
