#include <gtest/gtest.h>

#include "library/LibXml.h"
#include "platform/runtime/CodePage.h"
#include "platform/xml/XmlDom.h"

namespace {

// The workflow reply arrives as GB text behind a GB2312 declaration.
TEST(LibXmlTest, LoadsTheWorkflowReplyAndReplacesTheDocument) {
  int saved = GetACP();
  SetACP(936);
  TXMLDocument document;
  LoadXMLDocument(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
      "<FormSet><Form wfFormType=\"5101\" wfSheetNo=\"001\">王五 核准||同意</Form></FormSet>",
      document);
  TXMLNode form =
      document.DocumentElement().SelectSingleNode("//FormSet/Form[@wfFormType='5101' and @wfSheetNo='001']");
  EXPECT_EQ(form.Text(), "王五 核准||同意");

  TXMLDocument kept = document;
  LoadXMLDocument("<FormSet><Form>", document);  // malformed: no exception, an empty document
  EXPECT_NE(document.ParseError().ErrorCode, 0);
  EXPECT_TRUE(document.DocumentElement().IsNull());
  EXPECT_EQ(kept.DocumentElement().NodeName(), "FormSet");  // a new document, not the old one reloaded
  CreateXMLDocument(document);
  EXPECT_TRUE(document.Node().IsNull());
  SetACP(saved);
}

}  // namespace
