/*
 * Converts and takes apart narrow text: letter case, comparison, trimming, numbers and file paths.
 * Case mapping and the path functions ask for the current code page and walk from the front,
 * because only a forward walk can tell a trail byte from a character of its own; the other
 * functions work on plain bytes. Number parsing is shared: the Try functions report failure as
 * false, and StrToInt and StrToFloat turn that into an exception. FloatToStr lays out the digits
 * that FloatToDecimal rounds.
 */
#include "platform/runtime/StrUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

namespace {

// Control characters count as blank too. Without the cast, bytes from 0x80 up could be negative
// and be trimmed away as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Maps ASCII letters with caseMap and leaves both bytes of every double-byte
// character alone: a trail byte may well look like a Latin letter.
template <class F>
AnsiString MapAsciiLetters(const AnsiString& s, F caseMap) {
  AnsiString result = s;
  int codePage = GetACP();
  for (size_t i = 0; i < result.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(result[i]);
    if (IsDBCSLeadByte(c, codePage)) {
      // Together with the loop's own step this passes over the trail byte; a lead byte at the very
      // end just ends the loop.
      ++i;
      continue;
    }
    result[i] = caseMap(c);
  }
  return result;
}

char ToUpperAscii(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
char ToLowerAscii(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

int CompareBytes(const AnsiString& a, const AnsiString& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  // When one text is the start of the other the shorter sorts first: "ab" against "abc" gives -1.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool IsPathDelimiterChar(char c) { return c == '\\' || c == '/' || c == ':'; }

// The 0-based position of the last byte of s that satisfies isDelimiter and is
// not the trail byte of a double-byte character; npos when there is none.
template <class F>
size_t LastDelimiter(const AnsiString& s, F isDelimiter) {
  size_t found = AnsiString::npos;
  int codePage = GetACP();
  for (size_t i = 0; i < s.size(); ++i) {
    // In code page 932 the bytes 0x83 0x5C are one character; without this step its second byte
    // would be taken for a backslash and split the name.
    if (IsDBCSLeadByte(static_cast<unsigned char>(s[i]), codePage)) {
      ++i;
      continue;
    }
    if (isDelimiter(s[i])) found = i;
  }
  return found;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Integer text as Val reads it: leading spaces, an optional
// sign, then decimal digits or hex digits after "$", "x" or "0x". Nothing may
// follow the digits. Hex may use every bit of the type, so "$FFFFFFFF" is -1
// for 32 bits; decimal must fit the signed range.
bool ParseInteger(const AnsiString& s, int bits, int64_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or a hex prefix alone is not a number, and neither is an empty text.
  if (i == s.size()) return false;

  uint64_t magnitude = 0;
  // The negative decimal range reaches one further: 2147483648 with a minus sign, 2147483647
  // without. Hex with 64 bits has its own case because shifting a 64-bit value by 64 is undefined.
  uint64_t limit = hex ? (bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1)
                       : (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  unsigned base = hex ? 16 : 10;
  for (; i < s.size(); ++i) {
    int digit = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return false;
    // Tests magnitude * base + digit against limit without overflowing. With limit 2147483647 and
    // magnitude 214748364, the digit 7 gives 2147483640 / 10 = 214748364 and passes, while 8 gives
    // 214748363 and fails.
    if (magnitude > (limit - static_cast<unsigned>(digit)) / base) return false;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
  }
  if (hex && bits == 32) {
    // Goes through 32 bits so that the top bit becomes the sign; widened directly, "$FFFFFFFF"
    // would be 4294967295. Negating as unsigned avoids signed overflow.
    uint32_t bitsOnly = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bitsOnly : bitsOnly);
    return true;
  }
  value = static_cast<int64_t>(negative ? uint64_t{0} - magnitude : magnitude);
  return true;
}

// Float text: blanks around, an optional sign, digits with at most one ".",
// at least one digit, and an optional exponent with digits.
bool ParseFloat(const AnsiString& s, double& value) {
  size_t begin = 0, end = s.size();
  while (begin < end && s[begin] == ' ') ++begin;
  while (end > begin && s[end - 1] == ' ') --end;
  // A cleaned copy is built because from_chars takes neither leading spaces nor a leading plus: "
  // +1.5E3 " becomes "1.5e3".
  AnsiString plain;
  size_t i = begin;
  if (i < end && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false;
  while (i < end && s[i] >= '0' && s[i] <= '9') {
    plain += s[i++];
    digits = true;
  }
  if (i < end && s[i] == '.') {
    plain += s[i++];
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      plain += s[i++];
      digits = true;
    }
  }
  // Accepts "5." and ".5" but not "." alone, and also turns away words such as "inf" that
  // from_chars would read.
  if (!digits) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    bool exponentDigits = false;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      plain += s[i++];
      exponentDigits = true;
    }
    if (!exponentDigits) return false;
  }
  if (i != end) return false;
  auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A value beyond the range of double, such as "1E400", fails here.
  return ec == std::errc() && ptr == plain.data() + plain.size() && std::isfinite(value);
}

}  // namespace

AnsiString UpperCase(const AnsiString& s) { return MapAsciiLetters(s, ToUpperAscii); }
AnsiString LowerCase(const AnsiString& s) { return MapAsciiLetters(s, ToLowerAscii); }
// Mapping case keeps the length, so texts of different size cannot be equal.
bool SameText(const AnsiString& a, const AnsiString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }
// Both sides are folded to upper case, which puts "_" after the letters; folding to lower case
// would put it before them.
int CompareText(const AnsiString& a, const AnsiString& b) { return CompareBytes(UpperCase(a), UpperCase(b)); }
int CompareStr(const AnsiString& a, const AnsiString& b) { return CompareBytes(a, b); }

AnsiString Trim(const AnsiString& s) { return TrimLeft(TrimRight(s)); }

AnsiString TrimLeft(const AnsiString& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

AnsiString TrimRight(const AnsiString& s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

int Pos(const AnsiString& sub, const AnsiString& s) {
  if (sub.empty()) return 0;
  // Counts bytes from 1, which leaves 0 free to mean not found.
  size_t found = s.find(sub);
  return found == AnsiString::npos ? 0 : static_cast<int>(found) + 1;
}

AnsiString Copy(const AnsiString& s, int index, int count) {
  // An index below 1 is raised without shortening count, so Copy("abc", -5, 2) is "ab". A count
  // past the end is cut by substr.
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return AnsiString();
  return s.substr(static_cast<size_t>(index) - 1, static_cast<size_t>(count));
}

AnsiString StringOfChar(char c, int count) {
  return count > 0 ? AnsiString(static_cast<size_t>(count), c) : AnsiString();
}

AnsiString IntToStr(int64_t value) { return std::to_string(value); }

int32_t StrToInt(const AnsiString& s) {
  int32_t value;
  if (!TryStrToInt(s, value)) throw EConvertError("'" + s + "' is not a valid integer value");
  return value;
}

int32_t StrToIntDef(const AnsiString& s, int32_t defaultValue) {
  int32_t value;
  return TryStrToInt(s, value) ? value : defaultValue;
}

bool TryStrToInt(const AnsiString& s, int32_t& value) {
  int64_t wide;
  // value is written only on success.
  if (!ParseInteger(s, 32, wide)) return false;
  value = static_cast<int32_t>(wide);
  return true;
}

bool TryStrToInt64(const AnsiString& s, int64_t& value) { return ParseInteger(s, 64, value); }

void FloatToDecimal(TFloatRec& result, double value, int precision, int decimals) {
  result = TFloatRec();
  // Zero, infinities and NaN leave the digits empty, so a caller that must tell them apart has to
  // test value first, as FloatToStr does.
  if (value == 0 || !std::isfinite(value)) return;
  precision = std::clamp(precision, 1, 18);
  // Eighteen digits, then a decimal rounding half away from zero: 0.125 to
  // two places is 0.13.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
  AnsiString digits = AnsiString(1, buffer[0]) + AnsiString(buffer + 2, 17);
  // The point stands before the first digit, so the exponent is one more than printf's: 123.45
  // prints as 1.2345e+02 and gets exponent 3.
  int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  // decimals counts places after the point, so exponent + decimals is the number of digits that
  // survive. For 0.125 to two places the exponent is 0 and two digits stay.
  long long keep = std::min<long long>(precision, static_cast<long long>(exponent) + decimals);
  if (keep < 0) return;
  // Eighteen digits were printed, so with keep at 18 there is no next digit to look at. A keep of
  // 0 may still round up: 0.5 to no places becomes 1.
  bool roundUp = keep < 18 && digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // The carry ran past the first digit: 9.99 to one place goes from "99" to "00" and then "100"
    // with exponent 2, which is 10.
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Returning before the sign is set keeps a value that rounds to zero, such as -0.001 to two
  // places, from showing as minus zero.
  if (digits.empty()) return;
  result.Exponent = exponent;
  result.Negative = value < 0;
  result.Digits = digits;
}

// The general format with 15 significant digits: plain digits while the
// decimal exponent lies between -3 and 15, else "1.5E20" / "1E-5".
AnsiString FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  TFloatRec rec;
  // So many decimals never limit a double, whose smallest exponent is about -323; only the 15
  // digits count.
  FloatToDecimal(rec, value, 15, 9999);
  if (rec.Digits.empty()) return "0";

  const AnsiString& digits = rec.Digits;
  int exponent = rec.Exponent;
  AnsiString result = rec.Negative ? "-" : "";
  int count = static_cast<int>(digits.size());
  if (exponent > 15 || exponent < -3) {
    result += digits[0];
    if (count > 1) result += "." + digits.substr(1);
    // One less, as this form has a digit before the point: 1.5E20 has the digits "15" and exponent
    // 21.
    result += "E" + std::to_string(exponent - 1);
  } else if (exponent <= 0) {
    // A zero or negative exponent counts the zeros after the point: 0.001 has the digit "1" and
    // exponent -2, giving "0." + "00" + "1".
    result += "0." + AnsiString(static_cast<size_t>(-exponent), '0') + digits;
  } else if (exponent >= count) {
    // The digits end before the point, so the zeros stripped earlier are put back: "12" with
    // exponent 4 is "1200".
    result += digits + AnsiString(static_cast<size_t>(exponent - count), '0');
  } else {
    result += digits.substr(0, static_cast<size_t>(exponent)) + "." + digits.substr(static_cast<size_t>(exponent));
  }
  return result;
}

double StrToFloat(const AnsiString& s) {
  double value;
  if (!TryStrToFloat(s, value)) throw EConvertError("'" + s + "' is not a valid floating point value");
  return value;
}

bool TryStrToFloat(const AnsiString& s, double& value) { return ParseFloat(s, value); }

AnsiString ExtractFileName(const AnsiString& path) {
  size_t last = LastDelimiter(path, IsPathDelimiterChar);
  // A colon also ends the path part, so "C:file" gives "file". A path ending in a delimiter gives
  // an empty name.
  return last == AnsiString::npos ? path : path.substr(last + 1);
}

AnsiString ExtractFilePath(const AnsiString& path) {
  size_t last = LastDelimiter(path, IsPathDelimiterChar);
  // The delimiter is kept, so this result followed by ExtractFileName gives the whole path again.
  return last == AnsiString::npos ? AnsiString() : path.substr(0, last + 1);
}

AnsiString ExtractFileExt(const AnsiString& path) {
  // Delimiters are searched along with the dot so that a dot in a folder name does not count: in
  // "a.b\c" the last hit is the backslash and there is no extension.
  size_t last = LastDelimiter(path, [](char c) { return c == '.' || IsPathDelimiterChar(c); });
  return last != AnsiString::npos && path[last] == '.' ? path.substr(last) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext) {
  size_t last = LastDelimiter(path, [](char c) { return c == '.' || IsPathDelimiterChar(c); });
  // ext is added as given, so it must bring its own dot; an empty ext removes the old one.
  if (last == AnsiString::npos || path[last] != '.') return path + ext;
  return path.substr(0, last) + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
  // Without the empty test size() - 1 would wrap to npos, which LastDelimiter also returns for an
  // empty path, and the path would come back without a delimiter. A colon does not count here, so
  // "C:" becomes "C:\".
  if (!path.empty() && LastDelimiter(path, [](char c) { return c == '\\' || c == '/'; }) == path.size() - 1)
    return path;
  return path + "\\";
}

std::vector<AnsiString> SplitString(const AnsiString& text, char separator) {
  std::vector<AnsiString> parts;
  // An empty text has no parts, not one empty part.
  if (text.empty()) return parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != AnsiString::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // Whatever follows the last separator is a part even when empty: "a,,b" gives "a", "" and "b",
  // and "a," gives "a" and "".
  parts.push_back(text.substr(start));
  return parts;
}
