/*
 * Checks the helpers that set a property by a dotted path, fetch an object property by name and
 * read the text of an XML attribute. The fixture supplies a label with known font values, and
 * State flattens what the paths can reach into one string, so that a call's answer and its real
 * effect are compared separately.
 */
#include <gtest/gtest.h>

#include "library/LangCommon.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/xml/XmlDom.h"

namespace {

// Answer and Changes are two columns because they can differ: an unknown property below an object
// that was reached answers true yet changes nothing.
struct TPathCase {
  const char* Path;
  Variant Value;
  bool Answer;
  bool Changes;
};

class LangCommon : public ::testing::Test {
 protected:
  LangCommon() : label_(New<TLabel>(nullptr)) {
    // The start values differ from those the first cases set, so that a successful call shows up
    // in State.
    label_->Font()->SetCharset(DEFAULT_CHARSET);
    label_->Font()->SetColor(clBlack);
  }
  ~LangCommon() override { label_->Free(); }

  // What the label shows of the properties the paths reach.
  AnsiString State() const {
    const TFont* font = label_->Font();
    return label_->Caption() + "|" + std::to_string(label_->Alignment()) + "|" + std::to_string(font->Charset()) + "|" +
           std::to_string(font->Color()) + "|" + std::to_string(font->Size()) + "|" +
           std::to_string(font->Style().Bits());
  }

  TLabel* label_;
};

TEST_F(LangCommon, SetPropValueIncludeSubByPathAndValue) {
  // The cases share one label and their effects add up; the checks after the loop rely on that.
  // Names match in either case and values are trimmed. Caption is no object, so a path cannot go
  // through it.
  const TPathCase cases[] = {
      {"Font.Charset", "GB2312_CHARSET", true, true},
      {"Font.Color", "clRed", true, true},
      {"Alignment", " taCenter ", true, true},
      {"Font.Nothing", "x", true, false},
      {"Nothing.Name", "x", false, false},
      {"Alignment", "wrong", false, false},
      {"Font.Charset", "NO_SUCH_CHARSET", false, false},
      {"font.size", "12", true, true},
      {"Font.Style", " [fsBold] ", true, true},
      {"Caption", "Text", true, true},
      {"Caption.Name", "x", false, false},
  };
  for (const TPathCase& c : cases) {
    AnsiString before = State();
    EXPECT_EQ(SetPropValueIncludeSub(label_, c.Path, c.Value), c.Answer) << c.Path;
    EXPECT_EQ(State() != before, c.Changes) << c.Path;
  }
  EXPECT_EQ(label_->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(label_->Font()->Color(), clRed);
  EXPECT_EQ(label_->Alignment(), taCenter);
  EXPECT_EQ(label_->Font()->Size(), 12);
  EXPECT_TRUE(label_->Font()->Style().Contains(fsBold));
  EXPECT_EQ(label_->Caption(), "Text");
}

TEST_F(LangCommon, NumbersGoThroughTheGeneralSetter) {
  EXPECT_TRUE(SetPropValueIncludeSub(label_, "Alignment", Variant(int32_t{taRightJustify})));
  EXPECT_EQ(label_->Alignment(), taRightJustify);
  EXPECT_TRUE(SetPropValueIncludeSub(label_, "Font.Charset", Variant(int32_t{136})));
  EXPECT_EQ(label_->Font()->Charset(), CHINESEBIG5_CHARSET);
  // 9 is no alignment, so a number is checked against the enumeration too.
  EXPECT_FALSE(SetPropValueIncludeSub(label_, "Alignment", Variant(int32_t{9})));
  EXPECT_FALSE(SetPropValueIncludeSub(nullptr, "Caption", "x"));
}

TEST_F(LangCommon, ObjectPropertiesByName) {
  EXPECT_EQ(GetObjectPropByName(label_, "font"), label_->Font());
  EXPECT_EQ(GetObjectPropByName(label_, "Caption"), nullptr);
  EXPECT_EQ(GetObjectPropByName(label_, "Nothing"), nullptr);
  EXPECT_EQ(GetObjectPropByName(nullptr, "Font"), nullptr);
}

TEST(LangCommonXml, AttributeTextOnlyFromAttributeNodes) {
  TXMLDocument document;
  ASSERT_TRUE(document.LoadXML(AnsiString("<TfrmX><btnOk Caption=\"OK\">text</btnOk></TfrmX>")));
  // The element holds both an attribute and a text child, so each kind of node can be tried; all
  // but the attribute, the empty node included, give an empty text.
  TXMLNode element = document.SelectSingleNode("//btnOk");
  EXPECT_EQ(GetAttrText(element.GetAttributeNode("Caption")), "OK");
  EXPECT_EQ(GetAttrText(document.SelectSingleNode("//btnOk/@Caption")), "OK");
  EXPECT_EQ(GetAttrText(element), "");
  EXPECT_EQ(GetAttrText(element.ChildNodes().Item(0)), "");
  EXPECT_EQ(GetAttrText(TXMLNode()), "");
}

}  // namespace
