#pragma once
// Values at the server's boundary. The database holds UTF-8. Clients send wide
// text, or narrow text in the machine's code page; the server answers wide
// text only. The UTF-8 conversions here take no lock, so that many
// connections convert their rows at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/runtime/Variant.h"

// The UTF-8 text of an argument: wide text converted, narrow text read in
// the machine's code page, Empty and Null as "", other values as their text.
AnsiString Utf8Of(const Variant& value);

// Malformed UTF-8 becomes U+FFFD, an unpaired surrogate U+FFFD as well.
WideString WideFromUtf8(const char* utf8, size_t size);
// The same decoding written at units in the machine's byte order (no
// alignment needed), which has room for size units (never more units than
// bytes); answers the units written.
size_t DecodeUtf8Into(const char* utf8, size_t size, char* units);
// True for text of ASCII characters only, read a word at a time: most
// database text is codes and numbers, and every text cell of an answer is
// looked at.
inline bool IsAsciiText(const char* text, size_t size) {
  auto word = [text](size_t at) {
    uint64_t value;
    std::memcpy(&value, text + at, 8);
    return value;
  };
  uint64_t bits = 0;
  if (size >= 8) {
    for (size_t at = 0; at + 8 <= size; at += 8) bits |= word(at);
    bits |= word(size - 8);
  } else if (size >= 4) {
    uint32_t first, last;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + size - 4, 4);
    bits = first | last;
  } else {
    for (size_t at = 0; at < size; ++at) bits |= static_cast<unsigned char>(text[at]);
  }
  return (bits & 0x8080808080808080u) == 0;
}
// The units of text that is not all ASCII, counted as WideFromUtf8 decodes it.
size_t MixedUtf16Length(const char* utf8, size_t size);
// The units WideFromUtf8 makes of the text, counted without making them.
inline size_t Utf16Length(const char* utf8, size_t size) {
  return IsAsciiText(utf8, size) ? size : MixedUtf16Length(utf8, size);
}
AnsiString Utf8FromWide(const WideString& text);

Variant WideVariant(const char* utf8, size_t size);
Variant WideVariant(const AnsiString& utf8);

// The elements of a one-dimensional array argument (references resolved), or none for any other value.
std::vector<Variant> ArrayItems(const Variant& value);
// Utf8Of the item at index, trimmed; empty past the end.
AnsiString ItemText(const std::vector<Variant>& items, size_t index);
