/*
 * Checks the text rules for stored layouts: version counting, file name parts, rewriting of lines,
 * finding created components and switching charset names. Each test passes small literals to a
 * free function and compares the result, so no database or form is needed.
 */
#include "reportframework/StoredLayoutText.h"

#include <gtest/gtest.h>

#include "platform/runtime/StringList.h"

TEST(StoredLayoutTextTest, VersionsCountUpAndWrapAfter999) {
  struct TCase {
    const char* Stored;
    int32_t Lock;
    const char* Next;
  };
  // The next version is the lock plus one: 998 gives 999, while 999 has lock 0 and so gives 1.
  // Empty text, or text that is no number, also has lock 0; blanks around a number are ignored.
  const TCase cases[] = {
      {"1", 1, "2"}, {"41", 41, "42"}, {"998", 998, "999"}, {"999", 0, "1"}, {"abc", 0, "1"}, {"", 0, "1"},
      {" 7 ", 7, "8"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(LockVersion(c.Stored), c.Lock) << c.Stored;
    EXPECT_EQ(NextVersion(c.Stored), c.Next) << c.Stored;
  }
}

TEST(StoredLayoutTextTest, LayoutNamesBecomeHarmlessFileNameParts) {
  struct TCase {
    AnsiString Name;
    AnsiString Part;
  };
  // Each replaced character becomes one underscore, so ..\..\etc gets six of them before etc.
  // Outer blanks are cut instead.
  const TCase cases[] = {
      {" 月报 ", "月报"},
      {"..\\..\\etc", "______etc"},
      {"a/b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {AnsiString("tab\there\nline"), "tab_here_line"},
      {"..", "__"},
      // The trail byte of a double-byte character may be "\": the pair stays.
      {AnsiString("\xB1\x5C", 2), AnsiString("\xB1\x5C", 2)},
  };
  for (const TCase& c : cases) EXPECT_EQ(FileNamePart(c.Name), c.Part) << c.Name;
}

TEST(StoredLayoutTextTest, DesignerComponentsAreStoredAsNewObjectsWithGBCharsetNames) {
  TStringList designed;
  designed.Add("lblAdded");
  const AnsiString text =
      "inherited frmLayout: TLayout\r\n"
      "  inherited lblAdded: TQRLabel\r\n"
      "    Font.Charset = CHINESEBIG5_CHARSET\r\n"
      "  end\r\n"
      "  inherited lblKept: TQRLabel\r\n"
      "    Caption = '標題'\r\n"
      "  end\r\n"
      "end";
  std::vector<AnsiString> recovered;
  const std::vector<AnsiString> lines = StoredLayoutLines(text, &designed, [&](const AnsiString& line) {
    recovered.push_back(line);
    return line == "Caption = '標題'" ? AnsiString("Caption = '标题'") : line;
  });
  const std::vector<AnsiString> expected = {
      "inherited frmLayout: TLayout",  "object lblAdded: TQRLabel", "Font.Charset = GB2312_CHARSET", "end",
      "inherited lblKept: TQRLabel", "Caption = '标题'",          "end",                           "end"};
  EXPECT_EQ(lines, expected);
  // Each line reaches the code-page step trimmed, once.
  EXPECT_EQ(recovered.size(), expected.size());
  // The callback already sees object in place of inherited, so that rewriting comes before the
  // code-page step.
  EXPECT_EQ(recovered[1], "object lblAdded: TQRLabel");
}

TEST(StoredLayoutTextTest, OnlyEntryLinesNameCreatedComponents) {
  // The root is inherited and the caption merely contains "object:", so neither counts. The blank
  // before a colon is not part of the name.
  const AnsiString text =
      "inherited frmLayout: TLayout\n"
      "  object lblAdded: TQRLabel\n"
      "    Caption = 'object: not a component'\n"
      "  end\n"
      "  object txtAdded : TQRDBText\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(CreatedComponentNames(text), (std::vector<AnsiString>{"lblAdded", "txtAdded"}));
}

TEST(StoredLayoutTextTest, CharsetNamesSwitchBothWays) {
  // true switches to Big5 and false to GB2312; both occurrences are replaced, not just the first.
  EXPECT_EQ(ReplaceCharsetNames("A = GB2312_CHARSET\nB = GB2312_CHARSET", true),
            "A = CHINESEBIG5_CHARSET\nB = CHINESEBIG5_CHARSET");
  EXPECT_EQ(ReplaceCharsetNames("A = CHINESEBIG5_CHARSET", false), "A = GB2312_CHARSET");
}
