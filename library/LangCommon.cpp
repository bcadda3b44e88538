/*
 * Writes one property, given as a dotted path and a Variant, through run-time type information.
 * SetPropValueIncludeSub wraps SetPathValue, which walks to the last object and picks a setter by
 * property kind, and turns whatever that raises into false.
 */
#include "library/LangCommon.h"

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/TypInfo.h"
#include "platform/xml/XmlDom.h"

namespace {

// Raises for what SetPropValueIncludeSub answers false for.
void SetPathValue(TObject* obj, const AnsiString& path, const Variant& value) {
  if (!obj) throw EPropertyError("No object on the way to " + path);
  size_t dot = path.find('.');
  // "Font.Charset" calls again with the Font object and "Charset", so each call handles one name.
  if (dot != AnsiString::npos)
    return SetPathValue(GetObjectProp(obj, path.substr(0, dot)), path.substr(dot + 1), value);
  const TPropInfo* prop = GetPropInfo(obj, path);
  if (!prop) return;
  const TTypeInfo* type = prop->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t number = 0;
      // An identifier such as GB2312_CHARSET becomes its number here; text that is no identifier,
      // such as "12", goes on to the general setter.
      if (IdentToInt(type->Name, VarToStr(value), number)) return SetOrdProp(obj, prop, number);
      break;
    }
    case tkEnumeration:
      if (!VarIsInteger(value)) return SetEnumProp(obj, prop, Trim(VarToStr(value)));
      break;
    case tkSet:
      if (!VarIsInteger(value)) return SetSetProp(obj, prop, Trim(VarToStr(value)));
      break;
    default:
      break;
  }
  SetPropValue(obj, prop, value);
}

}  // namespace

bool SetPropValueIncludeSub(TObject* obj, const AnsiString& path, const Variant& value) {
  try {
    SetPathValue(obj, path, value);
    return true;
  } catch (...) {
    return false;
  }
}

TObject* GetObjectPropByName(TObject* obj, const AnsiString& name) {
  const TPropInfo* prop = GetPropInfo(obj, name);
  // Another kind holds no object, so it is ruled out before the value is read as one.
  return prop && prop->PropType->Kind == tkClass ? GetObjectProp(obj, prop) : nullptr;
}

AnsiString GetAttrText(const TXMLNode& node) { return node.NodeType() == NODE_ATTRIBUTE ? node.Text() : AnsiString(); }
