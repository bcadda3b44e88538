/*
 * Keeps one table of types, published members and integer identifiers for the whole process, and
 * reads and writes properties through it. Registration fills the table; a member lookup starts at
 * the given class and climbs through its parents until a name matches. The typed accessors then
 * check object, property and kind before Read or Write calls the property's own Get or Set.
 * GetPropValue and SetPropValue sit above them and pick the accessor by kind to convert from or to
 * a Variant. The table's lock covers registration and lookup, while getters and setters run
 * outside it.
 */
#include "platform/toolkit/TypInfo.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

// What one class declares itself; inherited members are found by climbing the parents. Each entry
// is allocated separately because lookups hand out plain pointers, which must stay valid when a
// vector grows.
struct TClassMembers {
  std::vector<std::unique_ptr<TPropInfo>> Props;
  std::vector<std::unique_ptr<TMethodInfo>> Methods;
  std::vector<std::unique_ptr<TFieldInfo>> Fields;
};

// Entries are added or overwritten but never removed, so callers may keep the pointers they get
// for the life of the process.
struct TTypeRegistry {
  // Recursive, so a thread that already holds the lock can call another function here without
  // blocking itself.
  std::recursive_mutex Lock;
  std::deque<TTypeInfo> Types;  // a deque keeps the addresses handed out
  std::unordered_map<std::type_index, const TTypeInfo*> ByType;
  // The kind is part of the key, so an enumeration and a method type may share a name without
  // clashing.
  std::map<std::pair<TTypeKind, AnsiString>, const TTypeInfo*> ByName;  // upper-case names
  // Filled by ClassTypeInfo, which makes no entry in ByName.
  std::map<TClass, const TTypeInfo*> ByClass;
  std::map<AnsiString, std::vector<TIdentMapEntry>> Idents;  // by upper-case type name
  std::map<TClass, TClassMembers> Members;

  // The first registration of a C++ type wins: a later one gets the existing entry back and its
  // info is dropped. ByName also keeps an earlier entry of the same kind and name, as emplace does
  // not overwrite. Callers other than the constructor must hold Lock.
  const TTypeInfo* Add(const std::type_info& type, TTypeInfo info) {
    auto found = ByType.find(type);
    if (found != ByType.end()) return found->second;
    const TTypeInfo* added = &Types.emplace_back(std::move(info));
    ByType.emplace(type, added);
    ByName.emplace(std::make_pair(added->Kind, UpperCase(added->Name)), added);
    return added;
  }

  // Calls Add directly, because it runs while Registry() is still initialising its static and must
  // not enter that function again.
  TTypeRegistry() {
    Add(typeid(int32_t), {tkInteger, "Integer", {}, nullptr, nullptr});
    Add(typeid(uint32_t), {tkInteger, "Cardinal", {}, nullptr, nullptr});
    Add(typeid(int16_t), {tkInteger, "Smallint", {}, nullptr, nullptr});
    Add(typeid(uint16_t), {tkInteger, "Word", {}, nullptr, nullptr});
    Add(typeid(int8_t), {tkInteger, "ShortInt", {}, nullptr, nullptr});
    Add(typeid(uint8_t), {tkInteger, "Byte", {}, nullptr, nullptr});
    Add(typeid(int64_t), {tkInt64, "Int64", {}, nullptr, nullptr});
    Add(typeid(char), {tkChar, "Char", {}, nullptr, nullptr});
    // The position of a name is its ordinal, so False must come first to be 0 and True second to
    // be 1.
    Add(typeid(bool), {tkEnumeration, "Boolean", {"False", "True"}, nullptr, nullptr});
    Add(typeid(double), {tkFloat, "Double", {}, nullptr, nullptr});
    Add(typeid(float), {tkFloat, "Single", {}, nullptr, nullptr});
    Add(typeid(AnsiString), {tkString, "String", {}, nullptr, nullptr});
    Add(typeid(WideString), {tkWString, "WideString", {}, nullptr, nullptr});
    Add(typeid(Variant), {tkVariant, "Variant", {}, nullptr, nullptr});
    Add(typeid(TNotifyEvent), {tkMethod, "TNotifyEvent", {}, nullptr, nullptr});
  }
};

// Never destroyed: objects freed while the process exits may still look
// their members up.
TTypeRegistry& Registry() {
  // Built on the first call, so static initialisers in other files can register before this file's
  // own statics are set up. The language makes this first construction happen once even with
  // several threads.
  static TTypeRegistry* registry = new TTypeRegistry;
  return *registry;
}

// Compares names without regard to case and answers null if none matches. The caller must hold the
// lock, as the list may grow meanwhile.
template <class Info>
Info* FindOwn(const std::vector<std::unique_ptr<Info>>& list, const AnsiString& name) {
  for (const auto& info : list)
    if (SameText(info->Name, name)) return info.get();
  return nullptr;
}

// The last argument picks the list to search, so properties, methods and fields share one climb.
// The nearest class wins, which lets a descendant redeclare an inherited name.
template <class Info>
const Info* FindInChain(TClass classInfo, const AnsiString& name,
                        std::vector<std::unique_ptr<Info>> TClassMembers::*list) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  for (TClass c = classInfo; c; c = c->Parent) {
    auto members = registry.Members.find(c);
    // A class that registered nothing is passed over; its parents may still have the member.
    if (members == registry.Members.end()) continue;
    if (const Info* found = FindOwn(members->second.*list, name)) return found;
  }
  return nullptr;
}

// A repeated name is overwritten in place, so pointers already handed out stay valid and show the
// new contents. New names go to the end, which keeps the order of registration.
template <class Info>
void AddOwn(std::vector<std::unique_ptr<Info>>& list, Info info) {
  if (Info* existing = FindOwn(list, info.Name))
    *existing = std::move(info);
  else
    list.push_back(std::make_unique<Info>(std::move(info)));
}

// The kinds whose value travels as int64_t in a TPropValue. GetOrdProp relies on this when it
// takes that alternative out, so a kind added here must be stored the same way.
bool IsOrdinal(TTypeKind kind) {
  return kind == tkInteger || kind == tkInt64 || kind == tkChar || kind == tkEnumeration || kind == tkSet;
}

bool IsText(const Variant& value) {
  // Deref looks through a reference to the value behind it, and the mask removes the flag bits so
  // that only the base type is compared.
  TVarType type = static_cast<TVarType>(value.Deref().VarType() & varTypeMask);
  return type == varString || type == varOleStr;
}

// Builds messages such as "Property Width of type Integer is not a string"; wanted therefore has
// to carry its own article.
[[noreturn]] void RaiseKind(const TPropInfo* prop, const char* wanted) {
  throw EPropertyError("Property " + prop->Name + " of type " + prop->PropType->Name + " is not " + wanted);
}

void RequireKind(const TPropInfo* prop, TTypeKind kind, const char* wanted) {
  if (prop->PropType->Kind != kind) RaiseKind(prop, wanted);
}

// Turns a failed lookup into an exception, so the forms by name always pass on a property. A null
// instance also finds nothing and ends in this same message.
const TPropInfo* Require(TObject* instance, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(instance, name);
  if (!prop) throw EPropertyError("Property " + name + " does not exist");
  return prop;
}

// The property is checked first because the second message uses its name.
void CheckAccess(TObject* instance, const TPropInfo* prop) {
  if (!prop) throw EPropertyError("No property given");
  if (!instance) throw EPropertyError("Property " + prop->Name + " accessed on no object");
}

// The getter has to return the alternative that belongs to the property's kind. The accessors take
// it out with std::get, which throws std::bad_variant_access on a mismatch.
TPropValue Read(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  return prop->Get(instance);
}

void Write(TObject* instance, const TPropInfo* prop, const TPropValue& value) {
  CheckAccess(instance, prop);
  // A property registered without a setter is read-only. The test comes before the call because an
  // empty function cannot be called.
  if (!prop->Set) throw EPropertyError("Property " + prop->Name + " is read-only");
  prop->Set(instance, value);
}

// Enumerations and sets only take values their identifiers describe, so a
// C++ enumeration never receives a value it does not declare.
void CheckOrdinalRange(const TPropInfo* prop, int64_t value) {
  const TTypeInfo* type = prop->PropType;
  // Kinds other than enumerations and sets have no names to check against and pass unchanged.
  bool valid = true;
  if (type->Kind == tkEnumeration) {
    // For Boolean, with two names, 0 and 1 pass and 2 is refused. An enumeration registered
    // without names refuses every value.
    valid = value >= 0 && value < static_cast<int64_t>(type->EnumNames.size());
  } else if (type->Kind == tkSet) {
    size_t count = type->CompType->EnumNames.size();
    // With three names the mask is (1 << 3) - 1 = 7, so 5 passes and 8 is refused. From 32 names
    // on, all 32 bits are allowed, and no higher bit ever is.
    uint64_t allowed = count >= 32 ? 0xFFFFFFFFu : ((uint64_t{1} << count) - 1);
    valid = value >= 0 && (static_cast<uint64_t>(value) & ~allowed) == 0;
  }
  if (!valid) throw EPropertyConvertError("Value " + IntToStr(value) + " is out of range for property " + prop->Name);
}

bool SameValue(const TPropValue& a, const TPropValue& b) {
  if (a.index() != b.index()) return false;
  // Two Variants count as the same only when both are empty; their contents are not compared. A
  // Variant holding a value therefore never equals a default.
  if (const Variant* left = std::get_if<Variant>(&a)) return left->IsEmpty() && std::get<Variant>(b).IsEmpty();
  return std::visit(
      [&b](const auto& left) {
        using T = std::decay_t<decltype(left)>;
        // This branch is for the compiler: std::visit builds the lambda for each alternative, and
        // without it Variant would need an == operator. At run time Variants have been dealt with
        // above.
        if constexpr (std::is_same_v<T, Variant>)
          return false;
        else
          return left == std::get<T>(b);
      },
      a);
}

}  // namespace

const TPropInfo* GetPropInfo(TClass classInfo, const AnsiString& name) {
  return FindInChain(classInfo, name, &TClassMembers::Props);
}

// A null instance gives null rather than an error, so callers can test for a property without
// checking the object first.
const TPropInfo* GetPropInfo(const TObject* instance, const AnsiString& name) {
  return instance ? GetPropInfo(instance->ClassType(), name) : nullptr;
}

bool IsPublishedProp(const TObject* instance, const AnsiString& name) {
  return !name.empty() && GetPropInfo(instance, name) != nullptr;
}

// Lists each property name once, ancestors' properties before those of descendants, and within a
// class in order of registration.
std::vector<const TPropInfo*> GetPropList(TClass classInfo) {
  std::vector<TClass> chain;
  // Inserting at the front turns the climb round, so the root class comes first.
  for (TClass c = classInfo; c; c = c->Parent) chain.insert(chain.begin(), c);
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  std::vector<const TPropInfo*> list;
  for (TClass c : chain) {
    auto members = registry.Members.find(c);
    if (members == registry.Members.end()) continue;
    for (const auto& prop : members->second.Props) {
      // A redeclared property takes over the ancestor's place instead of being added again. If a
      // parent has A and B and its child has B and C, the result is A, the child's B, C.
      auto same = std::find_if(list.begin(), list.end(),
                               [&prop](const TPropInfo* listed) { return SameText(listed->Name, prop->Name); });
      if (same != list.end())
        *same = prop.get();
      else
        list.push_back(prop.get());
    }
  }
  return list;
}

const TMethodInfo* FindPublishedMethod(TClass classInfo, const AnsiString& name) {
  return FindInChain(classInfo, name, &TClassMembers::Methods);
}

// Searches by code address, the reverse of FindPublishedMethod. The object's own class is tried
// before its parents, and an unknown address or a null argument gives an empty name.
AnsiString MethodName(const TObject* instance, const void* code) {
  if (!instance || !code) return AnsiString();
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  for (TClass c = instance->ClassType(); c; c = c->Parent) {
    auto members = registry.Members.find(c);
    if (members == registry.Members.end()) continue;
    for (const auto& method : members->second.Methods)
      if (method->Code == code) return method->Name;
  }
  return AnsiString();
}

const TFieldInfo* FindPublishedField(TClass classInfo, const AnsiString& name) {
  return FindInChain(classInfo, name, &TClassMembers::Fields);
}

// Only looks: a type that was never registered gives null and no entry is made.
const TTypeInfo* FindTypeInfo(const std::type_info& type) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto found = registry.ByType.find(type);
  return found == registry.ByType.end() ? nullptr : found->second;
}

// The result may describe an earlier registration of the same type, so callers should use what is
// returned and not the info they passed.
const TTypeInfo* RegisterTypeInfo(const std::type_info& type, TTypeInfo info) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  return registry.Add(type, std::move(info));
}

// Gives a type known only by name its own entry, created on first request and shared from then on.
// The spelling of the first request is kept, though later ones may differ in case.
const TTypeInfo* NamedTypeInfo(TTypeKind kind, const AnsiString& name) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto key = std::make_pair(kind, UpperCase(name));
  auto found = registry.ByName.find(key);
  if (found != registry.ByName.end()) return found->second;
  // There is no C++ type to file it under, so FindTypeInfo cannot reach this entry.
  const TTypeInfo* added = &registry.Types.emplace_back(TTypeInfo{kind, name, {}, nullptr, nullptr});
  registry.ByName.emplace(key, added);
  return added;
}

// Makes one entry per class on first request, so asking again for the same class returns the same
// pointer.
const TTypeInfo* ClassTypeInfo(TClass classInfo) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto found = registry.ByClass.find(classInfo);
  if (found != registry.ByClass.end()) return found->second;
  const TTypeInfo* added = &registry.Types.emplace_back(TTypeInfo{tkClass, classInfo->Name, {}, nullptr, classInfo});
  registry.ByClass.emplace(classInfo, added);
  return added;
}

void RegisterIntegerIdents(const AnsiString& typeName, std::initializer_list<TIdentMapEntry> idents) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Indexing creates the map if it is absent, so a type counts as having identifiers for
  // HasIntegerIdents even if the given list is empty.
  std::vector<TIdentMapEntry>& map = registry.Idents[UpperCase(typeName)];
  for (const TIdentMapEntry& ident : idents) {
    // A name already present gets the new value and keeps its place, so registering the same list
    // twice leaves the map as it was.
    auto same = std::find_if(map.begin(), map.end(),
                             [&ident](const TIdentMapEntry& entry) { return SameText(entry.Name, ident.Name); });
    if (same != map.end())
      same->Value = ident.Value;
    else
      map.push_back(ident);
  }
}

bool HasIntegerIdents(const AnsiString& typeName) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  return registry.Idents.count(UpperCase(typeName)) != 0;
}

// On failure value is left as it was, whether the type has no map or the map has no such name.
bool IdentToInt(const AnsiString& typeName, const AnsiString& ident, int64_t& value) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto map = registry.Idents.find(UpperCase(typeName));
  if (map == registry.Idents.end()) return false;
  for (const TIdentMapEntry& entry : map->second)
    if (SameText(entry.Name, ident)) {
      value = entry.Value;
      return true;
    }
  return false;
}

bool IntToIdent(const AnsiString& typeName, int64_t value, AnsiString& ident) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto map = registry.Idents.find(UpperCase(typeName));
  if (map == registry.Idents.end()) return false;
  // The first entry with the value wins, so where names share a value the one registered first is
  // returned.
  for (const TIdentMapEntry& entry : map->second)
    if (entry.Value == value) {
      ident = entry.Name;
      return true;
    }
  return false;
}

// Null types and values outside the names give an empty text instead of an error, since a getter
// may return a number no name covers.
AnsiString GetEnumName(const TTypeInfo* enumType, int64_t value) {
  if (!enumType || value < 0 || value >= static_cast<int64_t>(enumType->EnumNames.size())) return AnsiString();
  return enumType->EnumNames[static_cast<size_t>(value)];
}

// The answer is the position of the name, compared without regard to case, or -1 when the type is
// null or has no such name.
int GetEnumValue(const TTypeInfo* enumType, const AnsiString& name) {
  if (!enumType) return -1;
  for (size_t i = 0; i < enumType->EnumNames.size(); ++i)
    if (SameText(enumType->EnumNames[i], name)) return static_cast<int>(i);
  return -1;
}

// Bit i stands for the name at position i. With names A, B, C and bits 5 (binary 101) the text is
// "A,C", or "[A,C]" with brackets. Bits beyond the names are left out without an error.
AnsiString SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets) {
  AnsiString text;
  const std::vector<AnsiString>& names = setType->CompType->EnumNames;
  for (size_t i = 0; i < names.size() && i < 32; ++i) {
    if (!(bits & (uint32_t{1} << i))) continue;
    if (!text.empty()) text += ',';
    text += names[i];
  }
  return brackets ? "[" + text + "]" : text;
}

// The reverse of SetToString: for names A, B, C the text "[A, C]" gives 1 | 4 = 5. Spaces around
// elements, empty elements and repeats are accepted, and "[]" gives 0.
uint32_t StringToSet(const TTypeInfo* setType, const AnsiString& text) {
  AnsiString rest = Trim(text);
  // Each bracket is removed on its own, so text without brackets is read the same way.
  if (!rest.empty() && rest.front() == '[') rest.erase(0, 1);
  if (!rest.empty() && rest.back() == ']') rest.pop_back();
  uint32_t bits = 0;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t comma = rest.find(',', start);
    // The last element has no comma after it, so it runs to the end of the text. Setting start
    // past that end then stops the loop.
    if (comma == AnsiString::npos) comma = rest.size();
    AnsiString element = Trim(rest.substr(start, comma - start));
    if (!element.empty()) {
      int value = GetEnumValue(setType->CompType, element);
      // The upper limit keeps the shift below within 32 bits; shifting further would be undefined.
      if (value < 0 || value >= 32) throw EPropertyConvertError("Invalid property element: " + element);
      bits |= uint32_t{1} << value;
    }
    start = comma + 1;
  }
  return bits;
}

// Serves integers, characters, enumerations and sets alike; a set comes back as its bits.
int64_t GetOrdProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  if (!IsOrdinal(prop->PropType->Kind)) RaiseKind(prop, "ordinal");
  return std::get<int64_t>(Read(instance, prop));
}

void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value) {
  CheckAccess(instance, prop);
  if (!IsOrdinal(prop->PropType->Kind)) RaiseKind(prop, "ordinal");
  // The range is checked before Write, so the setter never sees a value outside the type's names.
  CheckOrdinalRange(prop, value);
  Write(instance, prop, value);
}

// Both names lead to the same code because every ordinal already travels as int64_t.
int64_t GetInt64Prop(TObject* instance, const TPropInfo* prop) { return GetOrdProp(instance, prop); }
void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value) { SetOrdProp(instance, prop, value); }

// Double and Single properties share the kind tkFloat, and both travel as double.
double GetFloatProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkFloat, "a float");
  return std::get<double>(Read(instance, prop));
}

void SetFloatProp(TObject* instance, const TPropInfo* prop, double value) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkFloat, "a float");
  Write(instance, prop, value);
}

// Serves both string kinds, converting wide text on the way out. Characters that the target code
// page lacks cannot survive that conversion.
AnsiString GetStrProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  if (prop->PropType->Kind == tkWString) return WideToAnsi(std::get<WideString>(Read(instance, prop)));
  RequireKind(prop, tkString, "a string");
  return std::get<AnsiString>(Read(instance, prop));
}

void SetStrProp(TObject* instance, const TPropInfo* prop, const AnsiString& value) {
  CheckAccess(instance, prop);
  // Returning here skips the check for tkString, which a wide property would fail.
  if (prop->PropType->Kind == tkWString) return Write(instance, prop, AnsiToWide(value));
  RequireKind(prop, tkString, "a string");
  Write(instance, prop, value);
}

// The mirror of GetStrProp: a narrow property is widened, a wide one is returned as it is.
WideString GetWideStrProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  if (prop->PropType->Kind == tkString) return AnsiToWide(std::get<AnsiString>(Read(instance, prop)));
  RequireKind(prop, tkWString, "a wide string");
  return std::get<WideString>(Read(instance, prop));
}

void SetWideStrProp(TObject* instance, const TPropInfo* prop, const WideString& value) {
  CheckAccess(instance, prop);
  if (prop->PropType->Kind == tkString) return Write(instance, prop, WideToAnsi(value));
  RequireKind(prop, tkWString, "a wide string");
  Write(instance, prop, value);
}

TMethod GetMethodProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkMethod, "an event");
  return std::get<TMethod>(Read(instance, prop));
}

// The TMethod is passed on as it is; its parameters are not compared with those of the event type,
// so the caller must supply a matching handler.
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethod& value) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkMethod, "an event");
  Write(instance, prop, value);
}

TObject* GetObjectProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkClass, "an object");
  return std::get<TObject*>(Read(instance, prop));
}

void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkClass, "an object");
  // Null is always allowed and clears the reference. Other objects must be of the property's class
  // or a descendant, because the setter receives a plain TObject pointer and this is where its
  // class is checked.
  if (value && !value->InheritsFrom(prop->PropType->ClassType))
    throw EPropertyConvertError("A " + value->ClassName() + " cannot be assigned to property " + prop->Name +
                                " of type " + prop->PropType->Name);
  Write(instance, prop, value);
}

Variant GetVariantProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkVariant, "a Variant");
  return std::get<Variant>(Read(instance, prop));
}

void SetVariantProp(TObject* instance, const TPropInfo* prop, const Variant& value) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkVariant, "a Variant");
  Write(instance, prop, value);
}

// A value outside the declared names comes back as an empty text, as GetEnumName does not throw.
AnsiString GetEnumProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkEnumeration, "an enumeration");
  return GetEnumName(prop->PropType, std::get<int64_t>(Read(instance, prop)));
}

void SetEnumProp(TObject* instance, const TPropInfo* prop, const AnsiString& identifier) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkEnumeration, "an enumeration");
  int value = GetEnumValue(prop->PropType, identifier);
  if (value < 0) throw EPropertyConvertError("Invalid property element: " + identifier);
  // A name that was found has a valid position, so no further range check is needed before the
  // write.
  Write(instance, prop, int64_t{value});
}

AnsiString GetSetProp(TObject* instance, const TPropInfo* prop, bool brackets) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkSet, "a set");
  // The cast keeps the low 32 bits, which is all that a set uses here.
  return SetToString(prop->PropType, static_cast<uint32_t>(std::get<int64_t>(Read(instance, prop))), brackets);
}

void SetSetProp(TObject* instance, const TPropInfo* prop, const AnsiString& text) {
  CheckAccess(instance, prop);
  RequireKind(prop, tkSet, "a set");
  // StringToSet only sets bits for declared names and throws on others, so the property is
  // untouched when the text is wrong.
  Write(instance, prop, int64_t{StringToSet(prop->PropType, text)});
}

// Chooses the Variant's type by the property's kind: enumerations and sets become their texts,
// characters a string of length one. Objects and events have no Variant form and raise
// EPropertyConvertError.
Variant GetPropValue(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  const TTypeInfo* type = prop->PropType;
  switch (type->Kind) {
    case tkInteger: {
      int64_t value = GetOrdProp(instance, prop);
      // Values that fit become 32-bit integers. A Cardinal of 3000000000 is above INT32_MAX,
      // 2147483647, and therefore stays 64-bit instead of turning negative.
      if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<int32_t>(value));
      return Variant(value);
    }
    case tkInt64:
      return Variant(GetOrdProp(instance, prop));
    case tkChar:
      return Variant(AnsiString(1, static_cast<char>(GetOrdProp(instance, prop))));
    case tkEnumeration:
      // Comparing pointers is enough because a C++ type has a single entry in the registry.
      // Boolean gives a real Boolean, other enumerations their identifier.
      if (type == TypeInfo<bool>()) return Variant(GetOrdProp(instance, prop) != 0);
      return Variant(GetEnumProp(instance, prop));
    case tkSet:
      return Variant(GetSetProp(instance, prop));
    case tkFloat:
      return Variant(GetFloatProp(instance, prop));
    case tkString:
      return Variant(GetStrProp(instance, prop));
    case tkWString:
      return Variant(GetWideStrProp(instance, prop));
    case tkVariant:
      return GetVariantProp(instance, prop);
    default:
      throw EPropertyConvertError("Property " + prop->Name + " cannot be read as a Variant");
  }
}

// Accepts more than GetPropValue returns: ordinals may come as numbers or, where the type has
// names, as text. Each case ends in a typed setter, which applies that kind's checks.
void SetPropValue(TObject* instance, const TPropInfo* prop, const Variant& value) {
  CheckAccess(instance, prop);
  const TTypeInfo* type = prop->PropType;
  try {
    switch (type->Kind) {
      case tkInteger:
      case tkInt64: {
        int64_t number = 0;
        // Text is tried as an identifier first, so "clRed" works for a TColor property. Text that
        // is no identifier goes on to AsInt64 like any other value.
        if (IsText(value) && IdentToInt(type->Name, Trim(value.AsString()), number))
          return SetOrdProp(instance, prop, number);
        return SetOrdProp(instance, prop, value.AsInt64());
      }
      case tkChar:
        if (IsText(value)) {
          AnsiString text = value.AsString();
          // The cast to unsigned char keeps codes above 127 positive: where char is signed, 0xE9
          // would otherwise arrive as -23 instead of 233. Only the first character counts, and
          // empty text gives 0.
          return SetOrdProp(instance, prop, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
        }
        return SetOrdProp(instance, prop, value.AsInt64());
      case tkEnumeration:
        // Text must be one of the names here; "1" is not taken as an ordinal.
        if (IsText(value)) return SetEnumProp(instance, prop, Trim(value.AsString()));
        // True has to arrive as ordinal 1. Windows stores a Variant's True as -1, which the range
        // check would refuse if it were passed on as a number.
        if ((value.Deref().VarType() & varTypeMask) == varBoolean)
          return SetOrdProp(instance, prop, value.AsBoolean() ? 1 : 0);
        return SetOrdProp(instance, prop, value.AsInt64());
      case tkSet:
        if (IsText(value)) return SetSetProp(instance, prop, value.AsString());
        return SetOrdProp(instance, prop, value.AsInt64());
      case tkFloat:
        return SetFloatProp(instance, prop, value.AsDouble());
      case tkString:
        return SetStrProp(instance, prop, value.AsString());
      case tkWString:
        return SetWideStrProp(instance, prop, value.AsWideString());
      case tkVariant:
        return SetVariantProp(instance, prop, value);
      default:
        throw EPropertyConvertError("Property " + prop->Name + " cannot be set from a Variant");
    }
  } catch (const EVariantError&) {
    // Reports the failure by property name. It covers the setter too, since that runs inside the
    // try.
    throw EPropertyConvertError("Invalid value for property " + prop->Name);
  }
}

bool IsStoredProp(TObject* instance, const TPropInfo* prop) {
  CheckAccess(instance, prop);
  // A property without a Stored function counts as stored.
  return !prop->Stored || prop->Stored(instance);
}

// A declared default decides if there is one. Otherwise empty text, null objects, events without
// code and empty Variants count as default.
bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop) {
  TPropValue value = Read(instance, prop);
  if (prop->HasDefault) return SameValue(value, prop->Default);
  switch (prop->PropType->Kind) {
    case tkString:
      return std::get<AnsiString>(value).empty();
    case tkWString:
      return std::get<WideString>(value).empty();
    case tkClass:
      return std::get<TObject*>(value) == nullptr;
    case tkMethod:
      return std::get<TMethod>(value).Code == nullptr;
    case tkVariant:
      return std::get<Variant>(value).IsEmpty();
    default:
      // Ordinals and floats without a declared default never count as default, so even a zero is
      // reported as differing.
      return false;
  }
}

// Returns the entry inside the registry, not a copy, so the caller can go on filling it in. Later
// changes through the reference are not covered by the lock.
TPropInfo& AddPublishedProperty(TClass classInfo, TPropInfo info) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Overwrites whatever the caller put there, so the declaring class always agrees with the list
  // the entry is in.
  info.DeclaringClass = classInfo;
  // Copied now because info is moved from before the name is needed again.
  AnsiString name = info.Name;
  std::vector<std::unique_ptr<TPropInfo>>& props = registry.Members[classInfo].Props;
  AddOwn(props, std::move(info));
  return *FindOwn(props, name);
}

void AddPublishedMethod(TClass classInfo, TMethodInfo info) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Indexing creates the class's entry on its first member, and the same name registered again for
  // this class replaces the earlier method.
  AddOwn(registry.Members[classInfo].Methods, std::move(info));
}

void AddPublishedField(TClass classInfo, TFieldInfo info) {
  TTypeRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  AddOwn(registry.Members[classInfo].Fields, std::move(info));
}

// The forms by name.
int64_t GetOrdProp(TObject* instance, const AnsiString& name) { return GetOrdProp(instance, Require(instance, name)); }
// Each form by name looks the property up on every call and then hands over to the form with a
// TPropInfo, where the checks are. Code that touches one property repeatedly can call GetPropInfo
// once and use that form.
void SetOrdProp(TObject* instance, const AnsiString& name, int64_t value) {
  SetOrdProp(instance, Require(instance, name), value);
}
int64_t GetInt64Prop(TObject* instance, const AnsiString& name) {
  return GetInt64Prop(instance, Require(instance, name));
}
void SetInt64Prop(TObject* instance, const AnsiString& name, int64_t value) {
  SetInt64Prop(instance, Require(instance, name), value);
}
double GetFloatProp(TObject* instance, const AnsiString& name) {
  return GetFloatProp(instance, Require(instance, name));
}
void SetFloatProp(TObject* instance, const AnsiString& name, double value) {
  SetFloatProp(instance, Require(instance, name), value);
}
AnsiString GetStrProp(TObject* instance, const AnsiString& name) {
  return GetStrProp(instance, Require(instance, name));
}
// The overload is chosen by the second argument, so the result of Require leads to the TPropInfo
// form and not back to this one.
void SetStrProp(TObject* instance, const AnsiString& name, const AnsiString& value) {
  SetStrProp(instance, Require(instance, name), value);
}
WideString GetWideStrProp(TObject* instance, const AnsiString& name) {
  return GetWideStrProp(instance, Require(instance, name));
}
void SetWideStrProp(TObject* instance, const AnsiString& name, const WideString& value) {
  SetWideStrProp(instance, Require(instance, name), value);
}
TMethod GetMethodProp(TObject* instance, const AnsiString& name) {
  return GetMethodProp(instance, Require(instance, name));
}
void SetMethodProp(TObject* instance, const AnsiString& name, const TMethod& value) {
  SetMethodProp(instance, Require(instance, name), value);
}
TObject* GetObjectProp(TObject* instance, const AnsiString& name) {
  return GetObjectProp(instance, Require(instance, name));
}
// A missing name raises EPropertyError from Require, while an object of the wrong class raises
// EPropertyConvertError from the called form.
void SetObjectProp(TObject* instance, const AnsiString& name, TObject* value) {
  SetObjectProp(instance, Require(instance, name), value);
}
Variant GetVariantProp(TObject* instance, const AnsiString& name) {
  return GetVariantProp(instance, Require(instance, name));
}
void SetVariantProp(TObject* instance, const AnsiString& name, const Variant& value) {
  SetVariantProp(instance, Require(instance, name), value);
}
AnsiString GetEnumProp(TObject* instance, const AnsiString& name) {
  return GetEnumProp(instance, Require(instance, name));
}
void SetEnumProp(TObject* instance, const AnsiString& name, const AnsiString& identifier) {
  SetEnumProp(instance, Require(instance, name), identifier);
}
AnsiString GetSetProp(TObject* instance, const AnsiString& name, bool brackets) {
  return GetSetProp(instance, Require(instance, name), brackets);
}
void SetSetProp(TObject* instance, const AnsiString& name, const AnsiString& text) {
  SetSetProp(instance, Require(instance, name), text);
}
Variant GetPropValue(TObject* instance, const AnsiString& name) {
  return GetPropValue(instance, Require(instance, name));
}
// The name is resolved outside the other form's try block, so an unknown property is reported as
// missing and not as an invalid value.
void SetPropValue(TObject* instance, const AnsiString& name, const Variant& value) {
  SetPropValue(instance, Require(instance, name), value);
}
