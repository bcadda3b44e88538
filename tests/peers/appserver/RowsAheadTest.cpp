// A data request's rows sent ahead of its reply make the packet the reply
// holds whole; a fault after some rows went ahead reaches the client as the
// call's error, and what the client takes stays bounded.
#include <gtest/gtest.h>

#include "peers/appserver/DataProviders.h"
#include "peers/appserver/PacketStream.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "platform/data/WireClient.h"
#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/support/ExpectRaises.h"

namespace {

AnsiString BytesOf(const Variant& value) {
  TWireWriter out;
  out.Value(value);
  return out.Take();
}

// The packet a client makes of the frames sent ahead and the reply's value.
Variant Received(const std::vector<AnsiString>& frames, const AnsiString& reply) {
  std::vector<Variant> ahead;
  for (const AnsiString& frame : frames) {
    TWireReader reader(frame);
    while (!reader.AtEnd()) ahead.push_back(reader.Value());
  }
  TWireReader reader(reply);
  reader.TakeRowsAhead(&ahead);
  Variant packet = reader.Value();
  EXPECT_TRUE(reader.AtEnd());
  return packet;
}

class RowsAheadTest : public testing::TestWithParam<TStorageUnderTest> {};

TEST_P(RowsAheadTest, RowsSentAheadMakeThePacketWrittenWhole) {
  AnsiString reason;
  const TServerSettings* settings = DemoSettings(GetParam(), reason);
  if (!settings && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
  ASSERT_TRUE(settings) << reason;
  std::unique_ptr<TStorage> storage = OpenServerStorage(*settings);
  storage->UseCompany(DemoCompanyDB);
  std::vector<AnsiString> statements{WorkOrderStatement(true), WorkOrderStatement(false) + " LIMIT 0",
                                     "SELECT TA001, TA001, TA002 AS ta001 FROM $$MOCTA"};
  if (GetParam() == TStorageUnderTest::Sqlite) {
    // Expressions settle as blobs, as text over numbers and blobs, as floats over integers.
    statements.push_back("SELECT x'0102' AS B, 1 AS N UNION ALL SELECT NULL, 2.5");
    statements.push_back("SELECT 7 AS T, x'41' AS U UNION ALL SELECT 'text', 3 UNION ALL SELECT NULL, NULL");
  }
  for (const AnsiString& sql : statements) {
    SCOPED_TRACE(sql.substr(0, 60));
    AnsiString text = TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text;
    std::vector<AnsiString> frames;
    TWireWriter reply;
    TPacketEncoder encoder(reply, [&](const AnsiString& rows) { frames.push_back(rows); });
    storage->QueryInto(text, {}, TStatementOrigin::Server, -1, encoder);
    encoder.Finish();
    EXPECT_EQ(BytesOf(Received(frames, reply.Data())), BytesOf(PacketOf(storage->Query(text, {}))));
    if (sql == WorkOrderStatement(true)) EXPECT_GT(frames.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Storages, RowsAheadTest,
                         testing::Values(TStorageUnderTest::Sqlite, TStorageUnderTest::Postgres),
                         [](const testing::TestParamInfo<TStorageUnderTest>& info) {
                           return info.param == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(RowsAheadDecodeTest, APacketThatDoesNotMatchItsRowsIsRefused) {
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
  const TCase cases[] = {
      {"a row count of its own", 3, 0, VarArrayOf({Variant(1), Variant(2)})},
      {"a column past the rows", 2, 2, VarArrayOf({Variant(1), Variant(2)})},
      {"fewer values than rows", 2, 0, VarArrayOf({Variant(1)})},
      {"values that are no array", 2, 0, Variant(1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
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
    settings_ = *demo;
    settings_.Port = 0;
  }
  Variant Connect(TWireClientOptions options = {}) {
    listener_ = std::make_unique<TAppServerListener>(settings_, TestSecret);
    listener_->Start();
    Variant server =
        TWireClient::Connect("127.0.0.1", listener_->Port(), TestSecret, "Karvesto.Class1", TestUser("U001"), options);
    server.Call("Connect", {SignInParams("U001")});
    return server;
  }
  static int Rows(const Variant& server, const AnsiString& sql) {
    Variant recsOut, params, owner;
    Variant packet =
        server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                      Variant(sql), Variant::ByRef(params), Variant::ByRef(owner)});
    EXPECT_EQ(recsOut.AsInteger(), PacketRowCount(packet));
    return PacketRowCount(packet);
  }
  void TearDown() override {
    if (listener_) listener_->Stop();
  }

  TServerSettings settings_;
  std::unique_ptr<TAppServerListener> listener_;
};

const char* const ManyRows =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
    "SELECT x, 'a text of some length' AS t FROM n";

TEST_F(RowsAheadLoopbackTest, AFaultAfterRowsWentAheadIsTheCallsErrorAndTheConnectionGoesOn) {
  settings_.Statements.MaxAnswerBytes = 2 << 20;  // past a few frames of rows
  Variant server = Connect();
  ExpectRaises<EOleError>([&] { Rows(server, ManyRows); },
                          "The answer is larger than the server's limit of 2 MB; narrow the conditions");
  EXPECT_EQ(Rows(server, "SELECT TA001, TA002 FROM MOCTA"), DemoOrders);
}

TEST_F(RowsAheadLoopbackTest, RowsSentAheadCountTowardsWhatTheClientTakes) {
  TWireClientOptions options;
  options.MaxReplyBytes = 1 << 20;
  Variant server = Connect(options);
  EXPECT_THROW(Rows(server, ManyRows), EOleError);
}

}  // namespace
