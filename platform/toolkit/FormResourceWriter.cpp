/*
 * Turns live components back into a resource tree or its text. TWriter walks the root's children
 * and, where an ancestor root is given, looks up the counterpart of each by name, so that only
 * differences are written; without a counterpart, properties are compared with their defaults.
 * Values are first turned into TFormValue and compared in that form, which lets references and
 * handlers of two separate component trees match by name. An empty optional means that a value has
 * no text form, and such a property is left out.
 */
#include "platform/toolkit/FormResourceWriter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/FormResourcePrinter.h"
#include "platform/toolkit/TypInfo.h"

namespace {

// Goes through wide characters, from the machine's code page to the UTF-8 the tree holds.
AnsiString ToUtf8(const AnsiString& narrow) { return WideToUtf8(AnsiToWide(narrow)); }

bool SameValue(const std::optional<TFormValue>& a, const std::optional<TFormValue>& b) {
  if (!a || !b) return !a && !b;
  // Comparing the printed text covers nested sets, lists and whole collections without a
  // comparison for each kind. Printing throws on a float that is not finite, so the functions that
  // make the values leave those out beforehand.
  return PrintFormValue(*a) == PrintFormValue(*b);
}

std::optional<TFormValue> VariantValue(const Variant& variant) {
  const Variant& value = variant.Deref();
  // Taken before the switch, so the integer types need no cases of their own there.
  if (VarIsInteger(value)) return TFormValue::OfInteger(value.AsInt64());
  TFormValue result;
  switch (value.VarType()) {
    case varEmpty:
      return TFormValue::OfIdent("nil");
    case varNull:
      return TFormValue::OfIdent("Null");
    case varBoolean:
      return TFormValue::OfIdent(value.AsBoolean() ? "True" : "False");
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      result = TFormValue::OfFloat(value.AsDouble());
      if (!std::isfinite(result.Float)) return std::nullopt;
      // The suffix records the variant's type: a currency of 2.5 is printed as 2.5c, which a plain
      // 2.5 would lose.
      result.FloatSuffix = value.VarType() == varSingle     ? 's'
                           : value.VarType() == varCurrency ? 'c'
                           : value.VarType() == varDate     ? 'd'
                                                            : 0;
      return result;
    case varString:
      return TFormValue::OfString(ToUtf8(value.AsString()));
    case varOleStr:
      return TFormValue::OfString(WideToUtf8(value.AsWideString()));
    default:
      // Arrays and objects have no text form.
      return std::nullopt;
  }
}

class TWriter {
 public:
  TWriter(TComponent& root, TComponent* ancestor) : root_(root), ancestorRoot_(ancestor) {}

  TFormObject WriteRoot() {
    TFormObject node;
    node.Kind = ancestorRoot_ ? TFormObjectKind::Inherited : TFormObjectKind::Object;
    node.Name = root_.Name();
    node.ClassName = root_.ClassName();
    WriteProperties(node.Properties, "", &root_, ancestorRoot_);
    WriteChildren(node, &root_);
    return node;
  }

 private:
  void WriteChildren(TFormObject& node, TComponent* parent) {
    // The ancestor is searched from its root and not below the parent's counterpart, so a
    // component moved to another parent is still recognised. One without a name cannot be matched
    // and is written as a new object.
    for (TComponent* child : GetChildComponents(parent, &root_)) {
      TComponent* ancestor =
          ancestorRoot_ && !child->Name().empty() ? ancestorRoot_->FindComponent(child->Name()) : nullptr;
      TFormObject childNode;
      childNode.Kind = ancestor ? TFormObjectKind::Inherited : TFormObjectKind::Object;
      childNode.Name = child->Name();
      childNode.ClassName = child->ClassName();
      WriteProperties(childNode.Properties, "", child, ancestor);
      WriteChildren(childNode, child);
      // Tested after the children are written, because an unchanged panel must still appear around
      // a changed button. A component that only moved to another parent must appear as well, since
      // its place in the text is what tells its parent.
      if (ancestor && childNode.Properties.empty() && childNode.Children.empty() && SameParent(child, ancestor))
        continue;
      node.Children.push_back(std::move(childNode));
    }
  }

  // The parent of a control, named as the text places it: empty for the root.
  static AnsiString ParentName(const TComponent* component, const TComponent* root) {
    const auto* control = As<TControl>(const_cast<TComponent*>(component));
    if (!control || !control->Parent() || control->Parent() == root) return AnsiString();
    return control->Parent()->Name();
  }

  bool SameParent(const TComponent* child, const TComponent* ancestor) const {
    // The parents belong to different trees and can never be the same object, so their names are
    // compared. Both roots count as an empty name, so a root that was renamed makes no difference.
    return SameText(ParentName(child, &root_), ParentName(ancestor, ancestorRoot_));
  }

  // Inside its root, or owned by one of its components (an inline one).
  static std::optional<AnsiString> ReferenceName(TObject* value, TComponent* root) {
    auto* component = As<TComponent>(value);
    if (!component) return AnsiString();
    if (component == root) return root->Name();
    if (component->Name().empty()) return std::nullopt;
    TComponent* owner = component->Owner();
    if (owner == root) return component->Name();
    if (owner && owner->Owner() == root && !owner->Name().empty()) return owner->Name() + "." + component->Name();
    return std::nullopt;
  }

  // root is the one instance belongs to: references and handlers are named relative to it, so the
  // caller passes the ancestor's root for an ancestor's value.
  std::optional<TFormValue> ValueOf(TObject* instance, const TPropInfo* prop, TComponent* root) const {
    const TTypeInfo* type = prop->PropType;
    switch (type->Kind) {
      case tkInteger:
      case tkInt64: {
        int64_t value = GetOrdProp(instance, prop);
        AnsiString ident;
        // Types with registered names are written by name, and numbers without one as plain
        // integers.
        if (IntToIdent(type->Name, value, ident)) return TFormValue::OfIdent(ident);
        return TFormValue::OfInteger(value);
      }
      case tkChar: {
        int64_t value = GetOrdProp(instance, prop);
        // A byte of a double-byte character means nothing alone; its number does.
        if (value >= 0x20 && value < 0x80) return TFormValue::OfString(AnsiString(1, static_cast<char>(value)));
        return TFormValue::OfInteger(value);
      }
      case tkEnumeration: {
        AnsiString name = GetEnumProp(instance, prop);
        if (name.empty()) return std::nullopt;
        return TFormValue::OfIdent(name);
      }
      case tkSet: {
        TFormValue value;
        value.Kind = TFormValueKind::Set;
        uint32_t bits = static_cast<uint32_t>(GetOrdProp(instance, prop));
        const std::vector<AnsiString>& names = type->CompType->EnumNames;
        // Bit i stands for the i-th name: bits 5, binary 101, give the names at 0 and 2. A set is
        // held in 32 bits, so the loop ends there even with more names.
        for (size_t i = 0; i < names.size() && i < 32; ++i)
          if (bits & (uint32_t{1} << i)) value.Elements.push_back(names[i]);
        return value;
      }
      case tkFloat: {
        double value = GetFloatProp(instance, prop);
        if (!std::isfinite(value)) return std::nullopt;
        return TFormValue::OfFloat(value);
      }
      case tkString:
        return TFormValue::OfString(ToUtf8(GetStrProp(instance, prop)));
      case tkWString:
        return TFormValue::OfString(WideToUtf8(GetWideStrProp(instance, prop)));
      case tkVariant:
        return VariantValue(GetVariantProp(instance, prop));
      case tkClass: {
        std::optional<AnsiString> name = ReferenceName(GetObjectProp(instance, prop), root);
        if (!name) return std::nullopt;
        return TFormValue::OfIdent(name->empty() ? "nil" : *name);
      }
      case tkMethod: {
        TMethod method = GetMethodProp(instance, prop);
        if (!method.Code) return TFormValue::OfIdent("nil");
        // Only the root's own handlers have a name the reader can bind again.
        if (method.Data != dynamic_cast<void*>(root)) return std::nullopt;
        AnsiString name = MethodName(root, method.Code);
        if (name.empty()) return std::nullopt;
        return TFormValue::OfIdent(name);
      }
      default:
        return std::nullopt;
    }
  }

  void WriteProperties(std::vector<TFormProperty>& out, const AnsiString& prefix, TObject* instance,
                       TObject* ancestor) {
    // Refuses just the objects on the way down to this one. An object reached through two separate
    // properties is written under both, while one that leads back to itself ends here.
    if (std::find(path_.begin(), path_.end(), instance) != path_.end()) return;
    path_.push_back(instance);
    for (const TPropInfo* prop : GetPropList(instance->ClassType())) {
      if (!IsStoredProp(instance, prop)) continue;
      const TPropInfo* ancestorProp = ancestor ? GetPropInfo(ancestor, prop->Name) : nullptr;
      // The ancestor may be of another class, where the same name can have another kind of value;
      // it then counts as absent and the default decides.
      if (ancestorProp && ancestorProp->PropType->Kind != prop->PropType->Kind) ancestorProp = nullptr;
      if (prop->PropType->Kind == tkClass) {
        TObject* held = GetObjectProp(instance, prop);
        // A component the holder owns is a part of it, written like any held object.
        auto* heldComponent = As<TComponent>(held);
        // Comes before the check for a setter: a held object that cannot be replaced still has
        // properties to write, such as Font.Name. Other components are references and go on to
        // ValueOf.
        if (held && (!heldComponent || heldComponent->Owner() == instance)) {
          TObject* ancestorHeld = ancestorProp ? GetObjectProp(ancestor, ancestorProp) : nullptr;
          if (ancestorHeld && ancestorHeld->ClassType() != held->ClassType()) ancestorHeld = nullptr;
          WriteHeldObject(out, prefix + prop->Name, held, ancestorHeld);
          continue;
        }
      }
      if (!prop->Set) continue;
      std::optional<TFormValue> value = ValueOf(instance, prop, &root_);
      if (!value) continue;
      // The default does not matter once there is an ancestor. With a default of 75 and an
      // ancestor at 100, a value of 75 has to be written, or reading would leave 100.
      if (ancestorProp) {
        if (SameValue(value, ValueOf(ancestor, ancestorProp, ancestorRoot_))) continue;
      } else if (IsDefaultPropValue(instance, prop)) {
        continue;
      }
      // Line stays 0, as there is no source text behind this property.
      out.push_back(TFormProperty{prefix + prop->Name, *value, 0, {}});
    }
    // A defined property knows its own class only, so it compares with an ancestor of exactly that class.
    TObject* sameClassAncestor = ancestor && ancestor->ClassType() == instance->ClassType() ? ancestor : nullptr;
    for (const auto& [name, defined] : GetDefinedProperties(instance->ClassType()))
      if (std::optional<TFormValue> value = defined->Write(instance, sameClassAncestor))
        out.push_back(TFormProperty{prefix + name, *value, 0, {}});
    path_.pop_back();
  }

  // A held object is a collection written whole, or an object whose
  // properties are written under its property's name.
  void WriteHeldObject(std::vector<TFormProperty>& out, const AnsiString& name, TObject* held, TObject* ancestor) {
    const TCollectionAccess* access = FindCollectionAccess(held->ClassType());
    if (!access) return WriteProperties(out, name + ".", held, ancestor);
    TFormValue value = CollectionValue(held, *access);
    // One changed item writes the whole collection. A collection emptied since the ancestor is
    // written as <>, while an empty one without an ancestor is left out.
    if (ancestor ? SameValue(value, CollectionValue(ancestor, *access)) : value.CollectionItems.empty()) return;
    out.push_back(TFormProperty{name, std::move(value), 0, {}});
  }

  TFormValue CollectionValue(TObject* collection, const TCollectionAccess& access) {
    TFormValue value;
    value.Kind = TFormValueKind::Collection;
    for (int i = 0; i < access.Count(collection); ++i) {
      TFormCollectionItem item;
      // Items are not paired with the ancestor's, so each lists what differs from its own
      // defaults.
      WriteProperties(item.Properties, "", access.Item(collection, i), nullptr);
      value.CollectionItems.push_back(std::move(item));
    }
    return value;
  }

  TComponent& root_;
  TComponent* ancestorRoot_;
  std::vector<TObject*> path_;  // the objects being written, so that a cycle ends
};

}  // namespace

TFormObject WriteComponentTree(TComponent& root, TComponent* ancestor) { return TWriter(root, ancestor).WriteRoot(); }

AnsiString WriteComponentResource(TComponent& root, TComponent* ancestor, int codePage) {
  return PrintFormResource(WriteComponentTree(root, ancestor), codePage);
}

AnsiString WriteComponentDifferences(TComponent& root, int codePage) {
  // A new component of root's own class serves as the ancestor, so the text holds what has changed
  // since construction. It has no owner, so it is freed here on both paths, and only after the
  // text is complete, because the writer reads its properties.
  TObject* fresh = root.ClassType()->Create(nullptr);
  try {
    AnsiString text = WriteComponentResource(root, static_cast<TComponent*>(fresh), codePage);
    fresh->Free();
    return text;
  } catch (...) {
    fresh->Free();
    throw;
  }
}
