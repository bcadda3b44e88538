// The alias under which a FROM part names a company table, and the
// relations the builder offers for the tables a FROM part names.
#include <gtest/gtest.h>

#include "platform/report/ZRRelations.h"
#include "platform/report/ZRSQLBuilder.h"

TEST(ZRRelationsTest, TheAliasOfATableIsTheNameAfterItsFirstOccurrence) {
  struct TCase {
    const char* From;
    const char* Table;
    const char* Alias;
  };
  const TCase cases[] = {
      {" FROM $$MOCTA AS MOCTA LEFT JOIN $$COPTC AS D ON 1=1", "COPTC", "D"},
      {" From $$MOCTA MOCTA ", "mocta", "MOCTA"},
      {"$$INVMB B LEFT JOIN $$INVMB C ON 1=1", "INVMB", "B"},
      {" FROM $$MOCTA WHERE 1=1", "MOCTA", "MOCTA"},
      {" FROM $$MOCTA LEFT JOIN $$MOCTB ON 1=1", "MOCTA", "MOCTA"},
      // A longer table name that starts with the name is another table.
      {" FROM $$MOCTAX A", "MOCTA", ""},
      {" FROM $$MOCTB B", "MOCTA", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TableAliasIn(c.From, c.Table), c.Alias) << c.From;
}

TEST(ZRRelationsTest, TheBuilderOffersTheRelationsOfTheNamedTablesUnderTheirAliases) {
  TZRSQLBuilder builder(nullptr);
  builder.SetBaseSQL("SELECT MOCTA.TA001 ", " FROM $$MOCTA AS M LEFT JOIN $$COPTC AS D ON M.TA026=D.TC001 ", false, "",
                     "", "", "");
  AnsiString supplierJoin, customerJoin;
  bool materialOffered = false;
  for (int t = 0; t < builder.RelationTables.Count(); ++t) {
    const TRelationTable& table = builder.RelationTables.Items(t);
    EXPECT_EQ(table.Alias, "RT" + std::to_string(t));
    if (table.TableName == "$$PURMA") supplierJoin = table.JoinCondition;
    if (table.TableName == "$$COPMA") customerJoin = table.JoinCondition;
    materialOffered = materialOffered || table.JoinCondition.find("TB003") != AnsiString::npos;
  }
  EXPECT_NE(supplierJoin.find(".MA001 = M.TA032"), AnsiString::npos) << supplierJoin;
  EXPECT_NE(customerJoin.find(".MA001 = D.TC004"), AnsiString::npos) << customerJoin;
  EXPECT_FALSE(materialOffered);
  // A new base keeps the relations and what is placed on them.
  builder.RelationTables.Items(0).Fields.Items(0).Used = true;
  const int count = builder.RelationTables.Count();
  builder.SetBaseSQL("SELECT MOCTA.TA001 ", " FROM $$MOCTA AS M ", false, "", "", "", "");
  EXPECT_EQ(builder.RelationTables.Count(), count);
  EXPECT_TRUE(builder.RelationTables.Items(0).Fields.Items(0).Used);
}
