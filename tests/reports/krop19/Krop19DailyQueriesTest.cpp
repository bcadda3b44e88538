// The texts of the material-line codes the daily layouts print.
#include <gtest/gtest.h>

#include "reports/krop19/Krop19DailyQueries.h"

namespace {

// Text starts as "caption" so the table can tell a converter that leaves it alone from one that
// clears it. Code "7" must answer false and keep "caption", while an empty code counts as known
// and empties the text.
TEST(Krop19DailyQueriesTest, CodeTexts) {
  struct {
    bool (*Text)(const AnsiString&, AnsiString&);
    const char* Code;
    bool Known;
    const char* Words;
  } cases[] = {
      {MaterialTypeText, "1", true, "直接材料"}, {MaterialTypeText, "3", true, "供应商供料"},
      {MaterialTypeText, "5", true, "客户供料"}, {MaterialTypeText, "7", false, "caption"},
      {MaterialTypeText, "", true, ""},          {MaterialTypeText, "x", false, "caption"},
      {ItemKindText, "2", true, "正式品号"},     {ItemKindText, "1", true, "工程品号"},
      {ItemKindText, "3", false, "caption"},     {ItemKindText, "", true, ""},
  };
  for (const auto& c : cases) {
    AnsiString text = "caption";
    EXPECT_EQ(c.Text(c.Code, text), c.Known) << c.Code;
    EXPECT_EQ(text, c.Words) << c.Code;
  }
}

TEST(Krop19DailyQueriesTest, MaterialLinesByTheOrdersKeys) {
  // Both forms share the columns, joins and order keys. With detail false the closing 1=2 can
  // never hold, so the statement still describes its columns but returns no rows.
  for (bool detail : {true, false}) {
    const AnsiString sql = DailyMaterialLinesQuery(detail);
    EXPECT_EQ(sql.find("SELECT MOCTA.TA001 AS TA001,"), 0u);
    EXPECT_NE(sql.find("LEFT JOIN $$MOCTB AS MOCTB ON MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 LEFT JOIN"),
              AnsiString::npos);
    EXPECT_TRUE(sql.ends_with(AnsiString("WHERE TB001=:TA001 AND TB002=:TA002 AND ") + (detail ? "1=1" : "1=2")));
  }
}

}  // namespace
