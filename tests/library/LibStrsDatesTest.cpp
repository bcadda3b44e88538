/*
 * Checks the date helpers, which mostly take and return eight-digit texts such as 20240115:
 * formatting, parsing, moving by days, weeks, months and years, and weekday tags. Most tests run a
 * table of cases through one or two functions. Two kinds of failure are kept apart: an unusable
 * date answers with an empty text, a zero date or false, while a count, kind or day offset that is
 * no number raises EConvertError. No test sets a code page, so the Chinese separator case needs
 * one that reads C4 EA as a single character.
 */
#include <gtest/gtest.h>

#include <vector>

#include "library/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Variant.h"

namespace {

// The sample date is a Monday. It is computed during static initialisation, so EncodeDate has to
// work before any test set-up has run.
const TDateTime Jan15 = EncodeDate(2024, 1, 15);

TEST(LibStrsDatesTest, DateAndMonthTextsInEveryStyle) {
  struct Case {
    TDateTime Date;
    int Kind;
    AnsiString Sep, Day, Month;
  };
  // Kind 1 puts the year first, 2 the month, 3 the day. Kinds 4 and 5 count years from 1911, so
  // 2024 becomes 113 and 1950 becomes 39; kind 5 fills to three digits, which turns 1912 into 001.
  // An unknown kind or the zero date gives empty texts.
  const std::vector<Case> cases = {
      {Jan15, 1, "/", "2024/01/15", "2024/01"},
      {Jan15, 2, "/", "01/15/2024", "01/2024"},
      {Jan15, 3, "-", "15-01-2024", "01-2024"},
      {Jan15, 4, "/", "113/01/15", "113/01"},  // a width is a minimum
      {Jan15, 5, "", "1130115", "11301"},
      {EncodeDate(1950, 3, 9), 4, ".", "39.03.09", "39.03"},
      {EncodeDate(1912, 12, 31), 5, "/", "001/12/31", "001/12"},
      {Jan15, 1, "-/", "2024-01-15", "2024-01"},  // only the first character separates
      {Jan15, 1, "\xC4\xEA",
       "2024\xC4\xEA"
       "01\xC4\xEA"
       "15",
       "2024\xC4\xEA"
       "01"},  // 年 is one character
      {Jan15, 6, "/", "", ""},
      {0, 1, "/", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToString(c.Date, c.Kind, c.Sep), c.Day) << c.Kind;
    EXPECT_EQ(MonthToString(c.Date, c.Kind, c.Sep), c.Month) << c.Kind;
  }
}

TEST(LibStrsDatesTest, TransDateInAndCheckDateReadOnlyEightDigitDates) {
  struct Case {
    AnsiString Text;
    TDateTime Date;
    bool Valid;
  };
  // The two functions disagree on purpose in two rows. 17521231 parses to a date, yet CheckDate
  // refuses it because its range runs from 1753 to 9999; an empty text parses to 0, yet counts as
  // valid.
  const std::vector<Case> cases = {
      {"20240115", Jan15, true},
      {"20240229", EncodeDate(2024, 2, 29), true},
      {"20230229", 0, false},
      {"20240230", 0, false},
      {"20241301", 0, false},
      {"2024011", 0, false},
      {"202401150", 0, false},
      {"00000115", 0, false},
      {"17521231", EncodeDate(1752, 12, 31), false},  // a date, but before the range
      {"17530101", EncodeDate(1753, 1, 1), true},
      {"99991231", EncodeDate(9999, 12, 31), true},
      {"2024 115", 0, false},
      {"2024-1-5", 0, false},
      {"+2024011", 0, false},
      {"2024\xD6\xD0"
       "15",
       0, false},
      {"", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransDateIn(c.Text), c.Date) << c.Text;
    EXPECT_EQ(CheckDate(c.Text), c.Valid) << c.Text;
  }
}

TEST(LibStrsDatesTest, DateAddAcrossMonthEndsAndLeapYears) {
  struct Case {
    Variant Value;
    AnsiString Unit;
    int Count;
    AnsiString Expected;
  };
  // A month or year move keeps the day unless the target month is shorter, then takes its last
  // day: 20240131 plus one month is 20240229, and 20240229 plus one year is 20250228. Units match
  // in either case. A time of day is dropped, so noon-past Jan15 + 0.75 plus one day is 20240116.
  // Leaving the years 1 to 9999 gives an empty text, not an exception.
  const std::vector<Case> cases = {
      {Variant("20240131"), "M", 1, "20240229"},
      {Variant("20230131"), "M", 1, "20230228"},
      {Variant("19000131"), "M", 1, "19000228"},
      {Variant("20000131"), "m", 1, "20000229"},
      {Variant("20240331"), "M", -1, "20240229"},
      {Variant("20240115"), "M", -1, "20231215"},
      {Variant("20240115"), "M", -13, "20221215"},
      {Variant("20241215"), "M", 1, "20250115"},
      {Variant("20240229"), "Y", 1, "20250228"},
      {Variant("20240229"), "y", 4, "20280229"},
      {Variant("20240115"), "d", 20, "20240204"},
      {Variant("20241231"), "D", 1, "20250101"},
      {Variant("20240301"), "D", -1, "20240229"},
      {Variant(u"20240115"), "D", 0, "20240115"},
      {Variant::FromDate(Jan15 + 0.75), "D", 1, "20240116"},
      {Variant("20240115"), "W", 1, ""},
      {Variant("2024011"), "D", 1, ""},
      {Variant(20240115), "D", 1, ""},  // a number is not a date
      {Variant(), "D", 1, ""},
      {Variant("99991231"), "D", 1, ""},
      {Variant("99991215"), "M", 1, ""},
      {Variant("00010115"), "Y", -1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateAdd(c.Value, c.Unit, c.Count), c.Expected) << VarToStr(c.Value) << " " << c.Unit << c.Count;
}

TEST(LibStrsDatesTest, DaysInMonthKnowsTheCenturyRule) {
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 4), 30);
  EXPECT_EQ(DaysInMonth(2024, 12), 31);
  // A month outside 1 to 12 answers 0, which a caller must not use as a day.
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
  EXPECT_EQ(DaysInMonth(2024, 0), 0);
}

TEST(LibStrsDatesTest, WeekdayTagsInEnglishAndChinese) {
  struct Case {
    AnsiString Text;
    int Kind;
    WideString Tag;
  };
  // Kinds 1, 4, 5 and 9 read dates with slashes, kinds 2 and 3 plain eight digits; 1 to 3 give
  // English tags, the others Chinese ones. A text of the wrong shape still gives a filler of the
  // tag's width: blanks in brackets for English, four bare blanks for Chinese. Blanks around the
  // date are ignored.
  const std::vector<Case> cases = {
      {"2024/01/15", 1, u"<MON>"},  {"20240115", 3, u"<MON>"},  {"2024/01/15", 4, u"<一>"},  {"20240121", 2, u"<SUN>"},
      {" 2024/01/20 ", 5, u"<六>"}, {"2024/01/17", 9, u"<三>"}, {"2024-01-15", 1, u"<   >"}, {"", 3, u"<   >"},
      {"2024-01-15", 4, u"    "},
  };
  // Decoding with 936 by number keeps the comparison independent of the machine's code page.
  for (const Case& c : cases) EXPECT_EQ(AnsiToWide(QxDayOfWeek(c.Text, c.Kind), 936), c.Tag) << c.Text << " " << c.Kind;
  EXPECT_EQ(QxDayOfWeek("2024/01/15", 4), "<\xD2\xBB>");  // GB bytes
}

TEST(LibStrsDatesTest, UpdateDateRules) {
  struct Case {
    AnsiString Base, Count, Unit, Kind, Days, Expected;
  };
  // A six-digit base moves by months whatever the unit says and ignores the day offset. With eight
  // digits, unit 1 moves by months and unit 0 by weeks; then kind 1 goes to the first day of that
  // period and kind 2 to the last. For example, 20240117 plus one week is 20240124, whose Sunday
  // is 20240121.
  const std::vector<Case> cases = {
      {"202401", "2", "1", "0", "0", "202403"},  // a month text moves by months
      {"202411", "3", "0", "1", "5", "202502"},
      {"20240115", "1", "1", "2", "0", "20240229"},   // last day of the month
      {"20240131", "1", "1", "1", "0", "20240201"},   // first day of the month
      {"20240131", "1", "1", "0", "3", "20240303"},   // a day offset after the month
      {"20240131", "-2", "1", "7", "0", "20231130"},  // another rule keeps the moved date
      {"20240117", "0", "0", "1", "0", "20240114"},   // Sunday of that week
      {"20240117", "0", "0", "2", "0", "20240120"},   // Saturday of that week
      {"20240117", "1", "0", "1", "0", "20240121"},
      {"20240117", "-1", "0", "0", "2", "20240112"},  // weeks and days
      {"2024011x", "1", "1", "2", "0", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateDate(c.Base, c.Count, c.Unit, c.Kind, c.Days), c.Expected)
        << c.Base << " " << c.Count << " " << c.Unit << " " << c.Kind << " " << c.Days;

  // A week runs from Sunday to Saturday: Saturday the 20th goes back to the 14th, while Sunday the
  // 21st already belongs to the week ending on the 27th.
  EXPECT_EQ(WeekBoundary("20240120", "0", "1"), "20240114");
  EXPECT_EQ(WeekBoundary("20240121", "0", "2"), "20240127");
  EXPECT_EQ(WeekBoundary("bad", "0", "1"), "");
}

TEST(LibStrsDatesTest, UpdateDateRaisesOnNumbersThatAreNot) {
  EXPECT_THROW(UpdateDate("202401", "x", "1", "0", "0"), EConvertError);
  EXPECT_THROW(UpdateDate("20240115", "1", "1", "k", "0"), EConvertError);
  // An empty offset is not taken as 0, so callers have to pass "0".
  EXPECT_THROW(UpdateDate("20240115", "1", "1", "0", ""), EConvertError);
  EXPECT_THROW(UpdateDate("20240115", "1", "0", "0", "d"), EConvertError);
  EXPECT_THROW(WeekBoundary("20240115", "one", "1"), EConvertError);
}

}  // namespace
