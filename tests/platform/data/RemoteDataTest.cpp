// Client data sets and the socket connection against the real application
// server, in-process and over loopback.
#include <gtest/gtest.h>

#include <fstream>

#include "peers/appserver/AppServerListener.h"
#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/data/WwClientDataSet.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "tests/platform/data/TestServer.h"

namespace {

// SetUp branches on this value, and the instantiation below runs every TEST_P once for each, so a
// fixture test has to hold for both the direct object and the socket.
enum class TWay { InProcess, Loopback };

// Gives the parameterized tests a readable suffix. GoogleTest requires these names to be unique
// and free of spaces and punctuation.
std::string WayName(const testing::TestParamInfo<TWay>& info) {
  return info.param == TWay::InProcess ? "InProcess" : "Loopback";
}

// Returns the unmapped file name, as SecretFile expects it; MapPath serves only the stream. The
// stream is a temporary, so the file is written and closed before the function returns. The line
// end is there on purpose, because it is not part of the secret.
AnsiString WriteSecret(const char* name, const AnsiString& secret) {
  AnsiString fileName = GetTempFolder() + name;
  std::ofstream(MapPath(fileName), std::ios::binary) << secret << "\n";
  return fileName;
}

// Owner of the components a test creates. Nothing else in the tests frees them, so a pointer taken
// from New must not be used after this object is gone.
struct TRoot {
  TRoot() : Root(New<TComponent>(nullptr)) {}
  ~TRoot() { Root->Free(); }
  // Returns the connection configured but still closed, so that a test can change the address,
  // port or broker before it calls Open.
  TSocketConnection* Loopback(const AnsiString& secretFile = TTestServer::Instance().SecretFile()) {
    auto* connection = New<TSocketConnection>(Root);
    connection->Address = "localhost";
    connection->Port = TTestServer::Instance().Port();
    connection->ServerName = "Karvesto.Class1";
    connection->SecretFile = secretFile;
    return connection;
  }
  TComponent* Root;
};

class RemoteDataTest : public testing::TestWithParam<TWay> {
 protected:
  // The active code page is set first, since the tests convert Chinese text to narrow strings. An
  // ASSERT that fails here makes GoogleTest skip the test body, so the bodies can rely on a
  // connected and signed-in server.
  void SetUp() override {
    SetACP(936);
    // Needed in both ways, although only the loopback branch uses the variable: the first call
    // creates the demo data, registers the server class and signs the user in, which the
    // in-process object depends on.
    TTestServer& server = TTestServer::Instance();
    if (GetParam() == TWay::InProcess) {
      connection_ = New<TSocketConnection>(root_.Root);
      connection_->Address = "127.0.0.1";
      connection_->ServerName = "Karvesto.Class1";
      connection_->CreateInProcessServer();
    } else {
      connection_ = root_.Loopback(server.SecretFile());
      connection_->Open();
    }
    ASSERT_TRUE(connection_->Connected());
    // The server object has to accept the company sign-in before the tests ask it for data.
    ASSERT_TRUE(AppServer().Call("Connect", {SignInParams()}).AsBoolean());
  }

  Variant AppServer() const { return connection_->AppServer(); }

  // Creates a closed data set bound to the fixture's connection and owned by root_. The provider
  // name picks which of the server's providers answers it.
  TClientDataSet* DataSet(const char* provider) {
    auto* dataSet = New<TwwClientDataSet>(root_.Root);
    dataSet->SetRemoteServer(connection_);
    dataSet->ProviderName = provider;
    return dataSet;
  }

  TRoot root_;
  TSocketConnection* connection_ = nullptr;
};

}  // namespace

TEST_P(RemoteDataTest, AStatementWithParametersFetchesItsRowsAndAQuoteStaysAValue) {
  TClientDataSet* orders = DataSet("Provider1");
  // The server puts the company's tables in place of "$$". The parameter is named here, while the
  // direct query below uses a positional "?".
  orders->DataRequest(Variant("SELECT TA001, TA002, TA015 FROM $$MOCTA WHERE TA001 = :KIND ORDER BY TA002"));
  TParam* kind = orders->Params()->CreateParam(ftString, "KIND", ptInput);
  kind->SetAsString("5101");
  orders->Open();
  // Counted straight in the storage, past the server object under test, so that both sides cannot
  // be wrong in the same way.
  int expected = TTestServer::Instance()
                     .StoredValue("SELECT COUNT(*) FROM $$MOCTA WHERE TA001 = ?", {Variant("5101")})
                     .AsInteger();
  // Without rows the loop below would check nothing and the test would still pass.
  ASSERT_GT(expected, 0);
  EXPECT_EQ(orders->RecordCount(), expected);
  AnsiString previous;
  for (orders->First(); !orders->Eof(); orders->Next()) {
    EXPECT_EQ(orders->FieldByName("TA001")->AsString(), "5101");
    // Strictly greater, so this checks the ORDER BY and also finds a row delivered twice. The
    // first row is compared with the empty string.
    EXPECT_GT(orders->FieldByName("TA002")->AsString(), previous);
    previous = orders->FieldByName("TA002")->AsString();
  }

  // The set is closed before the parameter changes, so that the next Open runs the statement again
  // with the new value.
  orders->Close();
  // Pasted into the statement, this text would read TA001 = '5101' OR '1'='1' and match every row.
  // Bound as a value it is compared as one odd string and matches none.
  kind->SetAsString("5101' OR '1'='1");
  orders->Open();
  EXPECT_EQ(orders->RecordCount(), 0);
  EXPECT_EQ(orders->FieldCount(), 3);  // the columns come without rows
}

TEST_P(RemoteDataTest, ACarrierPacketBecomesAStandaloneCopy) {
  TTestServer& server = TTestServer::Instance();
  // This query and the next share one ORDER BY, so their first values come from the same row and
  // form an existing key.
  AnsiString type = server.StoredValue("SELECT TY001 FROM $$MOCTY ORDER BY TY001, TY002").AsString();
  AnsiString number = server.StoredValue("SELECT TY002 FROM $$MOCTY ORDER BY TY001, TY002").AsString();
  int plans =
      server.StoredValue("SELECT COUNT(*) FROM $$MOCTY WHERE TY001 = ? AND TY002 = ?", {Variant(type), Variant(number)})
          .AsInteger();

  TClientDataSet* carrier = DataSet("Provider2");
  carrier->CommandText = "SELECT TY003, TY004 FROM $$MOCTY WHERE TY001 = :A AND TY002 = :B";
  carrier->Params()->CreateParam(ftString, "A", ptInput)->SetAsString(type);
  carrier->Params()->CreateParam(ftString, "B", ptInput)->SetAsString(number);
  carrier->Open();
  TClientDataSet* plan = DataSet("Provider3");
  // Without a provider name the set has nowhere to fetch from, so what it shows can only come from
  // SetData.
  plan->ProviderName.clear();
  plan->SetData(carrier->Data());
  // Read before the carrier closes, because its fields have no row afterwards.
  AnsiString firstDate = carrier->FieldByName("TY003")->AsString();
  // The carrier is closed before the checks on purpose: if the plan merely shared its rows, they
  // would be gone by now.
  carrier->Close();

  ASSERT_GT(plans, 0);
  EXPECT_EQ(plan->RecordCount(), plans);
  EXPECT_EQ(plan->FieldByName("TY003")->AsString(), firstDate);
  EXPECT_NE(plan->FindField("TY004"), nullptr);
}

TEST_P(RemoteDataTest, TheUsersSchemesComeThroughPvdConSave) {
  // Inserted in reverse order, so that finding "A plan" first proves the index sorted the rows
  // rather than the insertion order.
  const char* names[] = {"B plan", "A plan"};
  for (const char* name : names)
    EXPECT_EQ(AppServer()
                  .Call("InsertConTable",
                        {VarArrayOf({Variant(name), Variant("U001"), Variant("20240115"), Variant("KROP19"),
                                     Variant("edtTA001.text;"), Variant(AnsiString(name) + "\r\n"), Variant(true)})})
                  .AsString(),
              "");
  // LoadTable takes the user and program whose schemes are wanted and has to run before the data
  // set opens on pvdConSave.
  AppServer().Call("LoadTable", {VarArrayOf({Variant("U001"), Variant("KROP19")})});
  TClientDataSet* schemes = DataSet("pvdConSave");
  // The order of these fields matters twice: it sorts the rows, and FindKey below takes its values
  // in the same order.
  schemes->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
  schemes->Open();
  EXPECT_EQ(schemes->RecordCount(), 2);
  EXPECT_EQ(schemes->FieldByName("NCONDITION")->AsString(), "A plan");
  ASSERT_TRUE(schemes->FindKey({Variant("B plan"), Variant("U001"), Variant("KROP19")}));
  // The value was stored with a trailing line break, which must come back unchanged and not be
  // trimmed.
  EXPECT_EQ(schemes->FieldByName("VCONDITION")->AsString(), "B plan\r\n");
  EXPECT_EQ(schemes->FieldByName("SCONDITION")->AsString(), "edtTA001.text;");

  // The demo company is shared by the whole process and this test runs once per way, so the
  // schemes are removed to give the next run the same starting state.
  for (const char* name : names)
    AppServer().Call("DeleteConTable", {VarArrayOf({Variant(name), Variant("U001"), Variant("KROP19")})});
}

// Separates two kinds of failure: a refusal by the server arrives as EOleError, in-process as well
// as over the socket, while a data set without a server raises EDatabaseError itself.
TEST_P(RemoteDataTest, TheServersRefusalsReachTheCaller) {
  TClientDataSet* unknown = DataSet("pvdNone");
  EXPECT_THROW(unknown->Open(), EOleError);
  // A failed Open must leave the set closed, not half open without data.
  EXPECT_FALSE(unknown->Active());
  EXPECT_THROW(DataSet("pvdConSave")->DataRequest(Variant("SELECT 1")), EOleError);
  TClientDataSet* noServer = DataSet("Provider1");
  noServer->SetRemoteServer(nullptr);
  EXPECT_THROW(noServer->Open(), EDatabaseError);
}

TEST_P(RemoteDataTest, ValuesOfEveryKindTravelBothWays) {
  TClientDataSet* echo = DataSet("Provider4");
  // Selecting the bare parameters returns them as columns, so each value makes the trip to the
  // server and back without touching a table.
  echo->CommandText = "SELECT :I AS I, :F AS F, :W AS W, :N AS N, :L AS L, :Z AS Z";
  TParams* params = echo->Params();
  params->CreateParam(ftInteger, "I", ptInput)->SetAsInteger(42);
  params->CreateParam(ftFloat, "F", ptInput)->SetAsFloat(2.5);
  params->CreateParam(ftWideString, "W", ptInput)->Value = Variant(u"工单");
  params->CreateParam(ftString, "N", ptInput)->SetAsString(WideToAnsi(u"备注"));
  // 12345678901 does not fit in 32 bits, so a path that narrows the value to an int would show
  // here.
  params->CreateParam(ftLargeint, "L", ptInput)->Value = Variant(int64_t{12345678901});
  // No value is assigned, and the parameter must arrive as Null rather than as an empty string.
  params->CreateParam(ftString, "Z", ptInput);
  echo->Open();
  EXPECT_EQ(echo->FieldByName("I")->AsInteger(), 42);
  EXPECT_EQ(echo->FieldByName("F")->AsFloat(), 2.5);
  EXPECT_EQ(echo->FieldByName("W")->AsString(), WideToAnsi(u"工单"));
  EXPECT_EQ(echo->FieldByName("N")->AsString(), WideToAnsi(u"备注"));
  EXPECT_EQ(echo->FieldByName("L")->AsString(), "12345678901");
  EXPECT_TRUE(echo->FieldByName("Z")->IsNull());

  // Starts at -1, a count no query returns, so the check below passes only if the server's value
  // was written back through the reference, over the socket too.
  Variant recordsOut(int32_t{-1}), noParams, ownerData;
  AppServer().Call("AS_GetRecords",
                   {Variant("Provider5"), Variant(int32_t{-1}), Variant::ByRef(recordsOut), Variant(int32_t{0}),
                    Variant("SELECT * FROM $$CMSMB"), Variant::ByRef(noParams), Variant::ByRef(ownerData)});
  EXPECT_EQ(recordsOut.AsInteger(), TTestServer::Instance().StoredValue("SELECT COUNT(*) FROM $$CMSMB").AsInteger());
}

INSTANTIATE_TEST_SUITE_P(BothWays, RemoteDataTest, testing::Values(TWay::InProcess, TWay::Loopback), WayName);

TEST(SocketConnection, ConnectsOnlyWithAnAddressAndTheSharedSecret) {
  TRoot root;
  int connects = 0, disconnects = 0;
  // Counts the notifications bound to it. The two counters live on the stack and outlive the Open
  // and Close calls that fire them.
  struct TCounter {
    int* Count;
    void Hit(TObject*) { ++*Count; }
  } onConnect{&connects}, onDisconnect{&disconnects};

  TSocketConnection* good = root.Loopback();
  good->AfterConnect = TNotifyEvent::Bind<&TCounter::Hit>(&onConnect);
  good->AfterDisconnect = TNotifyEvent::Bind<&TCounter::Hit>(&onDisconnect);
  good->Open();
  EXPECT_TRUE(good->Connected());
  EXPECT_TRUE(good->AppServer().Call("Connect", {SignInParams()}).AsBoolean());
  good->Close();
  EXPECT_FALSE(good->Connected());
  // After Close the connection gives out an Empty value instead of a reference to the old server
  // object.
  EXPECT_TRUE(good->AppServer().IsEmpty());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);

  // The cases differ in who refuses. The first three fail before a connection is made; the last
  // secret is long enough to pass that stage but is not the server's, so the server turns it down.
  struct TCase {
    const char* Name;
    AnsiString Address;
    AnsiString SecretFile;
    bool Socket;  // refused by the server rather than before connecting
  };
  const TCase cases[] = {
      {"no address", "", TTestServer::Instance().SecretFile(), false},
      {"no secret file", "localhost", GetTempFolder() + "missing.secret", false},
      {"short secret", "localhost", WriteSecret("short.secret", "short"), false},
      {"other secret", "localhost", WriteSecret("other.secret", "another-secret-of-enough-length"), true},
  };
  for (const TCase& c : cases) {
    TSocketConnection* connection = root.Loopback(c.SecretFile);
    connection->Address = c.Address;
    // The exception type tells the two stages apart: ESocketConnectionError for a refusal before
    // connecting, EOleError for one from the server.
    try {
      connection->Open();
      ADD_FAILURE() << c.Name << ": connected";
    } catch (const ESocketConnectionError& e) {
      EXPECT_FALSE(c.Socket) << c.Name << ": " << e.Message;
      // The error text must not quote the secret read from the file.
      EXPECT_EQ(e.Message.find("another-secret"), AnsiString::npos);
    } catch (const EOleError& e) {
      EXPECT_TRUE(c.Socket) << c.Name << ": " << e.Message;
      EXPECT_NE(e.Message.find("secret"), AnsiString::npos) << e.Message;
      EXPECT_EQ(e.Message.find("another-secret"), AnsiString::npos);
    }
    EXPECT_FALSE(connection->Connected()) << c.Name;
  }
}

TEST(SocketConnection, TheBrokersServersAreTriedInOrder) {
  TRoot root;
  auto* broker = New<TSimpleObjectBroker>(root.Root);
  // The first entry is enabled but nothing listens there, the second is disabled, and the third
  // has port 0 while the connection still holds the listener's port from Loopback. Open has to
  // fail on the first and succeed on the third.
  broker->Servers = {{"127.0.0.1", ClosedPort(), true}, {"127.0.0.1", 0, false}, {"localhost", 0, true}};
  TSocketConnection* connection = root.Loopback();
  // With its own address emptied, the connection has to take one from the broker.
  connection->Address.clear();
  connection->SetObjectBroker(broker);
  connection->Open();
  EXPECT_TRUE(connection->Connected());
  EXPECT_FALSE(broker->Servers[0].Enabled);  // it did not answer
  EXPECT_TRUE(broker->Servers[2].Enabled);

  connection->Close();
  broker->Servers = {{"127.0.0.1", ClosedPort(), true}};
  // This failed attempt also disables the only entry, which is why the same call on the next line
  // raises a different exception.
  EXPECT_THROW(connection->Open(), EOleError);
  EXPECT_THROW(connection->Open(), ESocketConnectionError);  // none is left enabled
}

TEST(SocketConnection, ALostServerFailsEveryLaterCall) {
  TServerSettings settings = TTestServer::Instance().Settings();
  // A listener of its own, so that stopping it does not cut off the shared one the other tests
  // use. The shared settings hold port 0, so the real port is known only after Start.
  TAppServerListener listener(settings, ClientSecret);
  listener.Start();
  TRoot root;
  TSocketConnection* connection = root.Loopback();
  connection->Port = listener.Port();
  connection->Open();
  // Keeps the server object in hand, so that the calls after the stop go to the old connection and
  // do not open a new one.
  Variant server = connection->AppServer();
  ASSERT_TRUE(server.Call("Connect", {SignInParams()}).AsBoolean());
  listener.Stop();
  // The first call meets the broken stream. The second, below, must fail as well and say that the
  // connection is lost.
  EXPECT_THROW(server.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}), EOleError);
  try {
    server.Call("SQLType");
    FAIL() << "a lost connection answered";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message.find("lost"), AnsiString::npos) << e.Message;
  }
}

TEST(SocketConnection, TheInProcessServerIsTheRegisteredClassAndAnUnknownClassRaises) {
  class TProbeServer : public TAutoObject {
   public:
    TProbeServer() {
      Property("SQLType", [] { return Variant(int32_t{0}); });
    }
  };
  // The factory makes a new object per call, which the comparison of two connections' servers
  // below relies on.
  RegisterAutomationClass("Probe.Class1", [] { return new TProbeServer; });
  TRoot root;
  auto* first = New<TSocketConnection>(root.Root);
  first->ServerName = "Probe.Class1";
  Variant server = first->CreateInProcessServer();
  EXPECT_TRUE(first->Connected());
  EXPECT_EQ(first->AppServer().AsDispatch(), server.AsDispatch());
  EXPECT_EQ(server.Get("SQLType").AsInteger(), 0);
  auto* second = New<TSocketConnection>(root.Root);
  second->ServerName = "Probe.Class1";
  // The first object is still held by the variable, so its address cannot be reused and different
  // pointers mean different objects.
  EXPECT_NE(second->CreateInProcessServer().AsDispatch(), server.AsDispatch());

  second->ServerName = "Nobody.Class1";
  EXPECT_THROW(second->CreateInProcessServer(), EOleSysError);
  // The registration is process-wide, so it is taken back before other tests run.
  UnregisterAutomationClass("Probe.Class1");
}
