/*
 * Prepares the demo storage for each test and gives out server objects by the transport of the
 * test case. Settings are made once per storage kind and kept for the process, while the demo
 * company in them is generated again on each request. SetUp copies those settings and either
 * registers the in-process server or starts a listener; NewServer then signs in by the matching
 * route, and SignedIn adds the Connect call. StoredValue goes around all this and opens the
 * storage itself, so tests can compare a server's answer with what is stored.
 */
#include "tests/peers/appserver/ServerFixture.h"

#include <map>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "platform/automation/ComObj.h"
#include "platform/data/WireClient.h"
#include "platform/runtime/Files.h"
#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/TestUsers.h"

namespace {

// Gives names such as "SqliteInProcess". They serve as test name suffixes, where googletest allows
// no spaces or punctuation.
std::string CaseText(const TServerCase& serverCase) {
  return std::string(serverCase.Storage == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres") +
         (serverCase.Transport == TTransport::InProcess ? "InProcess" : "Loopback");
}

}  // namespace

std::string ServerCaseName(const testing::TestParamInfo<TServerCase>& info) { return CaseText(info.param); }

void PrintTo(const TServerCase& serverCase, std::ostream* out) { *out << CaseText(serverCase); }

const TServerSettings* DemoSettings(TStorageUnderTest kind, AnsiString& reason) {
  static std::map<TStorageUnderTest, std::unique_ptr<TServerSettings>> made;
  // A reference to the map's slot, which stays null if the Postgres server cannot be had, so a
  // later call tries again.
  std::unique_ptr<TServerSettings>& settings = made[kind];
  if (!settings) {
    auto fresh = std::make_unique<TServerSettings>();
    if (kind == TStorageUnderTest::Postgres) {
      TPgTestServer* server = TPgTestServer::Instance();
      if (!server) {
        reason = TPgTestServer::FailureReason();
        return nullptr;
      }
      fresh->Storage = TStorageKind::Postgres;
      fresh->PgConnection = server->ConnectionString();
    } else {
      fresh->DataFolder = GetTempFolder() + "storage/";
    }
    fresh->Port = 0;
    settings = std::move(fresh);
  }
  std::unique_ptr<TStorage> storage = OpenServerStorage(*settings, true);
  // The schemes lie in the system schema and are removed before the company is generated, so none
  // saved by an earlier test is left over.
  storage->Execute("DELETE FROM " + storage->SystemSchema() + ".CONSCHEME", {});
  TDemoOptions options;
  options.Orders = DemoOrders;
  SetTestPasswords(options);
  GenerateDemoCompany(*storage, options);
  return settings.get();
}

Variant SignInParams(const char* user, const char* company, const char* database, const char* mainTable) {
  return VarArrayOf({Variant(u"KROP19"), Variant(user), Variant(company), Variant(database), Variant(mainTable)});
}

void TServerTest::SetUp() {
  AnsiString reason;
  const TServerSettings* settings = DemoSettings(GetParam().Storage, reason);
  // Only missing Postgres binaries skip the test; any other reason for having no settings fails
  // it.
  if (!settings && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
  ASSERT_TRUE(settings) << reason;
  settings_ = *settings;
  if (GetParam().Transport == TTransport::InProcess) {
    RegisterAppServer(settings_);
  } else {
    listener_ = std::make_unique<TAppServerListener>(settings_, TestSecret);
    listener_->Start();
  }
}

void TServerTest::TearDown() {
  if (listener_) listener_->Stop();
}

Variant TServerTest::NewServer(const char* user) {
  TUserCredentials credentials = TestUser(user);
  if (GetParam().Transport == TTransport::Loopback)
    return TWireClient::Connect("127.0.0.1", listener_->Port(), TestSecret, "Karvesto.Class1", credentials);
  // In-process the sign-in must come before the object is created, because the object belongs to
  // whoever signed in last.
  AnsiString reason;
  EXPECT_TRUE(SignInInProcessServer(credentials, reason)) << reason;
  return CreateOleObject(AppServerClassName);
}

Variant TServerTest::SignedIn(const char* user, const char* mainTable) {
  Variant server = NewServer(user);
  EXPECT_TRUE(server.Call("Connect", {SignInParams(user, DemoCompanyID, DemoCompanyDB, mainTable)}).AsBoolean());
  return server;
}

// Takes the first cell of the first row, or an empty Variant when there is none. The statement
// passes through the client SQL translation, so it may use the $$ table names.
Variant TServerTest::StoredValue(const AnsiString& sql) {
  std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
  storage->UseCompany(DemoCompanyDB);
  TRowSet rows =
      storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
  return rows.Rows.empty() ? Variant() : rows.Rows[0][0];
}
