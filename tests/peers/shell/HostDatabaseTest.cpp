#include <gtest/gtest.h>

#include "peers/shell/HostDatabase.h"
#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

class HostDatabaseTest : public testing::TestWithParam<TStorageUnderTest> {
 protected:
  void SetUp() override {
    AnsiString reason;
    demo_ = DemoSettings(GetParam(), reason);
    if (!demo_ && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
    ASSERT_TRUE(demo_) << reason;
  }

  const TServerSettings* demo_ = nullptr;
};

// A module's simple query runs fenced, the shell's own lookups read the system tables.
TEST_P(HostDatabaseTest, AModulesQueryReadsTheCompanyAndTheShellsOwnReadTheSystemToo) {
  THostDatabase database(OpenServerStorage(*demo_));
  EXPECT_FALSE(database.Query(DemoCompanyDB, "SELECT TA001 FROM $$MOCTA WHERE TA019 <> '01'", {}).empty());
  EXPECT_THROW(database.Query(DemoCompanyDB, "SELECT * FROM SYSUSER", {}), EStorageError);
  EXPECT_THROW(database.Query(DemoCompanyDB, "UPDATE $$MOCTA SET TA031 = 0", {}), EStorageError);
  EXPECT_EQ(database
                .Query(DemoCompanyDB, "SELECT CP001 FROM SYSCOMPANY WHERE CP002 = ?", {Variant(DemoCompanyDB)}, -1,
                       TStatementOrigin::Server)
                .size(),
            1u);
  EXPECT_TRUE(database.MayBeSignedIn("U003", DemoCompanyID, DemoCompanyDB));
}

INSTANTIATE_TEST_SUITE_P(Storages, HostDatabaseTest,
                         testing::Values(TStorageUnderTest::Sqlite, TStorageUnderTest::Postgres),
                         [](const testing::TestParamInfo<TStorageUnderTest>& info) {
                           return info.param == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
