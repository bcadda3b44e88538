#pragma once
// Published members per class: the properties, events, component fields and
// methods that form resources, language files and by-name access reach at
// run time. Each class's table is built once, by its library's registration
// function (Publish.h), and is attached to its TClass. Names are found without
// regard to case, walking up to the parent classes.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Variant.h"

class EPropertyError : public Exception {
  using Exception::Exception;
};
class EPropertyConvertError : public Exception {
  using Exception::Exception;
};

enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkInt64,
  tkChar,
  tkEnumeration,
  tkSet,
  tkFloat,
  tkString,   // narrow text
  tkWString,  // wide text
  tkClass,    // an object reference
  tkMethod,   // an event: a TMethod
  tkVariant,
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  AnsiString Name;                      // "Integer", "TColor", "TAlign", "TNotifyEvent", "TFont"
  std::vector<AnsiString> EnumNames;    // tkEnumeration: the identifiers of the values 0, 1, ...
  const TTypeInfo* CompType = nullptr;  // tkSet: the element enumeration
  TClass ClassType = nullptr;           // tkClass
};

// A property's value on its way through the generic routines: the ordinal
// kinds as int64_t (a set as its bits), floats as double, objects as TObject*.
using TPropValue = std::variant<int64_t, double, AnsiString, WideString, TObject*, TMethod, Variant>;

struct TPropInfo {
  AnsiString Name;
  const TTypeInfo* PropType = nullptr;
  TClass DeclaringClass = nullptr;
  std::function<TPropValue(TObject*)> Get;
  std::function<void(TObject*, const TPropValue&)> Set;  // empty for a read-only property
  bool HasDefault = false;
  TPropValue Default;
  std::function<bool(TObject*)> Stored;  // empty: always stored
};

struct TMethodInfo {
  AnsiString Name;
  void* Code = nullptr;  // the handler's code, as TEvent::CodeOf gives it
  AnsiString Signature;  // the event type it fits, "TNotifyEvent"
};

// A published field that holds a component of the form, set by the form
// reader when it creates the component of that name.
struct TFieldInfo {
  AnsiString Name;
  TClass FieldClass = nullptr;
  std::function<TObject*(TObject*)> Get;
  std::function<void(TObject*, TObject*)> Set;
};

// Lookup. Null when absent.
const TPropInfo* GetPropInfo(TClass classInfo, const AnsiString& name);
const TPropInfo* GetPropInfo(const TObject* instance, const AnsiString& name);
bool IsPublishedProp(const TObject* instance, const AnsiString& name);
// Every published property of the class, in declaration order, parents first;
// a property that a class publishes again keeps its parent's place.
std::vector<const TPropInfo*> GetPropList(TClass classInfo);
const TMethodInfo* FindPublishedMethod(TClass classInfo, const AnsiString& name);
// The name of the published method of instance's class with that code; empty when none.
AnsiString MethodName(const TObject* instance, const void* code);
const TFieldInfo* FindPublishedField(TClass classInfo, const AnsiString& name);

// Types. The built-in ones (Integer, Int64, Char, Boolean, Double, String,
// WideString, Variant, TNotifyEvent, ...) are always there; enumerations,
// sets and event types are registered by the library that declares them.
const TTypeInfo* FindTypeInfo(const std::type_info& type);  // null when not registered
const TTypeInfo* RegisterTypeInfo(const std::type_info& type, TTypeInfo info);
// The type of the given kind and name, made on first use ("TColor" as an Integer).
const TTypeInfo* NamedTypeInfo(TTypeKind kind, const AnsiString& name);
const TTypeInfo* ClassTypeInfo(TClass classInfo);

template <class T>
const TTypeInfo* TypeInfo() {
  return FindTypeInfo(typeid(T));
}
// Values 0, 1, ... of E take the identifiers in order.
template <class E>
const TTypeInfo* RegisterEnumType(const AnsiString& name, std::initializer_list<const char*> identifiers) {
  TTypeInfo info{tkEnumeration, name, {}, nullptr, nullptr};
  for (const char* identifier : identifiers) info.EnumNames.emplace_back(identifier);
  return RegisterTypeInfo(typeid(E), std::move(info));
}
// S is a TSet whose element enumeration is registered already.
template <class S>
const TTypeInfo* RegisterSetType(const AnsiString& name) {
  const TTypeInfo* element = TypeInfo<typename S::Element>();
  if (!element) throw EPropertyError("The elements of set type " + name + " are not registered");
  return RegisterTypeInfo(typeid(S), TTypeInfo{tkSet, name, {}, element, nullptr});
}
template <class Event>
const TTypeInfo* RegisterMethodType(const AnsiString& name) {
  return RegisterTypeInfo(typeid(Event), TTypeInfo{tkMethod, name, {}, nullptr, nullptr});
}

// Identifier maps of integer types (clRed for TColor, GB2312_CHARSET for
// TFontCharset), found without regard to case.
struct TIdentMapEntry {
  AnsiString Name;
  int64_t Value;
};
void RegisterIntegerIdents(const AnsiString& typeName, std::initializer_list<TIdentMapEntry> idents);
bool HasIntegerIdents(const AnsiString& typeName);
bool IdentToInt(const AnsiString& typeName, const AnsiString& ident, int64_t& value);
bool IntToIdent(const AnsiString& typeName, int64_t value, AnsiString& ident);

// Enumeration and set texts. GetEnumValue answers -1 for an unknown name;
// StringToSet takes "[fsBold, fsItalic]" with or without the brackets and
// raises EPropertyConvertError for an unknown element.
AnsiString GetEnumName(const TTypeInfo* enumType, int64_t value);  // empty when out of range
int GetEnumValue(const TTypeInfo* enumType, const AnsiString& name);
AnsiString SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets = true);
uint32_t StringToSet(const TTypeInfo* setType, const AnsiString& text);

// Access. The forms by name raise EPropertyError when the property does not
// exist; every form raises EPropertyError for a property of another kind or
// a read-only one, and EPropertyConvertError for a value it cannot take.
// GetOrdProp and GetInt64Prop take every ordinal kind (a set as its bits).
int64_t GetOrdProp(TObject* instance, const TPropInfo* prop);
int64_t GetOrdProp(TObject* instance, const AnsiString& name);
void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value);
void SetOrdProp(TObject* instance, const AnsiString& name, int64_t value);
int64_t GetInt64Prop(TObject* instance, const TPropInfo* prop);
int64_t GetInt64Prop(TObject* instance, const AnsiString& name);
void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value);
void SetInt64Prop(TObject* instance, const AnsiString& name, int64_t value);
double GetFloatProp(TObject* instance, const TPropInfo* prop);
double GetFloatProp(TObject* instance, const AnsiString& name);
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value);
void SetFloatProp(TObject* instance, const AnsiString& name, double value);
// Narrow and wide text properties both answer; wide text converts through
// the machine's code page.
AnsiString GetStrProp(TObject* instance, const TPropInfo* prop);
AnsiString GetStrProp(TObject* instance, const AnsiString& name);
void SetStrProp(TObject* instance, const TPropInfo* prop, const AnsiString& value);
void SetStrProp(TObject* instance, const AnsiString& name, const AnsiString& value);
WideString GetWideStrProp(TObject* instance, const TPropInfo* prop);
WideString GetWideStrProp(TObject* instance, const AnsiString& name);
void SetWideStrProp(TObject* instance, const TPropInfo* prop, const WideString& value);
void SetWideStrProp(TObject* instance, const AnsiString& name, const WideString& value);
TMethod GetMethodProp(TObject* instance, const TPropInfo* prop);
TMethod GetMethodProp(TObject* instance, const AnsiString& name);
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value);
void SetMethodProp(TObject* instance, const AnsiString& name, const TMethod& value);
TObject* GetObjectProp(TObject* instance, const TPropInfo* prop);
TObject* GetObjectProp(TObject* instance, const AnsiString& name);
// The value must be null or of the property's class.
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
void SetObjectProp(TObject* instance, const AnsiString& name, TObject* value);
Variant GetVariantProp(TObject* instance, const TPropInfo* prop);
Variant GetVariantProp(TObject* instance, const AnsiString& name);
void SetVariantProp(TObject* instance, const TPropInfo* prop, const Variant& value);
void SetVariantProp(TObject* instance, const AnsiString& name, const Variant& value);
AnsiString GetEnumProp(TObject* instance, const TPropInfo* prop);
AnsiString GetEnumProp(TObject* instance, const AnsiString& name);
void SetEnumProp(TObject* instance, const TPropInfo* prop, const AnsiString& identifier);
void SetEnumProp(TObject* instance, const AnsiString& name, const AnsiString& identifier);
AnsiString GetSetProp(TObject* instance, const TPropInfo* prop, bool brackets = true);
AnsiString GetSetProp(TObject* instance, const AnsiString& name, bool brackets = true);
void SetSetProp(TObject* instance, const TPropInfo* prop, const AnsiString& text);
void SetSetProp(TObject* instance, const AnsiString& name, const AnsiString& text);

// The general by-name access: a property's value as a Variant (enumerations
// and sets as their texts, Boolean as a Boolean), and a setter that converts
// between text and numbers as the property needs (an enumeration or set from
// its text, an integer from an identifier of its type's map). Class and
// method properties do not pass through Variants.
Variant GetPropValue(TObject* instance, const TPropInfo* prop);
Variant GetPropValue(TObject* instance, const AnsiString& name);
void SetPropValue(TObject* instance, const TPropInfo* prop, const Variant& value);
void SetPropValue(TObject* instance, const AnsiString& name, const Variant& value);

bool IsStoredProp(TObject* instance, const TPropInfo* prop);
// True when the property holds its default: the registered default, else
// empty text, a null object or an unassigned event.
bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop);

// Registration primitives behind Publish.h. A member published again under
// the same name by the same class replaces the earlier entry, so running a
// registration function twice changes nothing.
TPropInfo& AddPublishedProperty(TClass classInfo, TPropInfo info);
void AddPublishedMethod(TClass classInfo, TMethodInfo info);
void AddPublishedField(TClass classInfo, TFieldInfo info);
