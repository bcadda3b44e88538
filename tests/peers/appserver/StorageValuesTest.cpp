// Values of expression columns come back in the kind their rows hold.
#include <gtest/gtest.h>

#include "tests/peers/appserver/ServerFixture.h"

namespace {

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
  EXPECT_EQ(bytes.Columns[0].Kind, pfBlob);
  const Variant& blob = bytes.Rows[0][0];
  ASSERT_EQ(blob.VarType(), varArray | varByte);
  ASSERT_EQ(blob.HighBound(), 1);
  EXPECT_EQ(blob[0].AsInteger(), 1);
  EXPECT_EQ(blob[1].AsInteger(), 2);

  TRowSet mixed = storage->Query("SELECT x'4142' AS T UNION ALL SELECT 'c' UNION ALL SELECT NULL", {},
                                 TStatementOrigin::ClientQuery);
  ASSERT_EQ(mixed.Rows.size(), 3u);
  EXPECT_EQ(mixed.Columns[0].Kind, pfString);
  EXPECT_EQ(mixed.Rows[0][0].AsWideString(), u"AB");
  EXPECT_EQ(mixed.Rows[1][0].AsWideString(), u"c");
  EXPECT_TRUE(mixed.Rows[2][0].IsNull());
}

}  // namespace
