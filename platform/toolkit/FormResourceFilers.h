#pragma once
// How a class takes part in form resources beyond its published properties:
// where a component read inside another one goes and which components the
// writer puts inside one (nesting), values kept under names that are no
// published property (Lines.Strings of a string list), and collections
// written as < item ... end >. Each is registered per class and found for a
// class's nearest registered ancestor, the way the class library's
// components override SetParentComponent, GetChildren and DefineProperties.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/toolkit/FormResourceTree.h"

using TSetParentComponent = std::function<void(TComponent* child, TComponent* parent)>;
// Adds the components the writer writes inside parent when root is written.
using TGetChildComponents =
    std::function<void(TComponent* parent, TComponent* root, std::vector<TComponent*>& children)>;

void RegisterSetParentComponent(TClass childClass, TSetParentComponent setParent);
void RegisterGetChildComponents(TClass parentClass, TGetChildComponents getChildren);
// A component whose class has a parent rule is written inside its parent,
// any other one inside the root.
bool HasParentComponent(const TComponent* component);
// Does nothing for a component without a parent rule.
void SetParentComponent(TComponent* child, TComponent* parent);
// The root's own components without a parent rule come first, then what
// the parent's class adds.
std::vector<TComponent*> GetChildComponents(TComponent* parent, TComponent* root);

struct TDefinedProperty {
  // Raises EPropertyConvertError for a value it cannot take.
  std::function<void(TObject* instance, const TFormValue& value)> Read;
  // Nothing when there is nothing to write: with an ancestor (an object of
  // the same class that the instance descends from), when the value is the
  // ancestor's; without one, when the value is empty.
  std::function<std::optional<TFormValue>(TObject* instance, TObject* ancestor)> Write;
};
void RegisterDefinedProperty(TClass classInfo, const AnsiString& name, TDefinedProperty property);
const TDefinedProperty* FindDefinedProperty(TClass classInfo, const AnsiString& name);
// Every defined property of the class and its ancestors, ancestors first.
std::vector<std::pair<AnsiString, const TDefinedProperty*>> GetDefinedProperties(TClass classInfo);

struct TCollectionAccess {
  std::function<void(TObject* collection)> Clear;
  std::function<TObject*(TObject* collection)> Add;  // the new item, whose properties are read next
  std::function<int(TObject* collection)> Count;
  std::function<TObject*(TObject* collection, int index)> Item;
};
void RegisterCollectionAccess(TClass collectionClass, TCollectionAccess access);
const TCollectionAccess* FindCollectionAccess(TClass classInfo);  // null when none

// The toolkit's own rules: controls go into windowed controls, and a
// string list keeps its lines as Strings.
void RegisterFormResourceFilers();
