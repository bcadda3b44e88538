/*
 * Generates demo companies into scratch SQL storage and checks them with queries written as
 * clients write them, with $$ before a company table. The fixture's Make builds a company from a
 * name, an order count and a seed, and Rows translates each query before running it. The tests
 * compare whole companies by a text digest, count the rows that special cases need, and measure
 * texts against their column sizes.
 */
#include <gtest/gtest.h>

#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

class DemoDataTest : public testing::Test {
 protected:
  // Each name gets a folder of its own, so companies made within one test do not overwrite each
  // other. The caller owns the storage.
  std::unique_ptr<TStorage> Make(const AnsiString& name, int orders, uint64_t seed) {
    TServerSettings settings;
    settings.DataFolder = GetTempFolder() + name + "/";
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings, true);
    TDemoOptions options;
    options.Orders = orders;
    options.Seed = seed;
    GenerateDemoCompany(*storage, options);
    return storage;
  }

  static TRowSet Rows(TStorage& storage, const AnsiString& sql) {
    // The translation puts the demo company's tables in place of the $$ names, in the dialect of
    // the storage at hand.
    return storage.Query(TranslateClientSql(sql, DemoCompanyDB, storage.Dialect()).Text, {});
  }

  // Takes the first column of the first row, so the query must give at least one row; an aggregate
  // such as COUNT does.
  static AnsiString Value(TStorage& storage, const AnsiString& sql) { return Utf8Of(Rows(storage, sql).Rows[0][0]); }

  // Every row of the work-order tables as one text.
  static AnsiString Digest(TStorage& storage) {
    AnsiString text;
    // Sorting by the first three columns makes the text independent of the order in which the
    // storage returns rows. The bar after each value keeps neighbours apart: "1" and "23" differ
    // from "12" and "3".
    for (const char* table : {"MOCTA", "MOCTB", "MOCTY", "COPTC", "WXSIGN"})
      for (const Variant& row : Rows(storage, AnsiString("SELECT * FROM $$") + table + " ORDER BY 1, 2, 3").Rows)
        for (int i = 0; i <= row.HighBound(); ++i) text += Utf8Of(row[i]) + "|";
    return text;
  }
};

}  // namespace

TEST_F(DemoDataTest, TheSeedFixesTheCompany) {
  // Two companies share the seed 7 and the third differs in the seed alone, so a difference in its
  // digest comes from the seed.
  std::unique_ptr<TStorage> first = Make("first", 25, 7), again = Make("again", 25, 7), other = Make("other", 25, 8);
  EXPECT_EQ(Digest(*first), Digest(*again));
  EXPECT_NE(Digest(*first), Digest(*other));
  // Generating again into the same storage replaces the company.
  TDemoOptions options;
  options.Orders = 25;
  options.Seed = 7;
  // This storage held the company of seed 8. Rows left over from it would make the digest differ
  // from the first company's.
  GenerateDemoCompany(*other, options);
  EXPECT_EQ(Digest(*first), Digest(*other));
}

TEST_F(DemoDataTest, TheCompanyHoldsWhatTheLayoutsPrint) {
  std::unique_ptr<TStorage> storage = Make("content", 200, 19);
  TStorage& s = *storage;
  EXPECT_EQ(Value(s, "SELECT COUNT(*) FROM $$MOCTA"), "200");
  // The inner query counts the material lines of each order that has some; orders without lines
  // form no group, so the minimum is 1 and not 0.
  EXPECT_EQ(Value(s, "SELECT MIN(N) FROM (SELECT COUNT(*) AS N FROM $$MOCTB GROUP BY TB001, TB002) X"), "1");
  EXPECT_LE(StrToInt(Value(s, "SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM $$MOCTB GROUP BY TB001, TB002) X")), 30);
  // Every tenth order has no material lines, another none of a daily plan,
  // and another a plan of several pages.
  EXPECT_EQ(Value(s,
                  "SELECT COUNT(*) FROM $$MOCTA WHERE NOT EXISTS (SELECT 1 FROM $$MOCTB WHERE TB001=TA001 AND "
                  "TB002=TA002)"),
            "20");
  EXPECT_EQ(Value(s,
                  "SELECT COUNT(*) FROM $$MOCTA WHERE NOT EXISTS (SELECT 1 FROM $$MOCTY WHERE TY001=TA001 AND "
                  "TY002=TA002)"),
            "20");
  // With 200 orders, one in ten is 20, here the orders whose plan has exactly 40 lines.
  EXPECT_EQ(Value(s, "SELECT COUNT(*) FROM (SELECT COUNT(*) AS N FROM $$MOCTY GROUP BY TY001, TY002) X WHERE N=40"),
            "20");
  // Each condition is a case that must occur at least once; the trace names the one that found no
  // row.
  for (const char* condition :
       {"TA030='1' AND TA021<>''", "TA030='2' AND TA032<>'' AND TA022>0", "TA031>0", "TA031=0", "TA013='Y'",
        "TA013='N'", "TA026<>''", "TA042='HKD' OR TA042='USD'", "TA001='5102' AND TA025<>''"}) {
    SCOPED_TRACE(condition);
    EXPECT_GT(StrToInt(Value(s, AnsiString("SELECT COUNT(*) FROM $$MOCTA WHERE ") + condition)), 0);
  }
  EXPECT_GT(StrToInt(Value(s, "SELECT COUNT(DISTINCT TA001) FROM $$MOCTA")), 3);
  EXPECT_GT(StrToInt(Value(s, "SELECT COUNT(*) FROM $$MOCTY")), 200);
  EXPECT_GT(StrToInt(Value(s, "SELECT COUNT(*) FROM $$WXSIGN")), 0);
  // The text must hold a carriage return, so that a note of several lines is among the data.
  EXPECT_GT(StrToInt(Value(s, "SELECT COUNT(*) FROM $$COPTC WHERE TC015<>'' AND TC056 LIKE '%' || char(13) || '%'")),
            0);
  EXPECT_GT(StrToInt(Value(s, "SELECT COUNT(*) FROM $$PURMA WHERE MA010<>'' AND MA011 LIKE '%@%'")), 5);
  EXPECT_EQ(Value(s, "SELECT COUNT(*) FROM $$PURMA WHERE MA011=''"), "1");  // a supplier to be told apart
  EXPECT_EQ(Value(s, "SELECT MB002 FROM $$CMSMB WHERE MB001='01'"), "苏州总厂");
  // substr(7) drops seven bytes, so the comparison holds only for a value of eight bytes that ends
  // in N.
  EXPECT_EQ(Value(s, "SELECT RT003 FROM $$ADMRT WHERE RT001='U002'").substr(7), "N");
  EXPECT_EQ(Value(s, "SELECT CP002 FROM SYSCOMPANY WHERE CP001='RJ01'"), "RJDEMO");
}

// PostgreSQL refuses a text longer than its column; SQLite would keep it.
TEST_F(DemoDataTest, EveryTextFitsItsColumnAlsoInALargeCompany) {
  // The size matters: numbers and texts built from a running count grow longer with 3000 orders
  // than with the few of the other tests.
  std::unique_ptr<TStorage> storage = Make("large", 3000, 7);
  for (const TTableDef& table : SchemaTables()) {
    if (table.Home != TTableHome::Company) continue;
    for (const TColumnDef& column : table.Columns) {
      if (column.Type != TColumnType::Text || column.Size <= 0) continue;
      TRowSet longest = Rows(*storage, "SELECT MAX(LENGTH(" + column.Name + ")) FROM $$" + table.Name);
      // MAX over an empty table or over nulls alone is null, and there is no length to compare.
      if (longest.Rows.empty() || longest.Rows[0][0].IsNull()) continue;
      EXPECT_LE(longest.Rows[0][0].AsInteger(), column.Size) << table.Name << "." << column.Name;
    }
  }
}
