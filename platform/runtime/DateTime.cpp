/*
 * Turns calendar dates and times into day-count doubles and back, formats them by letter patterns
 * and answers the current moment from a replaceable clock. Decoding a date, a time or a weekday
 * goes through Split, which checks the range and rounds to milliseconds, so the three agree on a
 * value that rounds over midnight. FormatDateTime first decodes the value into TDateParts; Append
 * then walks the format and calls itself for letters that stand for a whole format. The clock
 * source is shared between threads behind a lock, while the separators are plain globals read
 * during formatting.
 */
#include "platform/runtime/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

char DateSeparator = '/';
char TimeSeparator = ':';

namespace {

constexpr int64_t MsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr int64_t FirstDay = -693593;
constexpr int64_t LastDay = 2958465;
// 1970-01-01, where the civil-date arithmetic below counts from.
constexpr int64_t UnixEpochDay = 25569;

const char* const ShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const LongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const ShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// What "ddddd", "dddddd", "t", "tt" and "c" stand for.
const char* const ShortDateFormat = "yyyy/m/d";
const char* const LongDateFormat = "dddd, mmmm d, yyyy";
const char* const ShortTimeFormat = "h:nn";
const char* const LongTimeFormat = "h:nn:ss";

// Counts years from March, so that the leap day falls at the end of a year and month lengths
// follow one formula. An era is 400 years, or 146097 days. For 1970-01-01 the year becomes 1969,
// era 4, year of era 369, day of year 306 and day of era 135080; 584388 + 135080 - 719468 gives 0.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. Day 0 gives era 4, day of era
// 135080, year of era 369 and day of year 306; month part 10 then means January, which moves the
// year from 1969 on to 1970.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthPart = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// The day number and the milliseconds of the day, rounded to the nearest
// millisecond as a whole so that 23:59:59.9999 is the next day's midnight.
// A value before 1899-12-30 keeps its time as the positive fraction.
bool Split(TDateTime value, int64_t& days, int64_t& msec) {
  // Written as a negated test so that NaN fails too. The bounds are a day wider than the range
  // because the last day has a fraction above it and the first day, being negative, has its
  // fraction below it.
  if (!(value > FirstDay - 1 && value < LastDay + 1)) return false;
  int64_t total = std::llround(value * MsPerDay);
  // Division truncates toward zero: -1.25 is -108000000 ms, which gives day -1 and, after llabs,
  // 21600000 ms, or 6:00.
  days = total / MsPerDay;
  msec = std::llabs(total % MsPerDay);
  // Checked again after rounding, since a value just under the upper bound can round up to the day
  // after LastDay.
  return days >= FirstDay && days <= LastDay;
}

TDateTime SystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // Falls back to UTC when the local time cannot be worked out. A leap second, reported as 60, is
  // held at 59 below because EncodeTime raises on 60.
  if (!localtime_r(&now.tv_sec, &local)) gmtime_r(&now.tv_sec, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_nsec / 1000000));
}

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const TClockSource>& Clock() {
  static std::shared_ptr<const TClockSource> clock;
  return clock;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The word must be given in upper case, as only the text's letters are folded.
bool StartsWithNoCase(const AnsiString& text, size_t pos, const char* word) {
  for (size_t i = 0; word[i]; ++i)
    if (pos + i >= text.size() || UpperAscii(text[pos + i]) != word[i]) return false;
  return true;
}

AnsiString Padded(int value, int width) {
  AnsiString digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, DayOfWeek = 0;
  int Hour = 0, Minute = 0, Second = 0, Msec = 0;
};

// An hour is on the 12-hour clock when the next "a" outside quotes, before
// any other hour, starts am/pm, a/p or ampm.
bool TwelveHourClock(const AnsiString& format, size_t pos, int codePage) {
  // Starts behind the hour's own letters, so the hour being formatted does not end the search. The
  // first unquoted "a" decides: if it starts none of the three markers, the hour stays on the
  // 24-hour clock.
  bool quoted = false;
  for (; pos < format.size(); ++pos) {
    char c = format[pos];
    if (IsDBCSLeadByte(static_cast<unsigned char>(c), codePage)) {
      ++pos;
      continue;
    }
    if (c == '\'' || c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == 'A' || c == 'a')
      return StartsWithNoCase(format, pos, "AM/PM") || StartsWithNoCase(format, pos, "A/P") ||
             StartsWithNoCase(format, pos, "AMPM");
    if (c == 'H' || c == 'h') return false;
  }
  return false;
}

void Append(AnsiString& out, const AnsiString& format, const TDateParts& parts) {
  int codePage = GetACP();
  char last = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // A double-byte character is copied whole, because its second byte can have the value of an
    // ASCII letter and would otherwise be read as a format letter.
    if (IsDBCSLeadByte(static_cast<unsigned char>(c), codePage) && i + 1 < format.size()) {
      out.append(format, i, 2);
      i += 2;
      continue;
    }
    if (c == '\'' || c == '"') {
      size_t close = format.find(c, i + 1);
      // An unclosed quote runs to the end of the format; i then passes the size and the loop ends.
      if (close == AnsiString::npos) close = format.size();
      out.append(format, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (c == '/' || c == ':') {
      char separator = c == '/' ? DateSeparator : TimeSeparator;
      // A separator set to the zero character is left out of the result.
      if (separator) out += separator;
      ++i;
      continue;
    }
    char token = UpperAscii(c);
    if (token < 'A' || token > 'Z') {
      out += c;
      ++i;
      continue;
    }
    // Only letters change last, so in "h:mm" the colon does not hide the hour and "mm" means
    // minutes. Last then becomes N, so a further "m" is a month again.
    if (token == 'M' && last == 'H') token = 'N';
    last = token;

    if (token == 'A') {
      bool pm = parts.Hour >= 12;
      if (StartsWithNoCase(format, i, "AM/PM")) {
        // Copies the marker from the format itself and so keeps its case: at 15:00 "am/pm" gives
        // "pm" and "AM/PM" gives "PM". The "ampm" form below gives upper case however it is
        // written.
        out.append(format, pm ? i + 3 : i, 2);
        i += 5;
      } else if (StartsWithNoCase(format, i, "A/P")) {
        out += format[pm ? i + 2 : i];
        i += 3;
      } else if (StartsWithNoCase(format, i, "AMPM")) {
        out += pm ? "PM" : "AM";
        i += 4;
      } else {
        out += c;
        ++i;
      }
      continue;
    }

    size_t start = i;
    while (i < format.size() && format[i] == c) ++i;
    int count = static_cast<int>(i - start);
    switch (token) {
      case 'Y':
        // Year 2024 gives "24" for one or two letters and "2024" for three or more.
        out += count <= 2 ? Padded(parts.Year % 100, 2) : Padded(parts.Year, 4);
        break;
      case 'M':
        if (count <= 2)
          out += Padded(parts.Month, count);
        else if (parts.Month >= 1)
          out += (count == 3 ? ShortMonthNames : LongMonthNames)[parts.Month - 1];
        break;
      case 'D':
        if (count <= 2)
          out += Padded(parts.Day, count);
        else if (count <= 4) {
          // A value out of range decodes to zeros, so its day name, like its month name above, is
          // left out instead of indexing before the array.
          if (parts.DayOfWeek >= 1) out += (count == 3 ? ShortDayNames : LongDayNames)[parts.DayOfWeek - 1];
        } else {
          // The recursion ends because the formats it passes contain none of the letters that
          // expand again.
          Append(out, count == 5 ? ShortDateFormat : LongDateFormat, parts);
        }
        break;
      case 'H': {
        int hour = parts.Hour;
        if (TwelveHourClock(format, i, codePage)) {
          // Hour 13 becomes 1, while 0 and 12 both become 12.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out += Padded(hour, count >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        out += Padded(parts.Minute, count >= 2 ? 2 : 1);
        break;
      case 'S':
        out += Padded(parts.Second, count >= 2 ? 2 : 1);
        break;
      case 'Z':
        out += Padded(parts.Msec, count <= 2 ? 1 : 3);
        break;
      case 'T':
        Append(out, count == 1 ? ShortTimeFormat : LongTimeFormat, parts);
        break;
      case 'C':
        Append(out, ShortDateFormat, parts);
        // Midnight shows the date alone; milliseconds by themselves do not bring the time in.
        if (parts.Hour || parts.Minute || parts.Second) {
          out += ' ';
          Append(out, LongTimeFormat, parts);
        }
        break;
      default:
        out.append(format, start, i - start);
    }
  }
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The 0 also makes TryEncodeDate refuse a bad month, since a day of at least 1 exceeds it.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// Leaves value untouched when it answers false.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return false;
  value = static_cast<TDateTime>(DaysFromCivil(year, month, day) + UnixEpochDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError("Invalid argument to date encode");
  return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t days, msec;
  if (!Split(value, days, msec)) {
    year = month = day = 0;
    return;
  }
  CivilFromDays(days - UnixEpochDay, year, month, day);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  // 18:00 is 64800000 ms, which gives 0.75.
  return (((hour * 60 + minute) * 60 + second) * 1000 + msec) / static_cast<double>(MsPerDay);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int64_t days, total;
  // A value out of range reads as midnight, matching the zeros of DecodeDate.
  if (!Split(value, days, total)) total = 0;
  msec = static_cast<int>(total % 1000);
  second = static_cast<int>(total / 1000 % 60);
  minute = static_cast<int>(total / 60000 % 60);
  hour = static_cast<int>(total / 3600000);
}

// Answers 0 for a value out of range. The second modulo keeps days before 1899-12-30 positive: day
// -8 gives -2, then 5, and so 6, a Friday.
int DayOfWeek(TDateTime value) {
  int64_t days, msec;
  if (!Split(value, days, msec)) return 0;
  // Day 0, 1899-12-30, was a Saturday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

// Truncates toward zero as Split does, so -1.25 belongs to day -1; rounding down would give -2.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

AnsiString FormatDateTime(const AnsiString& format, TDateTime value) {
  TDateParts parts;
  DecodeDate(value, parts.Year, parts.Month, parts.Day);
  DecodeTime(value, parts.Hour, parts.Minute, parts.Second, parts.Msec);
  parts.DayOfWeek = DayOfWeek(value);
  AnsiString out;
  Append(out, format.empty() ? AnsiString("c") : format, parts);
  return out;
}

void SetClock(TClockSource clock) {
  // An empty function is stored as null, which makes Now read the system clock; ResetClock relies
  // on this.
  auto source = clock ? std::make_shared<const TClockSource>(std::move(clock)) : nullptr;
  std::lock_guard guard(ClockLock());
  Clock() = std::move(source);
}

void ResetClock() { SetClock(nullptr); }

TDateTime Now() {
  std::shared_ptr<const TClockSource> clock;
  {
    // Only the pointer is copied under the lock. The source runs outside it, so it may itself call
    // SetClock, and the copy keeps it alive if another thread replaces it meanwhile.
    std::lock_guard guard(ClockLock());
    clock = Clock();
  }
  return clock ? (*clock)() : SystemClock();
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() {
  // Reads the clock once, so that the date taken off belongs to the same moment even around
  // midnight.
  TDateTime now = Now();
  return now - DateOf(now);
}
