#pragma once
// TAutoObject: the base of the late-bound objects this system serves (the
// host's services, the application server, test doubles). Each object keeps
// its own member table, filled in its constructor, so members are lambdas
// over the object itself:
//   Method("GetMessage", 2, [this](Args& a) { return Variant(Text(a[0], a[1])); });
//   Property("VersionType", [this] { return Variant(version_); });
// Members are found by name without regard to case. The reference count
// starts at 0: the first Variant that holds the object takes the first
// reference, and the object deletes itself when the last one goes.
#include <atomic>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Variant.h"

class TAutoObject : public IDispatch {
 public:
  using Args = std::vector<Variant>;
  using MethodFunc = std::function<Variant(Args& args)>;
  using GetterFunc = std::function<Variant()>;
  using SetterFunc = std::function<void(const Variant& value)>;

  TAutoObject(const TAutoObject&) = delete;
  TAutoObject& operator=(const TAutoObject&) = delete;

  void AddRef() override;
  void Release() override;
  // Reads of every kind reach methods and property getters alike, as late
  // binding does; PropertyPut needs a property with a setter. A missing
  // member or a put on a read-only property raises EOleError.
  Variant Invoke(const AnsiString& name, TInvokeKind kind, Args& args) override;

  int RefCount() const { return refCount_.load(); }

  // Raises EOleError "Invalid number of parameters" unless args holds
  // minCount to maxCount arguments; for members with optional arguments.
  static void CheckArgCount(const Args& args, size_t minCount, size_t maxCount);

 protected:
  TAutoObject() = default;
  virtual ~TAutoObject() = default;

  // A method taking any number of arguments; it checks them itself.
  void Method(const AnsiString& name, MethodFunc func);
  // A method taking exactly argCount arguments.
  void Method(const AnsiString& name, size_t argCount, MethodFunc func);
  // A property; without a setter it is read-only.
  void Property(const AnsiString& name, GetterFunc getter, SetterFunc setter = nullptr);

 private:
  struct Member {
    MethodFunc Call;
    GetterFunc Get;
    SetterFunc Set;
  };

  std::unordered_map<AnsiString, Member> members_;  // by upper-case name
  std::atomic<int> refCount_{0};
};
