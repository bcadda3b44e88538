#include "peers/appserver/ServerText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr char16_t Replacement = 0xFFFD;

void AppendUtf8(AnsiString& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the plain ASCII run the text starts with, looked at eight bytes at a time.
size_t AsciiPrefix(const char* text, size_t size) {
  size_t n = 0;
  for (uint64_t word; n + 8 <= size; n += 8) {
    std::memcpy(&word, text + n, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (n < size && static_cast<unsigned char>(text[n]) < 0x80) ++n;
  return n;
}

// Hands each code point of the text to emit; a byte that starts no valid
// sequence becomes U+FFFD and the walk goes on at the next byte.
template <class Emit>
void EachCodePoint(const unsigned char* p, const unsigned char* end, Emit&& emit) {
  while (p < end) {
    unsigned char lead = *p;
    if (lead < 0x80) {
      emit(lead);
      ++p;
      continue;
    }
    int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0 || end - p <= extra) {
      emit(Replacement);
      ++p;
      continue;
    }
    char32_t c = lead & (0x3F >> extra);
    bool valid = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (!valid || c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      emit(Replacement);
      ++p;
      continue;
    }
    p += extra + 1;
    emit(c);
  }
}

// Decodes into out, which is resized to the text's code units.
void DecodeUtf8(const char* utf8, size_t size, WideString& out) {
  out.resize(size);  // never more units than bytes
  out.resize(DecodeUtf8Into(utf8, size, reinterpret_cast<char*>(out.data())));
}

}  // namespace

WideString WideFromUtf8(const char* utf8, size_t size) {
  // Most database text is codes and numbers: plain ASCII, copied in one go.
  if (IsAsciiText(utf8, size)) return WideString(utf8, utf8 + size);
  WideString out;
  DecodeUtf8(utf8, size, out);
  return out;
}

size_t DecodeUtf8Into(const char* utf8, size_t size, char* units) {
  size_t ascii = AsciiPrefix(utf8, size);
  char* to = units;
  auto put = [&](char16_t unit) {
    std::memcpy(to, &unit, 2);
    to += 2;
  };
  for (size_t i = 0; i < ascii; ++i) put(static_cast<unsigned char>(utf8[i]));
  const auto* rest = reinterpret_cast<const unsigned char*>(utf8) + ascii;
  EachCodePoint(rest, reinterpret_cast<const unsigned char*>(utf8) + size, [&](char32_t c) {
    if (c < 0x10000) {
      put(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  });
  return static_cast<size_t>(to - units) / 2;
}

size_t MixedUtf16Length(const char* utf8, size_t size) {
  size_t ascii = AsciiPrefix(utf8, size), units = ascii;
  const auto* rest = reinterpret_cast<const unsigned char*>(utf8) + ascii;
  EachCodePoint(rest, reinterpret_cast<const unsigned char*>(utf8) + size,
                [&](char32_t c) { units += c < 0x10000 ? 1 : 2; });
  return units;
}

AnsiString Utf8FromWide(const WideString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = Replacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

AnsiString Utf8Of(const Variant& value) {
  const Variant& v = value.Deref();
  switch (v.VarType()) {
    case varEmpty:
    case varNull:
      return "";
    case varOleStr:
      return Utf8FromWide(v.AsWideString());
    case varString:
      return Utf8FromWide(AnsiToWide(v.AsString()));
    default:
      return v.AsString();
  }
}

// Every row's text cells come through here: each is made in its Variant's
// own block, with no text in between.
Variant WideVariant(const char* utf8, size_t size) {
  // Codes and numbers are plain ASCII: a unit per byte.
  if (IsAsciiText(utf8, size)) return Variant::WideFromBytes(utf8, size);
  thread_local WideString decoded;
  DecodeUtf8(utf8, size, decoded);
  return Variant::FromWideText(decoded);
}

Variant WideVariant(const AnsiString& utf8) { return WideVariant(utf8.data(), utf8.size()); }

std::vector<Variant> ArrayItems(const Variant& value) {
  const Variant& array = value.Deref();
  std::vector<Variant> items;
  if (!array.IsArray() || array.DimCount() != 1) return items;
  for (int i = array.LowBound(); i <= array.HighBound(); ++i) items.push_back(array[i].Deref());
  return items;
}

AnsiString ItemText(const std::vector<Variant>& items, size_t index) {
  return index < items.size() ? Trim(Utf8Of(items[index])) : AnsiString();
}
