/*
 * Checks the registry that maps class names to factories and the creation of automation objects
 * through it. A factory returns a dispatch pointer, which CreateOleObject hands back in a Variant
 * that holds a reference. The probe counts its living instances, so the tests can see that created
 * objects are freed again. The registry outlasts a single test, so each test removes the names it
 * registered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ExpectRaises.h"

namespace {

class TProbe : public TAutoObject {
 public:
  explicit TProbe(std::atomic<int>* alive) : alive_(alive) {
    // The counter is atomic because probes are created and freed on several threads at once.
    ++*alive_;
    Method("Ping", 0, [](Args&) { return Variant("pong"); });
  }
  ~TProbe() override { --*alive_; }

 private:
  std::atomic<int>* alive_;
};

}  // namespace

TEST(ComObjTest, CreatesObjectsByClassNameWithoutCase) {
  std::atomic<int> alive = 0;
  // The factory refers to a local of this test, so the class must be unregistered before the test
  // returns.
  RegisterAutomationClass("Test.Probe", [&alive] { return new TProbe(&alive); });
  EXPECT_TRUE(IsAutomationClassRegistered("test.PROBE"));
  {
    Variant first = CreateOleObject("TEST.probe");
    Variant second = CreateOleObject("Test.Probe");
    EXPECT_EQ(first.VarType(), varDispatch);
    EXPECT_NE(first.AsDispatch(), second.AsDispatch());
    EXPECT_EQ(first.Call("ping").AsString(), "pong");
    // The returned Variant holds the sole reference; creation leaves no extra one behind that
    // would keep the object alive.
    EXPECT_EQ(static_cast<TAutoObject*>(first.AsDispatch())->RefCount(), 1);
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
  UnregisterAutomationClass("test.probe");
  EXPECT_FALSE(IsAutomationClassRegistered("Test.Probe"));
}

TEST(ComObjTest, UnknownOrFailingClassesRaise) {
  EXPECT_FALSE(IsAutomationClassRegistered("No.SuchClass"));
  ExpectRaises<EOleSysError>([&] { CreateOleObject("No.SuchClass"); }, "Invalid class string");
  // Callers that guard a creation catch the general automation error.
  EXPECT_THROW(CreateOleObject(""), EOleError);

  // Registering an empty factory leaves the name unregistered, so creating it fails like an
  // unknown class.
  RegisterAutomationClass("Test.Empty", nullptr);
  EXPECT_FALSE(IsAutomationClassRegistered("Test.Empty"));
  EXPECT_THROW(CreateOleObject("Test.Empty"), EOleSysError);

  // Here the name is registered, but a factory that returns null still raises instead of giving an
  // empty object.
  RegisterAutomationClass("Test.Null", [] { return static_cast<IDispatch*>(nullptr); });
  EXPECT_THROW(CreateOleObject("Test.Null"), EOleSysError);

  // An exception of the factory reaches the caller with its own type and message.
  RegisterAutomationClass("Test.Throws", []() -> IDispatch* { throw EInOutError("server down"); });
  ExpectRaises<EInOutError>([&] { CreateOleObject("Test.Throws"); }, "server down");
  for (const char* name : {"Test.Empty", "Test.Null", "Test.Throws"}) UnregisterAutomationClass(name);
}

TEST(ComObjTest, SharedObjectFactoryAndReplacement) {
  std::atomic<int> alive = 0;
  Variant shared(new TProbe(&alive));
  // A factory may hand out an existing object. Then shared and created hold the same one, hence
  // the count of 2.
  RegisterAutomationClass("Test.Shared", [&shared] { return shared.AsDispatch(); });
  Variant created = CreateOleObject("Test.Shared");
  EXPECT_EQ(created.AsDispatch(), shared.AsDispatch());
  EXPECT_EQ(static_cast<TAutoObject*>(shared.AsDispatch())->RefCount(), 2);

  // Registering the name again, in other case, replaces the factory. Objects created earlier are
  // not affected.
  RegisterAutomationClass("test.shared", [&alive] { return new TProbe(&alive); });
  EXPECT_NE(CreateOleObject("Test.Shared").AsDispatch(), shared.AsDispatch());
  UnregisterAutomationClass("Test.Shared");
  // Both variables refer to the first probe, so both must be cleared before the counter can reach
  // 0.
  created = Variant();
  shared = Variant();
  EXPECT_EQ(alive, 0);
}

TEST(ComObjTest, RegistryServesSeveralThreads) {
  std::atomic<int> alive = 0;
  std::atomic<int> pongs = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t, &alive, &pongs] {
      // Six threads share three names, so two threads replace and use the same entry at the same
      // time.
      AnsiString name = "Test.Thread" + std::to_string(t % 3);
      for (int i = 0; i < 500; ++i) {
        RegisterAutomationClass(name, [&alive] { return new TProbe(&alive); });
        if (CreateOleObject(name).Call("Ping").AsString() == "pong") ++pongs;
      }
    });
  for (std::thread& thread : threads) thread.join();
  // Six threads with 500 rounds each; a failed lookup or call would be missing here.
  EXPECT_EQ(pongs, 3000);
  EXPECT_EQ(alive, 0);
  for (int t = 0; t < 3; ++t) UnregisterAutomationClass("Test.Thread" + std::to_string(t));
}
