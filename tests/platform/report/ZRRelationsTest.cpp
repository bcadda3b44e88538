// The alias under which a FROM part names a company table, and the
// relations the builder offers for the tables a FROM part names.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/ZRRelations.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/toolkit/TypInfo.h"

// The cases fix the lookup's rules: the table is matched without regard to case, the first of
// several occurrences wins (INVMB gives B, not C), and a keyword such as WHERE or LEFT after the
// name is not taken for an alias, so the table's own name is the answer. A table that is not there
// gives an empty text.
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
  // The two tables get aliases that differ from their names, so a join condition built from the
  // table name instead of the alias would fail the checks below.
  builder.SetBaseSQL("SELECT MOCTA.TA001 ", " FROM $$MOCTA AS M LEFT JOIN $$COPTC AS D ON M.TA026=D.TC001 ", false, "",
                     "", "", "");
  AnsiString supplierJoin, customerJoin;
  bool materialOffered = false;
  for (int t = 0; t < builder.RelationTables.Count(); ++t) {
    const TRelationTable& table = builder.RelationTables.Items(t);
    // A relation's alias is made from its position in the list, RT0, RT1 and so on, so the order
    // of the relations must stay stable.
    EXPECT_EQ(table.Alias, "RT" + std::to_string(t));
    if (table.TableName == "$$PURMA") supplierJoin = table.JoinCondition;
    if (table.TableName == "$$COPMA") customerJoin = table.JoinCondition;
    // TB003 belongs to a table this FROM part does not name, so no relation may join on it.
    materialOffered = materialOffered || table.JoinCondition.find("TB003") != AnsiString::npos;
  }
  EXPECT_NE(supplierJoin.find(".MA001 = M.TA032"), AnsiString::npos) << supplierJoin;
  EXPECT_NE(customerJoin.find(".MA001 = D.TC004"), AnsiString::npos) << customerJoin;
  EXPECT_FALSE(materialOffered);
  // A new base keeps the relations and what is placed on them.
  builder.RelationTables.Items(0).Fields.Items(0).Used = true;
  const int count = builder.RelationTables.Count();
  // The new FROM part no longer names COPTC, yet the count must stay the same and the mark set
  // above must survive.
  builder.SetBaseSQL("SELECT MOCTA.TA001 ", " FROM $$MOCTA AS M ", false, "", "", "", "");
  EXPECT_EQ(builder.RelationTables.Count(), count);
  EXPECT_TRUE(builder.RelationTables.Items(0).Fields.Items(0).Used);
}

TEST(ZRRelationsTest, PlacedFieldsReadWithAStoredLayoutArePlacedWhenTheBaseSQLComes) {
  const AnsiString from = " FROM $$MOCTA AS MOCTA ";
  TZRSQLBuilder designed(nullptr);
  designed.SetBaseSQL("SELECT MOCTA.TA001 ", from, true, "", "", "", "");
  TFieldProp* supplier = nullptr;
  // The pointer kept here leads into the designed builder's own list, so that builder must keep
  // its relations until the last check has read it.
  for (int t = 0; t < designed.RelationTables.Count(); ++t)
    if (designed.RelationTables.Items(t).TableName == "$$PURMA")
      supplier = &designed.RelationTables.Items(t).Fields.Items(1);
  ASSERT_TRUE(supplier);
  supplier->Used = true;
  supplier->ComponentName = "ExTxtMA0030";
  // The stored form is one item per placed field: alias, dot, field name, equals sign, component
  // name and a closing semicolon.
  const Variant stored = GetPropValue(&designed, "PlacedFields");
  EXPECT_EQ(stored.AsString(), supplier->TableAlias + ".MA003=ExTxtMA0030;");

  TZRSQLBuilder loaded(nullptr);
  // Items that name no relation field are dropped.
  SetPropValue(&loaded, "PlacedFields", Variant(stored.AsString() + "RT99.MA003=x;garbage;RT0.NOSUCH=y;"));
  // No base SQL has come yet, so there are no relations to match the items with. The builder
  // already counts as in use because the items wait for SetBaseSQL.
  EXPECT_TRUE(loaded.InUse());
  loaded.SetBaseSQL("SELECT MOCTA.TA001 ", from, false, "", "", "", "");
  // Reading the property back shows which items found their field: RT99 is no relation, garbage
  // has no field or component, and NOSUCH is no field of RT0.
  EXPECT_EQ(loaded.PlacedFields(), stored.AsString());
  EXPECT_EQ(loaded.GetExtendedSelect(), "SELECT MOCTA.TA001, " + supplier->GetAsField() + " ");
  EXPECT_EQ(loaded.RelationTables.FindFieldByComName("ExTxtMA0030")->FieldName, "MA003");
}

TEST(ZRRelationsTest, TablesTheExtraPartJoinsAreReusedAndNoJoinStartsFromThem) {
  TZRSQLBuilder builder(nullptr);
  builder.SetBaseSQL("SELECT MOCTA.TA001, MQ002 ", " FROM $$MOCTA AS MOCTA ", false, "", "", "",
                     " LEFT JOIN $$CMSMQ AS CMSMQ ON MOCTA.TA001=MQ001 LEFT JOIN $$MOCTB AS MOCTB ON "
                     "MOCTA.TA001=TB001 AND MOCTA.TA002=TB002 ");
  std::map<AnsiString, AnsiString> offered;  // the joined column of each relation, and the alias it reuses
  for (int t = 0; t < builder.RelationTables.Count(); ++t) {
    const TRelationTable& table = builder.RelationTables.Items(t);
    // The joined column is what follows the three characters of " = ". If two relations joined on
    // the same column, the later one would replace the earlier one here.
    offered[table.JoinCondition.substr(table.JoinCondition.find(" = ") + 3)] = table.SourceAlias;
  }
  ASSERT_EQ(offered.count("MOCTA.TA001"), 1u);
  EXPECT_EQ(offered["MOCTA.TA001"], "CMSMQ");
  // The count is asserted first because operator[] would insert an empty text for a missing
  // column, and the next check would then pass for the wrong reason.
  ASSERT_EQ(offered.count("MOCTA.TA032"), 1u);
  EXPECT_EQ(offered["MOCTA.TA032"], "");
  // The builder's joins follow the FROM part, before the extra part joins the material lines.
  for (const char* column : {"MOCTB.TB003", "MOCTB.TB006", "MOCTB.TB009"})
    EXPECT_EQ(offered.count(column), 0u) << column;

  // Every field is marked as used so that each offered relation has a reason to appear in the
  // join. A missing CMSMQ join then means the table was reused, not that nobody asked for it.
  for (int t = 0; t < builder.RelationTables.Count(); ++t)
    for (int f = 0; f < builder.RelationTables.Items(t).Fields.Count(); ++f)
      builder.RelationTables.Items(t).Fields.Items(f).Used = true;
  const AnsiString join = builder.GetExtendedJoin();
  EXPECT_EQ(join.find("$$CMSMQ"), AnsiString::npos) << join;
  EXPECT_NE(join.find("LEFT JOIN $$PURMA RT"), AnsiString::npos) << join;
  // The reused table is read under the alias it has in the extra part, while the column still gets
  // a name that starts with RT.
  EXPECT_NE(builder.GetExtendedSelect().find("CMSMQ.MQ002 AS RT"), AnsiString::npos) << builder.GetExtendedSelect();
}
