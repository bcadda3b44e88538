/*
 * Dispatches late-bound calls by looking up the upper-case member name in a table that Method and
 * Property fill, then running the stored function. AddRef and Release count the holders, and the
 * last Release deletes the object.
 */
#include "platform/automation/AutoObject.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

void TAutoObject::AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }

void TAutoObject::Release() {
  // acq_rel makes what other threads did before their own Release visible here before the object
  // is destroyed.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Variant TAutoObject::Invoke(const AnsiString& name, TInvokeKind kind, Args& args) {
  auto found = members_.find(UpperCase(name));
  if (found == members_.end()) throw EOleError("Method '" + name + "' not supported by automation object");
  const Member& member = found->second;
  if (kind == TInvokeKind::PropertyPut) {
    // A method has no getter, so a put on one reports an unsupported member, not a read-only
    // property.
    if (!member.Get) throw EOleError("Method '" + name + "' not supported by automation object");
    if (!member.Set) throw EOleError("Property '" + name + "' is read-only");
    CheckArgCount(args, 1, 1);
    member.Set(args[0]);
    return Variant();
  }
  // Call and Get are never both set, so what is left below is a property read, which takes no
  // arguments.
  if (member.Call) return member.Call(args);
  CheckArgCount(args, 0, 0);
  return member.Get();
}

void TAutoObject::CheckArgCount(const Args& args, size_t minCount, size_t maxCount) {
  if (args.size() < minCount || args.size() > maxCount) throw EOleError("Invalid number of parameters");
}

void TAutoObject::Method(const AnsiString& name, MethodFunc func) {
  members_[UpperCase(name)] = Member{std::move(func), nullptr, nullptr};
}

void TAutoObject::Method(const AnsiString& name, size_t argCount, MethodFunc func) {
  Method(name, [argCount, func = std::move(func)](Args& args) {
    CheckArgCount(args, argCount, argCount);
    return func(args);
  });
}

void TAutoObject::Property(const AnsiString& name, GetterFunc getter, SetterFunc setter) {
  members_[UpperCase(name)] = Member{nullptr, std::move(getter), std::move(setter)};
}
