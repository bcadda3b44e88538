#pragma once
// Text at the server's boundary. The database holds UTF-8. Clients send wide
// text, or narrow text in the machine's code page; the server answers wide
// text only.
#include "platform/runtime/Variant.h"

// The UTF-8 text of an argument: wide text converted, narrow text read in
// the machine's code page, Empty and Null as "", other values as their text.
AnsiString Utf8Of(const Variant& value);
Variant WideVariant(const AnsiString& utf8);
