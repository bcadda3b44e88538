/*
 * Tests the binary encoding that carries Variant values between client and server, then the frames
 * and sockets that move it. Values are written and read back for equality, while hand-built
 * messages with wrong types, counts or sizes must raise EWireError. Later tests send frames
 * through a local socket pair, some from a second thread, to check decoding during arrival, broken
 * streams and deadlines. Others bound the time and memory that a short message can cost its
 * reader.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "peers/appserver/DataPacket.h"
#include "platform/data/Wire.h"
#include "platform/data/WireSocket.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Encodes and decodes one value. The AtEnd check catches a reader that returns the right value but
// leaves bytes behind, which would shift whatever follows in a longer message.
Variant RoundTrip(const Variant& value) {
  TWireWriter writer;
  writer.Value(value);
  TWireReader reader(writer.Data());
  Variant back = reader.Value();
  EXPECT_TRUE(reader.AtEnd());
  return back;
}

// Compares type first, then bounds, then contents, recursing into elements. The type check comes
// before the accessors because they convert: an integer 1 and a double 1.0 would otherwise count
// as equal. A failing ASSERT leaves only the current call, not the test.
void ExpectSame(const Variant& a, const Variant& b) {
  ASSERT_EQ(a.VarType(), b.VarType());
  if (a.IsArray()) {
    ASSERT_EQ(a.DimCount(), b.DimCount());
    // Dimensions count from 1, as in Variant arrays, and each has its own low and high bound.
    for (int d = 1; d <= a.DimCount(); ++d) {
      ASSERT_EQ(a.LowBound(d), b.LowBound(d));
      ASSERT_EQ(a.HighBound(d), b.HighBound(d));
    }
    if (a.DimCount() == 1)
      for (int i = a.LowBound(); i <= a.HighBound(); ++i) ExpectSame(a[i], b[i]);
    else
      for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
        for (int j = a.LowBound(2); j <= a.HighBound(2); ++j) ExpectSame(a.At(i, j), b.At(i, j));
    return;
  }
  // Empty and Null hold no value, so equal types are all there is to compare.
  if (a.IsEmpty() || a.IsNull()) return;
  if (a.VarType() == varOleStr || a.VarType() == varString)
    EXPECT_EQ(a.AsWideString(), b.AsWideString());
  else if (a.VarType() == varDouble || a.VarType() == varDate || a.VarType() == varSingle)
    EXPECT_EQ(a.AsDouble(), b.AsDouble());
  else if (a.VarType() == varCurrency)
    EXPECT_EQ(a.AsCurrency(), b.AsCurrency());
  else if (a.VarType() == varError)
    EXPECT_EQ(a.ErrorCode(), b.ErrorCode());
  else
    EXPECT_EQ(a.AsInt64(), b.AsInt64());
}

}  // namespace

TEST(WireTest, ValuesTravelUnchanged) {
  // Pairs are low and high bound, so this has 13 rows and columns 3 to 4, 26 elements in all. One
  // is set and the rest stay Empty, and the low bound of 3 has to survive the trip.
  Variant grid = Variant::CreateArray({{0, 12}, {3, 4}});
  grid.At(10, 4) = Variant(u"王建国");
  Variant bytes = Variant::CreateArray({{1, 3}}, varByte);
  bytes[2] = Variant(uint8_t{200});
  Variant packet =
      MakeDataPacket({{u"TA001", pfString, 4, 0, 0}, {u"TA015", pfFloat, 0, 16, 3}},
                     {VarArrayOf({Variant(u"5101"), Variant(12.5)}), VarArrayOf({Variant::Null(), Variant::Null()})});
  // Chosen at the edges of the types: 2^40 needs more than 32 bits, 4000000000 exceeds a signed
  // 32-bit integer, and 255 is the largest byte. Nested and empty arrays exercise the recursion.
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(true),
                            Variant(int16_t{-7}),
                            Variant(int32_t{-123456}),
                            Variant(int64_t{1} << 40),
                            Variant(uint8_t{255}),
                            Variant::OfType(varLongWord, 4000000000LL),
                            Variant(0.1),
                            Variant::FromSingle(1.5f),
                            Variant(Currency::FromDouble(12.3456)),
                            Variant::FromDate(45300.25),
                            Variant::FromError(-2147352572),  // a parameter left out
                            Variant(u"工单 Work order"),
                            Variant("plain narrow"),
                            VarArrayOf({Variant(1), VarArrayOf({Variant(u"深"), Variant::Null()}), Variant()}),
                            VarArrayOf({}),
                            grid,
                            bytes,
                            packet};
  for (const Variant& value : values) {
    SCOPED_TRACE(VarTypeName(value.VarType()));
    ExpectSame(value, RoundTrip(value));
  }
  EXPECT_TRUE(IsDataPacket(RoundTrip(packet)));
  Variant target(int32_t{5});
  ExpectSame(Variant(int32_t{5}), RoundTrip(Variant::ByRef(target)));  // a reference travels as its value
}

// A byte array can be held packed or element by element. Both forms must encode to the same bytes,
// and decoding yields the packed form whichever was sent.
TEST(WireTest, ByteArraysTravelAsBeforeAndArrivePacked) {
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  AnsiString bytes("\x00\x01\x80\xff", 4);
  Variant elementwise = Variant::CreateArray({{0, 3}}, varByte);
  for (int i = 0; i < 4; ++i) elementwise[i] = Variant(static_cast<uint8_t>(bytes[i]));
  ASSERT_EQ(elementwise.PackedBytes(), nullptr);
  TWireWriter packed, unpacked;
  packed.Value(Variant::FromBytes(bytes));
  unpacked.Value(elementwise);
  EXPECT_EQ(packed.Data(), unpacked.Data());

  Variant back = RoundTrip(elementwise);
  ASSERT_NE(back.PackedBytes(), nullptr);
  EXPECT_EQ(*back.PackedBytes(), bytes);

  // Elements of another type convert as a store into the array converts them.
  TWireWriter mixed;
  // An array is written as its type, the number of dimensions, then a low bound and an element
  // count for each dimension, then the elements. Here 0 and 2 mean indexes 0 to 1.
  mixed.U16(varArray | varByte);
  mixed.U8(1);
  int32_t bounds[2] = {0, 2};
  mixed.Raw(bounds, sizeof bounds);
  mixed.Value(Variant(uint8_t{9}));
  // A 32-bit integer inside a byte array: 200 fits in a byte and becomes 0xC8, whereas the 300
  // further down does not fit and is refused.
  mixed.Value(Variant(int32_t{200}));
  TWireReader reader(mixed.Data());
  Variant converted = reader.Value();
  ASSERT_NE(converted.PackedBytes(), nullptr);
  EXPECT_EQ(*converted.PackedBytes(), AnsiString("\x09\xc8", 2));
  TWireWriter tooLarge;
  tooLarge.U16(varArray | varByte);
  tooLarge.U8(1);
  int32_t one[2] = {0, 1};
  tooLarge.Raw(one, sizeof one);
  tooLarge.Value(Variant(int32_t{300}));
  TWireReader refused(tooLarge.Data());
  EXPECT_THROW(refused.Value(), EWireError);

  // A blob is charged a byte per byte.
  TWireWriter blob;
  blob.Value(Variant::FromBytes(AnsiString(300000, 'b')));
  TWireReader bounded(blob.Data());
  // The limit is 1048576 bytes. At even four bytes per element the 300000 elements would count as
  // 1200000 and be refused.
  bounded.LimitMemory(1 << 20);
  EXPECT_EQ(bounded.Value().HighBound(), 299999);
}

TEST(WireTest, NarrowTextOfAnotherCodePageArrivesWide) {
  // Narrow text carries its code page, here 950, between the type and the characters, so the
  // reader can convert it without knowing the sender's setting.
  TWireWriter writer;
  writer.U16(varString);
  writer.U16(950);
  writer.Text(WideToAnsi(u"資料", 950));
  TWireReader reader(writer.Data());
  Variant value = reader.Value();
  EXPECT_EQ(value.VarType(), varOleStr);
  EXPECT_EQ(value.AsWideString(), u"資料");
}

TEST(WireTest, RefusesObjectsAndMalformedValues) {
  // Lives on the stack, so AddRef and Release do nothing and the Variant holding it cannot delete
  // it.
  struct TProbe : IDispatch {
    void AddRef() override {}
    void Release() override {}
    Variant Invoke(const AnsiString&, TInvokeKind, std::vector<Variant>&) override { return {}; }
  } probe;
  TWireWriter objects;
  EXPECT_THROW(objects.Value(Variant(static_cast<IDispatch*>(&probe))), EWireError);

  auto decode = [](const AnsiString& bytes) {
    TWireReader reader(bytes);
    reader.Value();
  };
  TWireWriter text;
  text.Value(Variant(u"abcdef"));
  EXPECT_THROW(decode(text.Data().substr(0, text.Data().size() - 1)), EWireError);  // cut short

  TWireWriter huge;
  huge.U16(varArray | varVariant);
  huge.U8(1);
  // Claims 2^30 elements, but no element follows, so the count has to be rejected.
  int32_t bounds[2] = {0, 1 << 30};
  huge.Raw(bounds, sizeof bounds);
  EXPECT_THROW(decode(huge.Data()), EWireError);

  TWireWriter deep;
  // Forty arrays, each the single element of the one before, closed by an Empty value. The message
  // is complete and its counts are right, which leaves the nesting depth as the reason to refuse
  // it.
  for (int i = 0; i < 40; ++i) {
    deep.U16(varArray | varVariant);
    deep.U8(1);
    int32_t one[2] = {0, 1};
    deep.Raw(one, sizeof one);
  }
  deep.U16(varEmpty);
  EXPECT_THROW(decode(deep.Data()), EWireError);

  TWireWriter unknown;
  unknown.U16(0x00FF);
  EXPECT_THROW(decode(unknown.Data()), EWireError);

  TWireWriter belowTheLowest;  // an empty array whose high bound would be below the smallest integer
  belowTheLowest.U16(varArray | varVariant);
  belowTheLowest.U8(1);
  // The high bound is low + count - 1, which for a count of 0 would fall one below INT32_MIN.
  int32_t lowest[2] = {INT32_MIN, 0};
  belowTheLowest.Raw(lowest, sizeof lowest);
  EXPECT_THROW(decode(belowTheLowest.Data()), EWireError);

  TWireWriter upToTheHighest;  // rows 1 .. 2^31-1 of no columns: the high bound is the largest integer
  upToTheHighest.U16(varArray | varVariant);
  upToTheHighest.U8(2);
  // The same formula at the other end: 1 + 2147483647 - 1 is exactly INT32_MAX and must not
  // overflow on the way.
  int32_t highest[4] = {1, INT32_MAX, 0, 0};
  upToTheHighest.Raw(highest, sizeof highest);
  TWireReader reader(upToTheHighest.Data());
  EXPECT_EQ(reader.Value().HighBound(1), INT32_MAX);

  TWireWriter ofEmpty;  // Empty is no element type
  ofEmpty.U16(varArray | varEmpty);
  ofEmpty.U8(1);
  int32_t two[2] = {0, 2};
  ofEmpty.Raw(two, sizeof two);
  ofEmpty.U16(varEmpty);
  ofEmpty.U16(varEmpty);
  EXPECT_THROW(decode(ofEmpty.Data()), EWireError);

  TWireWriter misfit;  // a text where the array holds bytes
  misfit.U16(varArray | varByte);
  misfit.U8(1);
  int32_t one[2] = {0, 1};
  misfit.Raw(one, sizeof one);
  misfit.Value(Variant(u"x"));
  EXPECT_THROW(decode(misfit.Data()), EWireError);
}

TEST(WireTest, InsertPutsEachPieceAtItsOffset) {
  // At holds offsets into the text as written, before any insertion, and Ends the end of each
  // piece within Pieces. With At {1, 1, 4} and Ends {1, 3, 4}, "XYZW" splits into X, YZ and W; the
  // first two go before b in that order and W before e, giving "aXYZbcdWef". Two equal ends mean
  // an empty piece.
  struct TCase {
    const char* Written;
    std::vector<size_t> At;
    const char* Pieces;
    std::vector<size_t> Ends;
    const char* Result;
  };
  const TCase cases[] = {
      {"abcdef", {}, "", {}, "abcdef"},           {"abcdef", {0}, "XY", {2}, "XYabcdef"},
      {"abcdef", {6}, "XY", {2}, "abcdefXY"},     {"abcdef", {1, 1, 4}, "XYZW", {1, 3, 4}, "aXYZbcdWef"},
      {"abcdef", {2, 3}, "X", {1, 1}, "abXcdef"},
  };
  for (const TCase& c : cases) {
    TWireWriter writer;
    writer.Raw(c.Written, std::strlen(c.Written));
    writer.Insert(c.At, c.Pieces, c.Ends);
    EXPECT_EQ(writer.Data(), c.Result) << c.Result;
  }
  TWireWriter writer;
  writer.Raw("abc", 3);
  // Refused in turn: an offset past the 3 bytes written, pieces not used up by the last end, and
  // an overwrite running from offset 2 to 4.
  EXPECT_THROW(writer.Insert({4}, "X", {1}), EWireError);
  EXPECT_THROW(writer.Insert({1}, "XY", {1}), EWireError);
  EXPECT_THROW(writer.Overwrite(2, "XY", 2), EWireError);
  // Overwrite replaces bytes and does not grow the data. The result also shows that the refused
  // calls above changed nothing.
  writer.Overwrite(1, "XY", 2);
  EXPECT_EQ(writer.Data(), "aXY");
}

TEST(WireTest, FrameHeaders) {
  AnsiString header = FrameHeader(TFrameKind::Call, 300);
  ASSERT_EQ(header.size(), FrameHeaderSize);
  uint32_t size = 0;
  EXPECT_EQ(ReadFrameHeader(header.data(), size), TFrameKind::Call);
  EXPECT_EQ(size, 300u);
  AnsiString wrongVersion = header, wrongKind = header, wrongMagic = header;
  // Byte 4 holds the version, byte 5 the kind, and the header begins with the magic. Each copy
  // damages one of them, and each must be refused on its own.
  wrongVersion[4] = 2;
  wrongKind[5] = 99;
  wrongMagic[0] = 'G';
  for (const AnsiString& bad : {wrongVersion, wrongKind, wrongMagic})
    EXPECT_THROW(ReadFrameHeader(bad.data(), size), EWireError);

  AnsiString nonce = RandomNonce();
  EXPECT_EQ(nonce.size(), NonceSize);
  // A proof depends on the secret, the role and the nonce: equal inputs agree, while another role
  // or one letter in another case gives a different proof. The role keeps one end's proof from
  // serving as the other's.
  EXPECT_TRUE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secret", "client", nonce)));
  EXPECT_FALSE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secret", "server", nonce)));
  EXPECT_FALSE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secreT", "client", nonce)));
}

namespace {

// Both ends of a local stream, as the wire's sockets use them.
std::pair<TSocket, TSocket> SocketPair() {
  int fds[2];
  // Non-blocking, so the timeouts passed to the read and write calls govern the waiting, not the
  // system calls.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
  return {TSocket(fds[0]), TSocket(fds[1])};
}

TEST(WireTest, AFrameDecodedAsItArrivesGivesTheValuesDecodedWhole) {
  // Values larger than the reader's window and many small ones across its edges.
  std::vector<Variant> rows;
  rows.push_back(Variant(WideString(100000, u'\x6c49')));
  rows.push_back(Variant::FromBytes(AnsiString(200001, '\x5a')));
  for (int i = 0; i < 5000; ++i)
    rows.push_back(VarArrayOf({Variant(AnsiString("code ") + IntToStr(i)), Variant(i), Variant(i / 7.0)}));
  TWireWriter message;
  message.Value(VarArrayOf(std::move(rows)));
  // Decoding the same bytes from memory gives the reference, so a difference below comes from
  // reading in parts.
  TWireReader whole(message.Data());
  Variant expected = whole.Value();

  auto [reading, writing] = SocketPair();
  // Writing needs its own thread, because a large message can fill the socket's buffer and then
  // waits until the other end reads. The renamed capture is there because a structured binding
  // cannot be captured by plain reference in older C++ standards.
  std::thread writer([&, &writing = writing] { writing.WriteFrame(TFrameKind::Reply, message.Data(), 5000); });
  TSocketReader reader(reading);
  ASSERT_TRUE(reader.Start(1 << 26, 5000, 5000));
  EXPECT_EQ(reader.Kind(), TFrameKind::Reply);
  Variant arrived = reader.Value();
  writer.join();
  EXPECT_TRUE(reader.AtEnd());
  ExpectSame(arrived, expected);
}

TEST(WireTest, AFrameThatStopsArrivingLeavesItsReaderLost) {
  TWireWriter message;
  message.Value(Variant(WideString(50000, u'x')));
  auto [reading, writing] = SocketPair();
  // The header announces the full size, but the thread sends half the body and closes, so the
  // stream ends in the middle of the text.
  AnsiString header = FrameHeader(TFrameKind::Reply, message.Data().size());
  std::thread writer([&, &writing = writing] {
    writing.WriteAll(header.data(), header.size(), 5000);
    writing.WriteAll(message.Data().data(), message.Data().size() / 2, 5000);
    writing.Close();
  });
  TSocketReader reader(reading);
  ASSERT_TRUE(reader.Start(1 << 26, 5000, 5000));
  EXPECT_THROW(reader.Value(), EWireError);
  writer.join();
  // Both a malformed value and a broken stream raise EWireError; Lost tells the caller that here
  // the connection is gone.
  EXPECT_TRUE(reader.Lost());
}

TEST(WireTest, CountsAreBoundedByTheMessageBeforeAnyLoop) {
  // 19 bytes: a 2-D array of 2^31-1 rows of no columns.
  TWireWriter empty;
  empty.U16(varArray | varVariant);
  empty.U8(2);
  int32_t bounds[4] = {0, INT32_MAX, 0, 0};
  empty.Raw(bounds, sizeof bounds);
  // Two bytes of type, one for the dimension count and four 32-bit numbers make 2 + 1 + 16 = 19.
  ASSERT_EQ(empty.Data().size(), 19u);
  auto start = std::chrono::steady_clock::now();
  TWireReader reader(empty.Data());
  Variant array = reader.Value();
  // A loop over the 2^31-1 rows, even one that does nothing useful per row, is what this limit is
  // meant to catch. The start time is not reset, so decoding and encoding share the 500 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(array.HighBound(2), -1);
  TWireWriter again;  // and back, as fast
  again.Value(array);
  EXPECT_EQ(again.Data(), empty.Data());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

  TWireWriter rows;  // many rows of too many columns
  rows.U16(varArray | varVariant);
  rows.U8(2);
  // 2^20 rows of 2^20 columns would be 2^40 elements, a product that no longer fits in 32 bits,
  // and none of them is in the message.
  int32_t wide[4] = {0, 1 << 20, 0, 1 << 20};
  rows.Raw(wide, sizeof wide);
  TWireReader tooMany(rows.Data());
  EXPECT_THROW(tooMany.Value(), EWireError);
}

TEST(WireTest, DecodedMemoryIsBoundedWithAClearError) {
  TWireWriter empties;
  empties.U16(varArray | varVariant);
  empties.U8(1);
  int32_t bounds[2] = {0, 100000};
  empties.Raw(bounds, sizeof bounds);
  // An Empty value takes two bytes on the wire, so this body has 200000 bytes, yet each element
  // needs a full Variant once decoded.
  for (int i = 0; i < 100000; ++i) empties.U16(varEmpty);

  // Read without a limit first, to show that the message itself is valid and that the refusal
  // below comes from the limit.
  TWireReader unbounded(empties.Data());
  EXPECT_EQ(unbounded.Value().HighBound(), 99999);
  TWireReader bounded(empties.Data());
  bounded.LimitMemory(1 << 20);
  try {
    bounded.Value();
    FAIL() << "200 KB of empty values fit in 1 MB of memory";
  } catch (const EWireError& error) {
    EXPECT_NE(error.Message.find("1 MB of memory"), AnsiString::npos) << error.Message;
  }

  TWireWriter text;
  // Two megabytes of text against a limit of one: a single long value is held to the limit as well
  // as many small ones.
  text.Value(Variant(AnsiString(2 << 20, 'x')));
  TWireReader longText(text.Data());
  longText.LimitMemory(1 << 20);
  EXPECT_THROW(longText.Value(), EWireError);
}

TEST(WireTest, AFrameHeaderAloneReservesNoBody) {
  auto [reader, writer] = SocketPair();
  // Announces 16 MB, exactly the maximum given to ReadFrame, so the size passes and the read fails
  // because no body arrives. The capacity check then shows that the buffer was not reserved from
  // the header's word alone.
  AnsiString header = FrameHeader(TFrameKind::Call, 16 << 20);
  ASSERT_TRUE(writer.WriteAll(header.data(), header.size(), 1000));
  writer.Close();
  TFrameKind kind;
  AnsiString payload;
  EXPECT_FALSE(reader.ReadFrame(kind, payload, 16 << 20, 1000, 1000));
  EXPECT_LT(payload.capacity(), size_t{1} << 20);
}

TEST(WireTest, AMessageHasOneDeadlineHoweverSlowlyItsBytesCome) {
  auto [reader, writer] = SocketPair();
  TWireWriter body;
  // The 22 characters alone take 22 x 40 = 880 ms at one byte per 40 ms, well past the 300 ms
  // allowed. No single pause comes near 300 ms, so a timer restarted by each byte would let the
  // message through.
  body.Text("a message trickling in");
  AnsiString frame = FrameHeader(TFrameKind::Call, body.Data().size()) + body.Data();
  std::atomic<bool> stop = false;
  std::thread trickle([&, &writer = writer] {
    for (char byte : frame) {
      if (stop || !writer.WriteAll(&byte, 1, 1000)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  });
  TFrameKind kind;
  AnsiString payload;
  auto start = std::chrono::steady_clock::now();
  // The last argument, 300 ms, bounds the whole message, while the 5000 ms before it must not
  // prolong the read once bytes are coming.
  EXPECT_FALSE(reader.ReadFrame(kind, payload, 4096, 5000, 300));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  // Set before the join, so the thread leaves at its next byte instead of sending the rest. It is
  // atomic because two threads use it.
  stop = true;
  trickle.join();
}

}  // namespace
