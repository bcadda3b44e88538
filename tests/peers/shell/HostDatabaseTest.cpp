// The host's database on the demo company: every statement through the
// server object, in-process and over loopback, on both storages.
#include <gtest/gtest.h>

#include "peers/shell/HostDatabase.h"
#include "platform/runtime/Exceptions.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

class HostDatabaseTest : public TServerTest {
 protected:
  // Each call builds a database on a new server object, so users in one test do not share an
  // object. The tests query the result without calling SignIn first.
  THostDatabase Database(const char* user = "U001") {
    return THostDatabase(NewServer(user), user, DemoCompanyID, DemoCompanyDB);
  }
};

// A table written with $$ is read from the company, while ADMMB is named without it and must be
// readable too. Other shared tables and statements that write are refused with an error, not with
// an empty answer.
TEST_P(HostDatabaseTest, ReadsTheCompanysTablesAndTheProgramsButNothingElse) {
  THostDatabase database = Database();
  // U001 sees orders outside factory 01. This also shows that such orders exist, which the test of
  // U003's rights depends on.
  EXPECT_FALSE(database.Query(DemoCompanyDB, "SELECT TA001 FROM $$MOCTA WHERE TA019 <> '01'", {}).empty());
  const auto programs = database.Query(DemoCompanyDB, "SELECT MB002 FROM ADMMB WHERE MB001=?", {Variant("KROP19")});
  ASSERT_EQ(programs.size(), 1u);
  // The last argument limits the rows: the company has more than two factories, but two come back.
  EXPECT_EQ(database.Query(DemoCompanyDB, "SELECT MB001 FROM $$CMSMB ORDER BY MB001", {}, 2).size(), 2u)
      << "at most the rows asked for";
  EXPECT_TRUE(database.Query(DemoCompanyDB, "SELECT MB001 FROM $$CMSMB WHERE MB001=?", {Variant("99")}).empty());
  // The first three read tables outside the company that the host has no business with; the last
  // two would change company data.
  const char* refused[] = {
      "SELECT * FROM SYSUSER",        "SELECT CP001 FROM SYSCOMPANY", "SELECT NCONDITION FROM CONSCHEME",
      "UPDATE $$MOCTA SET TA031 = 0", "DELETE FROM $$ADMTA",
  };
  for (const char* sql : refused) EXPECT_THROW(database.Query(DemoCompanyDB, sql, {}), EOleError) << sql;
}

TEST_P(HostDatabaseTest, SeesOnlyTheRowsTheUsersDataRightsAllow) {
  // U003 may see the orders of factory 01 only.
  const char* otherFactories = "SELECT TA001 FROM $$MOCTA WHERE TA019 <> '01'";
  EXPECT_TRUE(Database("U003").Query(DemoCompanyDB, otherFactories, {}).empty());
  // Without this line the check above would also pass if U003 could read no orders at all.
  EXPECT_FALSE(Database("U003").Query(DemoCompanyDB, "SELECT TA001 FROM $$MOCTA", {}).empty());
}

TEST_P(HostDatabaseTest, ARefusedSignInOrAnotherCompanyRaises) {
  THostDatabase database = Database();
  // The database is tied to the company it was built for; another name raises even though the user
  // is allowed to sign in.
  EXPECT_THROW(database.Query("RJOTHER", "SELECT MB001 FROM $$CMSMB", {}), EOleError);

  // U003 proved the password; the host may not sign in as another user on that object.
  THostDatabase other(NewServer("U003"), "U001", DemoCompanyID, DemoCompanyDB);
  AnsiString why;
  EXPECT_FALSE(other.SignIn(why));
  // The reason names the user who was refused, so the host can show it as it is.
  EXPECT_NE(why.find("refused U001"), AnsiString::npos) << why;
  // After a refused sign-in a query raises; an empty answer would look like a table without rows.
  EXPECT_THROW(other.Query(DemoCompanyDB, "SELECT MB001 FROM $$CMSMB", {}), EOleError);

  // Here the user and the database name are right and only the company ID is unknown, which is
  // enough to refuse the sign-in.
  THostDatabase unknownCompany(NewServer("U001"), "U001", "RJ99", DemoCompanyDB);
  EXPECT_FALSE(unknownCompany.SignIn(why));
}

TEST_P(HostDatabaseTest, FindsOnlyTheSignedInUsersConditionSchemes) {
  // The scheme is stored through a server object other than the one the database uses, so it can
  // be found only by way of the storage. An empty text from InsertConTable means that it was
  // stored.
  Variant server = SignedIn("U001");
  ASSERT_TRUE(server
                  .Call("InsertConTable", {VarArrayOf({Variant(u"月初"), Variant("U001"), Variant("20240301"),
                                                       Variant("KROP19"), Variant("A"), Variant("1"), Variant(false)})})
                  .AsWideString()
                  .empty());
  THostDatabase database = Database();
  // The order is fixed: scheme name, user, program.
  const auto keys = [](const char16_t* name, const char* user, const char* program) {
    return std::vector<Variant>{Variant(name), Variant(user), Variant(program)};
  };
  EXPECT_TRUE(database.SchemeExists(DemoCompanyDB, keys(u"月初", "U001", "KROP19")));
  EXPECT_TRUE(database.SchemeExists(DemoCompanyDB, keys(u"月初", "U001", "krop19"))) << "program codes in upper case";
  // This check and the next each change one part of the stored key, first the name and then the
  // program, to show that both parts count.
  EXPECT_FALSE(database.SchemeExists(DemoCompanyDB, keys(u"月末", "U001", "KROP19")));
  EXPECT_FALSE(database.SchemeExists(DemoCompanyDB, keys(u"月初", "U001", "KROP20")));
  // The key is the stored one, but U003 is signed in. The signed-in user decides, not the user
  // named in the key.
  EXPECT_FALSE(Database("U003").SchemeExists(DemoCompanyDB, keys(u"月初", "U001", "KROP19")))
      << "another user's scheme is never found";
}

// Runs each test four times, once for each pairing of storage and transport.
INSTANTIATE_TEST_SUITE_P(Storages, HostDatabaseTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);

}  // namespace
