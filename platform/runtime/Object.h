#pragma once
// The root of the object model: every class carries run-time class
// information (name, parent, virtual constructor), kept once per class.
// Objects are created through New<T>() or a class reference, so that
// AfterConstruction runs once the whole object exists, and are freed through
// Free(), so that BeforeDestruction runs while the whole object still exists.
#include <type_traits>
#include <utility>

#include "platform/runtime/Strings.h"

class TObject;
class TComponent;
struct TClassInfo;
using TClass = const TClassInfo*;

struct TClassInfo {
  const char* Name;
  TClass Parent;
  // Null for classes that cannot be instantiated.
  TObject* (*Construct)(TComponent* owner);

  bool InheritsFrom(TClass other) const;
  // Creates an object of this class; components receive owner, plain
  // objects ignore it. Raises EAbstractError for an abstract class.
  TObject* Create(TComponent* owner = nullptr) const;
};

class TObject {
 public:
  virtual ~TObject() = default;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  AnsiString ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(TClass other) const { return ClassType()->InheritsFrom(other); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // Runs BeforeDestruction, then deletes the object.
  void Free();
};

template <class T>
T* As(TObject* object) {
  return object && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

template <class T, class... A>
T* New(A&&... args) {
  T* object = new T(std::forward<A>(args)...);
  try {
    object->AfterConstruction();
  } catch (...) {
    delete object;
    throw;
  }
  return object;
}

template <class T>
void FreeAndNil(T*& object) {
  T* old = object;
  object = nullptr;
  if (old) old->Free();
}

namespace objectmodel {
template <class T>
TObject* Construct(TComponent* owner) {
  if constexpr (std::is_constructible_v<T, TComponent*>)
    return New<T>(owner);
  else
    return New<T>();
}
template <class T>
constexpr TObject* (*ConstructorOf())(TComponent*) {
  if constexpr (std::is_abstract_v<T>)
    return nullptr;
  else if constexpr (std::is_constructible_v<T, TComponent*> || std::is_default_constructible_v<T>)
    return &Construct<T>;
  else
    return nullptr;
}
}  // namespace objectmodel

// Inside a class body: declares its class information.
#define KR_CLASS(Self, ParentClass)                                 \
 public:                                                            \
  static TClass StaticClass();                                      \
  TClass ClassType() const override { return Self::StaticClass(); } \
  using inherited = ParentClass;                                    \
                                                                    \
 private:

// In one source file: defines the class information of a class declared
// with KR_CLASS.
#define KR_IMPLEMENT_CLASS(Self)                                                                             \
  TClass Self::StaticClass() {                                                                               \
    static const TClassInfo Info{#Self, Self::inherited::StaticClass(), objectmodel::ConstructorOf<Self>()}; \
    return &Info;                                                                                            \
  }

// The class registry by name, for class references read from resources and
// settings. Names are found without regard to case.
void RegisterClass(TClass classInfo);
TClass GetClass(const AnsiString& name);   // null when unknown
TClass FindClass(const AnsiString& name);  // raises EClassNotFound
