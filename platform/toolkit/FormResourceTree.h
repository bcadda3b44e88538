#pragma once
// The tree of a form resource, between its text and the components it
// describes: objects with their properties and child objects, in the order
// of the text, with the comments that stood before each entry. Texts in the
// tree are UTF-8, as resource files are on disk; the loader converts them to
// the machine's code page when it sets a narrow text property.
#include <cstdint>
#include <vector>

#include "platform/runtime/Exceptions.h"

// Raised for bad resource text and for a resource that does not fit the
// components: the message starts with the resource's name and the line.
class EFormResourceError : public Exception {
 public:
  EFormResourceError(const AnsiString& resourceName, int line, const AnsiString& reason);

  AnsiString ResourceName;
  int Line;
  AnsiString Reason;
};

enum class TFormValueKind : uint8_t {
  Integer,     // 12, -3, $FF
  Float,       // 1.5, 2.5e3, with an optional type suffix
  String,      // 'text'#13#10'more'
  Ident,       // clRed, True, nil, btnOkClick, Panel1
  Set,         // [fsBold, fsItalic]
  List,        // ( 'a' 'b' )
  Binary,      // { 0A0B }
  Collection,  // < item ... end >
};

struct TFormProperty;

struct TFormCollectionItem {
  int Line = 0;
  std::vector<AnsiString> Comments;
  std::vector<TFormProperty> Properties;
};

struct TFormValue {
  TFormValueKind Kind = TFormValueKind::Integer;
  int64_t Integer = 0;
  double Float = 0;
  // The float's type as the text marks it: 's' single, 'c' currency, 'd' date; 0 plain.
  char FloatSuffix = 0;
  AnsiString Text;                   // String (UTF-8), Ident
  std::vector<AnsiString> Elements;  // Set
  std::vector<TFormValue> Items;     // List
  AnsiString Bytes;                  // Binary
  std::vector<TFormCollectionItem> CollectionItems;

  static TFormValue OfInteger(int64_t value);
  static TFormValue OfFloat(double value);
  static TFormValue OfString(const AnsiString& utf8);
  static TFormValue OfIdent(const AnsiString& ident);
};

struct TFormProperty {
  AnsiString Name;  // a dotted path for a property of a held object: Font.Name
  TFormValue Value;
  int Line = 0;
  std::vector<AnsiString> Comments;  // the comment lines before it, without "//"
};

enum class TFormObjectKind : uint8_t {
  Object,     // a component of its own
  Inherited,  // a component an ancestor's resource created
  Inline,     // a component with resources of its own, adjusted here
};

struct TFormObject {
  TFormObjectKind Kind = TFormObjectKind::Object;
  AnsiString Name;  // may be empty
  AnsiString ClassName;
  int Line = 0;
  std::vector<AnsiString> Comments;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  std::vector<AnsiString> EndComments;  // the comment lines before its "end"
};
