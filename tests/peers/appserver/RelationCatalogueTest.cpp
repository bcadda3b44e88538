// The relations the SQL builder offers join on keys the company tables
// really have, and offer columns those tables really hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "peers/appserver/DataPacket.h"
#include "peers/appserver/Schema.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "platform/report/ZRRelations.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/ServerFixture.h"

// Walks the whole catalogue and checks both ends of each relation against the schema, with the
// pair of tables as trace in any failure.
TEST(RelationCatalogueTest, EveryRelationJoinsARealKeyAndOffersRealColumns) {
  for (const TRelationDef& relation : SuiteRelations()) {
    SCOPED_TRACE(AnsiString(relation.FromTable) + " -> " + relation.Table);
    const TTableDef* from = FindTable(relation.FromTable);
    const TTableDef* table = FindTable(relation.Table);
    // Both pointers are dereferenced below, so an unknown table name has to end the test here.
    ASSERT_TRUE(from && table);
    EXPECT_EQ(from->Home, TTableHome::Company);
    EXPECT_EQ(table->Home, TTableHome::Company);
    // The join columns must be the table's whole key in the key's own order. A join on part of a
    // key could match several rows and multiply those of the report.
    EXPECT_EQ(ColumnNames(relation.KeyColumns), table->Key);
    const std::vector<AnsiString> columns = ColumnNames(relation.FromColumns);
    // The columns on the from side pair up with the key columns, so there must be as many of them,
    // and each must exist in the from table.
    EXPECT_EQ(columns.size(), table->Key.size());
    for (const AnsiString& column : columns) EXPECT_TRUE(from->FindColumn(column)) << column;
    EXPECT_FALSE(relation.Fields.empty());
    for (const TRelationFieldDef& field : relation.Fields)
      EXPECT_TRUE(table->FindColumn(field.FieldName)) << field.FieldName;
  }
}

namespace {
class RelationCatalogueServerTest : public TServerTest {};

// Finds the name under which an offered field appears in the result set. A table or field that is
// not offered gives an empty string, which the column search in the test then fails to match.
AnsiString RelationResult(const TZRSQLBuilder& builder, const AnsiString& table, const AnsiString& field) {
  for (int t = 0; t < builder.RelationTables.Count(); ++t)
    for (int f = 0; f < builder.RelationTables.Items(t).Fields.Count(); ++f)
      if (builder.RelationTables.Items(t).TableName == table &&
          builder.RelationTables.Items(t).Fields.Items(f).FieldName == field)
        return builder.RelationTables.Items(t).Fields.Items(f).ResultName();
  return AnsiString();
}
}  // namespace

// Every field the builder offers for the report's own statement, placed at once, runs on both storages.
TEST_P(RelationCatalogueServerTest, TheReportsStatementWithEveryOfferedFieldRuns) {
  TZRSQLBuilder builder(nullptr);
  const AnsiString from = AnsiString(ReportFromText) + ReportJoins;
  builder.SetBaseSQL(ReportSelectList, from, false, ReportOrderBy, "", ReportWhereStart, "");
  ASSERT_GT(builder.RelationTables.Count(), 10);
  // Tables the statement joins already are not joined again: their fields come under the statement's aliases.
  std::map<AnsiString, AnsiString> sources;
  // The map is keyed by the join condition from its first " = " on, such as " = MOCTA.TA032", so
  // the lookups need not know what stands to the left of it. A condition that was never offered
  // reads as an empty alias and fails the comparison.
  for (int t = 0; t < builder.RelationTables.Count(); ++t)
    sources[builder.RelationTables.Items(t).JoinCondition.substr(
        builder.RelationTables.Items(t).JoinCondition.find(" = "))] = builder.RelationTables.Items(t).SourceAlias;
  EXPECT_EQ(sources[" = MOCTA.TA032"], "F");
  EXPECT_EQ(sources[" = MOCTB.TB003"], "C");
  EXPECT_EQ(sources[" = D.TC004"], "E");
  int placed = 0;
  // Marking the fields has to come before the statement is put together, as the select list and
  // joins are asked for with all of them in use.
  for (int t = 0; t < builder.RelationTables.Count(); ++t)
    for (int f = 0; f < builder.RelationTables.Items(t).Fields.Count(); ++f, ++placed)
      builder.RelationTables.Items(t).Fields.Items(f).Used = true;
  const AnsiString sql =
      builder.GetExtendedSelect() + builder.GetExtendedJoin() + ReportWhereStart + builder.GetExtendedOrder();
  Variant server = SignedIn();
  Variant recsOut, ownerData, params;
  const Variant packet =
      server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                    Variant(sql), Variant::ByRef(params), Variant::ByRef(ownerData)});
  const std::vector<TPacketField> fields = PacketFields(packet);
  // Position of the supplier's name in the packet. When no field matches, the index equals the
  // number of fields and the check below stops the test before any row is read with it.
  const int supplier = static_cast<int>(std::find_if(fields.begin(), fields.end(),
                                                     [&](const TPacketField& field) {
                                                       // Compared without regard to case, because Postgres
                                                       // folds unquoted names to lower case while SQLite
                                                       // keeps them as written.
                                                       return UpperCase(Variant(field.Name).AsString()) ==
                                                              UpperCase(RelationResult(builder, "$$PURMA", "MA003"));
                                                     }) -
                                        fields.begin());
  ASSERT_LT(supplier, static_cast<int>(fields.size()));
  // The expected count comes straight from the storage with only the MOCTB join. Equality shows
  // that the added joins neither drop rows nor multiply them.
  EXPECT_EQ(PacketRowCount(packet), StoredValue("SELECT COUNT(*) FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON "
                                                "MOCTA.TA001=MOCTB.TB001 AND MOCTA.TA002=MOCTB.TB002")
                                        .AsInteger());
  // A left join that never matches would still run and keep the row count, with Null in each of
  // its columns. One supplier that is not Null proves that the join finds its rows.
  bool supplierNamed = false;
  for (int r = 0; r < PacketRowCount(packet); ++r)
    supplierNamed = supplierNamed || !PacketRow(packet, r)[supplier].IsNull();
  EXPECT_TRUE(supplierNamed);
  EXPECT_GT(placed, 20);
}

INSTANTIATE_TEST_SUITE_P(Storages, RelationCatalogueServerTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess}),
                         ServerCaseName);
