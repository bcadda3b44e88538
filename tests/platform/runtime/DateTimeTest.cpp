/*
 * Checks date and time routines built on a serial day number, whose whole part counts days from 30
 * December 1899 and whose fraction is the time of day. Dates are encoded and decoded in both
 * directions, then come validation, weekdays, text formatting and the replaceable clock. The code
 * page, the two separators and the clock are process-wide state, so the fixture resets them after
 * a test. The system clock is compared with the C library's local time within a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ExpectRaises.h"

namespace {

// Runs the tests under code page 936, which the GBK format case needs to see B0 64 as one
// character. TearDown also runs after a failed assertion, so a changed clock or separator does not
// reach the next test.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCodePage_ = GetACP();
    SetACP(936);
  }
  void TearDown() override {
    ResetClock();
    DateSeparator = '/';
    TimeSeparator = ':';
    SetACP(savedCodePage_);
  }

 private:
  int savedCodePage_ = 0;
};

TEST_F(DateTimeTest, EncodesDaysSinceTheEpoch) {
  struct Case {
    int Year, Month, Day;
    double Serial;
  } cases[] = {
      {1899, 12, 30, 0},  {1900, 1, 1, 2},         {2000, 2, 29, 36585}, {2024, 1, 15, 45306},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 24, -6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Serial) << c.Year << "-" << c.Month << "-" << c.Day;
    int y, m, d;
    DecodeDate(c.Serial, y, m, d);
    // Packs the date into one number, 2024-01-15 becoming 20240115, so a single comparison covers
    // all three parts.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.Year * 10000 + c.Month * 100 + c.Day) << c.Serial;
  }
}

TEST_F(DateTimeTest, DecodeUndoesEncodeAcrossTheWholeRange) {
  // A step of 997 days visits 3664 dates and drifts through months and weekdays instead of landing
  // on the same ones.
  for (double serial = -693593; serial <= 2958465; serial += 997) {
    int y, m, d;
    DecodeDate(serial, y, m, d);
    // Starts far outside the valid range, so an output left unwritten cannot compare equal to
    // serial.
    TDateTime back = -1e9;
    ASSERT_TRUE(TryEncodeDate(y, m, d, back)) << serial;
    ASSERT_EQ(back, serial);
  }
}

TEST_F(DateTimeTest, InvalidDatesAndTimes) {
  struct Case {
    int Year, Month, Day;
  } dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31},
               {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1}};
  for (const Case& c : dates) {
    // A refused date must leave the output untouched, which the marker 7 shows.
    TDateTime value = 7;
    EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, value));
    EXPECT_EQ(value, 7);
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day);
    ExpectRaises<EConvertError>([&] { EncodeDate(c.Year, c.Month, c.Day); }, "Invalid argument to date encode");
  }
  // Hour 24 and second 60 are refused, not carried into the next day or minute.
  const std::array<int, 4> times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (auto [h, n, s, ms] : times) {
    SCOPED_TRACE(testing::Message() << h << ":" << n << ":" << s << "." << ms);
    ExpectRaises<EConvertError>([&] { EncodeTime(h, n, s, ms); }, "Invalid argument to time encode");
  }

  int y = 1, m = 1, d = 1;
  // 2958466 and -693594 lie one day beyond 31 December 9999 and 1 January of year 1. Decoding them
  // does not raise: the parts come back as zeros, and the weekday is 0, which no real day has.
  for (double outside : {1e300, -1e300, 2958466.0, -693594.0, std::nan("")}) {
    DecodeDate(outside, y, m, d);
    EXPECT_EQ(y + m + d, 0) << outside;
    EXPECT_EQ(DayOfWeek(outside), 0) << outside;
  }
}

TEST_F(DateTimeTest, TimeOfDay) {
  TDateTime value = EncodeDate(2024, 1, 15) + EncodeTime(12, 34, 56, 789);
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::array{h, n, s, ms}), (std::array{12, 34, 56, 789}));
  EXPECT_EQ(DateOf(value), 45306);

  // Before the epoch the fraction is still the time: -1.25 is 29 December, 06:00.
  int y, m, d;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ((std::array{y, m, d, h, n}), (std::array{1899, 12, 29, 6, 0}));

  // A hair before midnight rounds to the next day's midnight, date and time alike.
  DecodeDate(0.9999999999, y, m, d);
  // The gap to midnight is 1e-10 of a day, about 8.64 microseconds, which is under half a
  // millisecond. If only the time were rounded up, the result would be midnight at the start of
  // the wrong day.
  DecodeTime(0.9999999999, h, n, s, ms);
  EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{1899, 12, 31, 0, 0, 0, 0}));
}

TEST_F(DateTimeTest, CalendarRules) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);

  // Days run from 1 for Sunday to 7 for Saturday, which is the serial modulo 7 with 0 read as 7:
  // 45306 leaves 2, a Monday. Before the epoch the remainder must be made non-negative, so -6
  // gives 1.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 15) + 0.9), 2);  // a Monday
  EXPECT_EQ(DayOfWeek(0), 7);                              // a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);       // a Sunday, before the epoch
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
}

TEST_F(DateTimeTest, FormatDateTimeLetters) {
  // Day, month, minute and second are single digits, so padded and unpadded letters give different
  // text.
  TDateTime value = EncodeDate(2024, 1, 5) + EncodeTime(14, 7, 9, 45);  // a Friday
  struct Case {
    const char* Format;
    const char* Expected;
  } cases[] = {
      {"yyyy/mm/dd", "2024/01/05"},
      {"yyyymmddhhnnss", "20240105140709"},
      {"YYYYMMDDHHmmSS", "20240105140709"},  // "mm" right after an hour is minutes
      {"hh:mm:ss mm", "14:07:09 01"},
      {"yy-m-d h:n:s", "24-1-5 14:7:9"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h AM/PM", "2 PM"},
      {"h a/p", "2 p"},
      {"h ampm", "2 PM"},
      {"zzz z", "045 45"},
      {"ddd dddd mmm mmmm", "Fri Friday Jan January"},
      {"'yyyy' \"mm\" yyyy", "yyyy mm 2024"},
      {"ddddd", "2024/1/5"},
      {"dddddd", "Friday, January 5, 2024"},
      {"c", "2024/1/5 14:07:09"},
      {"", "2024/1/5 14:07:09"},
      {"t|tt", "14:07|14:07:09"},
      {"'unterminated", "unterminated"},
      {"x@#", "x@#"},
      // B0 64 is one GBK character whose trail byte is "d".
      {"dd\xB0\x64", "05\xB0\x64"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.Format, value), c.Expected) << c.Format;

  // At exactly midnight "c" leaves the time out.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 1, 5)), "2024/1/5");
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");

  // "/" and ":" in a format stand for the current separators, not for themselves.
  DateSeparator = '-';
  TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", value), "2024-01-05 14.07");
}

TEST_F(DateTimeTest, ClockCanBeReplaced) {
  TDateTime fixed = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 500);
  SetClock([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  EXPECT_EQ(Date(), EncodeDate(2024, 2, 29));
  // Taking the day number off again costs the fraction some low bits, hence a tolerance of 1e-9
  // days, about 86 microseconds.
  EXPECT_NEAR(Time(), EncodeTime(23, 59, 59, 500), 1e-9);

  ResetClock();
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The C library counts years from 1900 and months from 0, and may report second 60, which
  // EncodeTime would refuse.
  TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                       EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
  // Allows two seconds, since std::time drops the fraction and the clock moves on between the two
  // readings.
  EXPECT_NEAR(Now(), expected, 2.0 / 86400);
}

}  // namespace
