/*
 * Turns parsed form text into live components in two phases. Read and ReadClassResources check the
 * class names, create or find the components and set their properties, but only queue references
 * to other components, since these may come later in the text. Finish resolves the queue, ends the
 * reading state and calls Loaded. The context passed down says who owns new components and
 * supplies event handlers, and where inherited names are looked up. A failure before Loaded, or a
 * loader destroyed unfinished, goes through Abandon, which frees new components and moves old ones
 * back but does not restore property values.
 */
#include "platform/toolkit/FormResourceLoader.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/FormResourceRegistry.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TypInfo.h"

namespace {

AnsiString ToNarrow(const AnsiString& utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

// Runs one step of the reading; what it raises becomes an error of the
// resource at that line.
template <class F>
void AtLine(const AnsiString& resource, int line, const AnsiString& prefix, F&& step) {
  // An error that already names its resource and line passes unchanged, so where steps nest, the
  // innermost line is the one reported.
  try {
    step();
  } catch (const EFormResourceError&) {
    throw;
  } catch (const Exception& e) {
    throw EFormResourceError(resource, line, prefix + e.Message);
  } catch (const std::exception& e) {
    throw EFormResourceError(resource, line, prefix + e.what());
  }
}

[[noreturn]] void InvalidValue() { throw EPropertyConvertError("Invalid property value"); }

bool ClassChainHasName(TClass classInfo, const AnsiString& name) {
  for (TClass c = classInfo; c; c = c->Parent)
    if (SameText(c->Name, name)) return true;
  return false;
}

// The root's name from its resource, unless its owner has another
// component of that name; then the first free one of Name_1, Name_2, ...
AnsiString UniqueName(const TComponent& component, const AnsiString& name) {
  TComponent* owner = component.Owner();
  if (!owner) return name;
  AnsiString candidate = name;
  // With Form1 and Form1_1 taken by others, the candidates run Form1, Form1_1, Form1_2, and the
  // last is returned. The component's own present name counts as free.
  for (int i = 1;; ++i) {
    TComponent* same = owner->FindComponent(candidate);
    if (!same || same == &component) return candidate;
    candidate = name + "_" + IntToStr(i);
  }
}

Variant VariantOf(const TFormValue& value) {
  switch (value.Kind) {
    case TFormValueKind::Integer:
      // Whole numbers take the 32-bit type when they fit: 2147483647 does, 2147483648 stays
      // 64-bit.
      if (value.Integer >= INT32_MIN && value.Integer <= INT32_MAX) return Variant(static_cast<int32_t>(value.Integer));
      return Variant(value.Integer);
    case TFormValueKind::Float:
      switch (value.FloatSuffix) {
        case 's':
          return Variant::FromSingle(static_cast<float>(value.Float));
        case 'c':
          return Variant(Currency::FromDouble(value.Float));
        case 'd':
          return Variant::FromDate(value.Float);
        default:
          return Variant(value.Float);
      }
    case TFormValueKind::String:
      return Variant(ToNarrow(value.Text));
    case TFormValueKind::Ident:
      if (SameText(value.Text, "True")) return Variant(true);
      if (SameText(value.Text, "False")) return Variant(false);
      if (SameText(value.Text, "Null")) return Variant::Null();
      // nil gives an empty variant, which is a different value from Null above.
      if (SameText(value.Text, "nil")) return Variant();
      break;
    default:
      break;
  }
  // Reached by any other identifier and by the kinds a variant cannot hold here, such as sets,
  // lists and collections.
  InvalidValue();
}

}  // namespace

TFormResourceLoader::TFormResourceLoader(TComponent& root) : root_(root) {}

TFormResourceLoader::~TFormResourceLoader() {
  // A loader that goes out of scope without a completed Finish undoes its work, so callers need no
  // cleanup of their own when something raises.
  if (!done_) Abandon();
}

void TFormResourceLoader::Fail(const AnsiString& resource, int line, const AnsiString& reason) const {
  throw EFormResourceError(resource, line, reason);
}

void TFormResourceLoader::Read(const TFormObject& tree, const AnsiString& resourceName) {
  // Both Finish and Abandon set done_, so a loader cannot be used again after success or failure.
  // Before that, several reads may share one loader and one Finish.
  if (done_) throw EInvalidOperation("The form resource loader has finished");
  try {
    CheckClasses(tree, resourceName);
    ReadTree(tree, TContext{&root_, &root_, resourceName});
  } catch (...) {
    Abandon();
    throw;
  }
}

void TFormResourceLoader::ReadClassResources(TComponent& component) {
  if (done_) throw EInvalidOperation("The form resource loader has finished");
  std::vector<TClass> chain;
  // Ancestors come first, so that a descendant's resource finds the components it names as
  // inherited and its values override the earlier ones.
  for (TClass c = component.ClassType(); c; c = c->Parent) chain.insert(chain.begin(), c);
  try {
    for (TClass c : chain) {
      std::optional<TFormResource> resource = FindFormResource(c->Name);
      if (!resource) continue;
      TFormObject tree = ParseFormResource(resource->Text, resource->ResourceName);
      // The check covers one resource at a time. An unknown class in a descendant's resource is
      // met after the ancestors' resources have been read, and Abandon then takes their components
      // away.
      CheckClasses(tree, resource->ResourceName);
      ReadTree(tree, TContext{&component, &component, resource->ResourceName});
    }
  } catch (...) {
    // For an inline component this runs inside an outer read. The outer handler calls Abandon
    // again, which returns at once because done_ is set.
    Abandon();
    throw;
  }
}

// Unknown classes are refused before anything is changed.
void TFormResourceLoader::CheckClasses(const TFormObject& node, const AnsiString& resource) const {
  for (const TFormObject& child : node.Children) {
    // An inherited entry creates nothing, so its class need not be registered; FindInherited
    // compares the name with the component it finds. Its children are still checked.
    if (child.Kind != TFormObjectKind::Inherited) {
      TClass classInfo = GetClass(child.ClassName);
      if (!classInfo) Fail(resource, child.Line, "Class " + child.ClassName + " not found");
      if (!classInfo->InheritsFrom(TComponent::StaticClass()))
        Fail(resource, child.Line, child.ClassName + " is not a component class");
    }
    CheckClasses(child, resource);
  }
}

void TFormResourceLoader::ReadTree(const TFormObject& tree, const TContext& context) {
  TComponent* target = context.Lookup;
  // The loading marks go on before the first property is set, so that setters can tell that a form
  // is being read.
  Touch(target);
  // Only the loader's root takes the name; a component read inline keeps
  // the name its entry gives it.
  if (target == &root_ && !tree.Name.empty() && !SameText(tree.Name, target->Name()))
    AtLine(context.Resource, tree.Line, "Error reading " + tree.Name + ": ",
           [&] { target->SetName(UniqueName(*target, tree.Name)); });
  ReadProperties(target, tree.Properties, target->Name(), context);
  for (const TFormObject& child : tree.Children) ReadChild(child, target, context);
}

void TFormResourceLoader::ReadChild(const TFormObject& node, TComponent* parent, const TContext& context) {
  TComponent* component = node.Kind == TFormObjectKind::Inherited ? FindInherited(node, parent, context)
                                                                  : CreateChild(node, parent, context);
  TContext inner = context;
  // Only the lookup changes, not the owner. Under an inline Frame1 of a form, an inherited Edit1
  // is sought in Frame1, while a new component there is owned by the form and takes its handlers
  // from the form.
  if (node.Kind == TFormObjectKind::Inline) inner.Lookup = component;
  ReadProperties(component, node.Properties, node.Name, inner);
  for (const TFormObject& child : node.Children) ReadChild(child, component, inner);
}

// Relies on CheckClasses having passed for this tree, since the class found here is used without a
// test.
TComponent* TFormResourceLoader::CreateChild(const TFormObject& node, TComponent* parent, const TContext& context) {
  TClass classInfo = GetClass(node.ClassName);
  TComponent* component = nullptr;
  AtLine(context.Resource, node.Line, "Error creating " + node.Name + ": ",
         [&] { component = static_cast<TComponent*>(classInfo->Create(context.Owner)); });
  // A class made without an owner argument still belongs to the form.
  if (!component->Owner()) context.Owner->InsertComponent(component);
  // Listed before the steps below, any of which may raise, so that Abandon can free the component.
  created_.push_back(component);
  Touch(component);
  AtLine(context.Resource, node.Line, "Error reading " + node.Name + ": ", [&] {
    if (!node.Name.empty()) {
      component->SetName(node.Name);
      // A published field of the owner with the component's name is pointed at it; without such a
      // field the component is reached only by name.
      if (const TFieldInfo* field = FindPublishedField(context.Owner->ClassType(), node.Name))
        field->Set(context.Owner, component);
    }
    SetParentComponent(component, parent);
  });
  // The inline component's own class resources are read with it as owner and lookup. ReadChild
  // sets the entry's properties afterwards, so these override the class's values.
  if (node.Kind == TFormObjectKind::Inline) ReadClassResources(*component);
  return component;
}

TComponent* TFormResourceLoader::FindInherited(const TFormObject& node, TComponent* parent, const TContext& context) {
  TComponent* component = context.Lookup->FindComponent(node.Name);
  if (!component) Fail(context.Resource, node.Line, "Ancestor component " + node.Name + " not found");
  // The text may name the component's class or any ancestor: a TPanel is accepted as TCustomPanel,
  // but a TCustomPanel is refused as TPanel.
  if (!ClassChainHasName(component->ClassType(), node.ClassName))
    Fail(context.Resource, node.Line, node.Name + " is a " + component->ClassName() + ", not a " + node.ClassName);
  Touch(component);
  // A control that the text places in another windowed control moves there.
  auto* control = As<TControl>(component);
  if (control && As<TWinControl>(parent) && control->Parent() != parent) {
    // The old parent is noted before the move, so that Abandon can restore it even if the move
    // raises partway.
    reparented_.push_back({control, control->Parent()});
    AtLine(context.Resource, node.Line, "Error reading " + node.Name + ": ",
           [&] { SetParentComponent(component, parent); });
  }
  return component;
}

void TFormResourceLoader::ReadProperties(TObject* instance, const std::vector<TFormProperty>& properties,
                                         const AnsiString& owner, const TContext& context) {
  for (const TFormProperty& property : properties)
    AtLine(context.Resource, property.Line, "Error reading " + owner + "." + property.Name + ": ",
           [&] { ReadProperty(instance, property, context); });
}

void TFormResourceLoader::ReadProperty(TObject* instance, const TFormProperty& property, const TContext& context) {
  TObject* target = instance;
  AnsiString path = property.Name;
  // Each pass replaces the target by the object its first name holds. For Lines.Strings, the first
  // pass moves to the object in Lines and leaves Strings as the path, which is then looked up
  // there.
  for (size_t dot = path.find('.'); dot != AnsiString::npos; dot = path.find('.')) {
    AnsiString head = path.substr(0, dot);
    const TPropInfo* prop = GetPropInfo(target, head);
    if (!prop) throw EPropertyError("Property " + head + " does not exist");
    if (prop->PropType->Kind != tkClass) throw EPropertyError("Property " + head + " holds no object");
    target = GetObjectProp(target, prop);
    if (!target) throw EPropertyError("Property " + head + " holds no object");
    path.erase(0, dot + 1);
  }
  // A published property takes precedence over a defined one of the same name.
  if (const TPropInfo* prop = GetPropInfo(target, path)) return ReadValue(target, prop, property, context);
  if (const TDefinedProperty* defined = FindDefinedProperty(target->ClassType(), path))
    return defined->Read(target, property.Value);
  throw EPropertyError("Property " + path + " does not exist");
}

void TFormResourceLoader::ReadValue(TObject* instance, const TPropInfo* prop, const TFormProperty& property,
                                    const TContext& context) {
  const TFormValue& value = property.Value;
  const TTypeInfo* type = prop->PropType;
  bool isIdent = value.Kind == TFormValueKind::Ident;
  bool isNil = isIdent && SameText(value.Text, "nil");
  // The property's type decides which kinds of value are accepted. InvalidValue never returns, so
  // no case runs on into the next.
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      if (value.Kind == TFormValueKind::Integer) return SetOrdProp(instance, prop, value.Integer);
      int64_t number = 0;
      if (isIdent && IdentToInt(type->Name, value.Text, number)) return SetOrdProp(instance, prop, number);
      InvalidValue();
    }
    case tkChar:
      if (value.Kind == TFormValueKind::Integer) return SetOrdProp(instance, prop, value.Integer);
      if (value.Kind == TFormValueKind::String) {
        AnsiString narrow = ToNarrow(value.Text);
        // The character must be a single byte once converted. The cast keeps codes above 127
        // positive: byte E9 is stored as 233, not -23.
        if (narrow.size() == 1) return SetOrdProp(instance, prop, static_cast<unsigned char>(narrow[0]));
      }
      InvalidValue();
    case tkEnumeration:
      if (isIdent) return SetEnumProp(instance, prop, value.Text);
      InvalidValue();
    case tkSet: {
      if (value.Kind != TFormValueKind::Set) InvalidValue();
      AnsiString text;
      // The elements are joined without spaces, as in akLeft,akTop; an empty set gives an empty
      // text.
      for (const AnsiString& element : value.Elements) text += (text.empty() ? "" : ",") + element;
      return SetSetProp(instance, prop, text);
    }
    case tkFloat:
      if (value.Kind == TFormValueKind::Float) return SetFloatProp(instance, prop, value.Float);
      if (value.Kind == TFormValueKind::Integer)
        return SetFloatProp(instance, prop, static_cast<double>(value.Integer));
      InvalidValue();
    case tkString:
      if (value.Kind == TFormValueKind::String) return SetStrProp(instance, prop, ToNarrow(value.Text));
      InvalidValue();
    case tkWString:
      if (value.Kind == TFormValueKind::String) return SetWideStrProp(instance, prop, Utf8ToWide(value.Text));
      InvalidValue();
    case tkVariant:
      return SetVariantProp(instance, prop, VariantOf(value));
    case tkClass:
      if (isNil) return SetObjectProp(instance, prop, nullptr);
      if (isIdent) {
        // The setter is not called until Finish, so a read-only property is refused here, before a
        // reference is queued for it.
        if (!prop->Set) throw EPropertyError("Property " + prop->Name + " is read-only");
        // The context is kept with the reference because Finish runs after the walk and could no
        // longer tell which owner and lookup applied.
        fixups_.push_back(TFixup{instance, prop, value.Text, context, property.Line});
        return;
      }
      if (value.Kind == TFormValueKind::Collection) return ReadCollection(instance, prop, property, context);
      InvalidValue();
    case tkMethod:
      if (isNil) return SetMethodProp(instance, prop, TMethod{});
      if (isIdent) return BindMethod(instance, prop, value.Text, context);
      InvalidValue();
    default:
      InvalidValue();
  }
}

void TFormResourceLoader::BindMethod(TObject* instance, const TPropInfo* prop, const AnsiString& name,
                                     const TContext& context) {
  // Handlers come from the context's owner: the form for an inline entry in its text, but the
  // inline component itself while that component's own class resource is read.
  const TMethodInfo* method = FindPublishedMethod(context.Owner->ClassType(), name);
  if (!method) throw EPropertyError("Method " + name + " not found in " + context.Owner->ClassName());
  // A handler of another signature would be called with the wrong arguments.
  if (!SameText(method->Signature, prop->PropType->Name))
    throw EPropertyConvertError("Method " + name + " is a " + method->Signature + ", not a " + prop->PropType->Name);
  // The cast to void* gives the address of the complete object, whichever base the TComponent part
  // is.
  SetMethodProp(instance, prop, TMethod{method->Code, dynamic_cast<void*>(context.Owner)});
}

void TFormResourceLoader::ReadCollection(TObject* instance, const TPropInfo* prop, const TFormProperty& property,
                                         const TContext& context) {
  TObject* collection = GetObjectProp(instance, prop);
  if (!collection) throw EPropertyError("Property " + prop->Name + " holds no object");
  const TCollectionAccess* access = FindCollectionAccess(collection->ClassType());
  if (!access) throw EPropertyError("Property " + prop->Name + " is not a collection");
  // Items from an ancestor's resource are replaced as a whole, not merged with the new ones.
  access->Clear(collection);
  int index = 0;
  for (const TFormCollectionItem& item : property.Value.CollectionItems) {
    TObject* itemObject = access->Add(collection);
    // Items count from 0 in messages, so an error in the second item of Columns names Columns[1].
    // The item is in the collection before its properties are read.
    ReadProperties(itemObject, item.Properties, prop->Name + "[" + IntToStr(index++) + "]", context);
  }
}

// "Panel1" is a component of the owner (or, inside an inline entry, of the
// inline component); "Frame1.Edit1" one owned by such a component.
TComponent* TFormResourceLoader::ResolveReference(const TFixup& fixup) const {
  size_t dot = fixup.Target.find('.');
  AnsiString head = fixup.Target.substr(0, dot);
  TComponent* found = nullptr;
  // The owner is tried before the inline component, and either may be named itself. Once the first
  // name is found, the other base is not tried, even if the rest of the path fails.
  for (TComponent* base : {fixup.Context.Owner, fixup.Context.Lookup}) {
    found = SameText(head, base->Name()) ? base : base->FindComponent(head);
    if (found) break;
  }
  while (found && dot != AnsiString::npos) {
    size_t next = fixup.Target.find('.', dot + 1);
    // For Frame1.Panel1.Edit1 the dots are at 6 and 13, so the first pass takes 13 - 6 - 1 = 6
    // characters, Panel1. The next finds no further dot, takes the rest, Edit1, and ends the loop.
    found = found->FindComponent(fixup.Target.substr(dot + 1, next == AnsiString::npos ? next : next - dot - 1));
    dot = next;
  }
  if (!found)
    Fail(fixup.Context.Resource, fixup.Line,
         "Error reading " + fixup.Prop->Name + ": Component " + fixup.Target + " not found");
  return found;
}

void TFormResourceLoader::Finish() {
  // A second call does nothing, and neither does one after Abandon.
  if (done_) return;
  try {
    // Every reference is found before any is set, so that a missing one
    // leaves no property pointing at a component about to be freed.
    for (TFixup& fixup : fixups_) fixup.Found = ResolveReference(fixup);
    for (TFixup& fixup : fixups_)
      AtLine(fixup.Context.Resource, fixup.Line, "Error reading " + fixup.Prop->Name + ": ",
             [&] { SetObjectProp(fixup.Instance, fixup.Prop, fixup.Found); });
  } catch (...) {
    Abandon();
    throw;
  }
  // Set before Loaded is called, so an error raised there reaches the caller without the finished
  // components being freed.
  done_ = true;
  // The reading mark comes off every component before the first Loaded runs, so none sees another
  // still marked as reading. csLoading is not taken off here.
  for (TComponent* component : touched_) component->ExcludeState(csReading);
  // Each component hears Loaded even when another one's Loaded raised.
  std::exception_ptr first;
  for (TComponent* component : touched_) {
    try {
      component->Loaded();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  // Only the first error is passed on; later ones are dropped.
  if (first) std::rethrow_exception(first);
}

void TFormResourceLoader::Touch(TComponent* component) {
  // A component may be met in the resources of several classes. Listing it once means one Loaded
  // call, in the order first met, with the root ahead of its children.
  if (std::find(touched_.begin(), touched_.end(), component) != touched_.end()) return;
  touched_.push_back(component);
  component->IncludeState(csLoading);
  component->IncludeState(csReading);
}

// Puts moved controls back, frees what was created, last first, and takes
// the reading marks off the rest. Nothing here may raise.
void TFormResourceLoader::Abandon() {
  if (done_) return;
  done_ = true;
  // Newest move first: a control moved from A to B and then to C goes back to B, then to A. This
  // comes before the freeing, while the created parents still exist.
  for (auto it = reparented_.rbegin(); it != reparented_.rend(); ++it) {
    try {
      it->Control->SetParent(it->OldParent);
    } catch (...) {
    }
  }
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    TComponent* component = *it;
    try {
      TComponent* owner = component->Owner();
      if (owner && !component->Name().empty())
        if (const TFieldInfo* field = FindPublishedField(owner->ClassType(), component->Name());
            field && field->Get(owner) == component)
          field->Set(owner, nullptr);
      component->Free();
    } catch (...) {
    }
  }
  for (TComponent* component : touched_) {
    // Created components have been freed by now, so their pointers are only compared, not
    // followed.
    if (std::find(created_.begin(), created_.end(), component) != created_.end()) continue;
    component->ExcludeState(csReading);
    component->ExcludeState(csLoading);
  }
}

void ReadComponentResource(TComponent& root, const AnsiString& text, const AnsiString& resourceName, int codePage) {
  // Parsing comes before the loader exists, so text that cannot be parsed leaves the root
  // untouched.
  TFormObject tree = ParseFormResource(text, resourceName, codePage);
  TFormResourceLoader loader(root);
  loader.Read(tree, resourceName);
  loader.Finish();
}

// One loader serves the whole class chain, so references are resolved, and Loaded is called, only
// after the last class's resource has been read.
void ReadClassResources(TComponent& root) {
  TFormResourceLoader loader(root);
  loader.ReadClassResources(root);
  loader.Finish();
}

void ReadFormResources(TForm& form) { ReadClassResources(form); }

void InstallFormResourceReader() { SetFormResourceReader(&ReadFormResources); }
