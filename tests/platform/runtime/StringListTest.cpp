/*
 * Checks TStringList: name and value lines, delimited text, line breaks, sorting, attached
 * objects, change events, copying and files. The tests fill a list, change it through one call or
 * a few, and compare the result as a plain vector of lines. Several settings, such as the
 * separators, the duplicate rule and object ownership, are fields on the list that steer its later
 * calls. The fixture gives each test a fresh list_ and pins the code page, since delimiters must
 * not be found inside double-byte characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "tests/support/ExpectRaises.h"

namespace {

using Lines = std::vector<AnsiString>;

// Copies the lines out, so that a comparison covers count, order and content at once and a failure
// prints them.
Lines LinesOf(const TStrings& list) {
  Lines lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// Goes through Add, so on a sorted list the lines end up in sorted order and the duplicate rule
// applies.
void Fill(TStrings& list, const Lines& lines) {
  list.Clear();
  for (const AnsiString& line : lines) list.Add(line);
}

// The double-byte tests need the Chinese code page whatever the machine says.
class StringListTest : public ::testing::Test {
 protected:
  // The code page is shared by the whole process, so TearDown puts the old one back.
  void SetUp() override {
    savedCodePage_ = GetACP();
    SetACP(936);
  }
  void TearDown() override { SetACP(savedCodePage_); }

  TStringList list_;

 private:
  int savedCodePage_ = 0;
};

TEST_F(StringListTest, NamesAndValues) {
  Fill(list_, {"Sys001=YMD", "plain", "Sys002=/", "=nameless", "Empty="});
  EXPECT_EQ(list_.Values("sys001"), "YMD");  // names are case-blind
  EXPECT_EQ(list_.Values("Empty"), "");
  EXPECT_EQ(list_.Values("plain"), "");  // a line without "=" has no name
  EXPECT_EQ(list_.IndexOfName("EMPTY"), 4);
  EXPECT_EQ(list_.IndexOfName("plain"), -1);
  // Both a line without a separator and one that starts with it answer an empty name.
  EXPECT_EQ(list_.Names(1), "");
  EXPECT_EQ(list_.Names(3), "");
  EXPECT_EQ(list_.ValueFromIndex(2), "/");
  EXPECT_EQ(list_.ValueFromIndex(1), "");

  list_.SetValues("SYS002", "-");  // replaces in place, keeping the stored name
  list_.SetValues("New", "1");
  list_.SetValues("Sys001", "");  // an empty value removes the line
  list_.SetValues("Absent", "");
  // The changed line is rebuilt from the call's own name, so "Sys002=/" now reads "SYS002=-".
  // Setting an absent name to an empty value adds nothing, and a new name goes to the end.
  EXPECT_EQ(LinesOf(list_), (Lines{"plain", "SYS002=-", "=nameless", "Empty=", "New=1"}));

  // Replaces what follows the separator and keeps the name in front of it.
  list_.SetValueFromIndex(1, "x=y");
  EXPECT_EQ(list_[1], "SYS002=x=y");
  EXPECT_EQ(list_.Values("sys002"), "x=y");  // only the first separator splits

  list_.NameValueSeparator = ':';
  Fill(list_, {"a:1", "b=2"});
  EXPECT_EQ(list_.Values("a"), "1");
  // With ":" as separator, "b=2" is a line without a name, so nothing is found.
  EXPECT_EQ(list_.Values("b=2"), "");
}

TEST_F(StringListTest, CommaTextRoundTrip) {
  struct Case {
    Lines Items;
    AnsiString Text;
  };
  // An item is quoted if it holds a blank, a tab, a comma or a quote, and quotes inside are
  // doubled. A single empty line is written as "" in quotes; without them it could not be told
  // from an empty list.
  const std::vector<Case> cases = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a", "", "b"}, "a,,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"\xB9\xA4\xB5\xA5", "C:\\Temp\\"}, "\xB9\xA4\xB5\xA5,C:\\Temp\\"},
  };
  for (const Case& c : cases) {
    Fill(list_, c.Items);
    EXPECT_EQ(list_.CommaText(), c.Text);
    TStringList back;
    back.SetCommaText(c.Text);
    EXPECT_EQ(LinesOf(back), c.Items) << c.Text;
  }
}

TEST_F(StringListTest, CommaTextReading) {
  struct Case {
    AnsiString Text;
    Lines Items;
  };
  // A delimiter at the end yields one more, empty item. A closing quote ends its item even without
  // a delimiter, so "ab"cd gives two. A quote left open runs to the end of the text.
  const std::vector<Case> cases = {
      {"a b", {"a", "b"}},  // blanks split as well
      {"  a , b  ", {"a", "b"}}, {"a,", {"a", ""}},      {",a", {"", "a"}}, {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {"\"open", {"open"}},      {"\"a\"\"\"", {"a\""}},
  };
  for (const Case& c : cases) {
    list_.SetCommaText(c.Text);
    EXPECT_EQ(LinesOf(list_), c.Items) << c.Text;
  }
}

TEST_F(StringListTest, DelimitedTextUsesDelimiterQuoteAndStrictness) {
  list_.Delimiter = '|';
  list_.QuoteChar = '\'';
  Fill(list_, {"a b", "it's", "c|d"});
  EXPECT_EQ(list_.DelimitedText(), "'a b'|'it''s'|'c|d'");

  // With a strict delimiter, blanks are ordinary text: they no longer call for quotes when
  // writing, and are neither split at nor trimmed when reading.
  list_.StrictDelimiter = true;
  EXPECT_EQ(list_.DelimitedText(), "a b|'it''s'|'c|d'");
  list_.SetDelimitedText(" a b | c|");
  EXPECT_EQ(LinesOf(list_), (Lines{" a b ", " c", ""}));

  // 0x7C is also a trail byte of GBK: the character must not be cut in two.
  list_.SetDelimitedText("\xB1\x7C|x");
  EXPECT_EQ(LinesOf(list_), (Lines{"\xB1\x7C", "x"}));
  Fill(list_, {"\xB1\x7C"});
  // The trail byte must not count as a delimiter when writing either, or the item would be quoted.
  EXPECT_EQ(list_.DelimitedText(), "\xB1\x7C");
}

TEST_F(StringListTest, TextLineBreaks) {
  struct Case {
    AnsiString Text;
    Lines Items;
  };
  // CR LF is one break, but LF CR is two, which is why "a\n\rb" has an empty line in the middle. A
  // break at the end closes the last line and starts no new one.
  const std::vector<Case> cases = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    list_.SetText(c.Text);
    EXPECT_EQ(LinesOf(list_), c.Items) << c.Text;
  }
  Fill(list_, {"a", "", "b"});
  // Writing ends each line with CR LF, the last one included, whatever breaks the text was read
  // with.
  EXPECT_EQ(list_.Text(), "a\r\n\r\nb\r\n");
}

TEST_F(StringListTest, SortedListsAndDuplicates) {
  struct Case {
    TDuplicates Duplicates;
    bool CaseSensitive;
    Lines Expected;
  };
  const std::vector<Case> cases = {
      {dupIgnore, false, {"a", "b", "c"}},
      {dupAccept, false, {"a", "B", "b", "c"}},  // a duplicate goes before its equals
      {dupIgnore, true, {"B", "a", "b", "c"}},
  };
  // The settings are made before the lines are added. With dupAccept, the list is a, b when "B"
  // arrives; it equals "b" at index 1 and goes in there, which gives a, B, b.
  for (const Case& c : cases) {
    TStringList sorted;
    sorted.Duplicates = c.Duplicates;
    sorted.SetCaseSensitive(c.CaseSensitive);
    sorted.SetSorted(true);
    for (const char* s : {"b", "a", "B", "c"}) sorted.Add(s);
    EXPECT_EQ(LinesOf(sorted), c.Expected);
  }

  list_.SetSorted(true);
  Fill(list_, {"b", "a", "c"});
  EXPECT_EQ(list_.Add("B"), 1);  // dupIgnore answers the line already there
  EXPECT_EQ(list_.IndexOf("C"), 2);
  int index = -1;
  EXPECT_FALSE(list_.Find("bb", index));
  // A failed Find still gives the place where the line would belong: "bb" falls between "b" and
  // "c", at index 2.
  EXPECT_EQ(index, 2);

  list_.Duplicates = dupError;
  ExpectRaises<EListError>([&] { list_.Add("A"); }, "String list does not allow duplicates");
  // The plus signs turn the lambdas into function pointers of one type, which the braced list
  // needs.
  for (auto change : {+[](TStringList& l) { l.Insert(0, "x"); }, +[](TStringList& l) { l.SetStrings(0, "x"); }}) {
    ExpectRaises<EListError>([&] { change(list_); }, "Operation not allowed on sorted list");
  }
  // The refused calls must have left the lines as they were.
  EXPECT_EQ(LinesOf(list_), (Lines{"a", "b", "c"}));

  // Switching case sensitivity re-sorts the list.
  list_.Duplicates = dupAccept;
  Fill(list_, {"b", "B", "a"});
  list_.SetCaseSensitive(true);
  // Capital letters come before small ones in byte order, so "B" now leads.
  EXPECT_EQ(LinesOf(list_), (Lines{"B", "a", "b"}));
  EXPECT_EQ(list_.IndexOf("A"), -1);
}

TEST_F(StringListTest, FindGivesTheFirstOfAcceptedDuplicates) {
  list_.Duplicates = dupAccept;
  list_.SetSorted(true);
  Fill(list_, {"x", "k", "k", "k", "a", "k"});
  int index = -1;
  EXPECT_TRUE(list_.Find("K", index));
  // The sorted lines are a, k, k, k, k, x. A binary search may hit any of the four equal lines, so
  // Find has to step back to the first.
  EXPECT_EQ(index, 1);
}

TEST_F(StringListTest, CustomSortMovesObjectsWithLines) {
  int objects[4];
  const char* texts[] = {"10", "9", "100", "-1"};
  // The addresses of the ints serve as markers and are not real objects. That works because the
  // list does not own its objects here and the test compares nothing but the pointers.
  for (int i = 0; i < 4; ++i) list_.AddObject(texts[i], reinterpret_cast<TObject*>(&objects[i]));
  // Compares by number, so "9" comes before "10"; the text order further down puts it last.
  list_.CustomSort([](TStringList* l, int a, int b) { return std::stoi(l->Strings(a)) - std::stoi(l->Strings(b)); });
  EXPECT_EQ(LinesOf(list_), (Lines{"-1", "9", "10", "100"}));
  EXPECT_EQ(list_.Objects(0), reinterpret_cast<TObject*>(&objects[3]));
  EXPECT_EQ(list_.Objects(3), reinterpret_cast<TObject*>(&objects[2]));

  list_.Sort();  // text order
  EXPECT_EQ(LinesOf(list_), (Lines{"-1", "10", "100", "9"}));
  list_.Exchange(0, 3);
  list_.Move(0, 2);
  // The exchange gives 9, 10, 100, -1; moving the first line to index 2 then gives 10, 100, 9, -1.
  // The marker of "9" has to travel with it.
  EXPECT_EQ(LinesOf(list_), (Lines{"10", "100", "9", "-1"}));
  EXPECT_EQ(list_.Objects(2), reinterpret_cast<TObject*>(&objects[1]));
}

TEST_F(StringListTest, IndexErrors) {
  Fill(list_, {"a", "b"});
  struct Case {
    // A lambda without captures converts to this plain function pointer.
    void (*Operation)(TStringList&);
    const char* Message;
  };
  const std::vector<Case> cases = {
      {[](TStringList& l) { l.Strings(-1); }, "List index out of bounds (-1)"},
      {[](TStringList& l) { l.Strings(2); }, "List index out of bounds (2)"},
      {[](TStringList& l) { l.Objects(2); }, "List index out of bounds (2)"},
      {[](TStringList& l) { l.SetStrings(5, "x"); }, "List index out of bounds (5)"},
      {[](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
      {[](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
      {[](TStringList& l) { l.Exchange(0, 7); }, "List index out of bounds (7)"},
      {[](TStringList& l) { l.Move(4, 0); }, "List index out of bounds (4)"},
  };
  for (const Case& c : cases) {
    // Each call must fail before it changes anything, as the later cases count on a list of two
    // lines.
    ExpectRaises<EListError>([&] { c.Operation(list_); }, c.Message);
  }
  list_.Insert(2, "c");  // inserting at the end is allowed
  EXPECT_EQ(LinesOf(list_), (Lines{"a", "b", "c"}));
}

class ChangeCounter {
 public:
  // Binds the handlers to this object's address, so the counter must stay in place for as long as
  // the list may raise events.
  explicit ChangeCounter(TStringList& list) {
    list.OnChange = TNotifyEvent::Bind<&ChangeCounter::Changed>(this);
    list.OnChanging = TNotifyEvent::Bind<&ChangeCounter::Changing>(this);
  }
  void Changed(TObject*) { ++ChangedCount; }
  void Changing(TObject*) { ++ChangingCount; }

  int ChangedCount = 0;
  int ChangingCount = 0;
};

TEST_F(StringListTest, OnChangeFiresOncePerUpdate) {
  struct Case {
    const char* Name;
    void (*Change)(TStringList&);
    int Expected;
  };
  // Nested updates report once, when the outermost EndUpdate is reached, however many changes lie
  // between. Clearing an empty list changes nothing and reports nothing.
  const std::vector<Case> cases = {
      {"one add", [](TStringList& l) { l.Add("x"); }, 1},
      {"text of three lines", [](TStringList& l) { l.SetText("a\r\nb\r\nc\r\n"); }, 1},
      {"comma text", [](TStringList& l) { l.SetCommaText("a,b,c"); }, 1},
      {"nested updates",
       [](TStringList& l) {
         l.BeginUpdate();
         l.Add("a");
         l.BeginUpdate();
         l.Add("b");
         l.EndUpdate();
         l.Delete(0);
         l.EndUpdate();
       },
       1},
      {"clear of an empty list", [](TStringList& l) { l.Clear(); }, 0},
  };
  for (const Case& c : cases) {
    TStringList list;
    ChangeCounter counter(list);
    c.Change(list);
    EXPECT_EQ(counter.ChangedCount, c.Expected) << c.Name;
    EXPECT_EQ(counter.ChangingCount, c.Expected) << c.Name;
  }

  TStringList list;
  list.SetCommaText("a,b,c");
  // Attached after the list was filled, so just the two calls below are counted; Move and Exchange
  // report once each.
  ChangeCounter counter(list);
  list.Move(0, 2);
  list.Exchange(0, 1);
  EXPECT_EQ(counter.ChangedCount, 2);
}

class Tracked : public TObject {
 public:
  // The count lives outside the object, so it can still be read after the object is gone.
  explicit Tracked(int& deaths) : deaths_(deaths) {}
  ~Tracked() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST_F(StringListTest, OwnedObjectsAreFreedOnlyWhenOwned) {
  int deaths = 0;
  {
    TStringList owner;
    owner.OwnsObjects = true;
    for (const char* s : {"a", "b", "c", "d"}) owner.AddObject(s, new Tracked(deaths));
    owner.Move(0, 3);  // a moved line keeps its object
    EXPECT_EQ(deaths, 0);
    // After the move the lines are b, c, d, a, so this frees the object of "b".
    owner.Delete(0);
    EXPECT_EQ(deaths, 1);
    owner.Clear();
    EXPECT_EQ(deaths, 4);
    // Left in the list on purpose: the list's own destructor must free it as the fifth.
    owner.AddObject("e", new Tracked(deaths));
  }
  EXPECT_EQ(deaths, 5);

  // Lives on the stack, so a list that freed it would be deleting memory that did not come from
  // new.
  Tracked kept(deaths);
  {
    TStringList borrower;
    borrower.AddObject("k", &kept);
    borrower.Delete(0);
    borrower.AddObject("k", &kept);
  }
  // Neither deleting the line nor destroying the list may have freed the borrowed object; it is
  // still alive at this point.
  EXPECT_EQ(deaths, 5);
}

TEST_F(StringListTest, AssignCopiesLinesAndObjects) {
  int object = 0;
  TStringList source;
  source.AddObject("a=1", reinterpret_cast<TObject*>(&object));
  source.Add("b=2");
  Fill(list_, {"old"});
  list_.Assign(&source);
  EXPECT_EQ(LinesOf(list_), (Lines{"a=1", "b=2"}));
  // Assign copies the pointer, so both lists refer to the same object.
  EXPECT_EQ(list_.Objects(0), reinterpret_cast<TObject*>(&object));

  list_.AddStrings(&source);
  // AddStrings appends to the two lines already there, while Assign replaced "old".
  EXPECT_EQ(list_.Count(), 4);

  TPersistent other;
  struct Case {
    TPersistent* Source;
    const char* Message;
  };
  // The message names the classes of both sides, with "nil" for a null source.
  for (const Case& c : {Case{&other, "Cannot assign a TPersistent to a TStringList"},
                        Case{nullptr, "Cannot assign a nil to a TStringList"}}) {
    ExpectRaises<EConvertError>([&] { list_.Assign(c.Source); }, c.Message);
  }
  ExpectRaises<EConvertError>([&] { other.Assign(&source); }, "Cannot assign a TStringList to a TPersistent");
}

TEST_F(StringListTest, FilesKeepTheBytes) {
  AnsiString fileName = MakeTempFileName("list", ".txt");
  ASSERT_FALSE(fileName.empty());
  Fill(list_, {"\xB9\xA4\xB5\xA5", "", "a=1"});
  list_.SaveToFile(fileName);
  AnsiString bytes;
  ASSERT_TRUE(ReadFileBytes(fileName, bytes));
  // The GBK bytes go to the file unconverted, and the empty line becomes a bare CR LF.
  EXPECT_EQ(bytes, "\xB9\xA4\xB5\xA5\r\n\r\na=1\r\n");

  // Mixed line breaks, and none at the end, must still give three lines.
  ASSERT_TRUE(WriteFileBytes(fileName, "x\ny\rz"));
  list_.LoadFromFile(fileName);
  EXPECT_EQ(LinesOf(list_), (Lines{"x", "y", "z"}));

  EXPECT_THROW(list_.LoadFromFile(GetTempFolder() + "missing.txt"), EInOutError);
  // No folder can be made under /proc, so the save has to fail and raise.
  EXPECT_THROW(list_.SaveToFile("/proc/not-here/x.txt"), EInOutError);
}

}  // namespace
