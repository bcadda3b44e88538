/*
 * Checks the two ways of turning values into text: Format, driven by percent directives and a list
 * of typed arguments, and FormatFloat, driven by a digit mask. Tables pair an input with the exact
 * text expected. Formats that are malformed or do not suit their arguments must raise
 * EConvertError with the format quoted in the message. The fixture selects code page 936, which
 * decides both how wide text is converted and where a character ends inside a mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "tests/support/CodePageScope.h"
#include "tests/support/ExpectRaises.h"

namespace {

class FormatTest : public ::testing::Test {
 private:
  TCodePageScope codePage_{936};
};

struct FormatCase {
  const char* Format;
  std::vector<FormatArg> Args;
  AnsiString Expected;
};

TEST_F(FormatTest, Directives) {
  // Precision pads the digits and width pads the whole: -5 under "%6.3d" becomes "-005", then two
  // spaces go in front. The argument's own size decides how -1 reads as unsigned, 32 bits for an
  // int and 64 for an int64_t. Halves round away from zero, so 2.25 gives 2.3, and a result that
  // rounds to zero loses its minus sign. For "%e" the precision counts all significant digits.
  // Surplus arguments are ignored.
  const FormatCase cases[] = {
      {"", {}, ""},
      {"plain text", {1}, "plain text"},
      {"100%%", {}, "100%"},
      {"%d", {42}, "42"},
      {"[%5d]", {42}, "[   42]"},
      {"[%-5d]", {42}, "[42   ]"},
      {"%.4d", {7}, "0007"},
      {"[%6.3d]", {-5}, "[  -005]"},
      {"%.4d%s%.2d%s%.2d", {2024, "/", 1, "/", 15}, "2024/01/15"},
      {"%d", {int64_t{INT64_MIN}}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%d %x", {4294967295u, 4294967295u}, "4294967295 FFFFFFFF"},
      {"%u", {int64_t{-1}}, "18446744073709551615"},
      {"%x %.4x %x", {255, 255, -1}, "FF 00FF FFFFFFFF"},
      {"%X", {int64_t{-2}}, "FFFFFFFFFFFFFFFE"},
      {"[%5s][%-5s][%.2s]", {"ab", "ab", "abcdef"}, "[   ab][ab   ][ab]"},
      {"%s%s", {'c', AnsiString("d")}, "cd"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
      {"%S=%D", {"n", 3}, "n=3"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},  // the index moves the next argument too
      {"[%*d]", {5, 42}, "[   42]"},
      {"[%-*.*d]", {6, 3, 7}, "[007   ]"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%f|%.0f|%.2f", {1.5, 2.5, -0.001}, "1.50|3|0.00"},
      {"%.3f", {1e-10}, "0.000"},
      {"%n|%.0n", {1234567.891, -1234.5}, "1,234,567.89|-1,235"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e|%.2e", {-0.000123456, 0.0}, "-1.23E-004|0.0E+000"},
      {"%g|%g|%.3g", {0.1 + 0.2, 1e20, 1234.5}, "0.3|1E20|1.23E3"},
      {"%m", {-1234.5}, "-$1,234.50"},
      {"%f", {NAN}, "NAN"},
      {"Exception is %s\r\nMessage %.2d: ", {"EFoo", 1}, "Exception is EFoo\r\nMessage 01: "},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.Format, c.Args), c.Expected) << c.Format;
}

TEST_F(FormatTest, WideTextIsConvertedToTheMachineCodePage) {
  EXPECT_EQ(Format("[%s]", {u"\u4E2D\u6587"}), "[\xD6\xD0\xCE\xC4]");
  EXPECT_EQ(Format("%s", {WideString(u"A\u4E2A")}), "A\xB8\xF6");
  // Widths and precisions count bytes, as every narrow length does.
  EXPECT_EQ(Format("[%5s]", {u"\u4E2D"}), "[   \xD6\xD0]");
}

TEST_F(FormatTest, HostileFormatsRaiseTheConversionError) {
  // A star takes its number from the arguments before the value, so it can run out of them or meet
  // a string. Types are not converted: "%f" refuses an integer and "%d" a float. The Expected
  // field is not read here.
  const FormatCase cases[] = {
      {"%s%s%s", {"a"}, ""},   {"%*.*d", {}, ""},        {"%*.*d", {1}, ""},
      {"%99999999d", {1}, ""}, {"%*d", {100000, 1}, ""}, {"%", {}, ""},
      {"abc%", {1}, ""},       {"%1:s", {"a"}, ""},      {"%4294967297:s", {"a"}, ""},
      {"%:s", {"a"}, ""},      {"%d", {"text"}, ""},     {"%d", {1.5}, ""},
      {"%s", {1}, ""},         {"%f", {1}, ""},          {"%x", {1.0}, ""},
      {"%*d", {"5", 1}, ""},   {"%q", {1}, ""},          {"%p", {1}, ""},
      {"%-", {1}, ""},         {"%5-d", {1}, ""},        {"%.5", {1}, ""},
  };
  for (const FormatCase& c : cases) {
    ExpectRaises<EConvertError>([&] { Format(c.Format, c.Args); },
                                AnsiString("Format '") + c.Format + "' invalid or incompatible with argument");
  }
  // A width of 4096 is still accepted, while the 100000 above is refused.
  EXPECT_EQ(Format("%4096d", {1}).size(), 4096u);
}

// Up to three sections serve positive, negative and zero values. Rounding comes before the choice,
// so 0.001 under "0.00" takes the zero section. A negative section prints the bare magnitude, -5
// giving "(5.00)"; if it is empty, the first section is used with a minus sign. A "0" also forces
// the places to its right, so "0#" prints 5 as "05".
TEST_F(FormatTest, FormatFloatMasks) {
  struct Case {
    const char* Mask;
    double Value;
    const char* Expected;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"#,##0", 1234567, "1,234,567"},
      {"0.000", 1.5, "1.500"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.001, "0.00"},
      {"0", 2.5, "3"},
      {"0", -0.4, "0"},
      {"00000", 42, "00042"},
      {"0#", 5, "05"},
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0.##", 2, "2"},
      {".00", 12.5, "12.50"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;;'zero'", -1.5, "-1.50"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.###E+0", 0.000123, "1.23E-4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"'$'#,##0.00", 1234.5, "$1,234.50"},
      {"\"No.\" 000", 7, "No. 007"},
      {"#,##0.00 kg", 1500, "1,500.00 kg"},
      {"'a;b'0", 1, "a;b1"},
      {"0\x81\x45+0", 7, "0\x81\x45+7"},  // 81 45 is one GBK character, not an exponent
      {"0.00", 1e20, "1E20"},
      {"", 1.5, "1.5"},
      {"0.0", INFINITY, "INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.Mask, c.Value), c.Expected) << c.Mask << " " << c.Value;
}

}  // namespace
