// The user's sign-in: the password proved to the server without crossing
// the wire, and a session that stays with its user and company.
#include <gtest/gtest.h>

#include <thread>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/UserPasswords.h"
#include "platform/automation/ComObj.h"
#include "platform/data/WireClient.h"
#include "tests/peers/appserver/CapturedLog.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

namespace {

// Forwards one connection to the listener and keeps every frame of both
// directions: the conversation alternates, the server speaking first.
class TRecordingRelay {
 public:
  // The port is bound before the thread starts, so Port() is valid and clients can connect as soon
  // as the constructor returns. The thread starts in the body, when all members it uses exist.
  explicit TRecordingRelay(int target) : listener_(TSocket::Listen("127.0.0.1", 0)) {
    thread_ = std::thread([this, target] {
      TSocket client = listener_.Accept();
      TSocket server = TSocket::Connect("127.0.0.1", target, 5000);
      TFrameKind kind;
      AnsiString payload;
      // The direction flips after each frame, starting with the server. This works only while each
      // side sends exactly one frame per turn; two in a row from one side would leave the relay
      // waiting on the other.
      for (bool fromServer = true;; fromServer = !fromServer) {
        TSocket& from = fromServer ? server : client;
        TSocket& to = fromServer ? client : server;
        if (!from.ReadFrame(kind, payload, size_t{1} << 24, 10000, 10000)) break;
        // Kept before it is passed on, so a frame that could not be delivered is still searched.
        // Only the payload is kept, not the frame's kind.
        captured_ += payload;
        if (!to.WriteFrame(kind, payload, 10000)) break;
      }
      client.Close();
      server.Close();
    });
  }
  ~TRecordingRelay() { Finish(); }

  int Port() const { return listener_.Port(); }
  // Every byte the two sides sent; waits for the relay to end.
  const AnsiString& Captured() {
    // Joining first lets captured_ be read without a lock. The client should be gone by then, or
    // this waits until a read gives up.
    Finish();
    return captured_;
  }

 private:
  void Finish() {
    // Runs from both Captured and the destructor, so the second call finds nothing to join.
    // Destroying a thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();
  }

  TSocket listener_;
  std::thread thread_;
  AnsiString captured_;
};

class SignInTest : public TServerTest {
 protected:
  // A server object of the user, or empty with the refusal's text.
  Variant TryServer(const TUserCredentials& user, AnsiString& refusal) {
    if (GetParam().Transport == TTransport::InProcess) {
      if (!SignInInProcessServer(user, refusal)) return Variant();
      return CreateOleObject(AppServerClassName);
    }
    // Over the wire a refusal arrives as an exception; its message is handed back so that both
    // transports look alike to the tests.
    try {
      return TWireClient::Connect("127.0.0.1", listener_->Port(), TestSecret, "Karvesto.Class1", user);
    } catch (const EOleError& error) {
      refusal = error.Message;
      return Variant();
    }
  }

  // Reads what the storage holds for the user's password, past the server object. An unknown user
  // gives an empty string.
  AnsiString Verifier(const char* user) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
    TRowSet rows =
        storage->Query(TranslateClientSql("SELECT US002 FROM " + storage->SystemSchema() + ".SYSUSER WHERE US001 = ?",
                                          "main", storage->Dialect())
                           .Text,
                       {Variant(user)});
    return rows.Rows.empty() ? AnsiString() : AnsiString(rows.Rows[0][0].AsString());
  }
};

}  // namespace

TEST_P(SignInTest, WrongPasswordAndUnknownUserGetTheSameRefusal) {
  // The cases cover a bad password for a real user and a good password for a user who is unknown
  // or empty. One shared text for all of them keeps the answer from telling which user names
  // exist.
  struct {
    const char* What;
    TUserCredentials User;
  } refused[] = {
      {"wrong password", {"U001", "not-the-password"}},
      {"another user's password", {"U001", TestUser("U002").Password}},
      {"empty password", {"U001", ""}},
      {"unknown user", {"NOBODY", TestUser("U001").Password}},
      {"empty user", {"", TestUser("U001").Password}},
  };
  for (const auto& attempt : refused) {
    SCOPED_TRACE(attempt.What);
    AnsiString refusal;
    EXPECT_TRUE(TryServer(attempt.User, refusal).IsEmpty());
    EXPECT_NE(refusal.find(SignInRefusedText), AnsiString::npos) << refusal;
    // The refusal must not repeat the user's name. An empty name is left out because searching for
    // an empty string succeeds at position 0 and would fail the check.
    if (!attempt.User.UserID.empty()) EXPECT_EQ(refusal.find(attempt.User.UserID), AnsiString::npos) << refusal;
  }
  // After all the refusals the right password must still be accepted.
  AnsiString refusal;
  Variant server = TryServer(TestUser("U001"), refusal);
  ASSERT_FALSE(server.IsEmpty()) << refusal;
  EXPECT_TRUE(server.Call("Connect", {SignInParams("U001")}).AsBoolean());
}

// The good sign-in comes first on purpose: the refused one has to clear it, or the new object
// would still belong to U001.
TEST_P(SignInTest, InProcessObjectsOfARefusedSignInBelongToNobody) {
  if (GetParam().Transport != TTransport::InProcess) GTEST_SKIP() << "in-process only";
  AnsiString refusal;
  ASSERT_TRUE(SignInInProcessServer(TestUser("U001"), refusal));
  EXPECT_FALSE(SignInInProcessServer({"U001", "wrong"}, refusal));
  Variant server = CreateOleObject(AppServerClassName);
  EXPECT_FALSE(server.Call("Connect", {SignInParams("U001")}).AsBoolean());
}

TEST_P(SignInTest, ConnectTakesOnlyTheAuthenticatedUserAndOneCompany) {
  // Another user than the one who proved the password.
  Variant other = NewServer("U003");
  // U003 proved the password, but Connect names DS.
  EXPECT_FALSE(other.Call("Connect", {SignInParams("DS")}).AsBoolean());
  EXPECT_THROW(other.Get("PowerData"), EOleError);

  // Signed in: the same user and company again is a new sign-in of the same session...
  Variant server = SignedIn("U001");
  // Only the main table differs from the first Connect, which does not count as a change of user
  // or company.
  EXPECT_TRUE(server.Call("Connect", {SignInParams("U001", DemoCompanyID, DemoCompanyDB, "COPTC")}).AsBoolean());
  // ...another company or user is refused, and so is everything after.
  EXPECT_FALSE(server.Call("Connect", {SignInParams("U001", "RJ02", "RJOTHER")}).AsBoolean());
  EXPECT_THROW(server.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}), EOleError);

  // A new session is needed, as the one above is already refused everything. This one changes the
  // user and keeps the company.
  Variant switching = SignedIn("U001");
  EXPECT_FALSE(switching.Call("Connect", {SignInParams("U002")}).AsBoolean());
  EXPECT_THROW(switching.Get("PowerData"), EOleError);
}

TEST_P(SignInTest, AUserWithAPasswordButNotOfTheCompanyIsRefusedByConnect) {
  // Gives U009 a password and nothing else, so proving it succeeds and the refusal can only come
  // from Connect.
  SetUserPassword(*OpenServerStorage(settings_), "U009", "pass-of-U009", TestPasswordCost);
  AnsiString refusal;
  Variant server = TryServer({"U009", "pass-of-U009"}, refusal);
  ASSERT_FALSE(server.IsEmpty()) << refusal;
  EXPECT_FALSE(server.Call("Connect", {SignInParams("U009")}).AsBoolean());
  EXPECT_THROW(server.Get("PowerData"), EOleError);
}

TEST_P(SignInTest, ThePasswordAndItsHashStayOffTheWireAndOutOfTheStorage) {
  const TUserCredentials user = TestUser("U002");
  const AnsiString verifier = Verifier("U002");
  ASSERT_FALSE(verifier.empty());
  EXPECT_EQ(verifier.find(user.Password), AnsiString::npos);
  // The storage half above holds for both transports; in-process there is no wire to record.
  if (GetParam().Transport != TTransport::Loopback) return;

  TCapturedLog log;
  listener_->Log = log.Sink();
  // A failed attempt is recorded as well, since an error path could put the password into a
  // message or the log.
  for (const TUserCredentials& attempt : {user, TUserCredentials{"U002", "a-wrong-password"}}) {
    // A relay carries a single connection, so each attempt gets its own.
    TRecordingRelay relay(listener_->Port());
    try {
      // Declared inside the try block so that the client is released before Captured waits for the
      // relay's thread.
      Variant server = TWireClient::Connect("127.0.0.1", relay.Port(), TestSecret, "Karvesto.Class1", attempt);
      server.Call("Connect", {SignInParams("U002")});
    } catch (const EOleError&) {
    }
    const AnsiString& captured = relay.Captured();
    const AnsiString logged = log.Text();
    ASSERT_FALSE(captured.empty());
    // Looks for the password as typed and in hex, the stored verifier whole, its part after the
    // last colon ("a:b:c" would give "c"), and the listener's shared secret. The verifier is that
    // of U002 in both rounds, also when the attempted password is wrong.
    for (const AnsiString& secret : {attempt.Password, HexOf(attempt.Password), verifier,
                                     verifier.substr(verifier.rfind(':') + 1), AnsiString(TestSecret)}) {
      EXPECT_EQ(captured.find(secret), AnsiString::npos) << secret;
      EXPECT_EQ(logged.find(secret), AnsiString::npos) << secret;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Storages, SignInTest,
                         testing::Values(TServerCase{TStorageUnderTest::Sqlite, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Sqlite, TTransport::Loopback},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::InProcess},
                                         TServerCase{TStorageUnderTest::Postgres, TTransport::Loopback}),
                         ServerCaseName);
