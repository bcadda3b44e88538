/*
 * Checks the parser that turns form resource text into a tree of objects, properties and comments,
 * and the printer that turns such a tree back into text. One long sample covers the grammar and is
 * used both for checking the tree and for a round trip. Smaller texts cover code pages, number
 * ranges and nesting. Errors must come as EFormResourceError with the resource name, line and
 * reason in separate fields as well as in the message.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/toolkit/FormResourceParser.h"
#include "platform/toolkit/FormResourcePrinter.h"

namespace {

const char* const SampleText =
    "// the main window\n"
    "object frmMain: TfrmMain\n"
    "  Left = -12\n"
    "  Mask = $FF00\n"
    "  Ratio = 1.25\n"
    "  Rate = 2.5c\n"
    "  Caption = 'It''s'#13#10'two lines' +\n"
    "    ' and more'\n"
    "  Wide = #20013#25991\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Anchors = []\n"
    "  OnCreate = FormCreate\n"
    "  Lines.Strings = (\n"
    "    'a'\n"
    "    'b')\n"
    "  Data = {\n"
    "    00FF 7a}\n"
    "  Columns = <\n"
    "    item\n"
    "      Caption = 'One'\n"
    "    end\n"
    "    item\n"
    "    end>\n"
    "  // the panel\n"
    "  object pnlMain: TPanel\n"
    "    inherited btnOk: TButton\n"
    "    end\n"
    "    // closing\n"
    "  end\n"
    "  inline fraPart: TfraPart\n"
    "  end\n"
    "end\n";

TEST(FormResourceParser, ReadsEveryKindOfValueWithLinesAndComments) {
  TFormObject root = ParseFormResource(SampleText, "Main.form");
  EXPECT_EQ(root.Kind, TFormObjectKind::Object);
  EXPECT_EQ(root.Name, "frmMain");
  EXPECT_EQ(root.ClassName, "TfrmMain");
  EXPECT_EQ(root.Line, 2);
  EXPECT_EQ(root.Comments, std::vector<AnsiString>{"the main window"});

  const std::vector<TFormProperty>& p = root.Properties;
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[0].Value.Integer, -12);
  EXPECT_EQ(p[0].Line, 3);
  EXPECT_EQ(p[1].Value.Integer, 0xFF00);
  EXPECT_EQ(p[2].Value.Kind, TFormValueKind::Float);
  EXPECT_DOUBLE_EQ(p[2].Value.Float, 1.25);
  EXPECT_EQ(p[3].Value.FloatSuffix, 'c');
  // Two quotes inside a string stand for one, #13#10 adds the line break, and the plus sign joins
  // the string on the next line.
  EXPECT_EQ(p[4].Value.Text, "It's\r\ntwo lines and more");
  EXPECT_EQ(p[5].Value.Text, "中文");  // code points, kept as UTF-8
  EXPECT_EQ(p[6].Name, "Font.Style");
  EXPECT_EQ(p[6].Value.Elements, (std::vector<AnsiString>{"fsBold", "fsItalic"}));
  // An empty set is still a set and not a missing value.
  EXPECT_EQ(p[7].Value.Kind, TFormValueKind::Set);
  EXPECT_TRUE(p[7].Value.Elements.empty());
  // A bare word stays a name at this stage; the parser does not check whether such a method
  // exists.
  EXPECT_EQ(p[8].Value.Kind, TFormValueKind::Ident);
  EXPECT_EQ(p[8].Value.Text, "FormCreate");
  ASSERT_EQ(p[9].Value.Items.size(), 2u);
  EXPECT_EQ(p[9].Value.Items[1].Text, "b");
  // Pairs of hex digits in either case, with the space between them ignored. The length 3 must be
  // given because the first byte is zero and would otherwise end the literal.
  EXPECT_EQ(p[10].Value.Bytes, AnsiString("\x00\xFF\x7A", 3));
  ASSERT_EQ(p[11].Value.CollectionItems.size(), 2u);
  EXPECT_EQ(p[11].Value.CollectionItems[0].Properties[0].Value.Text, "One");
  EXPECT_TRUE(p[11].Value.CollectionItems[1].Properties.empty());
  EXPECT_EQ(p[9].Line, 13);
  // A property that spans several lines reports the line its name is on, not the one where its
  // value ends.
  EXPECT_EQ(p[11].Line, 18);

  ASSERT_EQ(root.Children.size(), 2u);
  const TFormObject& panel = root.Children[0];
  EXPECT_EQ(panel.Comments, std::vector<AnsiString>{"the panel"});
  EXPECT_EQ(panel.Line, 25);
  ASSERT_EQ(panel.Children.size(), 1u);
  EXPECT_EQ(panel.Children[0].Kind, TFormObjectKind::Inherited);
  EXPECT_EQ(panel.Children[0].Name, "btnOk");
  // A comment just before "end" has no object after it to belong to, so it is kept with the object
  // being closed.
  EXPECT_EQ(panel.EndComments, std::vector<AnsiString>{"closing"});
  EXPECT_EQ(root.Children[1].Kind, TFormObjectKind::Inline);
}

TEST(FormResourceParser, KeywordsIgnoreCaseAndNamesMayBeLeftOut) {
  // With no colon the single word is the class and the name stays empty. The text also mixes line
  // ending and keyword styles and puts a whole object on one line.
  TFormObject root = ParseFormResource("OBJECT TfrmMain\r\n  object Timer1: TTimer END\r\nEnd", "x");
  EXPECT_EQ(root.Name, "");
  EXPECT_EQ(root.ClassName, "TfrmMain");
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "Timer1");
}

TEST(FormResourceParser, PrintedTextParsesToTheSameTree) {
  TFormObject root = ParseFormResource(SampleText, "Main.form");
  AnsiString printed = PrintFormResource(root);
  // The sample's own layout need not survive, so it is the printed text that must come out the
  // same after another pass.
  EXPECT_EQ(PrintFormResource(ParseFormResource(printed, "again")), printed);
  // Needed beside the check above, which would also hold if the printer dropped every comment.
  EXPECT_NE(printed.find("// the panel"), AnsiString::npos);
}

TEST(FormResourceParser, PrinterBreaksLongStringsAndEscapesControls) {
  TFormObject root;
  root.Name = "frm";
  root.ClassName = "TForm";
  // Long enough that the printer has to split it over several lines with a plus sign; reading it
  // back must give one string again.
  AnsiString longText(150, 'x');
  root.Properties.push_back({"Long", TFormValue::OfString(longText), 0, {}});
  root.Properties.push_back({"Tab", TFormValue::OfString("a\tb'c"), 0, {}});
  TFormValue binary;
  binary.Kind = TFormValueKind::Binary;
  binary.Bytes = AnsiString(40, '\x01');
  root.Properties.push_back({"Data", binary, 0, {}});
  AnsiString printed = PrintFormResource(root);
  // The tab cannot stand inside quotes, so the string is closed, #9 written and the string opened
  // again, while the quote in b'c is doubled.
  EXPECT_NE(printed.find("'a'#9'b''c'"), AnsiString::npos);
  EXPECT_NE(printed.find("' +\r\n"), AnsiString::npos);
  TFormObject back = ParseFormResource(printed, "printed");
  EXPECT_EQ(back.Properties[0].Value.Text, longText);
  EXPECT_EQ(back.Properties[1].Value.Text, "a\tb'c");
  EXPECT_EQ(back.Properties[2].Value.Bytes, binary.Bytes);
}

TEST(FormResourceParser, FloatsKeepTheirKindThroughPrinting) {
  // The value 2.0 is the telling one: printed as a plain 2 it would be read back as an integer.
  // 1e20 is beyond the 64-bit integer range.
  for (double value : {2.0, -0.5, 1e20, 0.1}) {
    TFormValue printed =
        ParseFormResource("object a: T X = " + PrintFormValue(TFormValue::OfFloat(value)) + " end", "f")
            .Properties[0]
            .Value;
    EXPECT_EQ(printed.Kind, TFormValueKind::Float) << value;
    EXPECT_DOUBLE_EQ(printed.Float, value);
  }
}

TEST(FormResourceParser, ConvertsTextOfAnotherCodePage) {
  AnsiString gb = ConvertCodePage("object a: TForm\n  Caption = '报表'\nend\n", CP_UTF8, 936);
  // Makes sure the input really is in the other code page; left as UTF-8 it would not test the
  // conversion.
  ASSERT_NE(gb.find("\xB1\xA8"), AnsiString::npos);  // 报 in GBK
  // Whatever code page the source is in, the tree holds UTF-8.
  EXPECT_EQ(ParseFormResource(gb, "gb", 936).Properties[0].Value.Text, "报表");
}

struct TBadText {
  const char* Text;
  int Line;
  const char* Reason;
};

// Two of the limits: {ABC} has an odd number of digits and so does not make whole bytes, and
// #55296 is hex D800, a UTF-16 surrogate that is no character by itself.
TEST(FormResourceParser, BadTextNamesResourceAndLine) {
  const TBadText cases[] = {
      {"", 1, "'object', 'inherited' or 'inline' expected"},
      {"object a: TForm\n  Caption = 'open\nend", 2, "Unterminated string"},
      {"object a: TForm\n  Left = 1\n", 3, "'end' expected"},
      {"object a: TForm\n  object b: TX\n  end\n  Left = 1\nend", 4, "A property cannot follow the child objects"},
      {"object a: TForm\n  Data = {ABC}\nend", 2, "Invalid binary value"},
      {"object a: TForm\n  Left 1\nend", 2, "'=' expected"},
      {"object a: TForm\nend\nobject", 3, "End of text expected"},
      {"object a: TForm\n  S = #55296\nend", 2, "Invalid character code"},
      {"object a: TForm\n  N = 99999999999999999999\nend", 2, "Integer out of range"},
      {"object a: TForm\n  N = 12abc\nend", 2, "Invalid number"},
      {"object a: TForm\n  S = 'a' +\n  Left = 1\nend", 3, "String expected"},
      {"object a: TForm\n  Set = [a b]\nend", 2, "',' or ']' expected"},
      {"object a: TForm\n  C = < object >\nend", 2, "'item' expected"},
      {"object a: TForm\n  X = @\nend", 2, "Invalid property value"},
      {"object : TForm end", 1, "Identifier expected"},
  };
  for (const TBadText& c : cases) {
    try {
      ParseFormResource(c.Text, "Bad.form");
      // Without this, a text that is wrongly accepted would throw nothing and the case would pass
      // unnoticed.
      ADD_FAILURE() << "parsed: " << c.Text;
    } catch (const EFormResourceError& e) {
      EXPECT_EQ(e.ResourceName, "Bad.form");
      EXPECT_EQ(e.Line, c.Line) << c.Text;
      EXPECT_EQ(e.Reason, c.Reason) << c.Text;
      EXPECT_EQ(e.Message, "Bad.form(" + std::to_string(c.Line) + "): " + c.Reason);
    }
  }
}

TEST(FormResourceParser, DeepNestingIsRefusedNotFollowed) {
  AnsiString text = "object a: TForm\n  X = ";
  // Following each open parenthesis with a nested call could use up the stack and end the process;
  // the parser has to answer with an ordinary error instead.
  text += AnsiString(100000, '(');
  EXPECT_THROW(ParseFormResource(text, "deep"), EFormResourceError);
  AnsiString objects;
  // The same for objects inside objects, each opened and none closed.
  for (int i = 0; i < 5000; ++i) objects += "object a: T ";
  EXPECT_THROW(ParseFormResource(objects, "deep"), EFormResourceError);
}

}  // namespace

namespace {

TEST(FormResourceParser, HexadecimalIntegersAtTheEdgesOfTheRange) {
  TFormObject root = ParseFormResource(
      "object a: TA\n  Low = -$8000000000000000\n  High = $7FFFFFFFFFFFFFFF\n  Bits = $FFFFFFFFFFFFFFFF\nend\n",
      "Edges.form");
  ASSERT_EQ(root.Properties.size(), 3u);
  // The digits alone are 2 to the power 63, one more than a signed 64-bit integer can hold, so the
  // sign has to be taken into account before the range is judged.
  EXPECT_EQ(root.Properties[0].Value.Integer, INT64_MIN);
  EXPECT_EQ(root.Properties[1].Value.Integer, INT64_MAX);
  // A hex value may fill all 64 bits and is then taken as a bit pattern, so sixteen F digits give
  // -1 and not a range error.
  EXPECT_EQ(root.Properties[2].Value.Integer, -1);
}

}  // namespace
