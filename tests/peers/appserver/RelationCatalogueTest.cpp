// The relations the SQL builder offers join on keys the company tables
// really have, and offer columns those tables really hold.
#include <gtest/gtest.h>

#include "peers/appserver/Schema.h"
#include "platform/report/ZRRelations.h"

TEST(RelationCatalogueTest, EveryRelationJoinsARealKeyAndOffersRealColumns) {
  for (const TRelationDef& relation : SuiteRelations()) {
    SCOPED_TRACE(AnsiString(relation.FromTable) + " -> " + relation.Table);
    const TTableDef* from = FindTable(relation.FromTable);
    const TTableDef* table = FindTable(relation.Table);
    ASSERT_TRUE(from && table);
    EXPECT_EQ(from->Home, TTableHome::Company);
    EXPECT_EQ(table->Home, TTableHome::Company);
    EXPECT_EQ(ColumnNames(relation.KeyColumns), table->Key);
    const std::vector<AnsiString> columns = ColumnNames(relation.FromColumns);
    EXPECT_EQ(columns.size(), table->Key.size());
    for (const AnsiString& column : columns) EXPECT_TRUE(from->FindColumn(column)) << column;
    EXPECT_FALSE(relation.Fields.empty());
    for (const TRelationFieldDef& field : relation.Fields)
      EXPECT_TRUE(table->FindColumn(field.FieldName)) << field.FieldName;
  }
}
