#include "peers/appserver/ServerText.h"

#include "platform/runtime/CodePage.h"

AnsiString Utf8Of(const Variant& value) {
  const Variant& v = value.Deref();
  switch (v.VarType()) {
    case varEmpty:
    case varNull: return "";
    case varOleStr: return WideToUtf8(v.AsWideString());
    case varString: return WideToUtf8(AnsiToWide(v.AsString()));
    default: return v.AsString();
  }
}

Variant WideVariant(const AnsiString& utf8) { return Variant(Utf8ToWide(utf8)); }
