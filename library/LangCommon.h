#pragma once
// Setting properties by path and value, as the language files and the form
// conversion do: "Caption", "Font.Name", "Font.Charset" with an identifier
// such as GB2312_CHARSET, "Alignment" with " taCenter ".
#include "platform/runtime/Strings.h"

class TObject;
class TXMLNode;
class Variant;

// Sets the property that path names (the names before the last "." each
// name a published property holding an object). An integer property whose
// type has an identifier map takes an identifier of it; an enumeration or
// set takes its text, trimmed; any other value goes through the general
// by-name setter. A missing last property sets nothing. Never raises:
// false when anything on the way did (a missing object on the path, a
// value the property does not take), true otherwise.
bool SetPropValueIncludeSub(TObject* obj, const AnsiString& path, const Variant& value);
// The object held by obj's published property name when it is of class
// kind; null otherwise.
TObject* GetObjectPropByName(TObject* obj, const AnsiString& name);
// The text of an attribute node; empty for any other node.
AnsiString GetAttrText(const TXMLNode& node);
