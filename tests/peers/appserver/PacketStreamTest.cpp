// A packet written while its rows are read is, byte for byte, the packet of
// the same rows written whole; with its rows sent ahead, a client makes the
// same packet of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "peers/appserver/DataProviders.h"
#include "peers/appserver/PacketStream.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/StatementLimits.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "tests/peers/appserver/PgTestServer.h"
#include "tests/peers/appserver/ServerFixture.h"

namespace {

// The demo storage of the case's kind, and statements whose packets show every shape.
class PacketStreamTest : public testing::TestWithParam<TStorageUnderTest> {
 protected:
  void SetUp() override {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(GetParam(), reason);
    if (!settings && TPgTestServer::BinariesMissing()) GTEST_SKIP() << reason;
    ASSERT_TRUE(settings) << reason;
    storage_ = OpenServerStorage(*settings);
    storage_->UseCompany(DemoCompanyDB);
  }

  // Each statement in the storage's own SQL, with a part of its text for the trace.
  std::vector<std::pair<AnsiString, AnsiString>> Statements() const {
    std::vector<AnsiString> statements{
        WorkOrderStatement(true),
        WorkOrderStatement(false) + " LIMIT 0",
        "SELECT TA001, TA001, TA002 AS ta001 FROM $$MOCTA",
    };
    if (GetParam() == TStorageUnderTest::Sqlite) {
      // Expressions settle as blobs, as text over numbers and blobs, as floats over integers.
      statements.push_back("SELECT x'0102' AS B, 1 AS N UNION ALL SELECT NULL, 2.5");
      statements.push_back("SELECT 7 AS T, x'41' AS U UNION ALL SELECT 'text', 3 UNION ALL SELECT NULL, NULL");
    }
    std::vector<std::pair<AnsiString, AnsiString>> translated;
    for (const AnsiString& sql : statements)
      translated.emplace_back(
          sql.substr(0, 60), TranslateClientSql(sql, storage_->CompanySchema(DemoCompanyDB), storage_->Dialect()).Text);
    return translated;
  }

  std::unique_ptr<TStorage> storage_;
};

TEST_P(PacketStreamTest, AStreamedPacketIsThePacketWrittenWhole) {
  for (const auto& [trace, text] : Statements()) {
    SCOPED_TRACE(trace);
    // The packet follows what the reply holds already.
    TWireWriter whole;
    whole.U32(7);
    whole.Value(PacketOf(storage_->Query(text, {})));
    TWireWriter streamed;
    streamed.U32(7);
    TPacketEncoder encoder(streamed);
    storage_->QueryInto(text, {}, TStatementOrigin::Server, -1, encoder);
    encoder.Finish();
    EXPECT_EQ(streamed.Data().size(), whole.Data().size());
    EXPECT_TRUE(streamed.Data() == whole.Data());
  }
}

AnsiString BytesOf(const Variant& value) {
  TWireWriter out;
  out.Value(value);
  return out.Take();
}

// The packet a client makes of the rows sent ahead and the reply's value.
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

TEST_P(PacketStreamTest, RowsSentAheadMakeThePacketWrittenWhole) {
  bool first = true;
  for (const auto& [trace, text] : Statements()) {
    SCOPED_TRACE(trace);
    std::vector<AnsiString> frames;
    TWireWriter reply;
    TPacketEncoder encoder(reply, [&](const AnsiString& rows) { frames.push_back(rows); });
    storage_->QueryInto(text, {}, TStatementOrigin::Server, -1, encoder);
    encoder.Finish();
    EXPECT_EQ(BytesOf(Received(frames, reply.Data())), BytesOf(PacketOf(storage_->Query(text, {}))));
    if (first) EXPECT_GT(frames.size(), 1u);  // the material lines fill frames
    first = false;
  }
}

TStorageCell Number(TStorageCell::TType type, int64_t value) {
  TStorageCell cell;
  cell.Type = type;
  cell.Number = value;
  return cell;
}

TStorageCell Real(double value) {
  TStorageCell cell;
  cell.Type = TStorageCell::Float;
  cell.Real = value;
  return cell;
}

TStorageCell Bytes(TStorageCell::TType type, std::string_view bytes) {
  TStorageCell cell;
  cell.Type = type;
  cell.Bytes = bytes.empty() ? nullptr : bytes.data();
  cell.Size = bytes.size();
  return cell;
}

// UTF-8 as a database may hold it, and the wide text the server makes of it:
// a byte that starts no valid sequence is U+FFFD on its own.
const struct {
  std::string_view Utf8;
  std::u16string_view Wide;
} Texts[] = {
    {"", u""},
    {"MO-0001", u"MO-0001"},
    {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
    {"a\xF0\x9F\x98\x80", u"a\U0001F600"},
    {"\x80", u"\uFFFD"},                                                    // lone continuation byte
    {"\xE4\xB8", u"\uFFFD\uFFFD"},                                          // sequence cut by the end
    {"\xE4\xB8Z", u"\uFFFD\uFFFDZ"},                                        // cut by another character
    {"\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},            // overlong
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},                                // surrogate code point
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},                      // past U+10FFFF
    {"\xF5\x80\x80\xFF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // bytes that start no sequence
    {"12345678\xE4\xB8\xAD", u"12345678\u4E2D"},                            // ASCII run longer than a word
};

TEST(PacketCellsTest, TextCellsDecodeAndCountAsTheServerDecodesUtf8) {
  for (const auto& text : Texts) {
    SCOPED_TRACE(std::string(text.Utf8));
    EXPECT_EQ(WideFromUtf8(text.Utf8.data(), text.Utf8.size()), text.Wide);
    EXPECT_EQ(Utf16Length(text.Utf8.data(), text.Utf8.size()), text.Wide.size());
    EXPECT_EQ(CellVariant(Bytes(TStorageCell::Text, text.Utf8)).AsWideString(), text.Wide);
  }
}

// Text is looked at a word at a time: a character outside ASCII is found in
// every place of texts shorter and longer than a word.
TEST(PacketCellsTest, ACharacterOutsideAsciiIsFoundWhereverItStands) {
  for (size_t size = 2; size <= 20; ++size)
    for (size_t at = 0; at + 2 <= size; ++at) {
      std::string utf8(size, 'a');
      utf8.replace(at, 2, "\xC3\xA9");
      std::u16string wide(size - 1, u'a');
      wide[at] = u'\u00E9';
      SCOPED_TRACE(testing::Message() << "size " << size << " at " << at);
      EXPECT_EQ(Utf16Length(utf8.data(), utf8.size()), size - 1);
      EXPECT_EQ(WideFromUtf8(utf8.data(), utf8.size()), wide);
      EXPECT_EQ(CellVariant(Bytes(TStorageCell::Text, utf8)).AsWideString(), wide);
    }
}

// Rows of every declared kind and of expressions that settle as text, as
// floats and as integers; the last row is all Null.
struct TCellTable {
  std::vector<TResultColumn> Columns;
  std::vector<bool> Declared;
  std::vector<std::vector<TStorageCell>> Rows;
};

TCellTable CellTable() {
  using C = TStorageCell;
  const int64_t int32Min = std::numeric_limits<int32_t>::min(), int32Max = std::numeric_limits<int32_t>::max();
  const std::vector<int64_t> integers{int32Min, int32Max, 0, -1, int32Max + 1};
  const std::vector<int64_t> large{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0};
  const std::vector<double> reals{0.0, -1.5, 1e300, 0.1};
  const std::vector<std::string_view> blobs{{}, std::string_view("\0\x01\xFF", 3), "AB"};
  TCellTable table;
  for (auto [name, kind] : std::vector<std::pair<const char*, TPacketFieldKind>>{{"S", pfString},
                                                                                 {"M", pfMemo},
                                                                                 {"I", pfInteger},
                                                                                 {"L", pfLargeint},
                                                                                 {"F", pfFloat},
                                                                                 {"B", pfBoolean},
                                                                                 {"X", pfBlob}}) {
    table.Columns.push_back({name, kind, kind == pfString ? 20 : 0});
    table.Declared.push_back(true);
  }
  for (const char* name : {"ETEXT", "EFLOAT", "EINT"}) {
    table.Columns.push_back({name});
    table.Declared.push_back(false);
  }
  const size_t count = std::size(Texts);
  for (size_t r = 0; r < count; ++r) {
    table.Rows.push_back({
        Bytes(C::Text, Texts[r].Utf8),
        Bytes(C::Text, Texts[(r + 1) % count].Utf8),
        Number(C::Integer, integers[r % integers.size()]),
        Number(C::Largeint, large[r % large.size()]),
        Real(reals[r % reals.size()]),
        Number(C::Boolean, static_cast<int64_t>(r % 3)),
        Bytes(C::Blob, blobs[r % blobs.size()]),
        r % 3 == 0   ? Bytes(C::Text, Texts[r].Utf8)
        : r % 3 == 1 ? Number(C::Largeint, 7)
                     : Bytes(C::Blob, "ab"),
        r % 2 ? Real(2.5) : Number(C::Largeint, -3),
        Number(C::Largeint, static_cast<int64_t>(r) << 40),
    });
  }
  table.Rows.push_back(std::vector<TStorageCell>(table.Columns.size()));
  return table;
}

TEST(PacketCellsTest, CellsWrittenStraightAreThePacketOfTheirVariants) {
  const TCellTable table = CellTable();
  TWireWriter whole;
  whole.U32(7);
  TRowCollector collector;
  collector.Start(table.Columns, table.Declared);
  for (const auto& row : table.Rows) collector.RowCells(row.data(), row.size());
  TRowSet rows = collector.Finish();
  EXPECT_EQ(rows.Columns[7].Kind, pfString);
  EXPECT_EQ(rows.Columns[8].Kind, pfFloat);
  EXPECT_EQ(rows.Columns[9].Kind, pfLargeint);
  whole.Value(PacketOf(std::move(rows)));

  TWireWriter streamed;
  streamed.U32(7);
  TPacketEncoder encoder(streamed);
  encoder.Start(table.Columns, table.Declared);
  for (const auto& row : table.Rows) encoder.RowCells(row.data(), row.size());
  encoder.Finish();
  EXPECT_EQ(encoder.RowCount(), static_cast<int>(table.Rows.size()));
  EXPECT_EQ(streamed.Data().size(), whole.Data().size());
  EXPECT_TRUE(streamed.Data() == whole.Data());
}

// The row at which an answer stops (or none), fed through add.
template <class F>
int StoppingRow(size_t rows, F&& add) {
  for (size_t r = 0; r < rows; ++r) try {
      add(r);
    } catch (const EStorageError&) {
      return static_cast<int>(r);
    }
  return -1;
}

TEST(PacketCellsTest, CellsAreMeteredAsTheVariantsTheyBecome) {
  const TCellTable table = CellTable();
  std::vector<std::vector<Variant>> variants;
  for (const auto& row : table.Rows) {
    variants.emplace_back();
    for (const TStorageCell& cell : row) variants.back().push_back(CellVariant(cell));
  }
  int stops = 0;
  for (int64_t limit = 1; limit < 40000; ++limit) {
    TAnswerMeter byCells(limit), byVariants(limit);
    int cellRow =
        StoppingRow(table.Rows.size(), [&](size_t r) { byCells.Add(table.Rows[r].data(), table.Rows[r].size()); });
    int variantRow = StoppingRow(variants.size(), [&](size_t r) { byVariants.Add(variants[r]); });
    ASSERT_EQ(cellRow, variantRow) << "limit " << limit;
    stops += cellRow >= 0;
  }
  EXPECT_GT(stops, 0);
  EXPECT_LT(stops, 40000 - 1);
}

INSTANTIATE_TEST_SUITE_P(Storages, PacketStreamTest,
                         testing::Values(TStorageUnderTest::Sqlite, TStorageUnderTest::Postgres), [](const auto& info) {
                           return info.param == TStorageUnderTest::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
