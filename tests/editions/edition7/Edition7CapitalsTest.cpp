// Amounts in capital words of the edition-7 work-order report.
#include <gtest/gtest.h>

#include "reports/krop19/Krop19Capitals.h"

namespace {
// The words are matched to the fields by position: the digits from nought to nine first, then the
// places and units, with 整 last.
const TCapitalWords Words{"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖",
                          "仟", "佰", "拾", "角", "分", "",   "万", "亿", "元", "整"};

// 整 closes an amount with neither jiao nor fen: 1005.00 has it, 12.50 and 12.05 do not.
TEST(Edition7CapitalsTest, AnAmountEndingInAJiaoHasNoZhengAfterIt) {
  struct {
    const char* Amount;
    const char* Edition7;
    const char* Edition9;
  } cases[] = {
      {"12.5", "壹拾贰元伍角", "壹拾贰元伍角整"},
      {"12.50", "壹拾贰元伍角", "壹拾贰元伍角整"},
      {"0.50", "伍角", "伍角整"},
      {"1000.1", "壹仟元壹角", "壹仟元壹角整"},
      {"-3.2", "负叁元贰角", "负叁元贰角整"},
      {"1005", "壹仟零伍元整", "壹仟零伍元整"},
      {"1005.00", "壹仟零伍元整", "壹仟零伍元整"},
      {"12.05", "壹拾贰元零伍分", "壹拾贰元零伍分"},
      {"0.05", "伍分", "伍分"},
      {"1234.56", "壹仟贰佰叁拾肆元伍角陆分", "壹仟贰佰叁拾肆元伍角陆分"},
      {"0", "零元整", "零元整"},
  };
  // Edition9 is there for the reader and is not compared.
  for (const auto& c : cases) EXPECT_EQ(AmountInCapitals(Words, "负", c.Amount), c.Edition7) << c.Amount;
}
}  // namespace
