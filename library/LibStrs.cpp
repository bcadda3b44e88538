/*
 * Cuts, pads and replaces code-page text, decodes it to wide text, calculates with YYYYMMDD dates,
 * builds SQL conditions and appends alert log lines. Text searches go through FindText, which
 * steps by whole characters. Date routines parse text with TransDateIn and write it with DateText;
 * an empty text stands for a failed date and passes through chained DateAdd calls. SPSQLStr turns
 * values into quoted conditions, while MakeBasePower finds tables in a statement and asks
 * GetTableAlias how to qualify their columns. The only changing data kept in memory between calls
 * is the locked cache of known code pages.
 */
#include "library/LibStrs.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Variant.h"

namespace {

constexpr size_t NotFound = AnsiString::npos;

// The position after the character that starts at index, in the machine's code page.
size_t NextChar(const AnsiString& s, size_t index) {
  // The index must be a character boundary. A lead byte at the very end counts as a single byte,
  // so the result never passes the end of the text.
  bool lead = IsDBCSLeadByte(static_cast<unsigned char>(s[index])) && index + 1 < s.size();
  return index + (lead ? 2 : 1);
}

// The first occurrence of sub that starts on a character boundary at or
// after from (itself a boundary). An empty sub is never found, so that no
// loop over occurrences can stand still.
size_t FindText(const AnsiString& s, const AnsiString& sub, size_t from = 0) {
  if (sub.empty()) return NotFound;
  // The sum is compared because s.size() - sub.size() would wrap around to a huge number when sub
  // is the longer one.
  for (size_t i = from; i + sub.size() <= s.size(); i = NextChar(s, i))
    if (s.compare(i, sub.size(), sub) == 0) return i;
  return NotFound;
}

bool Contains(const AnsiString& s, const AnsiString& sub) { return FindText(s, sub) != NotFound; }

// The start of the character that holds the byte at target.
size_t CharStartAt(const AnsiString& s, size_t target) {
  size_t start = 0;
  // A byte alone does not tell whether it is a lead or a trail byte, so the walk has to begin at
  // the start of the text. A target past the end gives the start of the last character.
  for (size_t i = 0; i <= target && i < s.size(); i = NextChar(s, i)) start = i;
  return start;
}

AnsiString FirstChar(const AnsiString& s) { return s.empty() ? s : s.substr(0, NextChar(s, 0)); }

AnsiString ExceptionMessage(const std::exception& error) {
  const auto* known = dynamic_cast<const Exception*>(&error);
  return known ? known->Message : AnsiString(error.what());
}

bool IsText(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsArray()) return false;
  TVarType type = v.VarType();
  return type == varString || type == varOleStr;
}

// Code page numbers reach iconv as "CP<number>", as the platform names them.
bool IsKnownCodePage(int codePage) {
  if (codePage == CP_ACP || codePage == CP_UTF8) return true;
  static std::mutex lock;
  static std::map<int, bool> known;
  // The lock is held during the probe too, so that no other thread reads the provisional false of
  // a new entry.
  std::lock_guard guard(lock);
  // Only a new number is inserted and probed; a failed probe is remembered as well.
  auto [entry, added] = known.try_emplace(codePage, false);
  if (added) {
    iconv_t handle = iconv_open("UTF-16LE", ("CP" + std::to_string(codePage)).c_str());
    entry->second = handle != reinterpret_cast<iconv_t>(-1);
    if (entry->second) iconv_close(handle);
  }
  return entry->second;
}

Variant ReDecoded(const Variant& value, int codePage) {
  const Variant& v = value.Deref();
  if (IsText(v)) return Variant(StrToWideByCodePage(v.AsString(), codePage));
  if (!v.IsArray()) return v;
  Variant copy = v;
  if (copy.DimCount() == 1) {
    // The array's own bounds are used, as it need not start at 0. Nested arrays are decoded by
    // recursion; elements that are neither text nor array stay as they are.
    for (int i = copy.LowBound(); i <= copy.HighBound(); ++i)
      if (IsText(copy[i]) || copy[i].Deref().IsArray()) copy[i] = ReDecoded(copy[i], codePage);
  } else {
    for (int i = copy.LowBound(1); i <= copy.HighBound(1); ++i)
      for (int j = copy.LowBound(2); j <= copy.HighBound(2); ++j)
        if (IsText(copy.At(i, j))) copy.At(i, j) = ReDecoded(copy.At(i, j), codePage);
  }
  return copy;
}

// A null is written as no text, so in a separated list its place stays, only empty.
WideString WideTextOf(const Variant& v) { return v.IsNull() ? WideString() : v.AsWideString(); }

// The host program's folder, without a trailing separator.
AnsiString HostProgramFolder() {
  std::error_code error;
  // The error_code form reports failure without raising, which then gives an empty folder.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? AnsiString() : ConvertCodePage(program.parent_path().string(), CP_UTF8, CP_ACP);
}

// A writer's name becomes part of a file name; a separator in it would
// place the log elsewhere.
bool IsLogName(const AnsiString& name) { return !Contains(name, "\\") && !Contains(name, "/"); }

AnsiString AlertFolder() {
  AnsiString folder = GetSuitePath();
  return (folder.empty() ? HostProgramFolder() : folder) + "\\Log";
}

AnsiString AlertFileIn(const AnsiString& folder, const AnsiString& name, const AnsiString& mode) {
  // For "libstrs" in mode "D" on 5 March 2024 the file is Alert_libstrs_20240305.log; mode "M"
  // shortens the stamp to 202403.
  const char* stamp = mode == "M" ? "yyyymm" : mode == "Y" ? "yyyy" : "yyyymmdd";
  AnsiString fileName = folder + "\\Alert_" + name + "_" + FormatDateTime(stamp, Date());
  return Contains(name, ".") ? fileName : fileName + ".log";
}

// A date text part: its decimal digits, 0 when it holds anything else.
int DigitsValue(const AnsiString& s, size_t from, size_t count) {
  // A part that reaches past the end counts as unreadable. Callers can take 0 as failure because
  // no year, month or day of a valid date is 0.
  if (from + count > s.size()) return 0;
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

AnsiString DateText(int64_t year, int month, int day) {
  // The year arrives in 64 bits and is tested before the cast, so an overlarge sum cannot wrap
  // into a plausible year; four digits hold no more than 9999.
  if (year < 1 || year > 9999) return {};
  return Format("%.4d%.2d%.2d", {static_cast<int>(year), month, day});
}

// Saturates instead of wrapping, so that a huge offset keeps its direction: 400000000 weeks are
// 2800000000 days, which become 2147483647.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The text of element index of a one-dimensional array; empty when it cannot be read.
AnsiString ElementText(const Variant& array, int index) {
  try {
    const Variant& v = array.Deref();
    // An index outside the bounds reads as empty, which lets RangeCondition treat a missing bound
    // as an open one.
    if (v.DimCount() != 1 || index < v.LowBound() || index > v.HighBound()) return {};
    return VarToStr(v[index]);
  } catch (const Exception&) {
    return {};
  }
}

AnsiString ValueText(const Variant& value) {
  try {
    return VarToStr(value);
  } catch (const Exception&) {
    return {};
  }
}

AnsiString Quoted(const AnsiString& text) {
  AnsiString result = "'";
  // A quote inside the text is doubled so that it does not end the literal: O'Neil becomes
  // 'O''Neil'.
  for (char c : text) result += c == '\'' ? AnsiString("''") : AnsiString(1, c);
  return result + "'";
}

AnsiString RangeCondition(const AnsiString& field, const AnsiString& from, const AnsiString& to) {
  // Two different bounds give Between, equal ones an equality, and a single one a one-sided
  // comparison. Two empty bounds give no condition at all.
  if (!from.empty() && !to.empty() && from != to)
    return " (" + field + " Between " + Quoted(from) + " and " + Quoted(to) + ") ";
  if (!from.empty() && from == to) return " (" + field + "=" + Quoted(from) + ") ";
  if (!from.empty()) return " (" + field + ">= " + Quoted(from) + ")";
  // Rows without a value are admitted explicitly, since a comparison with NULL is not true and
  // would drop them.
  if (!to.empty()) return " (" + field + "<= " + Quoted(to) + " OR " + field + " IS NULL )";
  return {};
}

AnsiString ListCondition(const AnsiString& field, const Variant& list) {
  AnsiString values;
  // Element 0 holds the mark, so the values start at 1. A row that is an array gives its first
  // element and empty texts are skipped: [#5, "A", ["B", "x"], ""] becomes (F IN ('A', 'B')). When
  // nothing is left the result is empty, so that no invalid IN () is written.
  for (int i = 1; i <= list.HighBound(); ++i) {
    const Variant& row = list[i].Deref();
    AnsiString text = row.IsArray() ? ElementText(row, 0) : ValueText(row);
    if (text.empty()) continue;
    values += (values.empty() ? "" : ", ") + Quoted(text);
  }
  return values.empty() ? AnsiString() : "(" + field + " IN (" + values + "))";
}

bool IsNameByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up belong to double-byte characters and therefore continue a name.
  return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

// The next appearance of a table's full name; "$$MOCTA" inside "$$MOCTAB" is
// another table.
size_t FindTableName(const AnsiString& text, const AnsiString& name) {
  // After a longer name was met, the search goes on one character further, so a later exact
  // appearance is still found.
  for (size_t at = FindText(text, name); at != NotFound; at = FindText(text, name, NextChar(text, at))) {
    size_t end = at + name.size();
    if (end == text.size() || !IsNameByte(text[end])) return at;
  }
  return NotFound;
}

// Control characters such as tabs and line breaks count as blanks. Without the unsigned cast,
// bytes from 0x80 up could be negative and would count too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A comma, a bracket or a semicolon ends a table item as a blank ends a word.
bool EndsWord(char c) { return IsBlank(c) || c == ',' || c == '(' || c == ')' || c == ';'; }

// The next word from pos on; empty at the end of the text or of a table item.
AnsiString NextWord(const AnsiString& text, size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  size_t start = pos;
  while (pos < text.size() && !EndsWord(text[pos])) pos = NextChar(text, pos);
  // pos stays on the character that ended the word. At a comma or bracket the next call therefore
  // returns an empty word again, by which GetTableAlias recognises the end of the table item.
  return text.substr(start, pos - start);
}

// Words after which no alias of the table before them can come.
bool EndsTableItem(const AnsiString& upperWord) {
  static const char* const Keywords[] = {"LEFT",  "RIGHT", "INNER", "FULL",  "CROSS",  "JOIN",
                                         "WHERE", "ON",    "GROUP", "ORDER", "HAVING", "UNION"};
  // The word must already be in upper case. An empty one counts as an end because NextWord returns
  // it at the end of the item.
  return upperWord.empty() || upperWord.starts_with("WITH") ||
         std::any_of(std::begin(Keywords), std::end(Keywords), [&](const char* k) { return upperWord == k; });
}

}  // namespace

AnsiString PadL(const AnsiString& s, const std::vector<int>& params) {
  // The signed 64-bit comparison makes a negative width return s unchanged; as an unsigned number
  // it would ask for an enormous padding.
  if (params.empty() || static_cast<int64_t>(s.size()) >= params[0]) return s;
  char pad = params.size() > 1 ? static_cast<char>(params[1]) : ' ';
  return AnsiString(static_cast<size_t>(params[0]) - s.size(), pad) + s;
}

AnsiString ZeroATfirst(int64_t value, int width) {
  // Negating in unsigned arithmetic also gives the right magnitude for the lowest int64_t, whose
  // positive value does not fit the signed type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  AnsiString digits = std::to_string(magnitude);
  // The width counts digits only, without the sign: -5 with width 3 gives "-005".
  if (width > static_cast<int>(digits.size())) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

AnsiString GetToken(const AnsiString& s, const AnsiString& sep, int n) {
  AnsiString rest = s;
  AnsiString token;
  int i = 1;
  bool found = !s.empty();
  // i moves on only past a separator. For "a,b" and n = 2 the second pass finds none and takes "b"
  // with i at 2; for n = 3 the loop stops there as well, and i < n then turns the leftover token
  // into an empty result. An n below 1 never enters the loop.
  while (i <= n && found) {
    size_t at = FindText(rest, sep);
    if (at == NotFound) {
      token = rest;
      found = false;
    } else {
      token = rest.substr(0, at);
      rest.erase(0, at + sep.size());
      ++i;
    }
  }
  return i < n ? AnsiString() : token;
}

int NumToken(const AnsiString& s, const AnsiString& sep) {
  if (s.empty()) return 0;
  int count = 1;
  // The search resumes one character after a match, not after the whole separator: ",," is found
  // twice in "a,,,b", which counts 3 tokens, while GetToken cuts 2.
  for (size_t at = FindText(s, sep); at != NotFound; at = FindText(s, sep, NextChar(s, at))) ++count;
  return count;
}

AnsiString CutToken(AnsiString& s, const AnsiString& sep) {
  AnsiString token;
  size_t at = FindText(s, sep);
  if (at == NotFound) {
    // The swap leaves s empty, which is what ends the loop of StringToStrList2.
    token.swap(s);
    return token;
  }
  token = s.substr(0, at);
  s.erase(0, at + sep.size());
  return token;
}

// The text is taken by value because CutToken consumes it. An empty separator is never found, so
// the whole text then becomes one line.
void StringToStrList2(AnsiString s, const AnsiString& sep, TStrings* list) {
  while (!s.empty()) list->Add(CutToken(s, sep));
}

AnsiString SwapStr(const AnsiString& s, const AnsiString& oldText, const AnsiString& newText, bool doTrim) {
  AnsiString result = s;
  if (!oldText.empty() && !SameText(oldText, newText)) {
    // Only a shrinking text is searched again from the start: it must end,
    // and the text before the replacement still holds no occurrence.
    bool again = newText.size() < oldText.size();
    for (size_t at = FindText(result, oldText); at != NotFound;) {
      result.replace(at, oldText.size(), newText);
      // A replacement can complete an occurrence that begins up to oldText.size() - 1 bytes before
      // it, so the search steps back that far, then to a character start as FindText requires.
      // Removing "ab" from "aabb" leaves "ab", which is found at 0 and removed too. Otherwise the
      // search continues behind the inserted text, so that replacing "a" by "aa" ends.
      size_t from =
          again ? CharStartAt(result, at + 1 > oldText.size() ? at + 1 - oldText.size() : 0) : at + newText.size();
      at = FindText(result, oldText, from);
    }
  }
  return doTrim ? Trim(result) : result;
}

Variant IIF(bool cond, const Variant& trueValue, const Variant& falseValue) { return cond ? trueValue : falseValue; }

bool IsVarEmptyOrNull(const Variant& v) { return v.IsEmpty() || v.IsNull(); }

int CompareFloat(double a, double b) {
  // The way through text drops digits beyond those FloatToStr writes; a value whose text cannot be
  // read back is used as it is.
  auto readBack = [](double value) {
    double result;
    return TryStrToFloat(FloatToStr(value), result) ? result : value;
  };
  double x = readBack(a);
  double y = readBack(b);
  // The tolerance is absolute, so 1e-11 and 2e-11 are equal. Equality does not carry over a chain
  // of close values, which matters when this is used for sorting.
  if (std::abs(x - y) < 1e-10) return 0;
  return x < y ? -1 : 1;
}

double StrToFloatDef(const AnsiString& s, double defaultValue) {
  double value;
  return TryStrToFloat(s, value) ? value : defaultValue;
}

bool IsLocalAddress(const AnsiString& s) { return s == "127.0.0.1"; }

WideString StrToWideByCodePage(const AnsiString& s, int codePage) {
  // An unknown code page is not passed to AnsiToWide; it takes the same fallback as a decoding
  // that gives nothing.
  WideString wide = IsKnownCodePage(codePage) ? AnsiToWide(s, codePage) : WideString();
  return wide.empty() ? AnsiToWide(s, CP_ACP) : wide;
}

Variant QXStrToWideString(const Variant& v, int codePage) {
  try {
    return ReDecoded(v, codePage);
  } catch (const std::exception& error) {
    // WriteToAlertFile reports failure by its result, so a log that cannot be written does not
    // keep the unconverted value from being returned.
    WriteToAlertFile("libstrs", "LINE[115] " + ExceptionMessage(error), "D");
    return v.Deref();
  }
}

WideString BLVariantToWideString(const AnsiString& name, const Variant& v) {
  const WideString separator(1, u'\x03');
  const Variant& list = v.Deref();
  WideString result = AnsiToWide(name) + separator + WideTextOf(list[0]) + separator;
  // Element 0 must hold the number of elements that follow it. With name P, [2, "a", "b"] gives P,
  // 2, a and b, each closed by the separator.
  int count = list[0].AsInteger();
  for (int i = 1; i <= count; ++i) result += WideTextOf(list[i]) + separator;
  return result;
}

AnsiString GetCHTButtonCaption(const AnsiString& s) {
  static const std::pair<const char*, const char*> Captions[] = {
      {"Yes", "是(&Y)"},       {"No", "否(&N)"},         {"OK", "确定"},         {"Cancel", "取消"},
      {"Abort", "中断(&A)"},   {"Retry", "重试(&R)"},    {"Ignore", "忽略(&I)"}, {"All", "全部(&A)"},
      {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
  };
  for (const auto& [button, caption] : Captions)
    if (s == button) return caption;
  return s;
}

AnsiString GetSuitePath() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly("Software\\QXR\\Dravello")) return {};
  AnsiString path = registry.ReadString("ClientPath");
  return path.empty() ? registry.ReadString("ServerPath") : path;
}

AnsiString AlertFileName(const AnsiString& name, const AnsiString& mode) {
  return IsLogName(name) ? AlertFileIn(AlertFolder(), name, mode) : AnsiString();
}

bool WriteToAlertFile(const AnsiString& name, const AnsiString& msg, const AnsiString& mode) {
  // The folder lookup stands inside the try as well, because GetSuitePath can raise on a registry
  // value of the wrong type.
  try {
    // The name is tested before any folder is created, so a refused name leaves nothing on disk.
    if (!IsLogName(name)) return false;
    AnsiString folder = AlertFolder();
    if (!ForceDirectories(folder)) return false;
    AnsiString line = "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", Now()) + "] " + msg + "\r\n";
    return AppendFileBytes(AlertFileIn(folder, name, mode), line);
  } catch (const std::exception&) {
    return false;
  }
}

AnsiString DateToString(TDateTime date, int kind, const AnsiString& sep) {
  if (date == 0) return {};
  int year, month, day;
  DecodeDate(date, year, month, day);
  // A whole double-byte character is kept, not just its lead byte; an empty separator joins the
  // parts directly.
  AnsiString s = FirstChar(sep);
  switch (kind) {
    case 1:
      return Format("%.4d%s%.2d%s%.2d", {year, s, month, s, day});
    case 2:
      return Format("%.2d%s%.2d%s%.4d", {month, s, day, s, year});
    case 3:
      return Format("%.2d%s%.2d%s%.4d", {day, s, month, s, year});
    case 4:
      // Year 1 of this calendar is 1912. 2009 gives 98 here and 098 in kind 5, while 2024 gives
      // 113 in both, since the precision is only a minimum.
      return Format("%.2d%s%.2d%s%.2d", {year - 1911, s, month, s, day});
    case 5:
      return Format("%.3d%s%.2d%s%.2d", {year - 1911, s, month, s, day});
    default:
      return {};
  }
}

AnsiString MonthToString(TDateTime date, int kind, const AnsiString& sep) {
  if (date == 0) return {};
  int year, month, day;
  DecodeDate(date, year, month, day);
  AnsiString s = FirstChar(sep);
  switch (kind) {
    case 1:
      return Format("%.4d%s%.2d", {year, s, month});
    case 2:
    // Without a day, month-first and day-first order come to the same text.
    case 3:
      return Format("%.2d%s%.4d", {month, s, year});
    case 4:
      return Format("%.2d%s%.2d", {year - 1911, s, month});
    case 5:
      return Format("%.3d%s%.2d", {year - 1911, s, month});
    default:
      return {};
  }
}

TDateTime TransDateIn(const AnsiString& s) {
  if (s.size() != 8) return 0;
  int year = DigitsValue(s, 0, 4);
  int month = DigitsValue(s, 4, 2);
  int day = DigitsValue(s, 6, 2);
  TDateTime value;
  // TryEncodeDate refuses days the month does not have, so "20230229" gives 0.
  if (year == 0 || month == 0 || day == 0 || !TryEncodeDate(year, month, day, value)) return 0;
  return value;
}

bool CheckDate(const AnsiString& s) {
  if (s.empty()) return true;
  // Digits are checked first, so the text comparison below orders like the dates: all the texts
  // have the same length.
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  TDateTime value;
  return TryEncodeDate(DigitsValue(s, 0, 4), DigitsValue(s, 4, 2), DigitsValue(s, 6, 2), value) && s >= "17530101" &&
         s <= "99991231";
}

AnsiString DateAdd(const Variant& v, const AnsiString& unit, int count) {
  const Variant& value = v.Deref();
  TDateTime date;
  if (IsText(value))
    date = TransDateIn(value.AsString());
  else if (value.VarType() == varDate)
    date = value.AsDate();
  else
    return {};
  if (date == 0) return {};
  int year, month, day;
  DecodeDate(date, year, month, day);
  // A year of 0 from DecodeDate is treated as a date that cannot be expressed.
  if (year == 0) return {};
  if (SameText(unit, "Y")) {
    int64_t newYear = int64_t{year} + count;
    // 29 February moves to the 28th when the target year has no leap day: 20240229 plus one year
    // is 20250228.
    if (month == 2 && day == 29 && !IsLeapYear(ClampToInt(newYear))) day = 28;
    return DateText(newYear, month, day);
  }
  if (SameText(unit, "M")) {
    // Months are counted from year 0, with January as 0. 20240131 plus one month is 24289, which
    // splits into year 2024 and month 2; the day is then cut from 31 to 29.
    int64_t months = int64_t{year} * 12 + (month - 1) + count;
    // Division rounds towards zero, so negative counts are shifted to round down, which keeps the
    // month between 1 and 12: -1 gives year -1, month 12.
    int64_t newYear = months >= 0 ? months / 12 : (months - 11) / 12;
    int newMonth = static_cast<int>(months - newYear * 12) + 1;
    // The range is tested before the year is narrowed to int for DaysInAMonth.
    if (newYear < 1 || newYear > 9999) return {};
    return DateText(newYear, newMonth, std::min(day, DaysInAMonth(static_cast<int>(newYear), newMonth)));
  }
  if (SameText(unit, "D")) {
    // One day is 1.0 in a TDateTime, so the count is simply added.
    DecodeDate(date + count, year, month, day);
    return year == 0 ? AnsiString() : DateText(year, month, day);
  }
  return {};
}

int DaysInMonth(int year, int month) { return DaysInAMonth(year, month); }

AnsiString QxDayOfWeek(const AnsiString& dateText, int kind) {
  static const char* const English[] = {"<SUN>", "<MON>", "<TUE>", "<WED>", "<THU>", "<FRI>", "<SAT>"};
  static const char* const Chinese[] = {"<日>", "<一>", "<二>", "<三>", "<四>", "<五>", "<六>"};
  // Removing the slashes brings both accepted forms to the eight digits that TransDateIn needs.
  TDateTime date = TransDateIn(Trim(SwapStr(dateText, "/", "", false)));
  // An unreadable date gives a blank label; the one for kinds up to 3 is as wide as the English
  // names.
  if (date == 0) return kind <= 3 ? "<   >" : "    ";
  // DayOfWeek counts from 1 for Sunday, the tables from 0.
  int day = DayOfWeek(date) - 1;
  return kind <= 3 ? English[day] : Chinese[day];
}

AnsiString UpdateDate(const AnsiString& base, const AnsiString& count, const AnsiString& unit, const AnsiString& kind,
                      const AnsiString& days) {
  // A base shorter than seven bytes is a month text. It borrows day 01 for the calculation and
  // loses it again: 202401 with count 2 gives 202403.
  if (base.size() < 7) return DateAdd(Variant(base + "01"), "M", StrToInt(count)).substr(0, 6);
  if (unit != "0") {
    // A unit other than "0" moves by months. Kind 0 then adds days, 1 takes the first and 2 the
    // last day of that month, and any other kind keeps the moved date.
    AnsiString moved = DateAdd(Variant(base), "M", StrToInt(count));
    int rule = StrToInt(kind);
    if (rule == 0) return DateAdd(Variant(moved), "D", StrToInt(days));
    // The empty text of a failed move must leave here, before a day is appended to it.
    if (moved.empty() || (rule != 1 && rule != 2)) return moved;
    if (rule == 1) return moved.substr(0, 6) + "01";
    return moved.substr(0, 6) + IntToStr(DaysInMonth(DigitsValue(moved, 0, 4), DigitsValue(moved, 4, 2)));
  }
  if (kind != "0") return WeekBoundary(base, count, kind);
  // Unit "0" counts weeks: count 2 with 3 days moves by 17 days. The sum is formed in 64 bits, so
  // the product cannot overflow before it is clamped.
  return DateAdd(Variant(base), "D", ClampToInt(int64_t{StrToInt(count)} * 7 + StrToInt(days)));
}

AnsiString WeekBoundary(const AnsiString& base, const AnsiString& count, const AnsiString& kind) {
  AnsiString target = DateAdd(Variant(base), "D", ClampToInt(int64_t{StrToInt(count)} * 7));
  TDateTime date = TransDateIn(target);
  if (date == 0) return {};
  int weekday = DayOfWeek(date);
  // The weekday runs from 1 for Sunday to 7 for Saturday. Wednesday 20240306 is 4, so kind "1"
  // goes back 3 days to 20240303 and any other kind forward 3 days to 20240309.
  return DateAdd(Variant(target), "D", kind == "1" ? 1 - weekday : 7 - weekday);
}

int ConditionKind(const Variant& value) {
  if (!value.Deref().IsArray()) return -1;
  AnsiString mark = ElementText(value, 0);
  if (mark == "\x04") return 0;
  if (mark == "\x05") return 1;
  // An array without a mark also ends here; SPSQLStr tells it from a plain value by IsArray.
  return -1;
}

AnsiString SPSQLStr(AnsiString& where, const AnsiString& field, const Variant& value, int kind) {
  const Variant& v = value.Deref();
  AnsiString condition;
  // In a marked array the values start at element 1, behind the mark; an array without one holds
  // its two bounds in elements 0 and 1.
  switch (ConditionKind(v)) {
    case 0:
      condition = RangeCondition(field, ElementText(v, 1), ElementText(v, 2));
      break;
    case 1:
      condition = ListCondition(field, v);
      break;
    default:
      condition = v.IsArray() ? RangeCondition(field, ElementText(v, 0), ElementText(v, 1))
                              : RangeCondition(field, ValueText(v), {});
  }
  // An empty condition leaves where untouched, so no "Where" or "and" is left without a condition
  // behind it.
  if (!condition.empty()) where = where.empty() ? "Where " + condition : where + " and " + condition;
  return condition;
}

AnsiString MakeBasePower(const Variant& rights, const AnsiString& dbName, const AnsiString& sql,
                         const AnsiString& exclude) {
  const Variant& list = rights.Deref();
  int count = list[0].AsInteger();
  AnsiString text;
  for (size_t i = 0; i < sql.size(); ++i) {
    if (sql.compare(i, 2, "\r\n") == 0) {
      text += ' ';
      ++i;
    } else {
      text += sql[i];
    }
  }
  text = Trim(text);
  // One "$$" anywhere makes all tables be looked for with that prefix. Otherwise the database name
  // with two dots is used, so Main and MOCTA are found as Main..MOCTA.
  AnsiString prefix = Contains(text, "$$") ? "$$" : dbName.ends_with("..") ? dbName : dbName + "..";
  AnsiString result;
  for (int i = 1; i <= count; ++i) {
    AnsiString entry = VarToStr(list[i]);
    size_t blank = FindText(entry, " ");
    // An entry without a table or without a condition restricts nothing.
    if (blank == NotFound || blank == 0) continue;
    AnsiString table = entry.substr(0, blank);
    AnsiString condition = " ( " + entry.substr(blank + 1) + " ) ";
    // The key column is named after the last two bytes of the table: MOCTA gives TA, and with the
    // suffix added below TA001.
    AnsiString keyColumn = table.size() > 2 ? table.substr(table.size() - 2) : table;
    // Every table is looked for in the whole statement, so that each of its
    // appearances gets a clause whatever the order of the rights.
    AnsiString rest = text;
    for (size_t at = FindTableName(rest, prefix + table); at != NotFound; at = FindTableName(rest, prefix + table)) {
      // Cutting through the end of the name shortens rest on each pass, so the loop ends, and
      // leaves exactly the text GetTableAlias expects.
      rest.erase(0, at + prefix.size() + table.size());
      AnsiString alias = GetTableAlias(table, rest);
      // The semicolons on both sides make whole aliases match, so excluding AB does not exclude A.
      if (Contains(";" + exclude + ";", ";" + UpperCase(alias) + ";")) continue;
      // "MOCTA MOCTA.TA001='X'" under alias A becomes (( A.TA001='X' ) or (A.TA001 is null)). The
      // null test keeps the rows for which an outer join found no partner in this table.
      result += "(" + SwapStr(condition, table + ".", alias + ".", true) + " or (" + alias + "." + keyColumn +
                "001 is null)) and ";
    }
  }
  // Takes off the last " and ", which is five characters long.
  if (!result.empty()) result.erase(result.size() - 5);
  return result;
}

AnsiString GetTableAlias(const AnsiString& table, const AnsiString& rest) {
  size_t pos = 0;
  AnsiString first = UpperCase(NextWord(rest, pos));
  if (first == "AS") {
    AnsiString alias = NextWord(rest, pos);
    return alias.empty() ? table : alias;
  }
  if (EndsTableItem(first)) return table;
  // A single word is an alias only if the table item ends after it: " a, " gives A, but " a b"
  // gives the table itself. This alias comes back in upper case, one after AS as written.
  return EndsTableItem(UpperCase(NextWord(rest, pos))) ? first : table;
}
