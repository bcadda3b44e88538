#include "reportframework/ZRSQLText.h"

#include <cctype>
#include <cstring>

namespace {
bool IsLeadByte(unsigned char c) { return c >= 0x81; }

// Letters, digits and the characters names may hold; a double-byte
// character counts as part of a name.
bool IsNameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '@' || c == '.' || IsLeadByte(c);
}

// Visits every character outside quoted texts and quoted identifiers from
// start on with its nesting depth (a parenthesis counts outside the part it
// encloses); a double-byte character is visited at its first byte. The walk
// ends at the offset visit answers true for, else npos.
template <class Visit>
size_t Scan(const AnsiString& text, size_t start, Visit visit) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\'' || c == '"' || c == '[') {
      const char close = c == '[' ? ']' : static_cast<char>(c);
      for (++i; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
          ++i;
        } else if (text[i] == close) {
          // A doubled quote stands for the quote itself.
          if (close == ']' || i + 1 >= text.size() || text[i + 1] != close) break;
          ++i;
        }
      }
      continue;
    }
    if (c == ')' && depth > 0) --depth;
    if (i >= start && visit(i, depth)) return i;
    if (c == '(') ++depth;
    if (IsLeadByte(c)) ++i;
  }
  return AnsiString::npos;
}

bool KeywordAt(const AnsiString& text, size_t at, const char* keyword) {
  const size_t length = std::strlen(keyword);
  if (at + length > text.size()) return false;
  if (at > 0 && IsNameChar(static_cast<unsigned char>(text[at - 1]))) return false;
  for (size_t k = 0; k < length; ++k)
    if (std::toupper(static_cast<unsigned char>(text[at + k])) != keyword[k]) return false;
  return at + length == text.size() || !IsNameChar(static_cast<unsigned char>(text[at + length]));
}
}  // namespace

size_t FindSQLKeyword(const AnsiString& text, const char* keyword, size_t start) {
  return Scan(text, start, [&](size_t at, int depth) { return depth == 0 && KeywordAt(text, at, keyword); });
}

size_t FindFirstSQLKeyword(const AnsiString& text, std::initializer_list<const char*> keywords) {
  const size_t found = Scan(text, 0, [&](size_t at, int depth) {
    if (depth != 0) return false;
    for (const char* keyword : keywords)
      if (KeywordAt(text, at, keyword)) return true;
    return false;
  });
  return found == AnsiString::npos ? text.size() : found;
}

bool StartsWithSQLWords(const AnsiString& text, std::initializer_list<const char*> words) {
  size_t at = 0;
  for (const char* word : words) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (!KeywordAt(text, at, word)) return false;
    at += std::strlen(word);
  }
  return true;
}

size_t FindTopLevelParen(const AnsiString& text, size_t start) {
  return Scan(text, start, [&](size_t at, int depth) { return depth == 0 && text[at] == '('; });
}

size_t MatchingParen(const AnsiString& text, size_t open) {
  int openDepth = -1;
  return Scan(text, open, [&](size_t at, int depth) {
    if (at == open) {
      openDepth = depth;
      return false;
    }
    return text[at] == ')' && depth == openDepth;
  });
}

AnsiString TopLevelSQL(const AnsiString& text) {
  AnsiString top(text.size(), ' ');
  Scan(text, 0, [&](size_t at, int depth) {
    if (depth == 0 && text[at] != '(' && text[at] != ')') {
      top[at] = text[at];
      if (IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) top[at + 1] = text[at + 1];
    }
    return false;
  });
  return top;
}
