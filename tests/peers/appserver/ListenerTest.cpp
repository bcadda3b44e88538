// appserverd's listener: the secret, limits and faults of one connection
// leaving the others served.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/data/WireClient.h"
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/CapturedLog.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

namespace {

// The recursive part has no condition to stop it, so the count never finishes by itself and
// something outside the statement has to end it.
constexpr const char* RunawayStatement =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT COUNT(*) FROM n";

class ListenerTest : public testing::Test {
 protected:
  void SetUp() override {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings) << reason;
    settings_ = *settings;
    // Small enough that the 100 KB statement of the oversize test exceeds it, yet large enough for
    // the 60 KB call of the memory test.
    settings_.MaxRequestBytes = 64 * 1024;
  }

  void TearDown() override {
    // Null when SetUp failed or the test never called Start. Several tests have stopped the
    // listener themselves by now, so Stop has to bear a second call.
    if (listener_) listener_->Stop();
  }

  // Tests change settings_ before calling this, because the listener is built from them here. The
  // log sink is attached before the listener starts, so that its first lines are captured too.
  void Start() {
    listener_ = std::make_unique<TAppServerListener>(settings_, TestSecret);
    listener_->Log = log_.Sink();
    listener_->Start();
  }

  // Opens the connection without the Connect call, which Working adds. A refused secret, class or
  // connection comes out of here as EOleError.
  Variant Client(const AnsiString& secret = TestSecret, const AnsiString& className = "Karvesto.Class1") {
    return TWireClient::Connect("localhost", listener_->Port(), secret, className, TestUser("U001"));
  }

  // A client that signed in and answers a small call.
  Variant Working() {
    Variant client = Client();
    EXPECT_TRUE(client.Call("Connect", {SignInParams("U001")}).AsBoolean());
    return client;
  }

  static void ExpectServes(const Variant& client) {
    EXPECT_GT(client.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}).AsInteger(), 0);
  }

  // A raw connection past the introduction, for sending what no client sends.
  TSocket Introduced() {
    TSocket socket = TSocket::Connect("127.0.0.1", listener_->Port(), 5000);
    TFrameKind kind;
    AnsiString payload;
    // The helpers that return a value use EXPECT, since a fatal assertion can only return from a
    // void function.
    EXPECT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    // The nonce follows four leading bytes of the challenge. The proof covers both the nonce and
    // the class name, so the name in the hello must be the very text given to SecretProof.
    AnsiString nonce = payload.substr(4, NonceSize);
    TWireWriter hello;
    hello.U16(WireVersion);
    hello.Text("Karvesto.Class1");
    TProof proof = SecretProof(TestSecret, "client", nonce, "Karvesto.Class1");
    hello.Raw(proof.data(), proof.size());
    EXPECT_TRUE(socket.WriteFrame(TFrameKind::Hello, hello.Data(), 5000));
    EXPECT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    EXPECT_EQ(kind, TFrameKind::Welcome);
    return socket;
  }

  // Writes a call by hand: call number, kind, name, argument count, then a zero byte and the value
  // for each argument. The reply is left unread, so a caller that sends another call must read it
  // first to stay in step.
  static void SendCall(TSocket& socket, const AnsiString& name, const std::vector<Variant>& args) {
    TWireWriter call;
    call.U32(1);
    call.U8(static_cast<uint8_t>(TInvokeKind::Method));
    call.Text(name);
    call.U16(static_cast<uint16_t>(args.size()));
    for (const Variant& arg : args) {
      call.U8(0);
      call.Value(arg);
    }
    ASSERT_TRUE(socket.WriteFrame(TFrameKind::Call, call.Data(), 5000));
  }

  // The user's proof of the password on a raw connection, as TWireClient gives it.
  static void ProveUser(TSocket& socket) {
    const TUserCredentials user = TestUser("U001");
    AnsiString clientNonce = RandomNonce(), payload;
    TFrameKind kind;
    // Two round trips: the first exchanges nonces and brings the challenge, the second sends the
    // answer to it. Both binary values travel as hex text.
    SendCall(socket, UserChallengeMember, {Variant(user.UserID), Variant(HexOf(clientNonce))});
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    TWireReader reply(payload);
    // The reply begins with the call number and a status byte; the challenge value follows when
    // the status is 0.
    reply.U32();
    ASSERT_EQ(reply.U8(), 0);
    TUserChallenge challenge;
    ASSERT_TRUE(ChallengeOfVariant(reply.Value(), challenge));
    TProof expected{};
    TProof proof = AnswerUserChallenge(user, clientNonce, challenge, expected);
    SendCall(socket, UserProofMember,
             {Variant(HexOf(AnsiString(reinterpret_cast<const char*>(proof.data()), proof.size())))});
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    ASSERT_EQ(kind, TFrameKind::Reply);
  }

  // A raw connection that has signed in.
  TSocket SignedInSocket() {
    // The order matters: the introduction proves the shared secret, ProveUser the password, and
    // only then is Connect called.
    TSocket socket = Introduced();
    ProveUser(socket);
    SendCall(socket, "Connect", {SignInParams("U001")});
    TFrameKind kind;
    AnsiString payload;
    EXPECT_TRUE(socket.ReadFrame(kind, payload, 1 << 20, 5000, 5000));
    EXPECT_EQ(kind, TFrameKind::Reply);
    return socket;
  }

  // Waits, up to seconds, until the listener serves no connection.
  bool AllClosedWithin(int seconds) {
    // The count is checked before the first sleep, so an idle listener is reported at once. The
    // steady clock keeps the limit true if the system time changes.
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
         std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (listener_->ActiveConnections() == 0) return true;
    return false;
  }

  // After a fault the server names it and closes.
  static void ExpectDropped(TSocket& socket) {
    TFrameKind kind;
    AnsiString payload;
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    EXPECT_EQ(kind, TFrameKind::ProtocolError);
    char byte;
    EXPECT_FALSE(socket.ReadExact(&byte, 1, 5000));
  }

  TServerSettings settings_;
  TCapturedLog log_;
  // Declared after log_ and so destroyed before it, which keeps the sink valid for as long as the
  // listener exists.
  std::unique_ptr<TAppServerListener> listener_;
};

TEST_F(ListenerTest, RefusesAWrongSecretOrClassAndNeverLogsTheSecret) {
  Start();
  try {
    Client("another-secret-0123456789abcdef");
    FAIL() << "a wrong secret was accepted";
  } catch (const EOleError& error) {
    EXPECT_NE(error.Message.find("secret"), AnsiString::npos) << error.Message;
  }
  EXPECT_THROW(Client(TestSecret, "Other.Class1"), EOleError);
  ExpectServes(Working());
  // Stopping joins the connection threads, so the log is complete before it is searched.
  listener_->Stop();
  EXPECT_NE(log_.Text().find("The shared secret does not match"), AnsiString::npos);
  EXPECT_EQ(log_.Text().find(TestSecret), AnsiString::npos);
}

TEST_F(ListenerTest, OversizedRequestClosesThatConnectionOnly) {
  Start();
  Variant good = Working();
  Variant greedy = Working();
  // The filler alone is 100 KB against a limit of 64 KB, so the length decides the outcome and the
  // SQL is never the reason.
  AnsiString huge = "SELECT * FROM $$CMSMB WHERE MB002 <> '" + AnsiString(100 * 1024, 'x') + "'";
  EXPECT_THROW(greedy.Call("RunFreeSQL", {Variant(huge)}), EOleError);
  EXPECT_THROW(greedy.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}), EOleError);  // gone for good
  ExpectServes(good);
  ExpectServes(Working());
}

TEST_F(ListenerTest, MalformedRequestClosesThatConnectionOnly) {
  Start();
  Variant good = Working();
  {
    TSocket socket = Introduced();
    // Plain text of 18 bytes where a frame should begin.
    ASSERT_TRUE(socket.WriteAll("GET / HTTP/1.1\r\n\r\n", 18, 5000));
    ExpectDropped(socket);
  }
  {
    TSocket socket = Introduced();
    TWireWriter call;  // a call whose argument claims far more elements than it holds
    call.U32(1);
    call.U8(static_cast<uint8_t>(TInvokeKind::Method));
    call.Text("RunFreeSQL");
    call.U16(1);
    call.U8(0);
    call.U16(varArray | varVariant);
    call.U8(1);
    // Lower bound 0 and 100,000,000 elements, with the payload ending right after. The server has
    // to notice this from the bytes left, not by making room for the claimed count first.
    int32_t bounds[2] = {0, 100000000};
    call.Raw(bounds, sizeof bounds);
    ASSERT_TRUE(socket.WriteFrame(TFrameKind::Call, call.Data(), 5000));
    ExpectDropped(socket);
  }
  {
    TSocket socket = TSocket::Connect("127.0.0.1", listener_->Port(), 5000);
    ASSERT_TRUE(socket.WriteFrame(TFrameKind::Call, "early", 5000));  // a call before the introduction
    TFrameKind kind;
    AnsiString payload;
    // The server sends its challenge without waiting for the client, so that frame is read first
    // and the error for the early call comes second.
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    EXPECT_EQ(kind, TFrameKind::Challenge);
    ExpectDropped(socket);
  }
  ExpectServes(good);
}

TEST_F(ListenerTest, ServesManyClientsAtOnceAndRefusesOverTheLimit) {
  settings_.MaxConnections = 8;
  settings_.ReservedConnections = 0;  // the eight below connect at once, before any has signed in
  Start();
  // Eight threads add to this count, hence the atomic.
  std::atomic<int> answered = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&] {
      Variant client = Working();
      for (int i = 0; i < 20; ++i)
        if (client.Call("RunFreeSQL", {Variant("SELECT * FROM $$MOCTA WHERE TA030='1'")}).AsInteger() > 0) ++answered;
    });
  for (std::thread& client : clients) client.join();
  // Eight clients with 20 calls each make 160, so a single call without rows shows up here.
  EXPECT_EQ(answered, 160);

  // The eight are gone once their threads have seen them close.
  for (int wait = 0; wait < 500 && listener_->ActiveConnections() > 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Keeping the Variants in the vector keeps the eight connections open, which fills
  // MaxConnections exactly before the ninth tries. The wait above is needed because a connection
  // still closing would take one of those places.
  std::vector<Variant> held;
  for (int c = 0; c < 8; ++c) held.push_back(Client());
  try {
    Client();
    FAIL() << "a ninth client was served";
  } catch (const EOleError& error) {
    EXPECT_NE(error.Message.find("busy"), AnsiString::npos) << error.Message;
  }
}

TEST_F(ListenerTest, ServerFailuresReachTheCallerAndTheConnectionStays) {
  Start();
  Variant client = Working();
  try {
    client.Call("RunFreeSQL", {Variant("SELECT NOSUCHCOLUMN FROM $$MOCTA")});
    FAIL() << "a bad statement ran";
  } catch (const EOleError& error) {
    // Compared in upper case, so the test does not depend on how the storage spells the column in
    // its message.
    EXPECT_NE(UpperCase(error.Message).find("NOSUCHCOLUMN"), AnsiString::npos) << error.Message;
  }
  EXPECT_THROW(client.Call("NoSuchMember"), EOleError);
  EXPECT_THROW(client.Call("Connect", {}), EOleError);  // wrong number of arguments
  // The same client again: a bad statement, an unknown member and a wrong argument count each
  // failed the call but kept the connection.
  ExpectServes(client);
}

}  // namespace

namespace {

TEST_F(ListenerTest, StopJoinsEveryThreadAndFinishedOnesAreReapedWhileServing) {
  Start();
  // Each temporary client is destroyed at the end of its statement, which closes its connection
  // and lets its thread finish.
  for (int i = 0; i < 4; ++i) ExpectServes(Working());
  Variant held = Working();
  for (int wait = 0; wait < 500 && listener_->Threads() > 1; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The one thread left belongs to held. The listener is still running, so the other four were
  // reaped without the help of Stop.
  EXPECT_EQ(listener_->Threads(), 1);
  listener_->Stop();
  EXPECT_EQ(listener_->Threads(), 0);
  EXPECT_THROW(ExpectServes(held), EOleError);
}

TEST_F(ListenerTest, ARunawayStatementEndsWhenItsClientLeaves) {
  settings_.Statements.StatementMs = 0;  // only the client's leaving can stop it
  Start();
  {
    TSocket socket = SignedInSocket();
    // The socket is destroyed at the end of this block with the reply unread, while the statement
    // is still running; that is how the client leaves.
    SendCall(socket, "RunFreeSQL", {Variant(RunawayStatement)});
  }
  EXPECT_TRUE(AllClosedWithin(5));
  listener_->Stop();
  EXPECT_NE(log_.Text().find("the client left"), AnsiString::npos) << log_.Text();
}

TEST_F(ListenerTest, AStatementStopsAtTheServersTimeLimit) {
  settings_.Statements.StatementMs = 200;
  Start();
  Variant client = Working();
  try {
    client.Call("RunFreeSQL", {Variant(RunawayStatement)});
    FAIL() << "the runaway statement ended";
  } catch (const EOleError& error) {
    EXPECT_NE(error.Message.find("longer than"), AnsiString::npos) << error.Message;
  }
  // The time limit ends the statement and not the connection, so the same client can go on.
  ExpectServes(client);
}

}  // namespace

namespace {

// The server closes the connection within seconds, without a word.
void ExpectClosedWithin(TSocket& socket, int seconds) {
  auto start = std::chrono::steady_clock::now();
  char byte;
  // The read may wait five seconds longer than the bound. With a bound of 3 a connection left open
  // would fail the read only after 8 seconds, and the elapsed time below then tells it from one
  // that was closed.
  EXPECT_FALSE(socket.ReadExact(&byte, 1, seconds * 1000 + 5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(seconds));
}

TEST_F(ListenerTest, SlowAndSilentConnectionsAreClosed) {
  settings_.ReservedConnections = 0;
  // Short limits keep the test quick, but the helpers must still get through their own exchanges
  // within them.
  settings_.MessageMs = 300;
  settings_.SignInMs = 500;
  settings_.IdleMs = 300;
  Start();
  {
    SCOPED_TRACE("a message begun and never finished");
    TSocket socket = SignedInSocket();
    // One byte starts a frame that never gets its remaining bytes.
    ASSERT_TRUE(socket.WriteAll("K", 1, 1000));
    ExpectClosedWithin(socket, 3);
  }
  {
    SCOPED_TRACE("introduced, never signed in");
    TSocket socket = Introduced();
    ExpectClosedWithin(socket, 3);
  }
  {
    SCOPED_TRACE("signed in, then silent");
    TSocket socket = SignedInSocket();
    ExpectClosedWithin(socket, 3);
  }
}

TEST_F(ListenerTest, ConnectionsThatHaveNotSignedInLeaveSlotsForThoseThatDo) {
  settings_.MaxConnections = 4;
  settings_.ReservedConnections = 2;
  Start();
  std::vector<TSocket> waiting;
  // Four connections already equal MaxConnections, so the client below gets in only if one of
  // these is closed for it.
  for (int i = 0; i < 4; ++i) waiting.push_back(Introduced());
  Variant client = Working();
  ExpectServes(client);
  // The oldest of those that had not signed in gave way.
  ExpectClosedWithin(waiting.front(), 3);
}

TEST_F(ListenerTest, LogLinesEscapeControlCharacters) {
  Start();
  // The class name carries a line break and an escape character. Written raw to the log, it would
  // look like a separate entry.
  EXPECT_THROW(Client(TestSecret, "Forged\r\n[2026/01/01 00:00:00:000] connected \x1b[2Jx"), EOleError);
  listener_->Stop();
  EXPECT_EQ(log_.Text().find('\r'), AnsiString::npos);
  EXPECT_EQ(log_.Text().find('\x1b'), AnsiString::npos);
  EXPECT_NE(log_.Text().find("No server class Forged\\x0D\\x0A[2026/01/01"), AnsiString::npos) << log_.Text();
}

}  // namespace

namespace {

TEST_F(ListenerTest, ACallThatWouldTakeTooMuchMemoryIsRefusedAsAWhole) {
  Start();
  Variant good = Working();
  TSocket socket = SignedInSocket();
  TWireWriter call;  // 60 KB of empty values: within the message limit, not within its memory
  call.U32(2);
  call.U8(static_cast<uint8_t>(TInvokeKind::Method));
  call.Text("RunFreeSQL");
  call.U16(1);
  call.U8(0);
  call.U16(varArray | varVariant);
  call.U8(1);
  // This time the count is honest: 30,000 elements of two bytes each follow, about 60,000 bytes in
  // all.
  int32_t bounds[2] = {0, 30000};
  call.Raw(bounds, sizeof bounds);
  for (int i = 0; i < 30000; ++i) call.U16(varEmpty);
  // Makes sure the refusal cannot come from the message size. The limit named in the reply, 256
  // KB, leaves fewer than nine bytes for each of the 30,000 elements once they are decoded.
  ASSERT_LT(call.Data().size(), static_cast<size_t>(settings_.MaxRequestBytes));
  ASSERT_TRUE(socket.WriteFrame(TFrameKind::Call, call.Data(), 5000));
  TFrameKind kind;
  AnsiString payload;
  ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
  EXPECT_EQ(kind, TFrameKind::ProtocolError);
  TWireReader reason(payload);
  EXPECT_NE(reason.Text().find("256 KB of memory"), AnsiString::npos);
  ExpectServes(good);
}

}  // namespace
