/*
 * Checks the encoding of values, frame headers and proofs in memory, without a socket. Values are
 * written with TWireWriter, read back with TWireReader and compared in type, bounds and content.
 * Where the reader must convert or refuse, the tests write the fields by hand in wire order: the
 * type, then a code page or the array's bounds, then the content. Refusals are expected as
 * EWireError, on the writing side as well as the reading side.
 */
#include <gtest/gtest.h>

#include "peers/appserver/DataPacket.h"
#include "platform/data/Wire.h"
#include "platform/runtime/CodePage.h"

namespace {

// AtEnd() matters as much as the value: a reader that left bytes behind would take them for the
// start of the next field in a longer message.
Variant RoundTrip(const Variant& value) {
  TWireWriter writer;
  writer.Value(value);
  TWireReader reader(writer.Data());
  Variant back = reader.Value();
  EXPECT_TRUE(reader.AtEnd());
  return back;
}

// Compares types first, because the conversions below could make values of different types look
// equal. Arrays are compared element by element through recursion, so nested ones work, but only
// one or two dimensions are handled. A failed ASSERT leaves just the current call; the outer loops
// go on.
void ExpectSame(const Variant& a, const Variant& b) {
  ASSERT_EQ(a.VarType(), b.VarType());
  if (a.IsArray()) {
    ASSERT_EQ(a.DimCount(), b.DimCount());
    for (int d = 1; d <= a.DimCount(); ++d) {
      ASSERT_EQ(a.LowBound(d), b.LowBound(d));
      ASSERT_EQ(a.HighBound(d), b.HighBound(d));
    }
    // For an array without elements the loop does not run, and the bounds above are the whole
    // comparison.
    if (a.DimCount() == 1)
      for (int i = a.LowBound(); i <= a.HighBound(); ++i) ExpectSame(a[i], b[i]);
    else
      for (int i = a.LowBound(1); i <= a.HighBound(1); ++i)
        for (int j = a.LowBound(2); j <= a.HighBound(2); ++j) ExpectSame(a.At(i, j), b.At(i, j));
    return;
  }
  if (a.IsEmpty() || a.IsNull()) return;
  // Floating values are compared exactly, without a tolerance: 0.1 has to come back as the very
  // same double.
  if (a.VarType() == varOleStr || a.VarType() == varString)
    EXPECT_EQ(a.AsWideString(), b.AsWideString());
  else if (a.VarType() == varDouble || a.VarType() == varDate || a.VarType() == varSingle)
    EXPECT_EQ(a.AsDouble(), b.AsDouble());
  else if (a.VarType() == varCurrency)
    EXPECT_EQ(a.AsCurrency(), b.AsCurrency());
  else
    EXPECT_EQ(a.AsInt64(), b.AsInt64());
}

}  // namespace

TEST(WireTest, ValuesTravelUnchanged) {
  // Bounds 0 to 12 and 3 to 4 give 13 x 2 = 26 cells with one filled, so swapped dimensions or a
  // lost low bound would show.
  Variant grid = Variant::CreateArray({{0, 12}, {3, 4}});
  grid.At(10, 4) = Variant(u"王建国");
  // 200 lies above 127 and would turn into -56 if bytes were read as signed.
  Variant bytes = Variant::CreateArray({{1, 3}}, varByte);
  bytes[2] = Variant(uint8_t{200});
  Variant packet =
      MakeDataPacket({{u"TA001", pfString, 4, 0, 0}, {u"TA015", pfFloat, 0, 16, 3}},
                     {VarArrayOf({Variant(u"5101"), Variant(12.5)}), VarArrayOf({Variant::Null(), Variant::Null()})});
  // Some values sit beyond a narrower type: 1 << 40 does not fit 32 bits, and 4000000000 does not
  // fit a signed 32-bit integer.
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

TEST(WireTest, NarrowTextOfAnotherCodePageArrivesWide) {
  // Narrow text travels as type, code page and bytes. The reader decodes page 950, Traditional
  // Chinese, with the page named in the message and returns wide text, while the narrow text in
  // the test above keeps its type.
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
  // Counts no references, since it lives on the stack and must not be deleted by a Release().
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

  // Claims 1 << 30 elements and holds none. The refusal must be an EWireError, so a failed
  // allocation would not pass.
  TWireWriter huge;
  huge.U16(varArray | varVariant);
  huge.U8(1);
  int32_t bounds[2] = {0, 1 << 30};
  huge.Raw(bounds, sizeof bounds);
  EXPECT_THROW(decode(huge.Data()), EWireError);

  // Each level costs only 2 + 1 + 8 = 11 bytes, so 40 levels and the final type make 442 bytes:
  // the message stays small however deep it nests.
  TWireWriter deep;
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

  TWireWriter misfit;  // a text where the array holds bytes
  misfit.U16(varArray | varByte);
  misfit.U8(1);
  int32_t one[2] = {0, 1};
  misfit.Raw(one, sizeof one);
  misfit.Value(Variant(u"x"));
  EXPECT_THROW(decode(misfit.Data()), EWireError);
}

TEST(WireTest, FrameHeaders) {
  // 300 needs more than one byte, so a size cut to its low byte would read back as 44.
  AnsiString header = FrameHeader(TFrameKind::Call, 300);
  ASSERT_EQ(header.size(), FrameHeaderSize);
  uint32_t size = 0;
  EXPECT_EQ(ReadFrameHeader(header.data(), size), TFrameKind::Call);
  EXPECT_EQ(size, 300u);
  AnsiString wrongVersion = header, wrongKind = header, wrongMagic = header;
  // Each copy differs from the good header in one byte: the version at offset 4, the kind at 5,
  // the magic from 0.
  wrongVersion[4] = 2;
  wrongKind[5] = 99;
  wrongMagic[0] = 'G';
  for (const AnsiString& bad : {wrongVersion, wrongKind, wrongMagic})
    EXPECT_THROW(ReadFrameHeader(bad.data(), size), EWireError);

  AnsiString nonce = RandomNonce();
  EXPECT_EQ(nonce.size(), NonceSize);
  // The role enters the proof, so for the same nonce a client's proof does not pass as the
  // server's. The last pair differs only in the case of one letter of the secret.
  EXPECT_TRUE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secret", "client", nonce)));
  EXPECT_FALSE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secret", "server", nonce)));
  EXPECT_FALSE(SameProof(SecretProof("secret", "client", nonce), SecretProof("secreT", "client", nonce)));
}
