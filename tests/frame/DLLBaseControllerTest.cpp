/*
 * Pins the binary contract between a host and a module: field offsets, object size and the order
 * of virtual operations are compared between TPluginController and TDLLBaseController and against
 * fixed numbers. The two helper templates read these positions out of live objects and member
 * pointers, relying on the Itanium C++ ABI as used on x86-64. The later tests send notifications
 * through a recording handler, then without one, and check the error raised when no controller
 * class is set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/DLLBaseController.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ExpectRaises.h"

namespace {
// A controller that implements the host operations with fixed answers, to
// reach what the base itself does.
class TPlainController : public TDLLBaseController {
 public:
  WideString GetVersion() override { return {}; }
  int32_t GetVisible() override { return 0; }
  void SetVisible(int16_t) override {}
  HWND GetHandle() override { return 0; }
  int32_t Initialize(const Variant&) override { return 0; }
  int32_t SetParamValues(const Variant&) override { return 0; }
  int32_t ExecuteCommand(int32_t, int32_t, const Variant&) override { return 0; }
  Variant ShowModal() override { return Variant(); }
  void FreeForm() override {}
  int32_t GetLoginInfo(Variant&) override { return 0; }
  bool IsEmpty() override { return true; }
};

struct TNotification {
  int32_t Code;
  TPluginController* Sender;
};

// Keeps notifications in order of arrival, so a test can check their sequence as well as their
// content.
struct TRecorder {
  std::vector<TNotification> Received;
  void Notify(int32_t code, TPluginController* sender) { Received.push_back({code, sender}); }
};

// The byte offset of a virtual operation in the table of virtual operations.
template <class F>
ptrdiff_t SlotOf(F function) {
  // A pointer to a virtual member holds 1 + the slot's byte offset.
  struct {
    // The second word is the adjustment to this. Both words must be declared for the copy to fit,
    // though only the first is used.
    ptrdiff_t Pointer;
    ptrdiff_t Adjust;
  } raw;
  // Stops the build where a member pointer is not two words wide, since the copy below would then
  // misread it.
  static_assert(sizeof(raw) == sizeof(function));
  std::memcpy(&raw, &function, sizeof raw);
  // The third slot lies at byte 16 and is held as 17, so the result is 16. For a member that is
  // not virtual the word is a code address and the result means nothing.
  return raw.Pointer - 1;
}

// field must be a member of the same object as c; the distance is taken in bytes from where its
// TDLLBaseController part starts.
template <class Field>
ptrdiff_t OffsetOf(const TDLLBaseController& c, const Field& field) {
  return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&c);
}
}  // namespace

// The module's controller lays its fields out where the host's view of the
// contract expects them.
TEST(DLLBaseControllerTest, FieldsKeepTheirPlaceAndWidth) {
  TPlainController c;
  const TPluginController& host = c;
  // Both views must start at the same address, or offsets measured from one would not hold for the
  // other.
  EXPECT_EQ(static_cast<const void*>(&host), static_cast<const void*>(&c));
  EXPECT_EQ(OffsetOf(c, c.HostApp), plugincontract::HostAppOffset);
  EXPECT_EQ(OffsetOf(c, c.ResultCode), plugincontract::ResultCodeOffset);
  EXPECT_EQ(OffsetOf(c, c.ResultData), plugincontract::ResultDataOffset);
  EXPECT_EQ(OffsetOf(c, c.OnNotify), plugincontract::OnNotifyOffset);
  // The constants are pinned as well, so changing the contract and the class together still fails
  // here.
  EXPECT_EQ(plugincontract::HostAppOffset, 8);
  EXPECT_EQ(plugincontract::ResultCodeOffset, 24);
  EXPECT_EQ(plugincontract::ResultDataOffset, 32);
  EXPECT_EQ(plugincontract::OnNotifyOffset, 48);
  EXPECT_EQ(sizeof(c.ResultCode), 4u);
  // Two pointers from offset 48 end at 64, exactly the controller's size. ResultCode takes 24 to
  // 27, and four bytes of padding bring ResultData to 32.
  EXPECT_EQ(sizeof(c.OnNotify), 2 * sizeof(void*));
  // Equal sizes for both classes mean that the module's controller cannot gain a data member
  // without failing here.
  EXPECT_EQ(sizeof(TDLLBaseController), plugincontract::ControllerSize);
  EXPECT_EQ(sizeof(TPluginController), plugincontract::ControllerSize);
  EXPECT_EQ(plugincontract::ControllerSize, 64u);
}

// The module's controller and the host's view of it put every operation in
// the same slot, in the contract's order.
TEST(DLLBaseControllerTest, OperationsKeepTheirOrder) {
  using C = TDLLBaseController;
  using H = TPluginController;
  const ptrdiff_t first = SlotOf(&H::GetVersion);
  // The host's operations follow the root object's own virtual operations.
  EXPECT_EQ(first, SlotOf(&TObject::BeforeDestruction) + ptrdiff_t(sizeof(void*)));
  // The order of this list is the contract. The module's list below has to name the same
  // operations in the same order.
  const std::vector<ptrdiff_t> host = {SlotOf(&H::GetVersion),     SlotOf(&H::GetVisible), SlotOf(&H::SetVisible),
                                       SlotOf(&H::GetHandle),      SlotOf(&H::Initialize), SlotOf(&H::SetParamValues),
                                       SlotOf(&H::ExecuteCommand), SlotOf(&H::ShowModal),  SlotOf(&H::FreeForm),
                                       SlotOf(&H::GetLoginInfo),   SlotOf(&H::IsEmpty),    SlotOf(&H::FormCreated),
                                       SlotOf(&H::FormShown),      SlotOf(&H::FormHidden), SlotOf(&H::FormDestroyed),
                                       SlotOf(&H::NotifyHost140),  SlotOf(&H::DoNotify),   SlotOf(&H::CloseDesignForm)};
  const std::vector<ptrdiff_t> module = {
      SlotOf(&C::GetVersion), SlotOf(&C::GetVisible),     SlotOf(&C::SetVisible),     SlotOf(&C::GetHandle),
      SlotOf(&C::Initialize), SlotOf(&C::SetParamValues), SlotOf(&C::ExecuteCommand), SlotOf(&C::ShowModal),
      SlotOf(&C::FreeForm),   SlotOf(&C::GetLoginInfo),   SlotOf(&C::IsEmpty),        SlotOf(&C::FormCreated),
      SlotOf(&C::FormShown),  SlotOf(&C::FormHidden),     SlotOf(&C::FormDestroyed),  SlotOf(&C::NotifyHost140),
      SlotOf(&C::DoNotify),   SlotOf(&C::CloseDesignForm)};
  // An operation redeclared with a different signature would get a new slot of its own instead of
  // reusing the host's, and the lists would differ.
  EXPECT_EQ(module, host);
  // Each operation sits one pointer after the one before: the eighteenth, at position 17, is 136
  // bytes past GetVersion. An operation inserted in between would shift all that follow.
  for (size_t position = 0; position < host.size(); ++position)
    EXPECT_EQ(host[position], first + ptrdiff_t(position * sizeof(void*))) << "operation " << position;
}

TEST(DLLBaseControllerTest, EveryNotificationCarriesItsCodeAndTheController) {
  TPlainController c;
  TRecorder host;
  c.OnNotify = TDLLNotifyEvent::Bind<&TRecorder::Notify>(&host);
  // Differs from the controller on purpose: the recorded sender has to be &c, not the object
  // passed in.
  TObject other;
  c.FormCreated(&other);
  c.FormShown(&other);
  c.FormHidden(&other);
  c.FormDestroyed(&other);
  c.NotifyHost140();
  c.DoNotify(0x777, &other);
  // The first five codes are fixed by the method called; 0x777 is the caller's own and passes
  // through DoNotify unchanged.
  const std::vector<int32_t> codes = {0x100, 0x110, 0x120, 0x130, 0x140, 0x777};
  ASSERT_EQ(host.Received.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(host.Received[i].Code, codes[i]);
    EXPECT_EQ(host.Received[i].Sender, &c);
  }
}

TEST(DLLBaseControllerTest, WithoutAHandlerNothingIsCalled) {
  TPlainController c;
  // OnNotify was never bound, and the notifying methods have to tolerate that.
  EXPECT_NO_THROW(c.FormCreated(&c));
  EXPECT_NO_THROW(c.NotifyHost140());
}

TEST(DLLBaseControllerTest, GetControllerWithoutAClassRaises) {
  // The class is a global that other tests may need, so it is put back at the end.
  const TClass saved = DLLControllerClass;
  DLLControllerClass = nullptr;
  ExpectRaises<Exception>([&] { GetController(); },
                          "QXR DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  DLLControllerClass = saved;
}
