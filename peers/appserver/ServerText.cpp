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

// The length of the valid sequence at p, of at most left bytes, with its code
// point in c; 0 for a byte that starts none (a lead that no sequence has, a
// sequence cut short, an overlong form, a surrogate, past U+10FFFF).
inline int SequenceAt(const unsigned char* p, size_t left, char32_t& c) {
  unsigned char lead = p[0];
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  auto follows = [&](size_t count) {
    if (left <= count) return false;
    for (size_t i = 1; i <= count; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    return true;
  };
  if (lead >= 0xC2 && lead < 0xE0) {
    if (!follows(1)) return 0;
    c = (char32_t{lead & 0x1Fu} << 6) | (p[1] & 0x3F);
    return 2;
  }
  if (lead >= 0xE0 && lead < 0xF0) {
    if (!follows(2)) return 0;
    c = (char32_t{lead & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3F);
    return c >= 0x800 && (c < 0xD800 || c > 0xDFFF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!follows(3)) return 0;
    c = (char32_t{lead & 0x07u} << 18) | (char32_t{p[1] & 0x3Fu} << 12) | (char32_t{p[2] & 0x3Fu} << 6) | (p[3] & 0x3F);
    return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

// Hands each code point of the text to emit; a byte that starts no valid
// sequence becomes U+FFFD and the walk goes on at the next byte.
template <class Emit>
void EachCodePoint(const unsigned char* p, const unsigned char* end, Emit&& emit) {
  while (p < end) {
    char32_t c;
    int length = SequenceAt(p, static_cast<size_t>(end - p), c);
    if (length == 0) {
      emit(Replacement);
      ++p;
    } else {
      emit(c);
      p += length;
    }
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
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + size;
  size_t units = 0;
  while (p < end) {
    char32_t c;
    int length = SequenceAt(p, static_cast<size_t>(end - p), c);
    units += length == 4 ? 2 : 1;
    p += length ? length : 1;
  }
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
