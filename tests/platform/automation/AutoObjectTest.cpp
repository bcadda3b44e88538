/*
 * Checks automation objects whose methods and properties are registered by name in their
 * constructors and then reached through a Variant. Calls go from Variant::Call, Get or Set to the
 * registered lambda, which reads its arguments, may write by-reference ones back, and returns a
 * Variant. A Variant holding an object counts as one reference, and the object frees itself when
 * the last one goes. The tests follow this with a flag that the service's destructor sets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/automation/AutoObject.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ExpectRaises.h"

namespace {

// A counter service in the shape the host offers it.
class TCounterService : public TAutoObject {
 public:
  // The flag is optional. It must outlive the object, because the destructor writes to it.
  explicit TCounterService(bool* freed = nullptr) : freed_(freed) {
    // The number is the exact argument count; a call with another count is refused before the
    // lambda runs, so a[0] exists here.
    Method("GetSysInfo", 1, [](Args& a) { return Variant("info:" + a[0].AsString()); });
    Method("Swap", 2, [](Args& a) {
      // Deref reaches the caller's variable for a by-reference argument and the argument's own
      // copy otherwise. The first value is saved before it is overwritten.
      Variant first = a[0].Deref();
      a[0].Deref() = a[1].Deref();
      a[1].Deref() = first;
      return Variant();
    });
    // Registered without a count, so the body checks the range of 1 to 3 itself.
    Method("Sum", [](Args& a) {
      CheckArgCount(a, 1, 3);
      int sum = 0;
      for (const Variant& value : a) sum += value.AsInteger();
      return Variant(sum);
    });
    Method("Convert", 0, [](Args&) -> Variant { throw EConvertError("'x' is not a valid integer value"); });
    Method("Refuse", 0, [](Args&) -> Variant { throw EOleError("refused"); });
    // A property given only a getter is read-only.
    Property("VersionType", [] { return Variant(9); });
    Property(
        "ProductID", [this] { return Variant(productId_); }, [this](const Variant& v) { productId_ = v.AsInteger(); });
  }
  ~TCounterService() override {
    if (freed_) *freed_ = true;
  }

 private:
  bool* freed_;
  int productId_ = 3;
};

class THostApp : public TAutoObject {
 public:
  // The host keeps its own reference to the counter, and each read of the property hands out a
  // further one.
  explicit THostApp(bool* counterFreed) : counter_(new TCounterService(counterFreed)) {
    Property("Com_Counter", [this] { return counter_; });
  }

 private:
  Variant counter_;
};

}  // namespace

TEST(AutoObjectTest, MembersAreFoundByNameWithoutCase) {
  Variant counter(new TCounterService);
  for (const char* name : {"GetSysInfo", "getsysinfo", "GETSYSINFO", "gEtSySiNfO"})
    EXPECT_EQ(counter.Call(name, {"KR01"}).AsString(), "info:KR01") << name;
  EXPECT_EQ(counter.Get("versiontype").AsInteger(), 9);
  // A property can also be read with Call, as long as no arguments are passed.
  EXPECT_EQ(counter.Call("VERSIONTYPE").AsInteger(), 9);
  counter.Set("productid", 7);
  EXPECT_EQ(counter.Get("ProductID").AsInteger(), 7);
  // The arguments are converted one by one: 1, the text "2" and 3.0 add up to 6.
  EXPECT_EQ(counter.Call("Sum", {1, "2", 3.0}).AsInteger(), 6);
}

TEST(AutoObjectTest, ServiceObjectsChainThroughProperties) {
  bool counterFreed = false;
  {
    Variant hostApp(new THostApp(&counterFreed));
    Variant counter = hostApp.Get("Com_Counter");
    Variant companyDb = "KR01";
    EXPECT_EQ(counter.Call("GetSysInfo", {companyDb}).AsString(), "info:KR01");
    hostApp = Variant();
    // The counter outlives the host while a caller still holds it.
    EXPECT_FALSE(counterFreed);
    EXPECT_EQ(counter.Get("VersionType").AsInteger(), 9);
  }
  EXPECT_TRUE(counterFreed);
}

TEST(AutoObjectTest, CalleeWritesByReferenceArgumentsBack) {
  Variant counter(new TCounterService);
  Variant left = "left";
  Variant right = 2;
  counter.Call("Swap", {Variant::ByRef(left), Variant::ByRef(right)});
  EXPECT_EQ(left.AsInteger(), 2);
  EXPECT_EQ(right.AsString(), "left");

  // A by-value argument leaves the caller's variable alone.
  counter.Call("Swap", {left, Variant::ByRef(right)});
  // left went in as a copy. The swap put "left" into that copy, while right, passed by reference,
  // received its 2.
  EXPECT_EQ(left.AsInteger(), 2);
  EXPECT_EQ(right.AsInteger(), 2);
}

TEST(AutoObjectTest, RefusedCallsRaiseEOleError) {
  Variant counter(new TCounterService);
  const AnsiString badCount = "Invalid number of parameters";
  struct Row {
    std::function<void()> call;
    AnsiString message;
  };
  // Messages repeat the name as the caller spelled it. Writing to a method is reported as an
  // unsupported member, while writing to a getter-only property is reported as read-only.
  const Row rows[] = {
      {[&] { counter.Call("NoSuchMember"); }, "Method 'NoSuchMember' not supported by automation object"},
      {[&] { counter.Get("noSuchProperty"); }, "Method 'noSuchProperty' not supported by automation object"},
      {[&] { counter.Set("Missing", 1); }, "Method 'Missing' not supported by automation object"},
      {[&] { counter.Set("GetSysInfo", 1); }, "Method 'GetSysInfo' not supported by automation object"},
      {[&] { counter.Set("versionType", 1); }, "Property 'versionType' is read-only"},
      {[&] { counter.Call("GetSysInfo"); }, badCount},
      {[&] {
         counter.Call("GetSysInfo", {1, 2});
       },
       badCount},
      {[&] { counter.Call("Sum"); }, badCount},
      {[&] {
         counter.Call("Sum", {1, 2, 3, 4});
       },
       badCount},
      {[&] { counter.Call("VersionType", {1}); }, badCount},
      {[&] {
         std::vector<Variant> none;
         counter.AsDispatch()->Invoke("ProductID", TInvokeKind::PropertyPut, none);
       },
       badCount},
  };
  for (const Row& row : rows) EXPECT_EQ(MessageOf<EOleError>(row.call), row.message);
  // None of the refused calls, the property write without a value included, changed the stored 3.
  EXPECT_EQ(counter.Get("ProductID").AsInteger(), 3);
}

TEST(AutoObjectTest, ExceptionsOfMembersReachTheCallerAsTheyAre) {
  Variant counter(new TCounterService);
  EXPECT_EQ(MessageOf<EConvertError>([&] { counter.Call("Convert"); }), "'x' is not a valid integer value");
  EXPECT_EQ(MessageOf<EOleError>([&] { counter.Call("Refuse"); }), "refused");
  // The conversion fails inside the method's body, and its error arrives without being turned into
  // an EOleError.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { counter.Call("Sum", {"abc"}); }),
            "Could not convert variant of type (String) into type (Integer)");
}

TEST(AutoObjectTest, ObjectIsFreedWhenTheLastReferenceGoes) {
  bool freed = false;
  auto* object = new TCounterService(&freed);
  // A new object starts at zero; the first Variant that takes it raises the count to 1.
  EXPECT_EQ(object->RefCount(), 0);
  {
    Variant held(object);
    EXPECT_EQ(object->RefCount(), 1);
    Variant copy = held;
    Variant list = VarArrayOf({held});
    // held, copy and the array's element make three.
    EXPECT_EQ(object->RefCount(), 3);
    held = Variant();
    copy = Variant();
    // The array's element is now the one reference left, so the object lives until the block ends.
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
}

TEST(AutoObjectTest, ReferenceCountingIsSafeAcrossThreads) {
  bool freed = false;
  Variant held(new TCounterService(&freed));
  auto* object = static_cast<TCounterService*>(held.AsDispatch());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&held] {
      // The threads make 160000 copies together, each adding and dropping a reference. A lost
      // update would leave the count wrong or free the object early. held itself is only read
      // meanwhile.
      for (int i = 0; i < 20000; ++i) Variant copy = held;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(object->RefCount(), 1);
  held = Variant();
  EXPECT_TRUE(freed);
}
