/*
 * Checks the general helpers for texts, numbers and variants: padding, splitting, replacing,
 * tolerant comparison, decoding by code page and packing of arguments. The splitting and replacing
 * functions work on byte strings but must treat a double-byte character as one unit, and which
 * bytes pair up depends on the machine's code page. The tests therefore start under 936 and switch
 * with SetACP where another page matters. Wide results are compared as UTF-16 texts, the others
 * byte by byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Variant.h"
#include "tests/support/CodePageScope.h"

namespace {

// Double-byte characters whose trail byte is an ASCII mark.
const AnsiString Big5Gong = "\xA5\x5C";  // 功, trail byte "\"
// In 弋 the second byte equals the bar, which the token tests use as separator.
const AnsiString Big5Yi = "\xA4\x7C";    // 弋, trail byte "|"
const AnsiString GbkCheng = "\x81\x5C";  // 乗, trail byte "\"

// GoogleTest builds a new fixture object for each test, so the scope for 936 is set up again
// before each body, whatever page an earlier test switched to.
class LibStrsTest : public ::testing::Test {
 private:
  TCodePageScope codePage_{936};
};

// Copies the list so that one comparison covers its length, order and empty entries.
std::vector<AnsiString> Lines(const TStringList& list) {
  std::vector<AnsiString> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

TEST_F(LibStrsTest, PadsOnTheLeftAndFillsZerosAfterTheSign) {
  EXPECT_EQ(PadL("12", {5}), "   12");
  // The second number is the code of the fill character, 48 being "0"; without it blanks are used.
  // A text longer than the width is not cut.
  EXPECT_EQ(PadL("12", {5, 48}), "00012");
  EXPECT_EQ(PadL("ABCDEF", {5}), "ABCDEF");
  EXPECT_EQ(PadL("\xD6\xD0", {4}), "  \xD6\xD0");  // a Chinese character is two bytes wide

  // The width counts digits and not the sign, so -5 with width 3 takes four characters.
  EXPECT_EQ(ZeroATfirst(-5, 3), "-005");
  EXPECT_EQ(ZeroATfirst(42, 5), "00042");
  EXPECT_EQ(ZeroATfirst(12345, 3), "12345");
  EXPECT_EQ(ZeroATfirst(0, 0), "0");
  // The smallest 64-bit value has no positive counterpart, so simply negating it to strip the sign
  // would overflow.
  EXPECT_EQ(ZeroATfirst(INT64_MIN, 1), "-9223372036854775808");
}

TEST_F(LibStrsTest, GetTokenCountsTokensAcrossEmptyOnesAndLongSeparators) {
  struct Case {
    AnsiString S, Sep;
    int N;
    AnsiString Expected;
  };
  // Tokens count from 1, and a number outside the text's tokens gives an empty text, which looks
  // the same as an empty token. Whole separators are stepped over from the left: "a::b::::c"
  // splits into a, b, an empty token and c. An empty separator leaves the text in one piece.
  const std::vector<Case> cases = {
      {"a,b,c", ",", 1, "a"},      {"a,b,c", ",", 2, "b"},     {"a,b,c", ",", 3, "c"},
      {"a,b,c", ",", 4, ""},       {"a,b,", ",", 3, ""},       {"a,,c", ",", 2, ""},
      {"a,,c", ",", 3, "c"},       {",a", ",", 1, ""},         {"abc", ",", 1, "abc"},
      {"abc", ",", 2, ""},         {"", ",", 1, ""},           {"abc", ",", 0, ""},
      {"a::b::::c", "::", 2, "b"}, {"a::b::::c", "::", 3, ""}, {"a::b::::c", "::", 4, "c"},
      {"a:b::c", "::", 1, "a:b"},  {"abc", "", 1, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetToken(c.S, c.Sep, c.N), c.Expected) << c.S << " / " << c.Sep << " / " << c.N;
}

TEST_F(LibStrsTest, NumTokenCountsEveryOccurrenceEvenOverlapping) {
  EXPECT_EQ(NumToken("", ","), 0);
  EXPECT_EQ(NumToken("abc", ","), 1);
  EXPECT_EQ(NumToken("a,b", ","), 2);
  EXPECT_EQ(NumToken("a,,b,", ","), 4);
  // The separator is found at the first and at the second comma, which makes three tokens.
  // GetToken steps over whole separators, so this count can be higher than the number of tokens it
  // can deliver.
  EXPECT_EQ(NumToken("a,,,b", ",,"), 3);
  EXPECT_EQ(NumToken("abc", ""), 1);
}

TEST_F(LibStrsTest, CutTokenAndStringToStrList2KeepEmptyTokensButNoFinalOne) {
  AnsiString s = "abc";
  // CutToken changes its argument: it returns what stands before the separator and leaves what
  // stands behind. Without a separator it takes everything and leaves s empty, which is how a loop
  // can tell the end.
  EXPECT_EQ(CutToken(s, ","), "abc");
  EXPECT_EQ(s, "");
  s = ",abc";
  EXPECT_EQ(CutToken(s, ","), "");
  EXPECT_EQ(s, "abc");
  s = "x<>y<>";
  EXPECT_EQ(CutToken(s, "<>"), "x");
  EXPECT_EQ(s, "y<>");

  TStringList list;
  list.Add("kept");
  // The list is added to, not cleared first. The separator at the end yields no last empty entry,
  // so three are added here, while NumToken counts four for the same text.
  StringToStrList2("a,,b,", ",", &list);
  EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"kept", "a", "", "b"}));
  list.Clear();
  StringToStrList2("1<>2<><>3", "<>", &list);
  EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"1", "2", "", "3"}));
}

TEST_F(LibStrsTest, SwapStrCollapsesRunsAndEndsWhenNewHoldsOld) {
  struct Case {
    AnsiString S, Old, New;
    bool DoTrim;
    AnsiString Expected;
  };
  // A replacement is searched again, so runs collapse: "xaabby" loses its inner "ab", becomes
  // "xaby" and then "xy". If the new text holds the old one, each occurrence is replaced once,
  // since searching again would not end. An empty old text, or one equal to the new text apart
  // from case, changes nothing. DoTrim also removes tabs and line breaks at both ends.
  const std::vector<Case> cases = {
      {"a/b/c", "/", "", true, "abc"},
      {"aAa", "a", "A", false, "aAa"},  // equal ignoring case: nothing replaced
      {"C:\\\\\\\\x\\\\y", "\\\\", "\\", false, "C:\\x\\y"},
      {"aaaaa", "aa", "a", false, "a"},
      {"xaabby", "ab", "", false, "xy"},  // a replacement that forms a new occurrence is replaced too
      {"O'Neil's", "'", "''", false, "O''Neil''s"},
      {"x-x", "x", "xx", false, "xx-xx"},
      {"MOCTA.TA019='01' and MOCTA.TA020", "MOCTA.", "XMOCTA.", false, "XMOCTA.TA019='01' and XMOCTA.TA020"},
      {"abc", "", "z", false, "abc"},
      {" \tabc \r\n", "b", "x", true, "axc"},
      {" abc ", "b", "x", false, " axc "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SwapStr(c.S, c.Old, c.New, c.DoTrim), c.Expected) << c.S << " / " << c.Old << " / " << c.New;
}

TEST_F(LibStrsTest, SearchesSkipTrailBytesOfTheMachinesCodePage) {
  SetACP(950);
  EXPECT_EQ(GetToken(Big5Gong + "\\x", "\\", 1), Big5Gong);
  EXPECT_EQ(GetToken(Big5Gong + "\\x", "\\", 2), "x");
  EXPECT_EQ(NumToken(Big5Yi + "|b", "|"), 2);
  AnsiString s = "a|" + Big5Yi + Big5Yi + "|b";
  EXPECT_EQ(CutToken(s, "|"), "a");
  EXPECT_EQ(s, Big5Yi + Big5Yi + "|b");  // positions are bytes: 4 bytes before the bar
  // The bytes are A5 5C, 5C 5C, A5 5C. A plain byte search would already match the first
  // character's trail byte with the backslash after it, and after the exchange it would find that
  // pair once more and eat into the character.
  EXPECT_EQ(SwapStr(Big5Gong + "\\\\" + Big5Gong, "\\\\", "\\", false), Big5Gong + "\\" + Big5Gong);
  EXPECT_EQ(SwapStr(Big5Gong + "\\", "\\", "/", false), Big5Gong + "/");

  SetACP(936);
  EXPECT_EQ(GetToken(GbkCheng + "\\x", "\\", 1), GbkCheng);
  EXPECT_EQ(NumToken(GbkCheng, "\\"), 1);

  // A single-byte code page has no trail bytes: the same bytes split.
  SetACP(437);
  // Under 437, A5 is a character of its own and the 5C behind it a real backslash, so the first
  // token ends after one byte.
  EXPECT_EQ(GetToken(Big5Gong + "\\x", "\\", 1), "\xA5");
  EXPECT_EQ(NumToken(Big5Yi + "|b", "|"), 3);
}

TEST_F(LibStrsTest, NumbersAndAddresses) {
  // The sum is not exactly 0.3 in binary, so a plain "==" would fail. The tolerance lies between
  // 1e-11, still equal to 0, and 1e-9, already greater.
  EXPECT_EQ(CompareFloat(0.1 + 0.2, 0.3), 0);
  EXPECT_EQ(CompareFloat(1, 2), -1);
  EXPECT_EQ(CompareFloat(2, 1), 1);
  EXPECT_EQ(CompareFloat(1e-11, 0), 0);
  EXPECT_EQ(CompareFloat(1e-9, 0), 1);
  // Near this size a fixed tolerance would see the difference of 0.1; rounded to 15 significant
  // digits both numbers read 123456789012346.
  EXPECT_EQ(CompareFloat(123456789012345.6, 123456789012345.7), 0);  // 15 digits decide

  EXPECT_EQ(StrToFloatDef("1.5", 7), 1.5);
  EXPECT_EQ(StrToFloatDef("-2.5e2", 7), -250);
  // A text that is not a number as a whole gives the default; the readable part in front, here 1,
  // is not used.
  EXPECT_EQ(StrToFloatDef("1,5", 7), 7);
  EXPECT_EQ(StrToFloatDef("1.5x", 7), 7);
  EXPECT_EQ(StrToFloatDef("", 7), 7);

  EXPECT_TRUE(IsLocalAddress("127.0.0.1"));
  // The address is compared as exact text, with no trimming and no name lookup.
  EXPECT_FALSE(IsLocalAddress("127.0.0.1 "));
  EXPECT_FALSE(IsLocalAddress("localhost"));
  EXPECT_FALSE(IsLocalAddress("127.0.0.10"));
}

TEST_F(LibStrsTest, VariantHelpers) {
  EXPECT_EQ(IIF(true, Variant(1), Variant("x")).AsInteger(), 1);
  EXPECT_EQ(IIF(false, Variant(1), Variant("x")).AsString(), "x");
  Variant target = Variant::Null();
  EXPECT_TRUE(IsVarEmptyOrNull(Variant()));
  EXPECT_TRUE(IsVarEmptyOrNull(Variant::Null()));
  // A reference is followed to the variant it points to, so target has to outlive the call.
  EXPECT_TRUE(IsVarEmptyOrNull(Variant::ByRef(target)));
  // An empty text and a zero are values and do not count as missing.
  EXPECT_FALSE(IsVarEmptyOrNull(Variant("")));
  EXPECT_FALSE(IsVarEmptyOrNull(Variant(0)));
}

TEST_F(LibStrsTest, StrToWideByCodePageDecodesGbkAndBig5Bytes) {
  EXPECT_EQ(StrToWideByCodePage("\xD6\xD0\xCE\xC4", 936), u"中文");
  EXPECT_EQ(StrToWideByCodePage("\xA4\xA4\xA4\xE5", 950), u"中文");
  // The page passed in decides, not the machine's 936, and the trailing backslash stays a
  // character of its own.
  EXPECT_EQ(StrToWideByCodePage(Big5Gong + Big5Yi + "\\", 950), u"功弋\\");
  EXPECT_EQ(StrToWideByCodePage("\xD6\xD0\xCE\xC4", CP_ACP), u"中文");
  EXPECT_EQ(StrToWideByCodePage("caf\xC3\xA9", CP_UTF8), u"café");
  // A code page the machine does not know falls back to the machine's own.
  EXPECT_EQ(StrToWideByCodePage("\xD6\xD0\xCE\xC4", 12345), u"中文");
  EXPECT_EQ(StrToWideByCodePage("", 950), u"");
}

TEST_F(LibStrsTest, QXStrToWideStringReDecodesOnlyTexts) {
  // Values that are not text come back with their type and content, including the difference
  // between empty and null.
  EXPECT_TRUE(QXStrToWideString(Variant(), 950).IsEmpty());
  EXPECT_TRUE(QXStrToWideString(Variant::Null(), 950).IsNull());
  EXPECT_EQ(QXStrToWideString(Variant(7), 950).AsInteger(), 7);

  Variant plain = QXStrToWideString(Variant("\xA4\xA4\xA4\xE5"), 950);
  EXPECT_EQ(plain.VarType(), varOleStr);
  EXPECT_EQ(plain.AsWideString(), u"中文");
  // A wide text goes through the machine's code page first: GBK bytes read as GBK.
  EXPECT_EQ(QXStrToWideString(Variant(u"中文"), 936).AsWideString(), u"中文");

  Variant nested =
      VarArrayOf({Variant("\xA4\xA4"), Variant(12), Variant::Null(), VarArrayOf({Variant("\xA4\xE5"), Variant(true)})});
  // The conversion goes down into nested arrays and changes only the texts there, so the array
  // keeps its shape and its other element types.
  Variant converted = QXStrToWideString(nested, 950);
  EXPECT_EQ(converted[0].VarType(), varOleStr);
  EXPECT_EQ(converted[0].AsWideString(), u"中");
  EXPECT_EQ(converted[1].VarType(), varInteger);
  EXPECT_TRUE(converted[2].IsNull());
  EXPECT_EQ(converted[3][0].AsWideString(), u"文");
  EXPECT_EQ(converted[3][1].VarType(), varBoolean);
  EXPECT_EQ(nested[0].VarType(), varString);  // the argument is left as it was

  // The pairs are inclusive lower and upper bounds, so rows run from 1 to 2 and columns from 0 to
  // 1. The converted array has to keep these bounds, or At(1, 0) would reach another cell.
  Variant grid = Variant::CreateArray({{1, 2}, {0, 1}});
  grid.At(1, 0) = Variant("\xA4\xA4");
  grid.At(2, 1) = Variant(3.5);
  Variant convertedGrid = QXStrToWideString(grid, 950);
  EXPECT_EQ(convertedGrid.At(1, 0).AsWideString(), u"中");
  EXPECT_EQ(convertedGrid.At(2, 1).AsDouble(), 3.5);
}

TEST_F(LibStrsTest, BLVariantToWideStringPacksWithCode3) {
  // The name, the count from element zero and each value are all followed by code 3, the last one
  // too. The expected literals are split because a hex escape takes in each hex digit that
  // follows: "\x03" directly before "2" would be read as one escape.
  EXPECT_EQ(BLVariantToWideString("A", VarArrayOf({Variant(2), Variant("x"), Variant(u"y")})),
            u"A\x03"
            u"2\x03x\x03y\x03");
  EXPECT_EQ(BLVariantToWideString("R", VarArrayOf({Variant(0)})),
            u"R\x03"
            u"0\x03");
  // The name and byte texts are decoded with the machine's code page, 936 here, before packing.
  EXPECT_EQ(BLVariantToWideString("\xD6\xD0", VarArrayOf({Variant(1), Variant("\xCE\xC4")})),
            u"中\x03"
            u"1\x03文\x03");
}

TEST_F(LibStrsTest, ButtonCaptionsAreGbTextForExactNames) {
  struct Case {
    AnsiString Name;
    WideString Caption;
  };
  // Names have to match in case; "yes" and "Close" are not in the set and come back unchanged.
  const std::vector<Case> cases = {
      {"Yes", u"是(&Y)"},       {"No", u"否(&N)"},         {"OK", u"确定"},         {"Cancel", u"取消"},
      {"Abort", u"中断(&A)"},   {"Retry", u"重试(&R)"},    {"Ignore", u"忽略(&I)"}, {"All", u"全部(&A)"},
      {"NoToAll", u"全否(&o)"}, {"YesToAll", u"全是(&A)"}, {"Help", u"帮助(&H)"},   {"yes", u"yes"},
      {"Close", u"Close"},
  };
  // The caption arrives as GB bytes, so it is decoded with 936 before it is compared.
  for (const Case& c : cases) EXPECT_EQ(AnsiToWide(GetCHTButtonCaption(c.Name), 936), c.Caption) << c.Name;
}

}  // namespace
