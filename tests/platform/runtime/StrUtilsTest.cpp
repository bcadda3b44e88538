/*
 * Checks the string helpers: splitting, copying, trimming, case changes, comparison, conversion
 * between numbers and text, and file name parts. Most tests are tables of inputs with exact
 * expected results, chosen at the edges of the accepted range. Positions count from 1. The fixture
 * holds code page 936 while a test runs, because the helpers must treat a GBK lead byte and its
 * trail byte as one character, even where the trail byte looks like a letter or a backslash.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "tests/support/CodePageScope.h"
#include "tests/support/ExpectRaises.h"

namespace {

// Double-byte awareness depends on the machine's code page; pin it per test.
class StrUtilsTest : public ::testing::Test {
 private:
  TCodePageScope codePage_{936};
};

TEST_F(StrUtilsTest, SplitStringKeepsEmptyPieces) {
  using Parts = std::vector<AnsiString>;
  // An empty text gives no pieces at all, but otherwise n separators give n + 1 pieces, so ","
  // gives two empty ones.
  struct TCase {
    const char* Text;
    Parts Expected;
  } cases[] = {
      {"", {}}, {"a", {"a"}}, {"a,b", {"a", "b"}}, {",", {"", ""}}, {"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitString(c.Text, ','), c.Expected) << "[" << c.Text << "]";
}

TEST_F(StrUtilsTest, CopyClampsIndexAndCount) {
  // An index below 1 is raised to 1 without shortening the count: index -5 with count 2 still
  // gives "ab". The INT_MAX pair checks that index plus count is not computed in a way that
  // overflows.
  struct Case {
    int Index, Count;
    const char* Expected;
  } cases[] = {
      {1, 3, "abc"}, {0, 2, "ab"}, {-5, 2, "ab"}, {4, 100, "def"},        {6, 1, "f"},
      {7, 1, ""},    {2, 0, ""},   {2, -1, ""},   {INT_MAX, INT_MAX, ""}, {1, INT_MAX, "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy("abcdef", c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
  EXPECT_EQ(Copy("", 1, 1), "");
}

TEST_F(StrUtilsTest, TrimRemovesControlBytesButNotDoubleByteBlanks) {
  // Control bytes such as 01 and 1F are trimmed along with the blank; the blank inside the text
  // stays.
  EXPECT_EQ(Trim(" \t\r\n a b\x01 \x1f"), "a b");
  EXPECT_EQ(TrimLeft("\t a "), "a ");
  EXPECT_EQ(TrimRight(" a \n"), " a");
  EXPECT_EQ(Trim(" \t "), "");
  // The full-width space of GBK is text, not a blank.
  EXPECT_EQ(Trim("\xA1\xA1x\xA1\xA1"), "\xA1\xA1x\xA1\xA1");
}

TEST_F(StrUtilsTest, CaseChangesSkipTrailBytes) {
  // B0 61 is one GBK character whose trail byte happens to be "a".
  EXPECT_EQ(UpperCase("\xB0\x61q"), "\xB0\x61Q");
  EXPECT_EQ(LowerCase("\xB0\x41Q"), "\xB0\x41q");
  // The trail bytes 61 and 41 differ as bytes, not in case, so these are two different characters.
  EXPECT_FALSE(SameText("\xB0\x61", "\xB0\x41"));
  // Code page 437 has no double-byte characters, so 61 is now a plain "a" and does change.
  SetACP(437);
  EXPECT_EQ(UpperCase("\xB0\x61q"), "\xB0\x41Q");
}

TEST_F(StrUtilsTest, Comparisons) {
  EXPECT_TRUE(SameText("Abc", "aBC"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_LT(CompareText("ab", "abc"), 0);
  // CompareStr heeds case and goes by byte value: "a" is 61 and "B" is 42.
  EXPECT_GT(CompareStr("a", "B"), 0);
  // Bytes compare unsigned, so GB text sorts after ASCII.
  EXPECT_GT(CompareStr("\xB0\xA1", "z"), 0);
  // The first match counts, with its position from 1; 0 means not found and is also the answer for
  // an empty search text.
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
}

TEST_F(StrUtilsTest, StrToIntAcceptsSignedDecimalAndHexForms) {
  // Hex digits fill the 32 bits as they stand, so $ffffffff is -1, while a minus sign negates the
  // result: -$10 is -16. The digits of INT_MIN, 2147483648, fit only together with their sign.
  struct Case {
    const char* Text;
    int32_t Expected;
  } cases[] = {
      {"0", 0},     {"123", 123},      {"-123", -123}, {"+7", 7},    {"   42", 42},           {"007", 7},
      {"$FF", 255}, {"$ffffffff", -1}, {"-$10", -16},  {"0x1A", 26}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Expected) << c.Text;
}

TEST_F(StrUtilsTest, StrToIntRefusesEverythingElse) {
  // Blanks are accepted before a number but not after it, so "42 " fails. "$100000000" needs 33
  // bits.
  for (const char* text : {"", " ", "42 ", "4 2", "2147483648", "-2147483649", "$", "$1G", "1.0", "$100000000", "--1",
                           "+", "abc", "\xA3\xB1"}) {
    // 99 is a marker: a failed conversion must leave the caller's variable as it was.
    int32_t value = 99;
    EXPECT_FALSE(TryStrToInt(text, value)) << text;
    EXPECT_EQ(value, 99) << text;
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
  }
  ExpectRaises<EConvertError>([&] { StrToInt("12a"); }, "'12a' is not a valid integer value");
}

TEST_F(StrUtilsTest, Int64Range) {
  int64_t value = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", value));
  EXPECT_EQ(value, INT64_MAX);
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", value));
  EXPECT_EQ(value, INT64_MIN);
  // Sixteen F digits set all 64 bits, which is -1.
  EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", value));
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", value));
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST_F(StrUtilsTest, FloatToStrGeneralFormat) {
  // At most 15 significant digits are shown and trailing zeros are dropped, so 0.1 + 0.2 prints as
  // 0.3. The exponent form starts at 1E15 and below 0.0001.
  struct Case {
    double Value;
    const char* Expected;
  } cases[] = {
      {0.0, "0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456.789, "123456.789"},
      {1e14, "100000000000000"},
      {999999999999999, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {-1e20, "-1E20"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {1e300, "1E300"},
      // Rounding to 15 digits carries into a new leading digit.
      {9.9999999999999999, "10"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Expected;
}

TEST_F(StrUtilsTest, FloatToDecimalRoundsHalfAwayFromZero) {
  // The digits stand behind a decimal point that Exponent then moves: 999.5 without decimals
  // rounds to 1000, which is "1" with exponent 4, or 0.1 times 10^4. Whichever of Precision and
  // Decimals cuts earlier decides; 9999 decimals leave it to Precision. So 1234567890123425 is cut
  // after 15 digits, and the dropped 5 rounds the last 2 up to 3. A value that rounds to zero has
  // no digits, exponent 0 and no minus sign.
  struct Case {
    double Value;
    int Precision, Decimals;
    const char* Digits;
    int Exponent;
    bool Negative;
  } cases[] = {
      {0.125, 15, 2, "13", 0, false},     {0.285, 15, 2, "28", 0, false},  // the double lies just below the half
      {-2.5, 15, 0, "3", 1, true},        {999.5, 15, 0, "1", 4, false},
      {0.005, 15, 2, "1", -1, false},     {0.004, 15, 2, "", 0, false},
      {-0.004, 15, 2, "", 0, false},      {1234567890123425.0, 15, 9999, "123456789012343", 16, false},
      {123.456, 2, 9999, "12", 3, false}, {0.0, 15, 2, "", 0, false},
  };
  for (const Case& c : cases) {
    TFloatRec rec;
    FloatToDecimal(rec, c.Value, c.Precision, c.Decimals);
    EXPECT_EQ(rec.Digits, c.Digits) << c.Value;
    EXPECT_EQ(rec.Exponent, c.Exponent) << c.Value;
    EXPECT_EQ(rec.Negative, c.Negative) << c.Value;
  }
}

TEST_F(StrUtilsTest, StrToFloat) {
  struct Case {
    // Unlike StrToInt, this accepts blanks after the number too. Digits may be missing on one side
    // of the point, but not on both.
    const char* Text;
    double Expected;
  } cases[] = {{"1.5", 1.5}, {" -0.5 ", -0.5}, {".25", 0.25}, {"3.", 3}, {"+1e3", 1000}, {"2.5E-2", 0.025}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.Text), c.Expected) << c.Text;

  // Forms the C library's strtod would take, such as "inf", "nan" and "0x10", are refused, and so
  // is "1e999", which is too large for a double.
  for (const char* text : {"", ".", "-", "1e", "1e+", "1,5", "1.5x", "1.2.3", "inf", "nan", "0x10", "1e999"}) {
    double value = 7;
    EXPECT_FALSE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
  ExpectRaises<EConvertError>([&] { StrToFloat("1,5"); }, "'1,5' is not a valid floating point value");
}

TEST_F(StrUtilsTest, FileNameParts) {
  // Folder and Name joined give the path again. The extension starts at the last dot of the name
  // alone, so the dot in the folder "a.b" gives none; a drive colon ends the folder part just as a
  // backslash does.
  struct Case {
    const char* Path;
    const char* Name;
    const char* Folder;
    const char* Ext;
  } cases[] = {
      {"C:\\Data\\report.txt", "report.txt", "C:\\Data\\", ".txt"},
      {"data/sub/a.tar.gz", "a.tar.gz", "data/sub/", ".gz"},
      {"noext", "noext", "", ""},
      {"a.b\\c", "c", "a.b\\", ""},
      {"C:x.ini", "x.ini", "C:", ".ini"},
      {"dir\\", "", "dir\\", ""},
      // 81 5C is one GBK character; its trail byte is no folder separator.
      {"C:\\\x81\x5C.txt", "\x81\x5C.txt", "C:\\", ".txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    EXPECT_EQ(ExtractFilePath(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(ExtractFileExt(c.Path), c.Ext) << c.Path;
  }
  EXPECT_EQ(ChangeFileExt("a\\b.txt", ".pdf"), "a\\b.pdf");
  // The dot belongs to the folder, so the new extension is appended and nothing is cut off.
  EXPECT_EQ(ChangeFileExt("a.b\\c", ".x"), "a.b\\c.x");
  EXPECT_EQ(ChangeFileExt("x.txt", ""), "x");
}

TEST_F(StrUtilsTest, IncludeTrailingPathDelimiter) {
  // Even an empty path gets a delimiter.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  // The last byte is 5C, but it is the trail byte of a character, so a real backslash must still
  // be added.
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\\x81\x5C"), "C:\\\x81\x5C\\");
}

}  // namespace
