// Amounts in capital money words with the option form's default words.
#include <gtest/gtest.h>

#include "reports/krop19/Krop19Capitals.h"
#include "tests/support/LogFolders.h"

namespace {

// The functions pick these words by position: the ten digits come first, then the units within a
// group of four, the money fractions, the group units and the closing words. The order must not
// change.
const TCapitalWords Words{"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖",
                          "仟", "佰", "拾", "角", "分", "",   "万", "亿", "元", "整"};

// Places count from the left, so "12" is a thousand and two hundreds. A character that is no digit
// counts as 0, and zeros between digits give a single zero word.
TEST(Krop19CapitalsTest, GroupsOfFourDigits) {
  struct {
    const char* Group;
    const char* Words;
  } cases[] = {{"0105", "壹佰零伍"},       {"1001", "壹仟零壹"},   {"0010", "壹拾"},     {"0000", ""},
               {"1234", "壹仟贰佰叁拾肆"}, {"9090", "玖仟零玖拾"}, {"x1y2", "壹佰零贰"}, {"12", "壹仟贰佰"}};
  for (const auto& c : cases) EXPECT_EQ(GroupInCapitals(Words, c.Group), c.Words) << c.Group;
}

class Krop19AmountTest : public LogFoldersTest {};

// Amounts are rounded to two decimals, halves upward in size: 9.995 becomes 10. A sign is dropped
// when nothing remains, as for -0.004. Misplaced commas, exponents and other malformed text give
// zero.
TEST_F(Krop19AmountTest, AmountsInWords) {
  struct {
    const char* Amount;
    const char* Words;
  } cases[] = {
      {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
      {"1005", "壹仟零伍元整"},
      {"1005.00", "壹仟零伍元整"},
      {"10000", "壹万元整"},
      {"100010000", "壹亿零壹万元整"},
      {"12.05", "壹拾贰元零伍分"},
      {"12.5", "壹拾贰元伍角整"},
      {"0.50", "伍角整"},
      {"0.05", "伍分"},
      {"-3.2", "负叁元贰角整"},
      {"", "零元整"},
      {"0", "零元整"},
      {"abc", "零元整"},
      {"100000.10", "壹拾万元壹角整"},
      {"0.00", "零元整"},
      {"-0.5", "负伍角整"},
      {"999999999999", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
      {"1e5", "零元整"},
      {"0x10", "零元整"},
      {"1,234.50", "壹仟贰佰叁拾肆元伍角整"},
      {"1,234.565", "壹仟贰佰叁拾肆元伍角柒分"},
      {"12,34.5", "零元整"},
      {".5", "伍角整"},
      {"1.001", "壹元整"},
      {"9.995", "壹拾元整"},
      {"0.004", "零元整"},
      {"-0.004", "零元整"},
      {" 20.", "贰拾元整"},
      {"1-2", "零元整"},
      {"1.2.3", "零元整"},
      {"000123", "壹佰贰拾叁元整"},
      {"100000000", "壹亿元整"},
      {"10203.04", "壹万零贰佰零叁元零肆分"},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountInCapitals(Words, "负", c.Amount), c.Words) << "'" << c.Amount << "'";
}

// The limit applies to the digits left after leading zeros: 0001234567890 counts as ten and is put
// into words. Beyond twelve the text is returned in digits, here rounded and without its commas.
TEST_F(Krop19AmountTest, MoreThanTwelveIntegerDigitsStayInDigits) {
  EXPECT_EQ(AmountInCapitals(Words, "负", "1234567890123"), "1234567890123");
  EXPECT_EQ(AmountInCapitals(Words, "负", "-9,999,999,999,999.995"), "-10000000000000.00");
  EXPECT_EQ(AmountInCapitals(Words, "负", "0001234567890.12"), "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分");
}

}  // namespace
