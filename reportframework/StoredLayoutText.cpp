/*
 * Works on layout text line by line, without parsing it. On the way out a line goes through
 * StoredLayoutLine, then recover, then the charset replacement. An entry is recognised by its
 * first word, so CreatedComponentNames finds again the designer's components that StoredLayoutLine
 * has turned from "inherited" into "object".
 */
#include "reportframework/StoredLayoutText.h"

#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"

namespace {
constexpr const char* GBCharset = "GB2312_CHARSET";
constexpr const char* Big5Charset = "CHINESEBIG5_CHARSET";

// "inherited lblTitle: TQRLabel" gives "lblTitle"; empty for any other line.
AnsiString EntryName(const AnsiString& line, const char* keyword) {
  const AnsiString trimmed = Trim(line);
  const AnsiString prefix = AnsiString(keyword) + " ";
  // The keyword must be followed by a space and is compared with case, so neither "objects" nor
  // "Object" starts an entry.
  if (trimmed.compare(0, prefix.size(), prefix) != 0) return "";
  const size_t colon = trimmed.find(':');
  return Trim(trimmed.substr(prefix.size(), colon == AnsiString::npos ? AnsiString::npos : colon - prefix.size()));
}

AnsiString ReplaceAll(AnsiString text, const AnsiString& from, const AnsiString& to) {
  // The search goes on behind the inserted text, so a replacement that itself contains from cannot
  // loop forever.
  for (size_t at = text.find(from); at != AnsiString::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
}  // namespace

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == AnsiString::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break. Two of them between "a" and "b" give "a", an empty line and "b";
    // a break at the very end adds no empty line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// Without a list, or for a name that is not in it, the line comes back untouched, indentation
// included.
AnsiString StoredLayoutLine(const AnsiString& line, const TStrings* designerComponents) {
  const AnsiString name = EntryName(line, "inherited");
  if (!name.empty() && designerComponents && designerComponents->IndexOf(name) >= 0) {
    AnsiString trimmed = Trim(line);
    return "object" + trimmed.substr(AnsiString("inherited").size());
  }
  return line;
}

std::vector<AnsiString> StoredLayoutLines(const AnsiString& text, const TStrings* designerComponents,
                                          const std::function<AnsiString(const AnsiString&)>& recover) {
  std::vector<AnsiString> lines;
  for (const AnsiString& line : SplitLines(text)) {
    const AnsiString stored = recover(Trim(StoredLayoutLine(line, designerComponents)));
    lines.push_back(Trim(ReplaceCharsetNames(stored, false)));
  }
  return lines;
}

std::vector<AnsiString> CreatedComponentNames(const AnsiString& text) {
  std::vector<AnsiString> names;
  for (const AnsiString& line : SplitLines(text)) {
    const AnsiString name = EntryName(line, "object");
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

AnsiString ReplaceCharsetNames(const AnsiString& text, bool toBig5) {
  return toBig5 ? ReplaceAll(text, GBCharset, Big5Charset) : ReplaceAll(text, Big5Charset, GBCharset);
}

int32_t LockVersion(const AnsiString& version) {
  const int32_t number = StrToIntDef(Trim(version), 0);
  return number == 999 ? 0 : number;
}

// "7" gives "8"; "999" and "abc" both count as 0 and give "1".
AnsiString NextVersion(const AnsiString& version) { return IntToStr(LockVersion(version) + 1); }

AnsiString FileNamePart(const AnsiString& layoutName) {
  AnsiString part = Trim(layoutName);
  for (size_t i = 0; i < part.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(part[i]);
    // The trail byte of a double-byte character may be "\" or "|": keep the pair.
    if (c >= 0x80 && i + 1 < part.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || AnsiString("\\/:*?\"<>|").find(static_cast<char>(c)) != AnsiString::npos)
      part[i] = '_';
  }
  // Runs last and replaces pair by pair: "a...b" becomes "a__.b", so no ".." is left.
  return ReplaceAll(part, "..", "__");
}
