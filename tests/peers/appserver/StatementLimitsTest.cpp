// Both storages stop a statement at its time limit and when it is cancelled
// from another thread, and take the next statement afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

// The recursion has no end condition, and the count can give its single row only after the
// recursion ends. No rows arrive in the meantime, so the statement can be ended only from outside,
// by the time limit or a cancel.
constexpr const char* RunawayStatement =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT COUNT(*) FROM n";

class StatementLimitsTest : public testing::TestWithParam<TStorageUnderTest> {
 protected:
  // Copies the shared demo settings before putting the limits in, so one test's limits do not
  // reach another test. Returns null when the storage has no demo settings, which is why each
  // caller asserts the result before using it.
  std::unique_ptr<TStorage> Open(TStatementLimits limits) {
    AnsiString reason;
    const TServerSettings* demo = DemoSettings(GetParam(), reason);
    if (!demo) return nullptr;
    TServerSettings settings = *demo;
    settings.Statements = std::move(limits);
    // A client's statement runs in a company, as a session's do.
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings);
    storage->UseCompany(DemoCompanyDB);
    storage->LimitClientRows(DemoCompanyDB, {});
    return storage;
  }

  // Skips only when the demo settings are missing and the PostgreSQL binaries are missing too. If
  // the binaries are there but the settings are not, the test goes on, Open returns null and the
  // caller's assertion fails, so a broken server is not mistaken for an absent one.
  void SetUp() override {
    AnsiString reason;
    if (!DemoSettings(GetParam(), reason) && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
  }
};

TEST_P(StatementLimitsTest, AStatementEndsAtItsTimeLimit) {
  TStatementLimits limits;
  limits.StatementMs = 200;
  std::unique_ptr<TStorage> storage = Open(limits);
  ASSERT_TRUE(storage);
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(storage->Query(RunawayStatement, {}, TStatementOrigin::ClientQuery), EStorageError);
  // The limit is 200 ms; three seconds leave room for a slow machine and still show that the limit
  // ended the statement. The steady clock does not jump when the system time is changed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // The same storage object is used again, so the interrupted statement must leave its connection
  // ready for work.
  EXPECT_EQ(storage->Query("SELECT 1", {}).Rows.size(), 1u);
}

TEST_P(StatementLimitsTest, ACancelFromAnotherThreadStopsTheRunningStatement) {
  TStatementLimits limits;
  // The time limit must not end the statement before the cancel comes, or the message checked
  // below would be the wrong one.
  limits.StatementMs = 0;
  // Open takes a copy of the limits, but the copy holds the same shared object, so a cancel from
  // the thread reaches the storage.
  limits.Cancel = std::make_shared<TStatementCancel>();
  std::unique_ptr<TStorage> storage = Open(limits);
  ASSERT_TRUE(storage);
  // The thread holds its own shared pointer to the cancel object. The pause of 200 ms gives the
  // query below time to start, so that the cancel meets a running statement.
  std::thread canceller([cancel = limits.Cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel->Cancel();
  });
  // The expected error is caught here so that control reaches the join: destroying a thread that
  // is still joinable ends the whole program.
  try {
    storage->Query(RunawayStatement, {}, TStatementOrigin::ClientQuery);
    ADD_FAILURE() << "the runaway statement ended";
  } catch (const EStorageError& error) {
    EXPECT_NE(error.Message.find("cancel"), AnsiString::npos) << error.Message;
  }
  canceller.join();
}

TEST_P(StatementLimitsTest, AnAnswerPastItsMemoryLimitStopsWithAClearError) {
  TStatementLimits limits;
  // 65,536 bytes. The text column alone has 21 characters in each of 10,000 rows, about 210,000
  // bytes, so the answer passes the limit well before its last row.
  limits.MaxAnswerBytes = 64 * 1024;
  std::unique_ptr<TStorage> storage = Open(limits);
  ASSERT_TRUE(storage);
  const AnsiString rows = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) ";
  try {
    storage->Query(rows + "SELECT x, 'a text of some length' AS t FROM n", {}, TStatementOrigin::ClientQuery);
    ADD_FAILURE() << "an answer of 10,000 rows fit in 64 KB";
  } catch (const EStorageError& error) {
    EXPECT_NE(error.Message.find("limit"), AnsiString::npos) << error.Message;
  }
  // The same 10,000 rows are worked through, but the answer is a single row, and the storage must
  // take this statement after the stopped one.
  EXPECT_EQ(storage->Query(rows + "SELECT COUNT(*) FROM n", {}).Rows.size(), 1u);
}

// Twenty million rows would take gigabytes if the storage fetched them all
// before metering; it stops at the limit as the rows arrive.
TEST_P(StatementLimitsTest, AnAnswerIsMeteredAsItsRowsArrive) {
  TStatementLimits limits;
  limits.MaxAnswerBytes = 64 * 1024;
  std::unique_ptr<TStorage> storage = Open(limits);
  ASSERT_TRUE(storage);
  const AnsiString rows = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000000) ";
  try {
    storage->Query(rows + "SELECT x, 'a text of some length' AS t FROM n", {}, TStatementOrigin::ClientQuery);
    ADD_FAILURE() << "an answer of 20,000,000 rows fit in 64 KB";
  } catch (const EStorageError& error) {
    EXPECT_NE(error.Message.find("limit"), AnsiString::npos) << error.Message;
  }
  // The last argument ends the answer after three rows, long before the memory limit, although the
  // statement could give twenty million. The rows count up from 1, so the third holds 3.
  TRowSet first = storage->Query(rows + "SELECT x FROM n", {}, TStatementOrigin::ClientQuery, 3);
  ASSERT_EQ(first.Rows.size(), 3u);
  EXPECT_EQ(first.Rows[2][0].AsInteger(), 3);
  // The rows left unread above must not block the next statement or turn up in its answer.
  EXPECT_EQ(storage->Query("SELECT 7", {}).Rows[0][0].AsInteger(), 7);
}

// Keeps each row's values as the storage hands them, before any settling.
class TRowsAsRead : public TRowSink {
 public:
  void Start(const std::vector<TResultColumn>&, const std::vector<bool>&) override {}
  // Takes the cells over by moving them, so the values kept are the very ones the storage handed
  // out.
  void Row(std::vector<Variant>&& cells) override { Rows.push_back(std::move(cells)); }
  std::vector<std::vector<Variant>> Rows;
};

// SQLite meters the cells it reads, not Variants: its answer still stops at
// the row where the Variants of what it read reach the limit, before that
// row reaches the sink.
class CellMeterTest : public StatementLimitsTest {};

// The expected stopping row is worked out rather than written down: the rows are read once without
// a limit, fed to a TAnswerMeter, and the storage must then stop at the same row. The rows vary in
// kind and size. Row 1 holds 'code-1', row 2 three characters, row 3 broken UTF-8 and row 4 NULL,
// while pad grows to 39 characters at row 39 and is empty at row 40.
TEST_P(CellMeterTest, AnAnswerStopsAtTheRowItsValuesReachTheLimit) {
  // Codes, Chinese with a character past the basic plane, and bytes that are no UTF-8.
  const AnsiString sql =
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200) "
      "SELECT x, CASE x % 4 WHEN 0 THEN NULL WHEN 1 THEN 'code-' || x "
      "WHEN 2 THEN char(20013, 25991, 128512) ELSE CAST(x'80E4B8' AS TEXT) END AS t, "
      "substr('" +
      AnsiString(40, 'a') + "', 1, x % 40) AS pad FROM n";
  TRowsAsRead all;
  std::unique_ptr<TStorage> unlimited = Open({});
  ASSERT_TRUE(unlimited);
  // The -1 sets no row limit, so all 200 rows are kept as the reference for the limits below.
  unlimited->QueryInto(sql, {}, TStatementOrigin::ClientQuery, -1, all);
  ASSERT_EQ(all.Rows.size(), 200u);
  for (int64_t limit : {int64_t{1}, int64_t{500}, int64_t{4000}, int64_t{12345}, int64_t{30000}, int64_t{1} << 20}) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    TAnswerMeter meter(limit);
    size_t expected = 0;
    try {
      // Add raises at the row that reaches the limit, before the counter moves on. If it raises at
      // index 5, expected stays 5, the number of rows (0 to 4) that a sink should have received.
      for (; expected < all.Rows.size(); ++expected) meter.Add(all.Rows[expected]);
    } catch (const EStorageError&) {
    }
    TStatementLimits limits;
    limits.MaxAnswerBytes = limit;
    std::unique_ptr<TStorage> storage = Open(limits);
    TRowsAsRead read;
    bool stopped = false;
    try {
      storage->QueryInto(sql, {}, TStatementOrigin::ClientQuery, -1, read);
    } catch (const EStorageError& error) {
      stopped = true;
      EXPECT_NE(error.Message.find("limit"), AnsiString::npos) << error.Message;
    }
    // A counter short of 200 means the meter stopped, and the storage must then have raised as
    // well. If the meter took all rows, the query must end without an error.
    EXPECT_EQ(stopped, expected < all.Rows.size());
    // The row that reaches the limit must not be handed on, so the sink holds exactly the rows
    // before it.
    EXPECT_EQ(read.Rows.size(), expected);
  }
}

// Runs each StatementLimitsTest once per storage, with the storage's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Storages, StatementLimitsTest,
                         testing::Values(TStorageUnderTest::Sqlite, TStorageUnderTest::Postgres), [](const auto& info) {
                           return info.param == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres";
                         });

// The derived fixture is a suite of its own and needs its own instantiation. It runs on SQLite
// alone, whose way of metering cells it compares with the meter for Variants.
INSTANTIATE_TEST_SUITE_P(Storages, CellMeterTest, testing::Values(TStorageUnderTest::Sqlite),
                         [](const auto&) { return "Sqlite"; });

}  // namespace
