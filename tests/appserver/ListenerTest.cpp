// appserverd's listener: the secret, limits and faults of one connection
// leaving the others served.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/data/WireClient.h"
#include "platform/runtime/StrUtils.h"
#include "tests/appserver/ServerFixture.h"
#include "tests/appserver/TestUsers.h"

namespace {

// Each test gets a listener of its own. SetUp only prepares settings_, and the test calls Start()
// itself, so a limit can still be changed before the listener takes the settings. Connections go
// through Client() when a real client will do, and through Introduced() when the bytes must break
// the protocol.
class ListenerTest : public testing::Test {
 protected:
  void SetUp() override {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings) << reason;
    settings_ = *settings;
    // Small enough that a test can exceed it cheaply: the oversized statement below carries
    // 102,400 filler bytes against these 65,536.
    settings_.MaxRequestBytes = 64 * 1024;
  }

  void TearDown() override {
    if (listener_) listener_->Stop();
  }

  void Start() {
    listener_ = std::make_unique<TAppServerListener>(settings_, TestSecret);
    // Set before Start() so that the lines of the first connection are caught too.
    listener_->Log = [this](const AnsiString& line) { log_ += line + "\n"; };
    listener_->Start();
  }

  // Needs Start() first, as the port is asked of the running listener. The default arguments are
  // the accepted pair; a test replaces one of them to be refused. Nobody is signed in yet, which
  // Working() does with the "Connect" call.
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
    // The server speaks first: its challenge has to be read before the hello can be built, since
    // the proof is computed over the nonce it carries. The class name goes into both the hello and
    // the proof.
    TSocket socket = TSocket::Connect("127.0.0.1", listener_->Port(), 5000);
    TFrameKind kind;
    AnsiString payload;
    EXPECT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    // The nonce follows the first four bytes of the challenge payload.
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

  // After a fault the server names it and closes.
  static void ExpectDropped(TSocket& socket) {
    TFrameKind kind;
    AnsiString payload;
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    EXPECT_EQ(kind, TFrameKind::ProtocolError);
    char byte;
    // A byte arriving here would mean that the connection went on after the error frame.
    EXPECT_FALSE(socket.ReadExact(&byte, 1, 5000));
  }

  TServerSettings settings_;
  AnsiString log_;
  // Declared last and so destroyed first, while log_, to which its Log callback appends, still
  // exists.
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
  // The log is read after the stop because the callback appends to log_ without a lock. TearDown
  // calls Stop() once more, so a second call has to be harmless.
  listener_->Stop();
  EXPECT_NE(log_.find("The shared secret does not match"), AnsiString::npos);
  EXPECT_EQ(log_.find(TestSecret), AnsiString::npos);
}

TEST_F(ListenerTest, OversizedRequestClosesThatConnectionOnly) {
  Start();
  Variant good = Working();
  Variant greedy = Working();
  AnsiString huge = "SELECT * FROM $$CMSMB WHERE MB002 <> '" + AnsiString(100 * 1024, 'x') + "'";
  EXPECT_THROW(greedy.Call("RunFreeSQL", {Variant(huge)}), EOleError);
  EXPECT_THROW(greedy.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}), EOleError);  // gone for good
  // One client connected before the fault and one after it: neither may notice.
  ExpectServes(good);
  ExpectServes(Working());
}

TEST_F(ListenerTest, MalformedRequestClosesThatConnectionOnly) {
  Start();
  Variant good = Working();
  {
    TSocket socket = Introduced();
    // Eighteen bytes without a frame header, so the refusal has to come from reading the header.
    ASSERT_TRUE(socket.WriteAll("GET / HTTP/1.1\r\n\r\n", 18, 5000));
    ExpectDropped(socket);
  }
  {
    TSocket socket = Introduced();
    // Here the frame is well formed, with a true length, so the fault shows only when the argument
    // is decoded: no element follows the bounds.
    TWireWriter call;  // a call whose argument claims far more elements than it holds
    call.U32(1);
    call.U8(static_cast<uint8_t>(TInvokeKind::Method));
    call.Text("RunFreeSQL");
    call.U16(1);
    call.U8(0);
    call.U16(varArray | varVariant);
    call.U8(1);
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
    ASSERT_TRUE(socket.ReadFrame(kind, payload, 4096, 5000, 5000));
    // The challenge was sent without waiting for the client, so it is read before the error that
    // answers the early call.
    EXPECT_EQ(kind, TFrameKind::Challenge);
    ExpectDropped(socket);
  }
  ExpectServes(good);
}

TEST_F(ListenerTest, ServesManyClientsAtOnceAndRefusesOverTheLimit) {
  // Must precede Start(), which hands the settings to the listener.
  settings_.MaxConnections = 8;
  Start();
  std::atomic<int> answered = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&] {
      Variant client = Working();
      for (int i = 0; i < 20; ++i)
        if (client.Call("RunFreeSQL", {Variant("SELECT * FROM $$MOCTA WHERE TA030='1'")}).AsInteger() > 0) ++answered;
    });
  for (std::thread& client : clients) client.join();
  // 8 clients with 20 calls each; eight is exactly the limit, so none of them may be refused.
  EXPECT_EQ(answered, 160);

  // The eight are gone once their threads have seen them close.
  for (int wait = 0; wait < 500 && listener_->ActiveConnections() > 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Keeps the eight connections open while the ninth tries. They never sign in, so a connection
  // counts from its introduction on. Without the wait above, places still taken by the threads'
  // clients could get one of these refused instead.
  std::vector<Variant> held;
  for (int c = 0; c < 8; ++c) held.push_back(Client());
  try {
    Client();
    FAIL() << "a ninth client was served";
  } catch (const EOleError& error) {
    EXPECT_NE(error.Message.find("busy"), AnsiString::npos) << error.Message;
  }
}

// Unlike an oversized or malformed request, a well-formed call that fails costs the caller only
// that call: one and the same client goes through three failures and is still served.
TEST_F(ListenerTest, ServerFailuresReachTheCallerAndTheConnectionStays) {
  Start();
  Variant client = Working();
  try {
    client.Call("RunFreeSQL", {Variant("SELECT NOSUCHCOLUMN FROM $$MOCTA")});
    FAIL() << "a bad statement ran";
  } catch (const EOleError& error) {
    // Compared in upper case, so the database may echo the column name in any case.
    EXPECT_NE(UpperCase(error.Message).find("NOSUCHCOLUMN"), AnsiString::npos) << error.Message;
  }
  EXPECT_THROW(client.Call("NoSuchMember"), EOleError);
  EXPECT_THROW(client.Call("Connect", {}), EOleError);  // wrong number of arguments
  ExpectServes(client);
}

}  // namespace
