/*
 * Reads and writes published properties and events of a TLabel by name, then compares the results
 * with the label's own members. The fixture builds a fresh label captioned "Name" for each test
 * and frees it afterwards, so no test sees another's writes. For text and ordinal properties a
 * null object or an unknown name reads as empty or zero and swallows a write, while a property of
 * the wrong kind raises EPropertyError. Events differ in that a null object raises as well.
 */
#include <gtest/gtest.h>

#include "library/LibRTTI.h"
#include "library/LibVCLs.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

namespace {

class LibVCLs : public ::testing::Test {
 public:
  void Clicked(TObject*) {}

 protected:
  LibVCLs() : label_(New<TLabel>(nullptr)) { label_->SetCaption("Name"); }
  ~LibVCLs() override { label_->Free(); }

  TLabel* label_;
};

TEST_F(LibVCLs, StringPropertiesByNameWithoutRegardToCase) {
  EXPECT_EQ(GetStringProperty(label_, "Caption"), "Name");
  EXPECT_EQ(GetStringProperty(label_, "caption"), "Name");
  EXPECT_EQ(GetStringProperty(label_, "Captions"), "");
  EXPECT_EQ(GetStringProperty(label_, ""), "");
  EXPECT_EQ(GetStringProperty(nullptr, "Caption"), "");

  SetStringProperty(label_, "Caption", "First");
  EXPECT_EQ(label_->Caption(), "First");
  SetStrPropByName(label_, "CAPTION", "Second");
  EXPECT_EQ(label_->Caption(), "Second");
  // One letter too many, a null object and an empty name are three ways of naming nothing. Each
  // write must pass without an exception and leave "Second" in place.
  SetStringProperty(label_, "Captions", "ignored");
  SetStringProperty(nullptr, "Caption", "ignored");
  SetStrPropByName(label_, "", "ignored");
  EXPECT_EQ(label_->Caption(), "Second");
}

TEST_F(LibVCLs, PropertiesOfAnotherKindRaise) {
  EXPECT_THROW(GetStringProperty(label_, "Alignment"), EPropertyError);
  EXPECT_THROW(GetOrdinalProperty(label_, "Caption"), EPropertyError);
  EXPECT_THROW(SetStringProperty(label_, "Font", "x"), EPropertyError);
}

TEST_F(LibVCLs, OrdinalPropertiesAreEnumerationsIntegersAndSets) {
  SetOrdinalProperty(label_, "Alignment", taCenter);
  EXPECT_EQ(label_->Alignment(), taCenter);
  EXPECT_EQ(GetOrdinalProperty(label_, "alignment"), taCenter);
  // A negative value shows that the sign survives the round trip; the ignored writes further down
  // must leave this -7 alone.
  SetOrdinalProperty(label_, "Tag", -7);
  EXPECT_EQ(GetOrdinalProperty(label_, "Tag"), -7);
  EXPECT_EQ(GetOrdinalProperty(label_, "Nothing"), 0);
  EXPECT_EQ(GetOrdinalProperty(nullptr, "Tag"), 0);
  SetOrdinalProperty(label_, "Nothing", 1);
  SetOrdinalProperty(nullptr, "Tag", 1);
  EXPECT_EQ(label_->Tag, -7);
}

TEST_F(LibVCLs, PropertyExistence) {
  EXPECT_FALSE(CheckPropertyExist(label_, ""));
  EXPECT_TRUE(CheckPropertyExist(label_, "caption"));
  EXPECT_FALSE(CheckPropertyExist(label_, "Captions"));
  EXPECT_FALSE(CheckPropertyExist(nullptr, "Caption"));
  EXPECT_TRUE(IsPropExist(label_->Font(), "Charset"));
  EXPECT_FALSE(IsPropExist(label_->Font(), ""));
  EXPECT_FALSE(IsPropExist(nullptr, "Charset"));
}

TEST_F(LibVCLs, EventsAsMethodValues) {
  EXPECT_EQ(GetObjectMethod(label_, "OnClick"), TMethod{});
  // The handler is kept as a plain method value so that it can be compared through the getter and
  // through OnClick itself; it is never called here.
  TMethod handler = TNotifyEvent::Bind<&LibVCLs::Clicked>(this).Method();
  SetObjectMethod(label_, "onclick", handler);
  EXPECT_EQ(GetObjectMethod(label_, "OnClick"), handler);
  EXPECT_EQ(label_->OnClick.Method(), handler);
  EXPECT_EQ(GetObjectMethod(label_, "OnNothing"), TMethod{});
  SetObjectMethod(label_, "OnNothing", TMethod{});
  // Writing an empty method to an existing event takes the handler off, whereas the same write to
  // an unknown name just above does nothing.
  SetObjectMethod(label_, "OnClick", TMethod{});
  EXPECT_FALSE(label_->OnClick);
  EXPECT_THROW(GetObjectMethod(nullptr, "OnClick"), EPropertyError);
  EXPECT_THROW(SetObjectMethod(nullptr, "OnClick", handler), EPropertyError);
  EXPECT_THROW(GetObjectMethod(label_, "Caption"), EPropertyError);
}

}  // namespace
