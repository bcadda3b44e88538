// Values of expression columns come back in the kind their rows hold.
#include <gtest/gtest.h>

#include "tests/peers/appserver/ServerFixture.h"

namespace {

// An ASSERT macro returns without a value and cannot be used in a function that returns one. A
// missing storage is therefore recorded here and given back as null, and the caller's ASSERT_TRUE
// ends the test.
std::unique_ptr<TStorage> SqliteStorage() {
  AnsiString reason;
  const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
  EXPECT_TRUE(settings) << reason;
  return settings ? OpenServerStorage(*settings) : nullptr;
}

TEST(StorageValuesTest, BlobExpressionsComeBackAsBytesOrAsTheirText) {
  std::unique_ptr<TStorage> storage = SqliteStorage();
  ASSERT_TRUE(storage);
  TRowSet bytes = storage->Query("SELECT x'0102' AS B", {}, TStatementOrigin::ClientQuery);
  ASSERT_EQ(bytes.Rows.size(), 1u);
  // The expression has no declared type, so the column's kind comes from its one row, which holds
  // bytes.
  EXPECT_EQ(bytes.Columns[0].Kind, pfBlob);
  const Variant& blob = bytes.Rows[0][0];
  ASSERT_EQ(blob.VarType(), varArray | varByte);
  // The array counts from 0, so two bytes give a high bound of 1.
  ASSERT_EQ(blob.HighBound(), 1);
  EXPECT_EQ(blob[0].AsInteger(), 1);
  EXPECT_EQ(blob[1].AsInteger(), 2);

  // One row of text makes the whole column a text column. The bytes 41 42 are then read as the
  // text AB instead of coming back as an array, and the NULL stays null.
  TRowSet mixed = storage->Query("SELECT x'4142' AS T UNION ALL SELECT 'c' UNION ALL SELECT NULL", {},
                                 TStatementOrigin::ClientQuery);
  ASSERT_EQ(mixed.Rows.size(), 3u);
  EXPECT_EQ(mixed.Columns[0].Kind, pfString);
  EXPECT_EQ(mixed.Rows[0][0].AsWideString(), u"AB");
  EXPECT_EQ(mixed.Rows[1][0].AsWideString(), u"c");
  EXPECT_TRUE(mixed.Rows[2][0].IsNull());
}

// SQLite keeps what a column cannot convert as it came; the answer still
// gives each declared column's values in the column's kind.
TEST(StorageValuesTest, DeclaredColumnsAnswerTheirKindWhateverTheCellHolds) {
  std::unique_ptr<TStorage> storage = SqliteStorage();
  ASSERT_TRUE(storage);
  // A temporary table belongs to this connection and goes with it, so the demo data stays as it
  // was.
  storage->Execute("CREATE TEMP TABLE KINDS(S VARCHAR(8), I INTEGER, L BIGINT, F REAL, B BOOLEAN, X BLOB)", {});
  storage->Execute(
      "INSERT INTO KINDS VALUES (x'41', 'abc', 9007199254740993, 'x', 2, 'ab'), "
      "(7, -2147483648, -1, 3, 0, x''), (NULL, NULL, NULL, NULL, NULL, NULL)",
      {});
  TRowSet rows = storage->Query("SELECT * FROM KINDS", {});
  ASSERT_EQ(rows.Rows.size(), 3u);
  // Each cell of this row holds something its column was not declared for, or a value at the edge.
  // Text that is no number answers 0 in a number column, the 2 in the BOOLEAN column answers true,
  // and the byte 41 answers the text A.
  const Variant& odd = rows.Rows[0];
  EXPECT_EQ(odd[0].VarType(), varOleStr);
  EXPECT_EQ(odd[0].AsWideString(), u"A");
  EXPECT_EQ(odd[1].VarType(), varInteger);
  EXPECT_EQ(odd[1].AsInteger(), 0);
  EXPECT_EQ(odd[2].VarType(), varInt64);
  // This is 2^53 + 1, which a double cannot hold; a detour through floating point would give
  // 9007199254740992.
  EXPECT_EQ(odd[2].AsInt64(), 9007199254740993);
  EXPECT_EQ(odd[3].VarType(), varDouble);
  EXPECT_EQ(odd[3].AsDouble(), 0.0);
  EXPECT_EQ(odd[4].VarType(), varBoolean);
  EXPECT_TRUE(odd[4].AsBoolean());
  ASSERT_NE(odd[5].PackedBytes(), nullptr);
  EXPECT_EQ(*odd[5].PackedBytes(), "ab");
  const Variant& plain = rows.Rows[1];
  EXPECT_EQ(plain[0].AsWideString(), u"7");
  // The smallest 32-bit integer must come through without overflowing.
  EXPECT_EQ(plain[1].AsInteger(), -2147483648);
  EXPECT_EQ(plain[3].AsDouble(), 3.0);
  EXPECT_FALSE(plain[4].AsBoolean());
  // An empty blob is a value: its bytes are present with length zero, unlike the NULL in the next
  // row.
  ASSERT_NE(plain[5].PackedBytes(), nullptr);
  EXPECT_TRUE(plain[5].PackedBytes()->empty());
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(rows.Rows[2][i].IsNull()) << i;
}

}  // namespace
