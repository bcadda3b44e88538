/*
 * Checks access to published properties, events, methods and fields by name. Two sample classes, a
 * parent and a child, are registered with one property for each kind of value, and every test
 * works on a fresh child object. The tests write through one route and read through another, by
 * name and directly on the member, so a wrong conversion or a wrong lookup shows. Registration has
 * to come before the first lookup, which is why the fixture does it in SetUp.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/Component.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/TypInfo.h"

namespace {

enum TSampleKind { skNone, skFirst, skSecond };
enum TSampleFlag { sfBold, sfItalic, sfUnderline };
using TSampleFlags = TSet<TSampleFlag>;

// The members cover the different kinds of property: numbers, a character, a Boolean, an
// enumeration, a set, texts, a Variant, an object link and an event. Their initial values matter,
// because several tests compare them with the registered defaults.
class TSampleBase : public TComponent {
  KR_CLASS(TSampleBase, TComponent)

 public:
  explicit TSampleBase(TComponent* owner) : TComponent(owner) {}

  int Count() const { return count_; }
  void SetCount(int value) { count_ = value; }
  // Published with this getter alone, which makes the property read-only.
  const AnsiString& Title() const { return title_; }
  int32_t Shade = 0;
  double Ratio = 0;
  int64_t Big = 0;
  char Letter = 'a';
  bool Active = false;
  TSampleKind Kind = skNone;
  TSampleFlags Flags;
  WideString WideTitle;
  Variant Extra;
  TComponent* Link = nullptr;
  TNotifyEvent OnChange;

 private:
  int count_ = 0;
  AnsiString title_ = "fixed";
};

class TSampleDerived : public TSampleBase {
  KR_CLASS(TSampleDerived, TSampleBase)

 public:
  explicit TSampleDerived(TComponent* owner) : TSampleBase(owner) {}

  // Keeps the sender, so a test can tell that the event reached this object and what it passed on.
  void HandleChange(TObject* sender) { Changes.push_back(sender); }
  AnsiString Caption;
  TSampleBase* Buddy = nullptr;
  std::vector<TObject*> Changes;
};

KR_IMPLEMENT_CLASS(TSampleBase)
KR_IMPLEMENT_CLASS(TSampleDerived)

void RegisterSampleClasses() {
  // Identifiers are listed in the order of their ordinals, so skSecond stands for 2. SetUp calls
  // this function once per test, so in a run of several tests the same classes are registered
  // repeatedly, and the property list must still hold each name once.
  RegisterEnumType<TSampleKind>("TSampleKind", {"skNone", "skFirst", "skSecond"});
  RegisterEnumType<TSampleFlag>("TSampleFlag", {"sfBold", "sfItalic", "sfUnderline"});
  RegisterSetType<TSampleFlags>("TSampleFlags");
  RegisterIntegerIdents("TSampleShade", {{"shLight", 10}, {"shDark", 90}});
  // OfType and Stored apply to the property published just before them: Shade gets the identifiers
  // of TSampleShade and Active is marked as not stored. The third argument of Property is the
  // default; Ratio and others are given none.
  Publish<TSampleBase>()
      .Property("Count", &TSampleBase::Count, &TSampleBase::SetCount, 0)
      .Property("Title", &TSampleBase::Title)
      .Property("Shade", &TSampleBase::Shade, 10)
      .OfType("TSampleShade")
      .Property("Ratio", &TSampleBase::Ratio)
      .Property("Big", &TSampleBase::Big)
      .Property("Letter", &TSampleBase::Letter)
      .Property("Active", &TSampleBase::Active, false)
      .Stored(false)
      .Property("Kind", &TSampleBase::Kind, skNone)
      .Property("Flags", &TSampleBase::Flags)
      .Property("WideTitle", &TSampleBase::WideTitle)
      .Property("Extra", &TSampleBase::Extra)
      .Property("Link", &TSampleBase::Link)
      .Event("OnChange", &TSampleBase::OnChange);
  // Count is published again only to change its default from 0 to 5. Getter and setter stay those
  // of the parent, so both entries reach the same value.
  Publish<TSampleDerived>()
      .Property("Caption", &TSampleDerived::Caption)
      .Property("Count", &TSampleBase::Count, &TSampleBase::SetCount, 5)
      .Field("Buddy", &TSampleDerived::Buddy)
      .Method<&TSampleDerived::HandleChange>("HandleChange");
}

class TypInfoTest : public ::testing::Test {
 protected:
  // Runs after sample is constructed and before the test body, so the names are registered before
  // the first lookup.
  void SetUp() override { RegisterSampleClasses(); }
  TSampleDerived sample{nullptr};
};

TEST_F(TypInfoTest, ReadsAndWritesEveryKindByNameWithoutCase) {
  SetOrdProp(&sample, "COUNT", 42);
  EXPECT_EQ(sample.Count(), 42);
  EXPECT_EQ(GetOrdProp(&sample, "count"), 42);

  SetStrProp(&sample, "caption", "Hello");
  EXPECT_EQ(GetStrProp(&sample, "CAPTION"), "Hello");
  SetFloatProp(&sample, "ratio", 2.5);
  EXPECT_DOUBLE_EQ(GetFloatProp(&sample, "Ratio"), 2.5);
  // The value needs more than 32 bits, so a cut to a smaller integer on the way would be seen.
  SetInt64Prop(&sample, "big", int64_t{1} << 40);
  EXPECT_EQ(GetInt64Prop(&sample, "BIG"), int64_t{1} << 40);
  SetOrdProp(&sample, "letter", 'Z');
  EXPECT_EQ(sample.Letter, 'Z');
  // Written as wide text and read back as narrow text: the string functions convert between the
  // two.
  SetWideStrProp(&sample, "widetitle", u"wide");
  EXPECT_EQ(GetStrProp(&sample, "WideTitle"), "wide");
  SetVariantProp(&sample, "extra", Variant(7));
  EXPECT_EQ(GetVariantProp(&sample, "EXTRA").AsInteger(), 7);

  TComponent other(nullptr);
  SetObjectProp(&sample, "link", &other);
  EXPECT_EQ(GetObjectProp(&sample, "LINK"), &other);

  // Identifiers are matched without case on writing, while reading gives the registered spelling.
  // A Boolean goes through the same functions with the names True and False.
  SetEnumProp(&sample, "kind", "SKSECOND");
  EXPECT_EQ(sample.Kind, skSecond);
  EXPECT_EQ(GetEnumProp(&sample, "Kind"), "skSecond");
  SetEnumProp(&sample, "active", "true");
  EXPECT_TRUE(sample.Active);
  EXPECT_EQ(GetEnumProp(&sample, "Active"), "True");
}

TEST_F(TypInfoTest, EnumAndSetTexts) {
  EXPECT_THROW(SetEnumProp(&sample, "Kind", "skThird"), EPropertyConvertError);
  EXPECT_EQ(sample.Kind, skNone);

  // Blanks and the order of the elements do not matter on writing. Reading lists them by ordinal,
  // so sfBold comes first.
  SetSetProp(&sample, "Flags", " [ sfUnderline , sfBold ] ");
  EXPECT_EQ(sample.Flags, (TSampleFlags{sfBold, sfUnderline}));
  EXPECT_EQ(GetSetProp(&sample, "Flags"), "[sfBold,sfUnderline]");
  EXPECT_EQ(GetSetProp(&sample, "Flags", false), "sfBold,sfUnderline");
  // The ordinal of a set has one bit per element: sfBold is bit 0 and sfUnderline bit 2, which
  // gives 5.
  EXPECT_EQ(GetOrdProp(&sample, "Flags"), 0b101);

  // The brackets may be left out, and a write replaces the whole set instead of adding to it.
  SetSetProp(&sample, "Flags", "sfItalic");
  EXPECT_EQ(sample.Flags, TSampleFlags{sfItalic});
  SetSetProp(&sample, "Flags", "[]");
  EXPECT_TRUE(sample.Flags.Empty());
  // sfBold is a valid element, yet it is not set either: one unknown name refuses the whole text
  // and leaves the old value.
  EXPECT_THROW(SetSetProp(&sample, "Flags", "[sfBold,sfWide]"), EPropertyConvertError);
  EXPECT_TRUE(sample.Flags.Empty());

  // Ordinal writes may not leave an enumeration or set outside its identifiers.
  EXPECT_THROW(SetOrdProp(&sample, "Kind", 3), EPropertyConvertError);
  // Bit 3 is the first one without an identifier, as TSampleFlag ends at ordinal 2.
  EXPECT_THROW(SetOrdProp(&sample, "Flags", 0b1000), EPropertyConvertError);
}

TEST_F(TypInfoTest, LooksUpThroughParentsAndListsParentsFirst) {
  const TPropInfo* count = GetPropInfo(&sample, "count");
  ASSERT_NE(count, nullptr);
  // The lookup starts at the object's own class, so the child's entry for Count hides the
  // parent's.
  EXPECT_EQ(count->DeclaringClass, TSampleDerived::StaticClass());
  EXPECT_NE(GetPropInfo(&sample, "ratio"), nullptr);
  EXPECT_EQ(GetPropInfo(&sample, "Name")->DeclaringClass, TComponent::StaticClass());
  EXPECT_EQ(GetPropInfo(&sample, "Captions"), nullptr);
  EXPECT_FALSE(IsPublishedProp(&sample, ""));
  EXPECT_FALSE(IsPublishedProp(nullptr, "Caption"));
  EXPECT_THROW(GetStrProp(&sample, "Captions"), EPropertyError);
  // The parent does not see what the child publishes.
  EXPECT_EQ(GetPropInfo(TSampleBase::StaticClass(), "Caption"), nullptr);

  std::vector<AnsiString> names;
  for (const TPropInfo* prop : GetPropList(TSampleDerived::StaticClass())) names.push_back(prop->Name);
  // Each class adds its properties in the order it published them, starting with TComponent's Name
  // and Tag. The child's Count replaces the entry at position 2, so only Caption is added at the
  // end.
  std::vector<AnsiString> expected{"Name",   "Tag",  "Count", "Title",     "Shade", "Ratio", "Big",      "Letter",
                                   "Active", "Kind", "Flags", "WideTitle", "Extra", "Link",  "OnChange", "Caption"};
  EXPECT_EQ(names, expected);
  // The republished Count keeps its place with the child's default.
  EXPECT_EQ(std::get<int64_t>(GetPropList(TSampleDerived::StaticClass())[2]->Default), 5);
}

TEST_F(TypInfoTest, RefusesWrongKindsReadOnlyAndWrongClasses) {
  EXPECT_THROW(GetStrProp(&sample, "Count"), EPropertyError);
  EXPECT_THROW(GetOrdProp(&sample, "Title"), EPropertyError);
  EXPECT_THROW(GetMethodProp(&sample, "Link"), EPropertyError);
  EXPECT_THROW(SetStrProp(&sample, "Title", "x"), EPropertyError);  // getter only
  // A TPersistent is an object but not a TComponent, the class Link is declared with. The write is
  // refused and Link stays null, while null itself is accepted.
  TPersistent notAComponent;
  EXPECT_THROW(SetObjectProp(&sample, "Link", &notAComponent), EPropertyConvertError);
  EXPECT_EQ(sample.Link, nullptr);
  SetObjectProp(&sample, "Link", nullptr);
}

TEST_F(TypInfoTest, PublishedMethodsBindEventsByName) {
  const TMethodInfo* method = FindPublishedMethod(TSampleDerived::StaticClass(), "handlechange");
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->Signature, "TNotifyEvent");
  EXPECT_EQ(FindPublishedMethod(TSampleBase::StaticClass(), "HandleChange"), nullptr);
  EXPECT_EQ(GetPropInfo(&sample, "OnChange")->PropType->Name, "TNotifyEvent");

  // The published entry holds only the code. The object to call it on is supplied here, and both
  // together make up the event.
  SetMethodProp(&sample, "onchange", TMethod{method->Code, &sample});
  sample.OnChange(&sample);
  EXPECT_EQ(sample.Changes, std::vector<TObject*>{&sample});
  // A handler bound in code is the same method as the published one.
  sample.OnChange = TNotifyEvent::Bind<&TSampleDerived::HandleChange>(&sample);
  TMethod bound = GetMethodProp(&sample, "OnChange");
  EXPECT_EQ(bound.Data, &sample);
  EXPECT_EQ(MethodName(&sample, bound.Code), "HandleChange");
  // No code gives an empty name, not an error.
  EXPECT_EQ(MethodName(&sample, nullptr), "");
}

TEST_F(TypInfoTest, GeneralAccessConvertsThroughVariants) {
  SetPropValue(&sample, "Count", Variant("12"));
  EXPECT_EQ(sample.Count(), 12);
  // Shade is an integer with registered identifiers, so a text is looked up among them, without
  // outer blanks or case: shDark gives 90.
  SetPropValue(&sample, "Shade", Variant(" SHDARK "));
  EXPECT_EQ(sample.Shade, 90);
  SetPropValue(&sample, "Kind", Variant(" skFirst "));
  EXPECT_EQ(sample.Kind, skFirst);
  SetPropValue(&sample, "Active", Variant(true));
  EXPECT_TRUE(sample.Active);
  SetPropValue(&sample, "Flags", Variant("[sfItalic]"));
  EXPECT_EQ(sample.Flags, TSampleFlags{sfItalic});
  SetPropValue(&sample, "Ratio", Variant(3));
  EXPECT_DOUBLE_EQ(sample.Ratio, 3.0);
  // The conversion also runs the other way: a number written to a text property becomes its
  // digits.
  SetPropValue(&sample, "Caption", Variant(int32_t{8}));
  EXPECT_EQ(sample.Caption, "8");

  // A refused value leaves the property alone, so Count still holds the 12 written above.
  EXPECT_THROW(SetPropValue(&sample, "Count", Variant("many")), EPropertyConvertError);
  EXPECT_THROW(SetPropValue(&sample, "Kind", Variant("skNever")), EPropertyConvertError);
  EXPECT_THROW(SetPropValue(&sample, "Link", Variant(1)), EPropertyConvertError);
  EXPECT_EQ(sample.Count(), 12);

  EXPECT_EQ(GetPropValue(&sample, "Kind").AsString(), "skFirst");
  // A Boolean comes out as a Boolean Variant, whereas enumerations and sets come out as text.
  EXPECT_EQ(GetPropValue(&sample, "Active").VarType(), varBoolean);
  EXPECT_EQ(GetPropValue(&sample, "Flags").AsString(), "[sfItalic]");
  EXPECT_EQ(GetPropValue(&sample, "Letter").AsString(), "a");
}

TEST_F(TypInfoTest, IdentifierMapsDefaultsAndStoredFlags) {
  int64_t value = 0;
  EXPECT_TRUE(IdentToInt("tsampleshade", "SHLIGHT", value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(IdentToInt("TSampleShade", "shMedium", value));
  AnsiString ident;
  EXPECT_TRUE(IntToIdent("TSampleShade", 90, ident));
  EXPECT_EQ(ident, "shDark");
  EXPECT_FALSE(HasIntegerIdents("TUnknownType"));
  EXPECT_EQ(GetPropInfo(&sample, "Shade")->PropType->Name, "TSampleShade");

  // Compares the current value with the default that the object's class sees, so the parent's
  // default for Count plays no part.
  auto isDefault = [this](const char* name) { return IsDefaultPropValue(&sample, GetPropInfo(&sample, name)); };
  EXPECT_FALSE(isDefault("Count"));  // 0, while TSampleDerived's default is 5
  sample.SetCount(5);
  EXPECT_TRUE(isDefault("Count"));
  // Shade is still 0 and its registered default is 10.
  EXPECT_FALSE(isDefault("Shade"));
  EXPECT_TRUE(isDefault("Caption"));  // empty text
  EXPECT_TRUE(isDefault("Link"));
  EXPECT_TRUE(isDefault("OnChange"));
  // Ratio is 0, but a number without a registered default never counts as default. Empty text, a
  // null link and an unset event do, without any registration.
  EXPECT_FALSE(isDefault("Ratio"));  // no default registered
  EXPECT_FALSE(IsStoredProp(&sample, GetPropInfo(&sample, "Active")));
  EXPECT_TRUE(IsStoredProp(&sample, GetPropInfo(&sample, "Kind")));
}

TEST_F(TypInfoTest, PublishedFieldsTakeComponentsOfTheirClass) {
  const TFieldInfo* field = FindPublishedField(TSampleDerived::StaticClass(), "buddy");
  ASSERT_NE(field, nullptr);
  TSampleBase buddy(nullptr);
  field->Set(&sample, &buddy);
  EXPECT_EQ(sample.Buddy, &buddy);
  EXPECT_EQ(field->Get(&sample), &buddy);
  // A TComponent is not a TSampleBase, so the field refuses it, as a property does with an object
  // of the wrong class.
  TComponent plain(nullptr);
  EXPECT_THROW(field->Set(&sample, &plain), EPropertyConvertError);
  EXPECT_EQ(GetClass("tsamplederived"), TSampleDerived::StaticClass());
}

}  // namespace
