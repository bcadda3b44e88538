/*
 * Checks how a Variant behaves from outside: its byte layout, the conversions between its kinds,
 * its arrays, references and automation objects, and the text of the errors it raises. Most tests
 * build values, send them through copies, moves, stores or conversions, and compare what comes
 * out. Tables drive the conversion and naming tests, with CastText composing the expected
 * conversion errors and MessageOf fetching the actual ones. TRecordingDispatch plays the
 * automation object, so reference counts and call arguments can be read back after the Variants
 * have used it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Variant.h"
#include "tests/support/ExpectRaises.h"

namespace {

// CastText("Null", "Integer") gives "Could not convert variant of type (Null) into type
// (Integer)". Starting from an AnsiString makes each + a concatenation; two bare character
// pointers could not be added.
AnsiString CastText(const char* from, const char* to) {
  return AnsiString("Could not convert variant of type (") + from + ") into type (" + to + ")";
}

// Records the reference traffic and the last call it receives.
class TRecordingDispatch : public IDispatch {
 public:
  // Both methods just count. Reaching zero deletes nothing, so a test can keep the object on the
  // stack and compare the counts after all its holders are gone.
  void AddRef() override { ++AddRefs; }
  void Release() override { ++Releases; }
  Variant Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) override {
    LastName = name;
    LastKind = kind;
    LastArgs = args;
    // The balance is taken while the call is still running, so it includes any reference the
    // caller holds just for the duration of the call.
    ReferencesDuringCall = AddRefs - Releases;
    // Plays a method with an out parameter: a first argument passed by reference gets 99 written
    // into its target. The empty check must come first, since a call may carry no arguments.
    if (!args.empty() && args[0].IsByRef()) args[0].Deref() = 99;
    return Variant("answer");
  }

  int AddRefs = 0;
  int Releases = 0;
  int ReferencesDuringCall = 0;
  AnsiString LastName;
  TInvokeKind LastKind = TInvokeKind::Method;
  std::vector<Variant> LastArgs;
};

}  // namespace

// The host reads a Variant as a type word at offset 0 and the value at offset 8.
TEST(VariantTest, LayoutIsTypeWordAndPayloadInSixteenBytes) {
  // The size comes first because bytesOf below copies exactly 16 bytes out of the object.
  EXPECT_EQ(sizeof(Variant), 16u);
  auto bytesOf = [](const Variant& v) {
    std::array<unsigned char, 16> bytes;
    std::memcpy(bytes.data(), static_cast<const void*>(&v), 16);
    return bytes;
  };
  auto integer = bytesOf(Variant(int32_t{0x12345678}));
  // The type word is put together low byte first, so the expected layout is little-endian.
  EXPECT_EQ(integer[0] | integer[1] << 8, varInteger);
  int32_t storedInteger;
  std::memcpy(&storedInteger, &integer[8], 4);
  EXPECT_EQ(storedInteger, 0x12345678);

  auto single = bytesOf(Variant::FromSingle(1.5f));
  float storedSingle;
  std::memcpy(&storedSingle, &single[8], 4);
  EXPECT_EQ(storedSingle, 1.5f);

  auto boolean = bytesOf(Variant(true));
  // True is stored as a 16-bit -1, with all bits set, and not as 1. AsInt64 gives the same -1 in
  // the conversion table of the next test.
  int16_t storedBoolean;
  std::memcpy(&storedBoolean, &boolean[8], 2);
  EXPECT_EQ(storedBoolean, -1);
}

TEST(VariantTest, KindsConvertAsAutomationDoes) {
  // The three optionals are independent of each other: the text "tRuE" is a valid Boolean yet
  // raises for both number conversions. The label is there to name the row in a failure.
  struct Row {
    const char* label;
    Variant value;
    TVarType type;
    const char* text;
    std::optional<int64_t> integer;  // nullopt: raises EVariantTypeCastError
    std::optional<double> number;
    std::optional<bool> boolean;
  };
  // Conversion to an integer rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
  // -2.5 gives -2. The text "1.5" follows the same rule and gives 2. Currency counts
  // ten-thousandths, so 12345 is 1.2345 and -25000 is -2.5. A date is a day number whose fraction
  // is the time, so 45000.5 is noon, and a whole day number prints without a time.
  const Row rows[] = {
      {"empty", Variant(), varEmpty, "", 0, 0, false},
      {"smallint", Variant(int16_t{-7}), varSmallint, "-7", -7, -7, true},
      {"integer", Variant(int32_t{42}), varInteger, "42", 42, 42, true},
      {"int64", Variant(int64_t{1} << 40), varInt64, "1099511627776", int64_t{1} << 40, 1099511627776.0, true},
      {"byte", Variant(uint8_t{200}), varByte, "200", 200, 200, true},
      {"shortint", Variant::OfType(varShortInt, -5), varShortInt, "-5", -5, -5, true},
      {"word", Variant::OfType(varWord, 65535), varWord, "65535", 65535, 65535, true},
      {"longword", Variant::OfType(varLongWord, 4294967295), varLongWord, "4294967295", 4294967295, 4294967295.0, true},
      {"double half rounds to even", Variant(2.5), varDouble, "2.5", 2, 2.5, true},
      {"double half rounds up to even", Variant(3.5), varDouble, "3.5", 4, 3.5, true},
      {"negative half", Variant(-2.5), varDouble, "-2.5", -2, -2.5, true},
      {"zero double", Variant(0.0), varDouble, "0", 0, 0, false},
      {"single", Variant::FromSingle(0.5f), varSingle, "0.5", 0, 0.5, true},
      {"currency", Variant(Currency{12345}), varCurrency, "1.2345", 1, 1.2345, true},
      {"currency half", Variant(Currency{-25000}), varCurrency, "-2.5", -2, -2.5, true},
      {"date", Variant::FromDate(45000.5), varDate, "2023-03-15 12:00:00", 45000, 45000.5, true},
      {"midnight date", Variant::FromDate(45000), varDate, "2023-03-15", 45000, 45000, true},
      {"true", Variant(true), varBoolean, "True", -1, -1, true},
      {"false", Variant(false), varBoolean, "False", 0, 0, false},
      {"decimal text", Variant("1.5"), varString, "1.5", 2, 1.5, true},
      {"text with blanks", Variant(" 12 "), varString, " 12 ", 12, 12, true},
      {"zero text", Variant("0"), varString, "0", 0, 0, false},
      {"comma decimal", Variant("1,5"), varString, "1,5", std::nullopt, std::nullopt, std::nullopt},
      {"true text", Variant("tRuE"), varString, "tRuE", std::nullopt, std::nullopt, true},
      {"false text", Variant("FALSE"), varString, "FALSE", std::nullopt, std::nullopt, false},
      {"empty text", Variant(""), varString, "", std::nullopt, std::nullopt, std::nullopt},
      {"wide text", Variant(u"-7"), varOleStr, "-7", -7, -7, true},
  };
  for (const Row& row : rows) {
    // All rows share the same assertions, so without the label a failure would not tell which row
    // it came from.
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.value.VarType(), row.type);
    EXPECT_EQ(row.value.AsString(), row.text);
    if (row.integer)
      EXPECT_EQ(row.value.AsInt64(), *row.integer);
    else
      EXPECT_THROW(row.value.AsInt64(), EVariantTypeCastError);
    if (row.number)
      EXPECT_DOUBLE_EQ(row.value.AsDouble(), *row.number);
    else
      EXPECT_THROW(row.value.AsDouble(), EVariantTypeCastError);
    if (row.boolean)
      EXPECT_EQ(row.value.AsBoolean(), *row.boolean);
    else
      EXPECT_THROW(row.value.AsBoolean(), EVariantTypeCastError);
  }
}

TEST(VariantTest, FailedConversionsNameBothTypes) {
  Variant null = Variant::Null();
  Variant integers = Variant::CreateArray({{0, 1}}, varInteger);
  // Declared before the Variant that refers to it, so it is destroyed later and is still there
  // when the Variant releases it.
  TRecordingDispatch object;
  Variant dispatch(&object);
  struct Row {
    // Wrapped in a function so that the conversion runs inside MessageOf, where its exception is
    // expected, and not while the table is being built.
    std::function<void()> convert;
    AnsiString message;
  };
  // The message names the kind the value has, even when only its size is the trouble: 3000000000
  // is above the 32-bit limit of 2147483647, and -129 is one below the lowest ShortInt. OfType
  // reports Int64 for 256, the type in which it takes its number. The date fails because 2023 has
  // no 29 February.
  const Row rows[] = {
      {[&] { null.AsInteger(); }, CastText("Null", "Integer")},
      {[&] { null.AsString(); }, CastText("Null", "String")},
      {[&] { null.AsWideString(); }, CastText("Null", "OleStr")},
      {[&] { null.AsInt64(); }, CastText("Null", "Int64")},
      {[&] { null.AsDouble(); }, CastText("Null", "Double")},
      {[&] { null.AsCurrency(); }, CastText("Null", "Currency")},
      {[&] { null.AsDate(); }, CastText("Null", "Date")},
      {[&] { null.AsBoolean(); }, CastText("Null", "Boolean")},
      {[] { Variant("abc").AsInteger(); }, CastText("String", "Integer")},
      {[] { Variant(u"abc").AsDouble(); }, CastText("OleStr", "Double")},
      {[] { VarArrayOf({1}).AsString(); }, CastText("Array Variant", "String")},
      {[&] { integers.AsInteger(); }, CastText("Array Integer", "Integer")},
      {[&] { dispatch.AsString(); }, CastText("Dispatch", "String")},
      {[] { Variant::FromError(5).AsInteger(); }, CastText("Error", "Integer")},
      {[] { Variant(int64_t{3000000000}).AsInteger(); }, CastText("Int64", "Integer")},
      {[] { Variant(1e300).AsInt64(); }, CastText("Double", "Int64")},
      {[] { Variant(1e300).AsCurrency(); }, CastText("Double", "Currency")},
      {[] { Variant::OfType(varByte, 256); }, CastText("Int64", "Byte")},
      {[] { Variant(-129).AsType(varShortInt); }, CastText("Integer", "ShortInt")},
      {[] { Variant("2023-02-29").AsDate(); }, CastText("String", "Date")},
  };
  for (const Row& row : rows) EXPECT_EQ(MessageOf<EVariantTypeCastError>(row.convert), row.message);
}

TEST(VariantTest, EmptyAndNullAreTold) {
  Variant empty;
  Variant null = Variant::Null();
  EXPECT_TRUE(empty.IsEmpty() && VarIsEmpty(empty));
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(null.IsNull() && VarIsNull(null));
  EXPECT_FALSE(null.IsEmpty());
  // Empty converts to the zero value of the wanted type, whereas Null raises for the same
  // conversions. VarToStr is the lenient way round that: it turns Null into an empty text.
  EXPECT_EQ(empty.AsCurrency(), Currency{});
  EXPECT_EQ(empty.AsWideString(), u"");
  EXPECT_EQ(VarToStr(null), "");
  EXPECT_EQ(VarToStr(Variant(3)), "3");
  // A zero and an empty text are values, so neither counts as Empty.
  EXPECT_FALSE(Variant(0).IsEmpty());
  EXPECT_FALSE(Variant("").IsEmpty());
}

TEST(VariantTest, TextCrossesBetweenNarrowAndWideThroughTheMachineCodePage) {
  // Has to come before the conversions, which read the machine code page. In 936 each of the two
  // characters takes two bytes, so four narrow bytes become two wide units and back.
  SetACP(936);
  const AnsiString gb = "\xd6\xd0\xce\xc4";  // "中文" in code page 936
  EXPECT_EQ(Variant(gb).AsWideString(), u"中文");
  EXPECT_EQ(Variant(u"中文").AsString(), gb);
  Variant narrowed = Variant(u"中文").AsType(varString);
  EXPECT_EQ(narrowed.VarType(), varString);
  EXPECT_EQ(narrowed.AsString(), gb);
  EXPECT_EQ(Variant(gb).AsType(varOleStr).VarType(), varOleStr);
}

TEST(VariantTest, DateTextsAndCurrencyTextsAreExact) {
  // Day 0 is 1899-12-30. For a negative date the whole part counts days backwards, but the
  // fraction still counts forward from midnight: -1.25 is one day back, at a quarter of the day,
  // 06:00. Day 60 is 28 February because 1900 was not a leap year.
  EXPECT_EQ(Variant::FromDate(0).AsString(), "1899-12-30");
  EXPECT_EQ(Variant::FromDate(-1.25).AsString(), "1899-12-29 06:00:00");
  EXPECT_EQ(Variant::FromDate(60).AsString(), "1900-02-28");
  // Text to date and back must give the same text, including a time before day 0 and a leap day
  // one second before midnight.
  for (const char* text : {"2024-02-29 23:59:59", "1899-12-29 06:00:00", "2000-01-01"}) {
    Variant date = Variant::FromDate(Variant(text).AsDate());
    EXPECT_EQ(date.AsString(), text);
  }
  // A date can also be read from a text that holds a plain day number, and a time may leave out
  // its seconds.
  EXPECT_DOUBLE_EQ(Variant("45000.5").AsDate(), 45000.5);
  EXPECT_DOUBLE_EQ(Variant("2023-03-15 12:00").AsDate(), 45000.5);

  // These limits show that the text is made without passing through a double, which could not hold
  // so many digits. INT64_MIN is the harder one, as its magnitude does not fit in an int64_t.
  EXPECT_EQ(Variant(Currency{INT64_MAX}).AsString(), "922337203685477.5807");
  EXPECT_EQ(Variant(Currency{INT64_MIN}).AsString(), "-922337203685477.5808");
  // The whole part is 0 here and carries no sign, so the minus has to come from the scaled value
  // itself.
  EXPECT_EQ(Variant(Currency{-5000}).AsString(), "-0.5");
  EXPECT_EQ(Variant("0.1").AsCurrency().Scaled, 1000);
  EXPECT_EQ(Variant(int32_t{-3}).AsCurrency().Scaled, -30000);
  // 1.23456 times 10000 is 12345.6, which rounds to 12346.
  EXPECT_EQ(Currency::FromDouble(1.23456).Scaled, 12346);
}

TEST(VariantTest, TwoDimensionalArrayKeepsItsOwnBounds) {
  // Each pair is an inclusive low and high bound, so this is a 3 by 3 grid. With no element type
  // given, the elements are Variants. LowBound and HighBound count the dimensions from 1.
  Variant grid = Variant::CreateArray({{1, 3}, {-2, 0}});
  EXPECT_TRUE(grid.IsArray());
  EXPECT_EQ(grid.VarType(), varArray | varVariant);
  EXPECT_EQ(grid.DimCount(), 2);
  EXPECT_EQ(grid.LowBound(1), 1);
  EXPECT_EQ(grid.HighBound(1), 3);
  EXPECT_EQ(VarArrayLowBound(grid, 2), -2);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 0);
  // The nine values all differ, running from 8 at (1, -2) to 30 at (3, 0), so two cells sharing a
  // slot or swapped indexes would show up in the second pass.
  for (int i = 1; i <= 3; ++i)
    for (int j = -2; j <= 0; ++j) grid.At(i, j) = i * 10 + j;
  for (int i = 1; i <= 3; ++i)
    for (int j = -2; j <= 0; ++j) EXPECT_EQ(grid.At(i, j).AsInteger(), i * 10 + j) << i << "," << j;

  const AnsiString badIndex = "Variant or safe array index out of bounds";
  // Each pair steps just over one of the four edges while its other index stays within bounds.
  const std::pair<int, int> outside[] = {{0, -2}, {4, 0}, {1, -3}, {1, 1}};
  // The lambda copies i and j through initialisers because structured bindings cannot be captured
  // directly in C++17.
  for (auto [i, j] : outside)
    EXPECT_EQ(MessageOf<EVariantBadIndexError>([&, i = i, j = j] { grid.At(i, j); }), badIndex) << i << "," << j;
  // A wrong number of indexes is reported as a bad index too: one index on two dimensions, two on
  // one dimension, or a bound asked of a third dimension.
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { grid[1]; }), badIndex);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([&] { grid.LowBound(3); }), badIndex);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([] { VarArrayOf({1}).At(0, 0); }), badIndex);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([] { VarArrayOf({1})[1]; }), badIndex);
  EXPECT_EQ(MessageOf<EVariantBadIndexError>([] { VarArrayOf({})[0]; }), badIndex);
}

TEST(VariantTest, ArrayOperationsOnNonArraysAreInvalid) {
  const AnsiString invalid = "Invalid variant operation";
  Variant scalar = 5;
  // Asking for the dimension count is the harmless way to test for an array: a scalar answers 0,
  // while the operations below raise.
  EXPECT_EQ(scalar.DimCount(), 0);
  EXPECT_EQ(VarArrayDimCount(scalar), 0);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { scalar[0]; }), invalid);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { scalar.At(0, 0); }), invalid);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { scalar.HighBound(); }), invalid);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { scalar.Redim(3); }), invalid);
  // Redim works on one dimension, so even a valid two-dimensional array refuses it.
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([] { Variant::CreateArray({{0, 1}, {0, 1}}).Redim(3); }), invalid);
  // An empty array has its high bound one below its low bound. With a low bound of 0, -2 goes one
  // step further and is refused. Null as an element type and a third dimension are refused as
  // well.
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([] { Variant::CreateArray({{0, -2}}); }), invalid);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([] { Variant::CreateArray({{0, 1}}, varNull); }), invalid);
  EXPECT_EQ(MessageOf<EVariantInvalidOpError>([] { Variant::CreateArray({{0, 1}, {0, 1}, {0, 1}}); }), invalid);
}

TEST(VariantTest, TypedArrayElementsConvertOnStore) {
  Variant numbers = Variant::CreateArray({{0, 2}}, varInteger);
  EXPECT_EQ(numbers.VarType(), varArray | varInteger);
  // An element that was never written already has the array's type and holds zero, not Empty.
  EXPECT_EQ(numbers[0].VarType(), varInteger);
  EXPECT_EQ(numbers[0].AsInteger(), 0);

  // A store converts to the element type, so the text becomes 7 and 2.5 becomes 2 by rounding to
  // even.
  numbers[1] = "7";
  numbers[2] = Variant(2.5);
  EXPECT_EQ(numbers[1].VarType(), varInteger);
  EXPECT_EQ(numbers[1].AsInteger(), 7);
  EXPECT_EQ(numbers[2].AsInteger(), 2);
  // The conversion must fail before the element is touched, since the element keeps its type after
  // the exception.
  EXPECT_THROW(numbers[0] = "x", EVariantTypeCastError);
  EXPECT_EQ(numbers[0].VarType(), varInteger);

  // A reference to an element is no way round the element type: the text written through it is
  // converted as well.
  Variant element = Variant::ByRef(numbers[0]);
  element.Deref() = "9";
  EXPECT_EQ(numbers[0].VarType(), varInteger);
  EXPECT_EQ(numbers[0].AsInteger(), 9);

  // Moving out of a typed element leaves its value in place. Emptying it, as a move from an
  // ordinary Variant does, would put an untyped value into the array.
  Variant moved = std::move(numbers[1]);
  EXPECT_EQ(numbers[1].AsInteger(), 7);

  // The copy brings the element type along, so storing a text in it still converts.
  Variant copy = numbers;
  copy[0] = "3";
  EXPECT_EQ(copy[0].VarType(), varInteger);
  // The new high bound is 4, which adds elements 3 and 4. They are typed like the older ones, so
  // True is stored as -1.
  numbers.Redim(4);
  EXPECT_EQ(numbers[4].VarType(), varInteger);
  numbers[4] = true;
  EXPECT_EQ(numbers[4].AsInteger(), -1);
  EXPECT_EQ(numbers[0].AsInteger(), 9);

  Variant texts = Variant::CreateArray({{1, 2}}, varString);
  EXPECT_EQ(texts[1].VarType(), varString);
  texts[2] = 5;
  EXPECT_EQ(texts[2].VarType(), varString);
  EXPECT_EQ(texts[2].AsString(), "5");
}

TEST(VariantTest, CopiesOfArraysAndTextsAreIndependent) {
  Variant outer = VarArrayOf({1, VarArrayOf({"a", "b"})});
  EXPECT_EQ(outer[1][1].AsString(), "b");
  EXPECT_EQ(outer[1].HighBound(), 1);

  // The copy goes all the way down: changing an element of the nested array in the copy must not
  // reach the original.
  Variant copy = outer;
  copy[1][0] = "z";
  copy[0] = "changed";
  EXPECT_EQ(outer[1][0].AsString(), "a");
  EXPECT_EQ(outer[0].AsInteger(), 1);
  EXPECT_EQ(copy[1][0].AsString(), "z");

  Variant text = "x";
  Variant other = text;
  other = "y";
  EXPECT_EQ(text.AsString(), "x");

  // A move hands over the array and leaves the source Empty, ready to be assigned again.
  Variant taken = std::move(copy);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(taken[1][0].AsString(), "z");

  // An element replaces the array that holds it.
  outer = outer[1];
  EXPECT_EQ(outer.HighBound(), 1);
  EXPECT_EQ(outer[0].AsString(), "a");
  // The source lives inside the array that this assignment discards, so its value must be taken
  // out before the old contents are destroyed.
  outer = std::move(outer[1]);
  EXPECT_EQ(outer.AsString(), "b");
}

TEST(VariantTest, RedimKeepsLowBoundAndRemainingElements) {
  Variant list = Variant::CreateArray({{5, 7}});
  for (int i = 5; i <= 7; ++i) list[i] = i;
  // The argument is the new high bound, not a count: 5 to 9 makes five elements. The two added
  // ones are Empty.
  list.Redim(9);
  EXPECT_EQ(list.LowBound(), 5);
  EXPECT_EQ(list.HighBound(), 9);
  EXPECT_EQ(list[7].AsInteger(), 7);
  EXPECT_TRUE(list[9].IsEmpty());
  list.Redim(5);
  EXPECT_EQ(list.HighBound(), 5);
  EXPECT_EQ(list[5].AsInteger(), 5);
  // One below the low bound leaves an array without elements that still keeps its low bound. Going
  // one lower, to 3, is refused.
  list.Redim(4);
  EXPECT_EQ(list.HighBound(), 4);
  EXPECT_THROW(list[5], EVariantBadIndexError);
  EXPECT_THROW(list.Redim(3), EVariantInvalidOpError);
}

TEST(VariantTest, ArraysTakeOverTheirValuesAndTextsAreMadeInPlace) {
  std::vector<Variant> values{Variant(u"工单"), Variant(int32_t{7}), VarArrayOf({Variant("x")})};
  // The whole vector is handed over, and its elements keep their kinds, the nested array included.
  // An empty vector gives the bounds 0 to -1.
  Variant list = VarArrayOf(std::move(values));
  EXPECT_EQ(list.VarType(), varArray | varVariant);
  EXPECT_EQ(list.LowBound(), 0);
  EXPECT_EQ(list.HighBound(), 2);
  EXPECT_EQ(list[0].AsWideString(), u"工单");
  EXPECT_EQ(list[2][0].AsString(), "x");
  list[1] = "changed";
  EXPECT_EQ(list[1].AsString(), "changed");
  EXPECT_EQ(VarArrayOf(std::vector<Variant>{}).HighBound(), -1);

  char16_t* units = nullptr;
  // Makes a wide text of three units and points units at them, so the caller can write the text
  // directly into the Variant before anything reads it.
  Variant text = Variant::WideOfSize(3, units);
  units[0] = u'深';
  units[1] = u'A';
  units[2] = u'\0';
  TWideScratch scratch;
  ASSERT_TRUE(text.WideText(scratch));
  EXPECT_EQ(*text.WideText(scratch), std::u16string_view(u"深A\0", 3));  // the length counts, not a zero
  Variant copy = text;
  EXPECT_EQ(copy.AsWideString(), WideString(u"深A\0", 3));
  // A narrow text offers no wide view, so callers must check the result before using it, as the
  // assertion above does.
  EXPECT_FALSE(Variant("narrow").WideText(scratch));
  EXPECT_EQ(Variant::WideOfSize(0, units).AsWideString(), u"");
}

// Short texts live in the Variant itself, longer ones behind it: each length
// on both sides of the edge must survive every way a value travels.
TEST(VariantTest, TextsOfEveryLengthAroundTheInPlaceSizeKeepTheirUnits) {
  // The lengths run from 0 to 11 units and mix units below 0x100 with Chinese characters. The text
  // of three zeros would come back empty if a length were found by looking for a terminator.
  for (const WideString& original :
       {WideString(), WideString(u"A"), WideString(u"工单"), WideString(u"\0\0\0", 3), WideString(u"5101"),
        WideString(u"工单号码一"), WideString(u"202612"), WideString(u"2026121900"), WideString(u"Café crème"),
        WideString(u"工单 2026"), WideString(u"20261219001")}) {
    SCOPED_TRACE(WideToAnsi(original));
    Variant text(original);
    Variant copy = text;
    Variant moved = std::move(copy);
    EXPECT_TRUE(copy.IsEmpty());
    std::vector<Variant> grown;
    for (int i = 0; i < 40; ++i) grown.push_back(moved);  // reallocations move the elements
    // The typed array takes the text by copy and by move, the two ways of storing into an element
    // that has a type of its own.
    Variant typed = Variant::CreateArray({{0, 1}}, varOleStr);
    typed[0] = grown.back();
    typed[1] = std::move(grown.front());
    // Next, a text replaces an integer and then a long text, so both kinds of previous contents
    // have to be cleared away properly.
    Variant reassigned = Variant(int32_t{5});
    reassigned = typed[1];
    Variant fromLong(u"a text far longer than what fits in place");
    fromLong = reassigned;
    // One value from each route is compared, among them the source of the copies and an element
    // from the middle of the grown vector.
    for (const Variant* value : {&text, &moved, &grown[20], &typed[0], &typed[1], &reassigned, &fromLong}) {
      EXPECT_EQ(value->VarType(), varOleStr);
      EXPECT_EQ(value->AsWideString(), original);
      TWideScratch scratch;
      ASSERT_TRUE(value->WideText(scratch));
      EXPECT_EQ(*value->WideText(scratch), original);
    }
    char16_t* units = nullptr;
    Variant made = Variant::WideOfSize(original.size(), units);
    // The units must be filled before made is read. For the empty text nothing is copied, so units
    // is not written through.
    std::copy(original.begin(), original.end(), units);
    EXPECT_EQ(made.AsWideString(), original);
    EXPECT_EQ(Variant(made).AsString(), WideToAnsi(original));
    EXPECT_EQ(Variant::FromWideText(original).AsWideString(), original);
    // WideFromBytes turns each byte into the unit of the same value, with no code page involved,
    // so it can only give back texts whose units fit in a byte. The accented letters qualify: é is
    // 0xE9.
    if (std::all_of(original.begin(), original.end(), [](char16_t unit) { return unit < 0x100; })) {
      AnsiString bytes(original.begin(), original.end());
      EXPECT_EQ(Variant::WideFromBytes(bytes.data(), bytes.size()).AsWideString(), original);
    }
  }
}

TEST(VariantTest, ByteArraysHoldTheirBytesPackedUntilAnElementIsReached) {
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  Variant blob = Variant::FromBytes(AnsiString("\x01\xff\x00z", 4));
  EXPECT_EQ(blob.VarType(), varArray | varByte);
  EXPECT_EQ(blob.LowBound(), 0);
  EXPECT_EQ(blob.HighBound(), 3);
  ASSERT_NE(blob.PackedBytes(), nullptr);
  Variant copy = blob;
  ASSERT_NE(copy.PackedBytes(), nullptr);
  EXPECT_EQ(*copy.PackedBytes(), AnsiString("\x01\xff\x00z", 4));
  // The reference answers with the target's own buffer, so both pointers are equal, while a copy
  // has bytes of its own.
  Variant reference = Variant::ByRef(blob);
  EXPECT_EQ(reference.PackedBytes(), blob.PackedBytes());

  // Growing keeps the bytes packed and fills up with zeros: a high bound of 5 makes six bytes.
  copy.Redim(5);
  EXPECT_EQ(*copy.PackedBytes(), AnsiString("\x01\xff\x00z\x00\x00", 6));
  // Merely reading an element unpacks the array, since indexing has to hand out a Variant. A
  // pointer from PackedBytes should therefore not be kept across an index. The byte 0xff reads as
  // 255, unsigned.
  EXPECT_EQ(copy[1].AsInteger(), 255);
  EXPECT_EQ(copy.PackedBytes(), nullptr);  // its elements are Variants now, still typed
  copy[5] = 7;
  EXPECT_EQ(copy[5].VarType(), varByte);
  // Unpacking does not loosen the element type: 256 is one above the largest byte and still
  // raises.
  EXPECT_THROW(copy[0] = 256, EVariantTypeCastError);
  EXPECT_EQ(*blob.PackedBytes(), AnsiString("\x01\xff\x00z", 4));  // the copy was its own

  Variant made = Variant::CreateArray({{0, 2}}, varByte);
  ASSERT_NE(made.PackedBytes(), nullptr);
  EXPECT_EQ(*made.PackedBytes(), AnsiString(3, '\0'));
  EXPECT_EQ(Variant::FromBytes("").HighBound(), -1);
  // An array of integers offers no packed bytes, so callers must be ready for a null pointer.
  EXPECT_EQ(Variant::CreateArray({{1, 2}}, varInteger).PackedBytes(), nullptr);
}

TEST(VariantTest, ByReferenceReadsAndWritesTheTarget) {
  Variant target = 5;
  Variant reference = Variant::ByRef(target);
  EXPECT_TRUE(reference.IsByRef());
  EXPECT_EQ(reference.VarType(), varByRef | varVariant);
  EXPECT_EQ(reference.AsInteger(), 5);
  EXPECT_EQ(reference.AsString(), "5");

  reference.Deref() = "written";
  EXPECT_EQ(target.AsString(), "written");
  // Copying a reference copies the link and not the value, so a write through the copy reaches the
  // same target.
  Variant copied = reference;
  copied.Deref() = 6;
  EXPECT_EQ(target.AsInteger(), 6);
  // A reference made from a reference points straight at the final target, so one Deref is enough.
  EXPECT_EQ(&Variant::ByRef(reference).Deref(), &target);

  Variant empty;
  Variant null = Variant::Null();
  // The tests for Empty and Null look through the reference, and a failed conversion names the
  // target's type, not ByRef.
  EXPECT_TRUE(Variant::ByRef(empty).IsEmpty());
  EXPECT_TRUE(Variant::ByRef(null).IsNull());
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { Variant::ByRef(null).AsInteger(); }), CastText("Null", "Integer"));

  // The reference follows the variable and not its former value, so it sees the new array and can
  // index into it.
  target = VarArrayOf({1, 2});
  EXPECT_TRUE(reference.IsArray());
  reference[1] = 20;
  EXPECT_EQ(target[1].AsInteger(), 20);

  // Assigning to the reference itself replaces the reference, not the target.
  reference = 7;
  EXPECT_FALSE(reference.IsByRef());
  EXPECT_TRUE(target.IsArray());
}

TEST(VariantTest, DispatchValuesHoldTheirOwnReference) {
  TRecordingDispatch object;
  {
    // The inner block ends the life of all these Variants before the counts are compared below.
    Variant held(&object);
    EXPECT_EQ(held.VarType(), varDispatch);
    EXPECT_EQ(held.AsDispatch(), &object);
    EXPECT_EQ(object.AddRefs, 1);
    Variant copy = held;
    Variant array = VarArrayOf({held, held});
    Variant arrayCopy = array;
    // One reference each for held and copy, two in array and two more in arrayCopy make six.
    EXPECT_EQ(object.AddRefs - object.Releases, 6);
    // Overwriting copy gives its reference back, which leaves five. The move that follows passes a
    // reference on, so the balance does not change.
    copy = 1;
    EXPECT_EQ(object.AddRefs - object.Releases, 5);
    Variant moved = std::move(held);
    EXPECT_EQ(object.AddRefs - object.Releases, 5);
  }
  EXPECT_EQ(object.AddRefs, object.Releases);

  // A null object is still of the dispatch type. AsDispatch also gives null for a value of another
  // type instead of raising, so the pointer alone does not tell the two apart.
  Variant none(static_cast<IDispatch*>(nullptr));
  EXPECT_EQ(none.VarType(), varDispatch);
  EXPECT_EQ(none.AsDispatch(), nullptr);
  EXPECT_EQ(Variant(5).AsDispatch(), nullptr);
}

TEST(VariantTest, LateBoundCallsPassNameKindAndArguments) {
  TRecordingDispatch object;
  Variant held(&object);

  Variant answer = held.Call("GetSysInfo", {"KR01", ""});
  EXPECT_EQ(answer.AsString(), "answer");
  EXPECT_EQ(object.LastName, "GetSysInfo");
  EXPECT_EQ(object.LastKind, TInvokeKind::MethodOrGet);
  ASSERT_EQ(object.LastArgs.size(), 2u);
  EXPECT_EQ(object.LastArgs[0].AsString(), "KR01");
  // One reference belongs to held and one to the call itself, so the object survives even if the
  // method overwrites the Variant it was called through.
  EXPECT_EQ(object.ReferencesDuringCall, 2);  // the call holds the object too

  held.Get("VersionType");
  EXPECT_EQ(object.LastKind, TInvokeKind::PropertyGet);
  EXPECT_TRUE(object.LastArgs.empty());
  // The value to assign travels as an argument, here the only one.
  held.Set("ProductID", 3);
  EXPECT_EQ(object.LastKind, TInvokeKind::PropertyPut);
  ASSERT_EQ(object.LastArgs.size(), 1u);
  EXPECT_EQ(object.LastArgs[0].AsInteger(), 3);

  Variant out;
  // The call goes through a reference to the object, and out is passed by reference too. Copying
  // the argument list does no harm, because each copy still points at out, where Invoke writes its
  // 99.
  Variant::ByRef(held).Call("Fill", {Variant::ByRef(out)});
  EXPECT_EQ(out.AsInteger(), 99);

  const AnsiString notAnObject = "Variant does not reference an automation object";
  Variant none(static_cast<IDispatch*>(nullptr));
  // Anything but a live object is refused with the same message, including an array that contains
  // an object and a dispatch value holding null.
  for (const Variant& value : {Variant(), Variant::Null(), Variant(5), Variant("x"), VarArrayOf({held}), none}) {
    SCOPED_TRACE(VarTypeName(value.VarType()));
    EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { value.Call("Any"); }), notAnObject);
    EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { value.Get("Any"); }), notAnObject);
    EXPECT_EQ(MessageOf<EVariantInvalidOpError>([&] { value.Set("Any", 1); }), notAnObject);
  }
}

TEST(VariantTest, TypeNames) {
  // The type is a plain int because the last rows join a flag and an element type with |; each is
  // cast back for the lookup. The flag's word comes first in the name, as in "Array Variant".
  const std::pair<int, const char*> rows[] = {
      {varEmpty, "Empty"},
      {varNull, "Null"},
      {varSmallint, "Smallint"},
      {varInteger, "Integer"},
      {varSingle, "Single"},
      {varDouble, "Double"},
      {varCurrency, "Currency"},
      {varDate, "Date"},
      {varOleStr, "OleStr"},
      {varDispatch, "Dispatch"},
      {varError, "Error"},
      {varBoolean, "Boolean"},
      {varVariant, "Variant"},
      {varShortInt, "ShortInt"},
      {varByte, "Byte"},
      {varWord, "Word"},
      {varLongWord, "LongWord"},
      {varInt64, "Int64"},
      {varString, "String"},
      {varArray | varVariant, "Array Variant"},
      {varArray | varString, "Array String"},
      {varByRef | varVariant, "ByRef Variant"},
  };
  for (auto [type, name] : rows) EXPECT_EQ(VarTypeName(static_cast<TVarType>(type)), name);
}
