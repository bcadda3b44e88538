#pragma once
// Values at the server's boundary. The database holds UTF-8. Clients send wide
// text, or narrow text in the machine's code page; the server answers wide
// text only. The UTF-8 conversions here take no lock, so that many
// connections convert their rows at once.
#include <cstddef>
#include <vector>

#include "platform/runtime/Variant.h"

// The UTF-8 text of an argument: wide text converted, narrow text read in
// the machine's code page, Empty and Null as "", other values as their text.
AnsiString Utf8Of(const Variant& value);

// Malformed UTF-8 becomes U+FFFD, an unpaired surrogate U+FFFD as well.
WideString WideFromUtf8(const char* utf8, size_t size);
// The same decoding into units, which has room for size units (never more
// units than bytes); answers the units written.
size_t DecodeUtf8Into(const char* utf8, size_t size, char16_t* units);
// The units WideFromUtf8 makes of the text, counted without making them.
size_t Utf16Length(const char* utf8, size_t size);
AnsiString Utf8FromWide(const WideString& text);

Variant WideVariant(const char* utf8, size_t size);
Variant WideVariant(const AnsiString& utf8);

// The elements of a one-dimensional array argument (references resolved), or none for any other value.
std::vector<Variant> ArrayItems(const Variant& value);
// Utf8Of the item at index, trimmed; empty past the end.
AnsiString ItemText(const std::vector<Variant>& items, size_t index);
