// What a signed-in user's own statements can reach: the company's tables,
// the rows the user's data rights allow, and for writing only the counts
// and the send log.
#include <gtest/gtest.h>

#include "platform/runtime/Files.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

// Every case signs in as an ordinary client and judges the fence by what a statement returns or by
// whether the call throws. StoredValue is used beside it to see what the data holds after an
// attempted write.
class FenceTest : public TServerTest {
 protected:
  bool OnSqlite() const { return GetParam().Storage == TStorageUnderTest::Sqlite; }

  // The answer is a count: the rows a SELECT finds, or the rows a write changes. A refused
  // statement arrives as EOleError.
  static int FreeSql(Variant& server, const AnsiString& sql) {
    return server.Call("RunFreeSQL", {Variant(sql)}).AsInteger();
  }
};

}  // namespace

TEST_P(FenceTest, AUserLimitedToAFactoryReadsOnlyItsRowsWhateverTheStatement) {
  Variant limited = SignedIn("U003");
  Variant full = SignedIn("U001");
  const AnsiString others = "SELECT TA001, TA002 FROM $$MOCTA WHERE TA019 <> '01'";
  // The unlimited user must find such rows first; otherwise the zeros expected below would also
  // come from data that has none.
  ASSERT_GT(FreeSql(full, others), 0);
  EXPECT_EQ(FreeSql(limited, others), 0);
  EXPECT_GT(FreeSql(limited, "SELECT * FROM $$MOCTA"), 0);
  // The condition looks at the second use of the table. Rows of other factories would show up here
  // if the limit held only for the first.
  EXPECT_EQ(FreeSql(limited, "SELECT * FROM $$MOCTA A LEFT JOIN $$MOCTA B ON B.TA001 = A.TA001 WHERE B.TA019 <> '01'"),
            0);
  // Here the limited table is reached through a join from another one.
  EXPECT_EQ(FreeSql(limited,
                    "SELECT TA019 FROM $$MOCTB JOIN $$MOCTA ON TA001 = TB001 AND TA002 = TB002 "
                    "WHERE TA019 <> '01'"),
            0);
  // A print count reaches the user's rows only.
  Variant keys = VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant("TA019 <> '01'")});
  EXPECT_EQ(limited.Call("UpdatePrintCount", {Variant::ByRef(keys)}).AsInteger(), 0);
  const AnsiString counted = "SELECT SUM(TA031) FROM $$MOCTA WHERE TA019 <> '01'";
  const AnsiString before = StoredValue(counted).AsString();
  // The added OR makes the condition true for every row. Joined to the user's limit without
  // brackets, it would cancel the limit. The call therefore has to count some rows, the user's
  // own, while the sum over the other factories stays as it was.
  Variant escape = VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant("TA019 <> '01' OR 1 = 1")});
  EXPECT_GT(limited.Call("UpdatePrintCount", {Variant::ByRef(escape)}).AsInteger(), 0);
  EXPECT_EQ(StoredValue(counted).AsString(), before);
  // The names below are spelled for SQLite, without the $$ prefix or with the company's database
  // in front.
  if (!OnSqlite()) return;
  for (const char* bypass : {"SELECT * FROM MOCTA WHERE TA019 <> '01'", "SELECT * FROM RJDEMO.MOCTA",
                             "SELECT * FROM RJDEMO..MOCTA WHERE TA019 <> '01'"}) {
    SCOPED_TRACE(bypass);
    // A refusal and an empty result both keep the rows hidden, so either one passes.
    try {
      EXPECT_EQ(FreeSql(limited, bypass), 0);
    } catch (const EOleError&) {
    }
  }
}

TEST_P(FenceTest, FreeSqlChangesOnlyTheCountsAndTheSendLog) {
  Variant server = SignedIn("U001");
  // Kept for comparison after the loop: one of the writes tries to raise this very user's right.
  const AnsiString super = StoredValue("SELECT MF005 FROM $$ADMMF WHERE MF001 = 'U001'").AsString();
  // The last statement writes a column that is open to writing but reads a system table in its
  // condition, so what a statement reads counts as well as its target.
  for (const char* write :
       {"UPDATE main.SYSCOMPANY SET CP003 = 'x'", "UPDATE SYSCOMPANY SET CP003 = 'x'", "DELETE FROM CONSCHEME",
        "UPDATE CONSCHEME SET VCONDITION = 'x'", "UPDATE $$ADMMF SET MF005 = 'Y' WHERE MF001 = 'U001'",
        "UPDATE $$ADMRT SET RT003 = 'YYYYYYYY'", "DELETE FROM $$ADMDR", "UPDATE $$MOCTA SET TA034 = 'x'",
        "INSERT INTO $$WARRANT (NT001, NT002) VALUES ('x', 'y')", "DELETE FROM $$ADMTA",
        "UPDATE $$MOCTA SET TA031 = 1 WHERE TA001 IN (SELECT MF001 FROM main.SYSUSER)"}) {
    SCOPED_TRACE(write);
    EXPECT_THROW(FreeSql(server, write), EOleError);
  }
  EXPECT_EQ(StoredValue("SELECT MF005 FROM $$ADMMF WHERE MF001 = 'U001'").AsString(), super);
  // PostgreSQL's client role reads no table but through its views, so only SQLite updates by a condition.
  if (OnSqlite()) EXPECT_GT(FreeSql(server, "UPDATE $$MOCTA SET TA031 = TA031 WHERE TA001 = '5101'"), 0);
}

TEST_P(FenceTest, OtherCompaniesAndTheServersFilesAreOutOfReach) {
  // A second company goes into the same storage, so its tables really exist and a refusal is not
  // just a missing name.
  TDemoOptions other;
  other.Orders = 5;
  other.CompanyID = "RJ02";
  other.CompanyDB = "RJOTHER";
  GenerateDemoCompany(*OpenServerStorage(settings_, true), other);
  // Reads the other company through a storage opened directly, not through the server under test,
  // which is meant to refuse it. A new one is opened for each call, so the second reading sees
  // what is stored by then.
  auto otherCounts = [&] {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
    storage->UseCompany("RJOTHER");
    return storage->Query("SELECT SUM(TA031) FROM " + storage->CompanySchema("RJOTHER") + ".MOCTA", {})
        .Rows[0][0]
        .AsString();
  };
  const AnsiString before = otherCounts();
  const AnsiString exported = GetTempFolder() + "fence-lo-export";
  Variant server = SignedIn("U001");
  // The other company is tried by plain read, behind a UNION with an allowed table, by update and
  // by insert.
  std::vector<AnsiString> refused{
      "SELECT * FROM RJOTHER.MOCTA", "SELECT TA001 FROM $$MOCTA UNION SELECT TA001 FROM RJOTHER.MOCTA",
      "UPDATE RJOTHER.MOCTA SET TA031 = TA031 + 1", "INSERT INTO RJOTHER.ADMTA (TA001) VALUES ('x')"};
  // On PostgreSQL built-in functions can read and write files of the database server, so they are
  // tried too, also within an insert into the writable send log.
  if (!OnSqlite())
    refused.insert(refused.end(),
                   {AnsiString("SELECT pg_read_file('/etc/passwd')"), "SELECT * FROM krsys.SYSUSER",
                    "SELECT * FROM krsys.SYSCOMPANY", "SELECT lo_export(lo_from_bytea(0, 'x'), '" + exported + "')",
                    "INSERT INTO $$ADMTA (TA001) SELECT lo_export(lo_from_bytea(0, 'x'), '" + exported + "')"});
  for (const AnsiString& sql : refused) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(FreeSql(server, sql), EOleError);
  }
  // An error alone would not show that the export had no effect before it, so the file and the
  // other company's sum are checked as well.
  EXPECT_FALSE(FileExists(exported));
  EXPECT_EQ(otherCounts(), before);
  // The company's own send log stays writable.
  EXPECT_EQ(FreeSql(server, "INSERT INTO $$ADMTA (TA001, TA002) VALUES ('KROP19', 'S001')"), 1);
}

TEST_P(FenceTest, SystemTablesAndLeakyFunctionsAreOutOfReach) {
  Variant server = SignedIn("U001");
  std::vector<const char*> refused{"SELECT * FROM SYSUSER", "SELECT * FROM CONSCHEME", "SELECT * FROM SYSCOMPANY"};
  // These names exist in SQLite only: its extension and tokenizer functions, its main schema and
  // its catalogue.
  if (OnSqlite())
    for (const char* sql : {"SELECT fts3_tokenizer('simple')", "SELECT load_extension('x')",
                            "SELECT * FROM main.SYSUSER", "SELECT * FROM sqlite_master"})
      refused.push_back(sql);
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(FreeSql(server, sql), EOleError);
  }
  // The voucher layout's title reads the program table.
  EXPECT_EQ(FreeSql(server, "SELECT MB002 FROM ADMMB WHERE MB001 = 'KROP19'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Storages, FenceTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);
