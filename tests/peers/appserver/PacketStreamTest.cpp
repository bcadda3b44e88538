// A packet written while its rows are read is, byte for byte, the packet of
// the same rows written whole.
#include <gtest/gtest.h>

#include "peers/appserver/DataProviders.h"
#include "peers/appserver/PacketStream.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

class PacketStreamTest : public testing::TestWithParam<TStorageUnderTest> {};

TEST_P(PacketStreamTest, AStreamedPacketIsThePacketWrittenWhole) {
  AnsiString reason;
  const TServerSettings* settings = DemoSettings(GetParam(), reason);
  if (!settings && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
  ASSERT_TRUE(settings) << reason;
  std::unique_ptr<TStorage> storage = OpenServerStorage(*settings);
  storage->UseCompany(DemoCompanyDB);
  const bool sqlite = GetParam() == TStorageUnderTest::Sqlite;
  std::vector<AnsiString> statements{
      WorkOrderStatement(true),
      WorkOrderStatement(false) + " LIMIT 0",
      "SELECT TA001, TA001, TA002 AS ta001 FROM $$MOCTA",
  };
  if (sqlite) {
    // Expressions settle as blobs, as text over numbers and blobs, as floats over integers.
    statements.push_back("SELECT x'0102' AS B, 1 AS N UNION ALL SELECT NULL, 2.5");
    statements.push_back("SELECT 7 AS T, x'41' AS U UNION ALL SELECT 'text', 3 UNION ALL SELECT NULL, NULL");
  }
  for (const AnsiString& sql : statements) {
    SCOPED_TRACE(sql.substr(0, 60));
    AnsiString text = TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text;
    TWireWriter whole;
    whole.Value(PacketOf(storage->Query(text, {})));
    TPacketEncoder encoder;
    storage->QueryInto(text, {}, TStatementOrigin::Server, -1, encoder);
    TWireWriter streamed;
    encoder.Finish(streamed);
    EXPECT_EQ(streamed.Data().size(), whole.Data().size());
    EXPECT_TRUE(streamed.Data() == whole.Data());
  }
}

INSTANTIATE_TEST_SUITE_P(Storages, PacketStreamTest,
                         testing::Values(TStorageUnderTest::Sqlite, TStorageUnderTest::Postgres), [](const auto& info) {
                           return info.param == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
