/*
 * Parses a stored layout, cuts the tree down to what a layout may change, and only then lets the
 * loader apply it to the form. The filter works on the tree alone: it drops entries and
 * properties, reports them through refused, and reads the form just to look up components, their
 * handlers and their references. Names of new objects are gathered before filtering, because a
 * property may refer to a component created further down.
 */
#include "reportframework/StoredLayoutReader.h"

#include <set>

#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/FormResourceLoader.h"
#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/TypInfo.h"

namespace {

constexpr const char* ResourceName = "stored layout";

// The print formats a designer may give a report text.
constexpr const char* PrintFormats[] = {"OnAsteriskPrint", "ConvertPrintText", "OnDatePrint",
                                        "OnPercentPrint",  "OnChinesePrint",   "OnDictionaryPrint"};

// False for a null type as well. TQuickRep is missing here on purpose of the rule: a text may
// adjust a report but not create one.
bool IsNewReportClass(TClass type) {
  return type && (type->InheritsFrom(TQRPrintable::StaticClass()) || type->InheritsFrom(TQRCustomBand::StaticClass()));
}

bool IsReportComponent(const TComponent* component) {
  return component && (IsNewReportClass(component->ClassType()) || component->InheritsFrom(TQuickRep::StaticClass()));
}

class TStoredLayoutFilter {
 public:
  TStoredLayoutFilter(TComponent& layout, const TRefusedItem& refused) : layout_(layout), refused_(refused) {}

  // The root's properties are reported and dropped, and it takes the layout's own name, so the
  // root name written in the text has no effect.
  void Filter(TFormObject& root) {
    CollectNewNames(root);
    for (const TFormProperty& property : root.Properties) Refuse(root, property, "the layout form's own property");
    root.Properties.clear();
    root.Name = layout_.Name();
    FilterChildren(root);
  }

 private:
  void CollectNewNames(const TFormObject& node) {
    for (const TFormObject& child : node.Children) {
      if (child.Kind == TFormObjectKind::Object) newNames_.insert(UpperCase(child.Name));
      CollectNewNames(child);
    }
  }

  // Goes down into accepted entries only: a refused entry is dropped with everything below it, and
  // just the entry itself is reported.
  void FilterChildren(TFormObject& node) {
    std::vector<TFormObject> kept;
    for (TFormObject& child : node.Children) {
      TComponent* existing = nullptr;
      TClass type = nullptr;
      if (!Accept(child, existing, type)) continue;
      FilterProperties(child, type, existing);
      FilterChildren(child);
      kept.push_back(std::move(child));
    }
    node.Children = std::move(kept);
  }

  // For an inherited entry the type comes from the component found in the layout, not from the
  // class name in the text. For a new object existing stays null, which tells MayBind and MayRefer
  // which rule applies.
  bool Accept(const TFormObject& entry, TComponent*& existing, TClass& type) {
    switch (entry.Kind) {
      case TFormObjectKind::Object:
        type = GetClass(entry.ClassName);
        if (IsNewReportClass(type)) return true;
        RefuseEntry(entry, "creates no report control or band");
        return false;
      case TFormObjectKind::Inherited:
        existing = layout_.FindComponent(entry.Name);
        if (IsReportComponent(existing)) {
          type = existing->ClassType();
          return true;
        }
        RefuseEntry(entry, "adjusts no report component of the layout");
        return false;
      case TFormObjectKind::Inline:
        break;
    }
    RefuseEntry(entry, "is an inline entry");
    return false;
  }

  void FilterProperties(TFormObject& entry, TClass type, TComponent* existing) {
    std::vector<TFormProperty> kept;
    for (TFormProperty& property : entry.Properties) {
      const AnsiString reason = Objection(property, type, existing);
      if (reason.empty())
        kept.push_back(std::move(property));
      else
        Refuse(entry, property, reason);
    }
    entry.Properties = std::move(kept);
  }

  // Empty when the property may be read.
  AnsiString Objection(const TFormProperty& property, TClass type, TComponent* existing) const {
    // Only the part before the first dot is looked up, so "Font.Size" is checked as "Font". The
    // Name test sees that part too: "Font.Name" passes it, while "Name" is refused.
    const size_t dot = property.Name.find('.');
    const AnsiString head = property.Name.substr(0, dot);
    if (SameText(head, "Name")) return "renames a component";
    const TPropInfo* prop = GetPropInfo(type, head);
    if (!prop) return "is no published property";
    const bool whole = dot == AnsiString::npos;
    // An event takes a bare identifier without a dotted path; no other kind of value can name a
    // method.
    if (prop->PropType->Kind == tkMethod) {
      if (!whole || property.Value.Kind != TFormValueKind::Ident) return "is no event binding";
      return MayBind(property.Value.Text, prop, existing) ? "" : "binds an event to another method";
    }
    if (prop->PropType->Kind == tkClass && whole && property.Value.Kind == TFormValueKind::Ident)
      return MayRefer(property.Value.Text, prop, existing) ? "" : "refers to another component";
    return "";
  }

  // A new component gets the listed print formats only. An existing one may also name the handler
  // it has now, found by asking the layout for the method name of the current code address.
  bool MayBind(const AnsiString& method, const TPropInfo* prop, TComponent* existing) const {
    for (const char* format : PrintFormats)
      if (SameText(method, format)) return true;
    if (!existing) return false;
    const TMethod current = GetMethodProp(existing, prop);
    return current.Code && SameText(MethodName(&layout_, current.Code), method);
  }

  bool MayRefer(const AnsiString& target, const TPropInfo* prop, TComponent* existing) const {
    if (existing) {
      // A report component of the layout keeps the components it refers to.
      const auto* current = dynamic_cast<const TComponent*>(GetObjectProp(existing, prop));
      return current && SameText(current->Name(), target);
    }
    // A new component may refer to a component of the form or to a name from CollectNewNames. Both
    // sides are in upper case, since component names ignore case.
    return layout_.FindComponent(target) || newNames_.count(UpperCase(target)) > 0;
  }

  void RefuseEntry(const TFormObject& entry, const AnsiString& reason) const {
    refused_("line " + IntToStr(entry.Line) + ": " + entry.Name + ": " + entry.ClassName + " " + reason);
  }

  void Refuse(const TFormObject& entry, const TFormProperty& property, const AnsiString& reason) const {
    refused_("line " + IntToStr(property.Line) + ": " + entry.Name + "." + property.Name + " " + reason);
  }

  TComponent& layout_;
  // Held by reference like layout_, so the filter must not outlive the call that made it.
  const TRefusedItem& refused_;
  std::set<AnsiString> newNames_;
};

}  // namespace

void ReadStoredLayout(TComponent& layout, const AnsiString& text, int codePage, const TRefusedItem& refused) {
  TFormObject tree = ParseFormResource(text, ResourceName, codePage);
  TStoredLayoutFilter(layout, refused).Filter(tree);
  TFormResourceLoader loader(layout);
  loader.Read(tree, ResourceName);
  loader.Finish();
}
