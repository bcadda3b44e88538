/*
 * Checks class information, object life and creation by class name, with small classes made for
 * these tests. TLifeBase writes its life events to the shared Log and TLifeDerived adds nothing of
 * its own, so a log entry shows which class the object counted as at that moment. The fixture
 * empties Log before each test. Objects come from New or a class's Create and end through Free or
 * FreeAndNil, which must run the destruction hook before the destructor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Object.h"
#include "tests/support/ExpectRaises.h"

namespace {

std::vector<AnsiString> Log;

// Logs its life; the class name it logs shows whether the whole object exists.
class TLifeBase : public TObject {
  KR_CLASS(TLifeBase, TObject)

 public:
  // While this runs for a TLifeDerived, the derived part is not built yet, so ClassName() still
  // answers "TLifeBase".
  TLifeBase() { Log.push_back("create " + ClassName()); }
  ~TLifeBase() override { Log.push_back("destroy"); }
  void AfterConstruction() override { Log.push_back("after " + ClassName()); }
  void BeforeDestruction() override { Log.push_back("before " + ClassName()); }
};

class TLifeDerived : public TLifeBase {
  KR_CLASS(TLifeDerived, TLifeBase)
};

class TShape : public TObject {
  KR_CLASS(TShape, TObject)

 public:
  virtual double Area() const = 0;
};

// No constructor the class information can call.
class TNeedsArgument : public TObject {
  KR_CLASS(TNeedsArgument, TObject)

 public:
  explicit TNeedsArgument(int) {}
};

KR_IMPLEMENT_CLASS(TLifeBase)
KR_IMPLEMENT_CLASS(TLifeDerived)
KR_IMPLEMENT_CLASS(TShape)
KR_IMPLEMENT_CLASS(TNeedsArgument)

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { Log.clear(); }
};

TEST_F(ObjectTest, ClassInformation) {
  EXPECT_STREQ(TLifeDerived::StaticClass()->Name, "TLifeDerived");
  EXPECT_EQ(TLifeDerived::StaticClass()->Parent, TLifeBase::StaticClass());
  EXPECT_EQ(TObject::StaticClass()->Parent, nullptr);

  // A class inherits from itself, a parent does not inherit from its child, and a null class gives
  // false.
  struct Case {
    TClass Class, Other;
    bool Inherits;
  } cases[] = {
      {TLifeDerived::StaticClass(), TLifeDerived::StaticClass(), true},
      {TLifeDerived::StaticClass(), TLifeBase::StaticClass(), true},
      {TLifeDerived::StaticClass(), TObject::StaticClass(), true},
      {TLifeBase::StaticClass(), TLifeDerived::StaticClass(), false},
      {TShape::StaticClass(), TLifeBase::StaticClass(), false},
      {TObject::StaticClass(), nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Class->InheritsFrom(c.Other), c.Inherits) << c.Class->Name;

  TLifeBase* object = New<TLifeDerived>();
  EXPECT_EQ(object->ClassName(), "TLifeDerived");
  EXPECT_TRUE(object->Is<TLifeBase>());
  EXPECT_EQ(As<TLifeDerived>(object), object);
  // A wrong class or a null object gives null here, not an exception.
  EXPECT_EQ(As<TShape>(object), nullptr);
  EXPECT_EQ(As<TLifeBase>(nullptr), nullptr);
  object->Free();
}

TEST_F(ObjectTest, NewAndFreeRunTheHooksOnTheWholeObject) {
  TLifeBase* object = New<TLifeDerived>();
  EXPECT_EQ(Log, (std::vector<AnsiString>{"create TLifeBase", "after TLifeDerived"}));
  // Drops the creation entries, so the next comparison sees the destruction alone.
  Log.clear();
  object->Free();
  EXPECT_EQ(Log, (std::vector<AnsiString>{"before TLifeDerived", "destroy"}));

  TLifeBase* none = nullptr;
  // A null pointer must be accepted and left alone.
  FreeAndNil(none);
  object = New<TLifeBase>();
  Log.clear();
  FreeAndNil(object);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Log, (std::vector<AnsiString>{"before TLifeBase", "destroy"}));
}

TEST_F(ObjectTest, RegistryFindsClassesWithoutRegardToCase) {
  RegisterClass(TLifeDerived::StaticClass());
  EXPECT_EQ(GetClass("tlifederived"), TLifeDerived::StaticClass());
  EXPECT_EQ(GetClass("TLIFEDERIVED"), TLifeDerived::StaticClass());
  // TLifeBase has its class information but was not passed to RegisterClass, so a lookup by name
  // misses it.
  EXPECT_EQ(GetClass("TLifeBase"), nullptr);  // registered classes only

  // Creating through the class must run AfterConstruction just as New does.
  TObject* object = FindClass("TLifeDerived")->Create();
  EXPECT_EQ(object->ClassType(), TLifeDerived::StaticClass());
  EXPECT_EQ(Log.back(), "after TLifeDerived");
  object->Free();

  ExpectRaises<EClassNotFound>([&] { FindClass("TNoSuchClass"); }, "Class TNoSuchClass not found");
}

TEST_F(ObjectTest, ClassesWithoutAUsableConstructorCannotBeCreated) {
  for (TClass c : {TShape::StaticClass(), TNeedsArgument::StaticClass()}) {
    // A null Construct marks a class that cannot be made from its class information; Create must
    // then raise.
    EXPECT_EQ(c->Construct, nullptr) << c->Name;
    EXPECT_THROW(c->Create(), EAbstractError) << c->Name;
  }
}

}  // namespace
