/*
 * Cuts a stored layout's component tree down, in place, to the parts that may be applied.
 * FilterStoredLayout empties the root's own property list, then FilterChildren descends level by
 * level, keeping report components and removing event properties from those it keeps. Each removal
 * is appended to the one refused list handed down through the recursion, so entries follow the
 * order of the walk.
 */
#include "reportframework/ZRLayoutFilter.h"

#include <algorithm>

#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QuickRep.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/toolkit/TypInfo.h"

namespace {
// Report components, and the SQL builder whose published state is only the
// catalogue's names of the fields placed with the layout.
bool IsReportClass(TClass classInfo) {
  // A null classInfo answers false, so FilterChildren refuses a child whose class name GetClass
  // cannot resolve.
  return classInfo &&
         (classInfo->InheritsFrom(TQuickRep::StaticClass()) || classInfo->InheritsFrom(TQRCustomBand::StaticClass()) ||
          classInfo->InheritsFrom(TQRPrintable::StaticClass()) ||
          classInfo->InheritsFrom(TZRSQLBuilder::StaticClass()));
}

// An event, found on the class of the entry (a dotted name on the held object's class).
bool IsEventProperty(TClass classInfo, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(classInfo, name);
  if (!prop && name.find('.') == AnsiString::npos) return false;
  if (!prop) {
    const TPropInfo* holder = GetPropInfo(classInfo, name.substr(0, name.find('.')));
    if (!holder || !holder->PropType || holder->PropType->Kind != tkClass) return false;
    // Resolves one dot per call: "Font.OnChange" finds Font as a class property, then asks for
    // "OnChange" on the class Font holds.
    return IsEventProperty(holder->PropType->ClassType, name.substr(name.find('.') + 1));
  }
  return prop->PropType && prop->PropType->Kind == tkMethod;
}

void FilterChildren(TFormObject& node, std::vector<AnsiString>& refused) {
  std::vector<TFormObject> kept;
  for (TFormObject& child : node.Children) {
    const TClass classInfo = GetClass(child.ClassName);
    if (!IsReportClass(classInfo)) {
      // A refused child is dropped with its whole subtree, and its descendants get no entries of
      // their own.
      refused.push_back(child.Name + ": " + child.ClassName);
      continue;
    }
    std::erase_if(child.Properties, [&](const TFormProperty& property) {
      if (!IsEventProperty(classInfo, property.Name)) return false;
      refused.push_back(child.Name + "." + property.Name);
      return true;
    });
    FilterChildren(child, refused);
    kept.push_back(std::move(child));
  }
  node.Children = std::move(kept);
}
}  // namespace

void FilterStoredLayout(TFormObject& tree, std::vector<AnsiString>& refused) {
  for (const TFormProperty& property : tree.Properties) refused.push_back(tree.Name + "." + property.Name);
  tree.Properties.clear();
  FilterChildren(tree, refused);
}
