// A packet that does not match the rows sent ahead of it is refused; over
// loopback a fault after some rows went ahead reaches the client as the
// call's error, and what the client takes stays bounded.
#include <gtest/gtest.h>

#include "peers/appserver/DataPacket.h"
#include "platform/data/WireClient.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/support/ExpectRaises.h"

namespace {

TEST(RowsAheadDecodeTest, APacketThatDoesNotMatchItsRowsIsRefused) {
  // Writes a packet by hand: the tag for rows sent ahead, the row count, the number of columns
  // (1), that column's index, then its values. Each case can thus break one part and leave the
  // others well formed.
  auto reply = [](uint32_t count, uint32_t column, const Variant& values) {
    TWireWriter out;
    out.U16(RowsSentAhead);
    out.U32(count);
    out.U16(1);
    out.U32(column);
    out.Value(values);
    return out.Take();
  };
  struct TCase {
    const char* What;
    uint32_t Count, Column;
    Variant Values;
  };
  // Measured against two rows of two cells, so valid would be count 2, column 0 or 1, and an array
  // of two values. Each case departs from that in one place; column 2, for instance, is the first
  // index past the row.
  const TCase cases[] = {
      {"a row count of its own", 3, 0, VarArrayOf({Variant(1), Variant(2)})},
      {"a column past the rows", 2, 2, VarArrayOf({Variant(1), Variant(2)})},
      {"fewer values than rows", 2, 0, VarArrayOf({Variant(1)})},
      {"values that are no array", 2, 0, Variant(1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Built anew for each case, since the reader is handed a pointer to it and may change it.
    std::vector<Variant> ahead{VarArrayOf({Variant("a"), Variant("b")}), VarArrayOf({Variant("c"), Variant("d")})};
    AnsiString bytes = reply(c.Count, c.Column, c.Values);
    TWireReader reader(bytes);
    reader.TakeRowsAhead(&ahead);
    ExpectRaises<EWireError>([&] { reader.Value(); }, "The rows sent ahead do not match their packet");
  }
  // Without rows taken ahead the tag is no value at all.
  AnsiString bytes = reply(0, 0, Variant::CreateArray({{0, -1}}));
  TWireReader reader(bytes);
  ExpectRaises<EWireError>([&] { reader.Value(); }, "Unknown value type");
}

// Over loopback: a listener of the demo company with the settings a case needs.
class RowsAheadLoopbackTest : public testing::Test {
 protected:
  void SetUp() override {
    AnsiString reason;
    const TServerSettings* demo = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(demo) << reason;
    // A copy, so that limits set by one test do not reach the settings shared by the whole
    // process.
    settings_ = *demo;
    settings_.Port = 0;
  }
  // Starts the listener with settings_ as they stand now, so a test must change them before this
  // call. The port is known only once the listener has started.
  Variant Connect(TWireClientOptions options = {}) {
    listener_ = std::make_unique<TAppServerListener>(settings_, TestSecret);
    listener_->Start();
    Variant server =
        TWireClient::Connect("127.0.0.1", listener_->Port(), TestSecret, "Karvesto.Class1", TestUser("U001"), options);
    server.Call("Connect", {SignInParams("U001")});
    return server;
  }
  // Runs a statement and returns the packet's row count, checking on the way that the count handed
  // back by reference agrees with it.
  static int Rows(const Variant& server, const AnsiString& sql) {
    Variant recsOut, params, owner;
    Variant packet =
        server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                      Variant(sql), Variant::ByRef(params), Variant::ByRef(owner)});
    EXPECT_EQ(recsOut.AsInteger(), PacketRowCount(packet));
    return PacketRowCount(packet);
  }
  void TearDown() override {
    // There is no listener when SetUp failed or the test never connected.
    if (listener_) listener_->Stop();
  }

  TServerSettings settings_;
  std::unique_ptr<TAppServerListener> listener_;
};

// Makes 200000 rows without reading a table. The text has 21 characters, so the texts alone come
// to 4200000 bytes, well past both the 2097152 and the 1048576 bytes the tests below allow.
const char* const ManyRows =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
    "SELECT x, 'a text of some length' AS t FROM n";

TEST_F(RowsAheadLoopbackTest, AFaultAfterRowsWentAheadIsTheCallsErrorAndTheConnectionGoesOn) {
  settings_.Statements.MaxAnswerBytes = 2 << 20;  // past a few frames of rows
  Variant server = Connect();
  ExpectRaises<EOleError>([&] { Rows(server, ManyRows); },
                          "The answer is larger than the server's limit of 2 MB; narrow the conditions");
  // The same server object is used again: the failed call must leave the conversation in step,
  // with no leftover rows taken for this answer.
  EXPECT_EQ(Rows(server, "SELECT TA001, TA002 FROM MOCTA"), DemoOrders);
}

TEST_F(RowsAheadLoopbackTest, RowsSentAheadCountTowardsWhatTheClientTakes) {
  TWireClientOptions options;
  // Here the client's own limit is lowered and the server's settings are left alone, so the error
  // has to come from counting the rows as they arrive, too.
  options.MaxReplyBytes = 1 << 20;
  Variant server = Connect(options);
  EXPECT_THROW(Rows(server, ManyRows), EOleError);
}

}  // namespace
