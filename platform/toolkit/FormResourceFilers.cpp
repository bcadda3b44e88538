/*
 * Holds four tables keyed by class and answers questions about a class from them, walking from the
 * class up through its parents. Most lookups stop at the nearest entry, while GetDefinedProperties
 * gathers the entries of the whole chain. One lock guards all the tables. Nesting rules are copied
 * out and run after the lock is released, but defined properties and collection rules are handed
 * out as pointers to the registered objects. RegisterFormResourceFilers enters the toolkit's own
 * rules and has to run before they can be found.
 */
#include "platform/toolkit/FormResourceFilers.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/TypInfo.h"

namespace {

struct TFilerRegistry {
  std::recursive_mutex Lock;
  std::map<TClass, TSetParentComponent> SetParents;
  std::map<TClass, TGetChildComponents> GetChildren;
  // The defined properties of a class in the order registered, each kept
  // behind a pointer so that the addresses handed out stay valid.
  std::map<TClass, std::vector<std::pair<AnsiString, std::unique_ptr<TDefinedProperty>>>> Defined;
  std::map<TClass, std::unique_ptr<TCollectionAccess>> Collections;
};

// Never destroyed, like the class information it extends.
TFilerRegistry& Registry() {
  static TFilerRegistry* registry = new TFilerRegistry;
  return *registry;
}

// The class's own entry wins over a parent's. The result points into the map, so callers hold the
// lock while they use it; null means no class in the chain has an entry.
template <class Map>
auto FindNearest(Map& map, TClass classInfo) -> decltype(&map.begin()->second) {
  for (TClass c = classInfo; c; c = c->Parent) {
    auto found = map.find(c);
    if (found != map.end()) return &found->second;
  }
  return nullptr;
}

void ReadStrings(TObject* instance, const TFormValue& value) {
  if (value.Kind != TFormValueKind::List) throw EPropertyConvertError("A list of strings expected");
  auto* strings = static_cast<TStrings*>(instance);
  // Every item is checked before Clear, so a list with a wrong item leaves the old lines in place.
  for (const TFormValue& item : value.Items)
    if (item.Kind != TFormValueKind::String) throw EPropertyConvertError("A list of strings expected");
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (const TFormValue& item : value.Items) strings->Add(WideToAnsi(Utf8ToWide(item.Text)));
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

std::optional<TFormValue> WriteStrings(TObject* instance, TObject* ancestor) {
  auto* strings = static_cast<TStrings*>(instance);
  // A list emptied since its ancestor is still written: with two lines before and none now the
  // counts differ, an empty list goes out, and reading it clears the inherited lines.
  if (auto* before = static_cast<TStrings*>(ancestor)) {
    bool same = before->Count() == strings->Count();
    for (int i = 0; same && i < strings->Count(); ++i) same = before->Strings(i) == strings->Strings(i);
    if (same) return std::nullopt;
  } else if (strings->Count() == 0) {
    return std::nullopt;
  }
  TFormValue value;
  value.Kind = TFormValueKind::List;
  for (int i = 0; i < strings->Count(); ++i)
    value.Items.push_back(TFormValue::OfString(WideToUtf8(AnsiToWide(strings->Strings(i)))));
  return value;
}

}  // namespace

void RegisterSetParentComponent(TClass childClass, TSetParentComponent setParent) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  registry.SetParents[childClass] = std::move(setParent);
}

void RegisterGetChildComponents(TClass parentClass, TGetChildComponents getChildren) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  registry.GetChildren[parentClass] = std::move(getChildren);
}

bool HasParentComponent(const TComponent* component) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  return FindNearest(registry.SetParents, component->ClassType()) != nullptr;
}

// The rule is copied under the lock and called outside it, so other threads need not wait while
// the parent is being set.
void SetParentComponent(TComponent* child, TComponent* parent) {
  TSetParentComponent setParent;
  {
    TFilerRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    if (const TSetParentComponent* found = FindNearest(registry.SetParents, child->ClassType())) setParent = *found;
  }
  if (setParent) setParent(child, parent);
}

std::vector<TComponent*> GetChildComponents(TComponent* parent, TComponent* root) {
  std::vector<TComponent*> children;
  // Components with a parent rule are skipped here because their parent's own rule lists them;
  // adding them here too would write them twice.
  if (parent == root)
    for (int i = 0; i < root->ComponentCount(); ++i)
      if (!HasParentComponent(root->Components(i))) children.push_back(root->Components(i));
  TGetChildComponents getChildren;
  {
    TFilerRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    if (const TGetChildComponents* found = FindNearest(registry.GetChildren, parent->ClassType())) getChildren = *found;
  }
  if (getChildren) getChildren(parent, root, children);
  return children;
}

void RegisterDefinedProperty(TClass classInfo, const AnsiString& name, TDefinedProperty property) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  auto& list = registry.Defined[classInfo];
  // Names match without regard to case. A second registration overwrites the object in place, so
  // its position and the addresses already handed out stay good.
  for (auto& [listedName, listed] : list)
    if (SameText(listedName, name)) {
      *listed = std::move(property);
      return;
    }
  list.emplace_back(name, std::make_unique<TDefinedProperty>(std::move(property)));
}

const TDefinedProperty* FindDefinedProperty(TClass classInfo, const AnsiString& name) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // The nearest class that lists the name wins; a class whose entries lack it does not stop the
  // search.
  for (TClass c = classInfo; c; c = c->Parent) {
    auto found = registry.Defined.find(c);
    if (found == registry.Defined.end()) continue;
    for (const auto& [listedName, listed] : found->second)
      if (SameText(listedName, name)) return listed.get();
  }
  return nullptr;
}

std::vector<std::pair<AnsiString, const TDefinedProperty*>> GetDefinedProperties(TClass classInfo) {
  std::vector<TClass> chain;
  // Inserting at the front turns the walk from class to parent into an order from the topmost
  // ancestor down. A name registered for both a class and its ancestor appears twice, the
  // ancestor's first.
  for (TClass c = classInfo; c; c = c->Parent) chain.insert(chain.begin(), c);
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  std::vector<std::pair<AnsiString, const TDefinedProperty*>> list;
  for (TClass c : chain) {
    auto found = registry.Defined.find(c);
    if (found == registry.Defined.end()) continue;
    for (const auto& [name, property] : found->second) list.emplace_back(name, property.get());
  }
  return list;
}

void RegisterCollectionAccess(TClass collectionClass, TCollectionAccess access) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // Registering a class again replaces the object, so a pointer from FindCollectionAccess holds
  // only until then.
  registry.Collections[collectionClass] = std::make_unique<TCollectionAccess>(std::move(access));
}

const TCollectionAccess* FindCollectionAccess(TClass classInfo) {
  TFilerRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  const std::unique_ptr<TCollectionAccess>* found = FindNearest(registry.Collections, classInfo);
  return found ? found->get() : nullptr;
}

void RegisterFormResourceFilers() {
  RegisterSetParentComponent(TControl::StaticClass(), [](TComponent* child, TComponent* parent) {
    // The cast holds because the rule is found only for TControl and its descendants. A parent
    // that is no windowed control leaves the child where it was.
    if (auto* windowed = As<TWinControl>(parent)) static_cast<TControl*>(child)->SetParent(windowed);
  });
  RegisterGetChildComponents(TWinControl::StaticClass(),
                             [](TComponent* parent, TComponent* root, std::vector<TComponent*>& children) {
                               auto* windowed = static_cast<TWinControl*>(parent);
                               for (int i = 0; i < windowed->ControlCount(); ++i)
                                 if (windowed->Controls(i)->Owner() == root) children.push_back(windowed->Controls(i));
                             });
  RegisterDefinedProperty(TStrings::StaticClass(), "Strings", TDefinedProperty{&ReadStrings, &WriteStrings});
}
