// Stored layouts written by the edition-7 layout base: headers of six
// elements, without the option values.
#include <gtest/gtest.h>

#include "platform/automation/AutoObject.h"
#include "platform/toolkit/UIDriver.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/support/LogFolders.h"

namespace {

// An application server that holds one stored layout, or none, and keeps
// the header of every write.
class TStoringServer : public TAutoObject {
 public:
  TStoringServer() {
    Method("GetBlobField", 2, [this](Args& a) {
      if (!Stored) return Variant(int32_t{0});
      a[1].Deref() = VarArrayOf({Variant("3"), Variant("")});
      return Variant(int32_t{1});
    });
    Method("RunUpdFlagSQL", 1, [](Args&) { return Variant(int32_t{1}); });
    Method("RunInsUpdSQL", 4, [this](Args& a) {
      Headers.push_back(a[2]);
      return Variant(int32_t{1});
    });
  }
  bool Stored = false;
  std::vector<Variant> Headers;
};

class Edition7StoredLayoutTest : public LogFoldersTest {};

TEST_F(Edition7StoredLayoutTest, NewAndChangedLayoutsCarrySixElementHeaders) {
  TScriptedUIDriver driver;
  TUIDriver* previous = SetUIDriver(&driver);
  TfrmKrop19* form = New<TfrmKrop19>(nullptr);
  form->CompanyID = "RJ01";
  form->UserID = "DS";
  auto* server = new TStoringServer;
  form->AppServer = Variant(static_cast<IDispatch*>(server));
  TfrmKrop19Fmt_1* layout = New<TfrmKrop19Fmt_1>(form);
  struct {
    bool Stored;
    std::vector<const char*> Header;  // edition 9: the option values follow as a seventh element
  } cases[] = {{false, {"RJ01", "DS", "", "TfrmKrop19Fmt_1", "mine", ""}},
               {true, {"RJ01", "DS", "", "4", "TfrmKrop19Fmt_1", "mine"}}};
  for (const auto& c : cases) {
    server->Stored = c.Stored;
    server->Headers.clear();
    if (c.Stored) driver.Add("Yes");  // replace the stored one
    layout->SaveFormatToDB(layout, "TfrmKrop19Fmt_1", "mine");
    ASSERT_EQ(server->Headers.size(), 1u) << c.Stored;
    const Variant& header = server->Headers[0];
    ASSERT_EQ(header.HighBound() - header.LowBound() + 1, 6) << c.Stored;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(header[header.LowBound() + i].AsString(), c.Header[i]) << c.Stored << i;
  }
  form->Free();
  SetUIDriver(previous);
}
}  // namespace
