/*
 * Answers questions of class identity by walking the Parent chain of one static TClassInfo per
 * class, creates objects through its Construct pointer, and keeps a registry of classes under
 * their upper-case names, guarded by one mutex.
 */
#include "platform/runtime/Object.h"

#include <map>
#include <mutex>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

TClass TObject::StaticClass() {
  static const TClassInfo Info{"TObject", nullptr, objectmodel::ConstructorOf<TObject>()};
  return &Info;
}

void TObject::Free() {
  BeforeDestruction();
  delete this;
}

bool TClassInfo::InheritsFrom(TClass other) const {
  for (TClass c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

TObject* TClassInfo::Create(TComponent* owner) const {
  if (!Construct) throw EAbstractError(AnsiString("Abstract class ") + Name + " cannot be created");
  return Construct(owner);
}

namespace {
// A local static is built on first use, so that RegisterClass also works while statics elsewhere
// are still being initialised.
std::map<AnsiString, TClass>& Registry() {
  static std::map<AnsiString, TClass> registry;
  return registry;
}
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void RegisterClass(TClass classInfo) {
  std::lock_guard guard(RegistryLock());
  // emplace keeps the first class registered under a name; a later one is ignored.
  Registry().emplace(UpperCase(classInfo->Name), classInfo);
}

TClass GetClass(const AnsiString& name) {
  std::lock_guard guard(RegistryLock());
  auto it = Registry().find(UpperCase(name));
  return it == Registry().end() ? nullptr : it->second;
}

TClass FindClass(const AnsiString& name) {
  TClass found = GetClass(name);
  if (!found) throw EClassNotFound("Class " + name + " not found");
  return found;
}
