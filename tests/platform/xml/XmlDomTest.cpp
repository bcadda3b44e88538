/*
 * Checks how TXMLDocument decodes, refuses and queries XML, and how long its nodes live. Files are
 * written as raw bytes to a temporary folder and loaded back, while other tests hand over text
 * directly. Narrow texts come out in the machine's code page, a process-wide setting, so the
 * fixture fixes it at 936 for each test and restores the old one afterwards. A test that changes
 * it must do so before it reads or compares narrow text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/CodePage.h"
#include "platform/xml/XmlDom.h"

namespace {

namespace fs = std::filesystem;

// The texts are written in UTF-8 here and turned into the bytes each case needs.
const std::string Simplified = "工单";   // GB
// Its second character exists in both code pages, 936 and 950, so it survives either way. The
// second character of Simplified is missing from 950, which the "?" case relies on.
const std::string Traditional = "工單";  // BIG5

// Gives the bytes of a UTF-8 text in another code page, both for building files and for the
// expected results.
std::string In(int codePage, const std::string& utf8) { return ConvertCodePage(utf8, CP_UTF8, codePage); }

class XmlDomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can fail, because TearDown runs even when an assertion ends SetUp
    // early.
    savedCodePage_ = GetACP();
    SetACP(936);
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // folder's name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "xmldom-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    SetACP(savedCodePage_);
  }

  AnsiString WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes and line ends as given. The stream is a temporary that closes at
    // the end of the statement, so the file is complete before its path is returned.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    return folder_ + "/" + name;
  }

  std::string folder_;

 private:
  int savedCodePage_ = 0;
};

TEST_F(XmlDomTest, FilesAreDecodedByTheirDeclarationAndTextsComeOutInTheMachinesCodePage) {
  // The encoding in a file and the machine's code page vary independently. Without a declared
  // encoding, with or without a byte order mark, the bytes are read as UTF-8.
  struct Case {
    const char* Name;
    std::string Bytes;
    int MachineCodePage;
    std::string Expected;  // UTF-8 of what the machine's code page shows
  } cases[] = {
      {"gb2312", "<?xml version=\"1.0\" encoding=\"GB2312\"?><r a=\"" + In(936, Simplified) + "\"/>", 936, Simplified},
      {"gbk-on-big5", "<?xml version='1.0' encoding='gbk'?><r a=\"" + In(936, Traditional) + "\"/>", 950, Traditional},
      {"big5", "<?xml version=\"1.0\" encoding=\"BIG5\"?><r a=\"" + In(950, Traditional) + "\"/>", 950, Traditional},
      {"big5-on-gb", "<?xml version=\"1.0\" encoding=\"big5\"?><r a=\"" + In(950, Traditional) + "\"/>", 936,
       Traditional},
      {"utf8", "<?xml version=\"1.0\"?><r a=\"" + Simplified + "\"/>", 936, Simplified},
      {"bare", "<r a=\"" + Simplified + "\"/>", 936, Simplified},
      {"bom", "\xEF\xBB\xBF<r a=\"" + Simplified + "\"/>", 936, Simplified},
      // A character the machine's code page lacks becomes "?".
      {"gb-on-big5", "<?xml version=\"1.0\" encoding=\"GB2312\"?><r a=\"" + In(936, Simplified) + "\"/>", 950, "工?"},
      {"references", "<r a=\"&#x5DE5;&amp;&lt;\"/>", 936, "工&<"},
  };
  for (const Case& c : cases) {
    // Set before loading and reading, since GetAttribute returns bytes of this code page and In
    // builds the expected ones for it. TearDown undoes the last case's setting.
    SetACP(c.MachineCodePage);
    TXMLDocument document;
    ASSERT_TRUE(document.Load(WriteFile(c.Name, c.Bytes))) << c.Name << ": " << document.ParseError().Reason;
    EXPECT_EQ(document.ParseError().ErrorCode, 0);
    EXPECT_EQ(document.DocumentElement().GetAttribute("a"), In(c.MachineCodePage, c.Expected)) << c.Name;
  }
}

TEST_F(XmlDomTest, TextHandedToLoadXMLIsDecodedAlready) {
  TXMLDocument document;
  // The declaration says GB2312, as the workflow reply's does; the text is wide.
  ASSERT_TRUE(document.LoadXML(u"<?xml version=\"1.0\" encoding=\"GB2312\"?><r>\u5DE5\u5355</r>"));
  // Had the declaration been applied to the wide text, these two characters would not come out
  // intact.
  EXPECT_EQ(document.DocumentElement().Text(), In(936, Simplified));
  ASSERT_TRUE(document.LoadXML(In(936, "<r>" + Simplified + "</r>")));  // narrow, in the machine's code page
  EXPECT_EQ(document.DocumentElement().WideText(), u"\u5DE5\u5355");
}

TEST_F(XmlDomTest, FailuresGiveACodeAndAReasonAndLeaveTheDocumentEmpty) {
  // A real file, so the document type case fails because such declarations are prohibited and not
  // because the entity's target is absent.
  AnsiString secret = WriteFile("secret.txt", "SECRET");
  struct Case {
    const char* Name;
    std::string Bytes;
    int32_t Code;
    int32_t Line;
  } cases[] = {
      {"malformed", "<r>\n  <a>\n</r>", XML_E_SYNTAX, 3},
      {"empty", "", XML_E_NO_ROOT, 1},
      {"only-comment", "<!-- nothing -->", XML_E_NO_ROOT, 1},
      {"dtd",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + std::string(secret) + "\">]>\n<r>&x;</r>",
       XML_E_DTD_PROHIBITED, 2},
      {"encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-CP-US\"?><r/>", XML_E_BAD_ENCODING, 0},
  };
  for (const Case& c : cases) {
    TXMLDocument document;
    // Gives the document content first, so the null checks below show that a failed load also
    // drops what was there before.
    ASSERT_TRUE(document.LoadXML(u"<ok/>"));
    EXPECT_FALSE(document.Load(WriteFile(c.Name, c.Bytes))) << c.Name;
    EXPECT_EQ(document.ParseError().ErrorCode, c.Code) << c.Name;
    EXPECT_EQ(document.ParseError().Line, c.Line) << c.Name;
    EXPECT_FALSE(document.ParseError().Reason.empty()) << c.Name;
    EXPECT_TRUE(document.DocumentElement().IsNull()) << c.Name;
    EXPECT_TRUE(document.Node().IsNull()) << c.Name;
  }
  TXMLDocument missing;
  // A document that was never loaded has a code of its own. Each later attempt replaces the error
  // of the one before.
  EXPECT_EQ(missing.ParseError().ErrorCode, XML_E_NOT_LOADED);
  EXPECT_FALSE(missing.Load(folder_ + "/none.xml"));
  EXPECT_EQ(missing.ParseError().ErrorCode, XML_E_FILE_NOT_FOUND);
  EXPECT_FALSE(missing.LoadXML(u"<a><b></a>"));
  EXPECT_EQ(missing.ParseError().ErrorCode, XML_E_SYNTAX);
}

// Two btnOk elements stand at different depths, the nested one first, so document order can be
// told from order by depth. The blanks between elements are there to show that they do not become
// child nodes.
const char16_t* const Language =
    u"<TfrmX Caption=\"Form\">"
    u"  <pnl><btnOk Caption=\"first\" Hint=\"h\"/></pnl>"
    u"  <btnOk Caption=\"second\"/>"
    u"  <group><sExeVer Msg=\"Version %s\"/><a>one<![CDATA[<two>]]><b>three</b></a></group>"
    u"</TfrmX>";

TEST_F(XmlDomTest, XPathSelectsInDocumentOrder) {
  TXMLDocument document;
  ASSERT_TRUE(document.LoadXML(Language));
  TXMLNode root = document.DocumentElement();
  EXPECT_EQ(root.NodeName(), "TfrmX");
  EXPECT_EQ(root.NodeType(), NODE_ELEMENT);
  EXPECT_EQ(root.ParentNode(), document.Node());
  EXPECT_EQ(document.Node().NodeType(), NODE_DOCUMENT);

  TXMLNode first = document.SelectSingleNode("//btnOk");
  EXPECT_EQ(first.GetAttribute("Caption"), "first");
  EXPECT_EQ(document.SelectNodes("//btnOk").Length(), 2);
  EXPECT_EQ(document.SelectNodes("//btnOk").Item(1).GetAttribute("Caption"), "second");
  // An index past the end gives a null node, as a query without a match does; neither raises.
  EXPECT_TRUE(document.SelectNodes("//btnOk").Item(2).IsNull());
  EXPECT_TRUE(document.SelectSingleNode("//btnCancel").IsNull());
  // Goes up to pnl and back down. The search sees only pnl's own children, and two handles to the
  // same element compare equal.
  EXPECT_TRUE(first.SelectSingleNode("..").SelectSingleNode("btnOk") == first);  // relative to a node

  TXMLNode msg = document.SelectSingleNode("//sExeVer").GetAttributeNode("Msg");
  EXPECT_EQ(msg.NodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(msg.NodeName(), "Msg");
  EXPECT_EQ(msg.Text(), "Version %s");
  EXPECT_EQ(msg.ParentNode().NodeName(), "sExeVer");
  EXPECT_TRUE(document.SelectSingleNode("//sExeVer").GetAttributeNode("msg").IsNull());  // names keep their case
  EXPECT_EQ(document.SelectSingleNode("//sExeVer/@Msg"), msg);
  // The text joins all descendants in order: "one", the CDATA content with its brackets kept
  // literally, and "three" from b.
  EXPECT_EQ(document.SelectSingleNode("//a").Text(), "one<two>three");

  TXMLNodeList attributes = first.Attributes();
  ASSERT_EQ(attributes.Length(), 2);
  EXPECT_EQ(attributes.Item(0).NodeName(), "Caption");
  EXPECT_EQ(attributes.Item(1).Text(), "h");
  // A missing attribute reads as empty text, so only GetAttributeNode can tell it from an empty
  // one.
  EXPECT_EQ(first.GetAttribute("None"), "");
  EXPECT_EQ(msg.Attributes().Length(), 0);
  // The root has pnl, btnOk and group as children; blank text between them is not counted.
  EXPECT_EQ(root.ChildNodes().Length(), 3);
}

TEST_F(XmlDomTest, ABadQueryRaises) {
  TXMLDocument document;
  ASSERT_TRUE(document.LoadXML(Language));
  // The first two queries are malformed. count is valid XPath but yields a number, and a null node
  // gives the query nothing to start from.
  EXPECT_THROW(document.SelectSingleNode("//"), EXMLError);
  EXPECT_THROW(document.SelectSingleNode("//a b"), EXMLError);
  EXPECT_THROW(document.SelectNodes("count(//a)"), EXMLError);  // not a node set
  EXPECT_THROW(TXMLNode().SelectSingleNode("//a"), EXMLError);
}

TEST_F(XmlDomTest, NodesOutliveTheirDocumentAndItsNextLoad) {
  TXMLNode node;
  {
    TXMLDocument document;
    ASSERT_TRUE(document.LoadXML(Language));
    // The node keeps its tree alive by itself: the load through shared replaces the document's
    // content, and both documents are gone at the closing brace.
    node = document.SelectSingleNode("//btnOk");
    TXMLDocument shared = document;
    ASSERT_TRUE(shared.LoadXML(u"<other/>"));  // a copy is the same document
    EXPECT_EQ(document.DocumentElement().NodeName(), "other");
  }
  EXPECT_EQ(node.GetAttribute("Caption"), "first");
  // The parent can still be reached, so the whole old tree was kept and not just the one element.
  EXPECT_EQ(node.ParentNode().NodeName(), "pnl");
}

}  // namespace
