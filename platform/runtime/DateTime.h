#pragma once
// Dates and times: a TDateTime counts days since
// 1899-12-30, the time of day as the fraction. The clock that Now, Date and
// Time read can be replaced, so that tests and demo runs see a fixed moment.
#include <functional>

#include "platform/runtime/Strings.h"

using TDateTime = double;

// The separators that "/" and ":" stand for in FormatDateTime.
extern char DateSeparator;
extern char TimeSeparator;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1 to 12

// Years 1 to 9999. EncodeDate raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// Zeros for a value outside the years 1 to 9999.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
int DayOfWeek(TDateTime value);  // 1 Sunday ... 7 Saturday
TDateTime DateOf(TDateTime value);

// Letters, without regard to case: yyyy yy, m mm mmm mmmm (minutes right after
// an hour), d dd ddd dddd ddddd dddddd, h hh, n nn, s ss, z zzz, am/pm a/p ampm
// (12-hour clock), t tt, c; "/" and ":" are the separators above; text in
// quotes is copied. Names of days and months are English.
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);

using TClockSource = std::function<TDateTime()>;
// The system's local time with milliseconds until replaced.
void SetClock(TClockSource clock);
void ResetClock();
TDateTime Now();
TDateTime Date();
TDateTime Time();
