// The work-order option form signed in on the in-process application server
// over the demo company with the shell's host services: the statement it
// builds from its conditions, after the send-status and data-rights filters
// and the per-table rights, selects what a hand-written query selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/BtChkBox.h"
#include "library/QxRadioGroup.h"
#include "library/SelectPnl.h"
#include "peers/appserver/AppServer.h"
#include "peers/appserver/DataPacket.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ShellSettings.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/StdCtrls.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/reports/krop19/LayoutStandIns.h"
#include "tests/support/LogFolders.h"

namespace {

using TKeys = std::vector<AnsiString>;

// Builds the form in which both sides of a comparison are held: type, number and line item joined
// by bars. A null item becomes empty text, so an order without a line reads 5201|A1| with nothing
// after the last bar.
AnsiString KeyText(const Variant& type, const Variant& number, const Variant& item) {
  return VarToStr(type) + "|" + VarToStr(number) + "|" + (item.IsNull() ? AnsiString() : VarToStr(item));
}

class Krop19OptFServerTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    RegisterLayoutStandIns();
    AnsiString reason;
    // Gives no settings when the demo data cannot be had; the reason is then shown with the
    // failure.
    demo_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(demo_) << reason;
    RegisterAppServer(*demo_);
    SetSuiteValue("ClientPath", "C:\\Client\\");
    std::filesystem::create_directories(root_ + "/c/Client");
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                          "ComputerName=127.0.0.1\r\n";
    // The section name carries the company ID. The sys036=Y entry turns shipping marks on, so the
    // marks layouts are the ones to expect in these tests.
    std::ofstream(root_ + "/c/Client/HarnorShell.ini", std::ios::binary)
        << "[System " << DemoCompanyID << "]\r\nSys001=1\r\nSys002=/\r\nsys036=Y\r\n";
  }
  void TearDown() override {
    // The form is freed while host_ still holds the host object it works with.
    if (form) form->Free();
    host_ = Variant();
    LogFoldersTest::TearDown();
  }

  // The order matters: the user is signed in on the server first, then the host object is built,
  // and the form gets HostApp before Initialize is called.
  void SignIn(const char* user) {
    AnsiString refused;
    ASSERT_TRUE(SignInInProcessServer(TestUser(user), refused)) << refused;
    auto database = std::make_shared<THostDatabase>(user, DemoCompanyID, DemoCompanyDB);
    host_ = Variant(static_cast<IDispatch*>(
        new THostApplication(database, TShellSettings("C:\\Client\\HarnorShell.ini"), output_)));
    form = New<TfrmKrop19>(nullptr);
    form->SetModulePath("C:\\Harnor\\KROP19C.so");
    form->HostApp = host_;
    ASSERT_TRUE(form->Initialize(VarArrayOf({Variant(user), Variant(DemoCompanyID), Variant(DemoCompanyDB)})));
    // Every status, approval and print status.
    form->cboTA011->SetItemIndex(5);
    form->cboTA013->SetItemIndex(3);
    form->cboTA031->SetItemIndex(2);
  }

  // The statement of a run from the form, as the run hands it to the layout.
  AnsiString RunStatement() {
    // BuildReportParams fills ReportParams, whose element 2 goes into GetReportSQL.
    // ApplySQLFilters then changes the statement in place, and ApplyPowerFilter writes the final
    // text to a separate string.
    EXPECT_TRUE(form->BuildReportParams());
    Variant sql;
    form->GetReportSQL(0, form->ReportParams[2], sql);
    form->ApplySQLFilters(sql);
    AnsiString filtered;
    form->ApplyPowerFilter(sql.AsString(), filtered);
    return filtered;
  }

  // Runs the statement over the form's own server connection, as a report would, and reduces the
  // rows to sorted keys. The count of -1 asks for all rows at once.
  TKeys ReportKeys(const AnsiString& sql) {
    Variant recsOut, params, ownerData;
    Variant packet =
        form->AppServer.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                               Variant(sql), Variant::ByRef(params), Variant::ByRef(ownerData)});
    EXPECT_TRUE(IsDataPacket(packet)) << sql;
    std::vector<TPacketField> fields = PacketFields(packet);
    auto index = [&](const char16_t* name) {
      for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name) return i;
      // A name that is not found falls back to the first column, so a missing column shows up as
      // differing keys.
      return size_t{0};
    };
    TKeys keys;
    for (int r = 0; r < PacketRowCount(packet); ++r) {
      const Variant& row = PacketRow(packet, r);
      keys.push_back(KeyText(row[index(u"TA001")], row[index(u"TA002")], row[index(u"TB003")]));
    }
    // Sorted on both sides, so that the comparison does not depend on row order.
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  // Reads the storage directly, past the application server, so that neither the form's filters
  // nor the user's rights shape the expected result. The left join keeps orders that have no
  // lines.
  TKeys StoredKeys(const AnsiString& where) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(*demo_);
    storage->UseCompany(DemoCompanyDB);
    const AnsiString sql =
        "SELECT MOCTA.TA001, MOCTA.TA002, MOCTB.TB003 FROM $$MOCTA AS MOCTA LEFT JOIN $$MOCTB AS MOCTB ON "
        "MOCTA.TA001=MOCTB.TB001 AND MOCTA.TA002=MOCTB.TB002 WHERE " +
        where;
    TRowSet rows =
        storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
    TKeys keys;
    for (const Variant& row : rows.Rows) keys.push_back(KeyText(row[0], row[1], row[2]));
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  TTestUIDriver ui;
  TfrmKrop19* form = nullptr;

 private:
  const TServerSettings* demo_ = nullptr;
  Variant host_;
  std::ostringstream output_;
};

// The factory is never entered in the form. The condition on TA019 in the expected query has to
// come from the rights of the signed-in user.
TEST_F(Krop19OptFServerTest, TheLinesOfAnInHouseTypeLimitedToTheUsersFactory) {
  SignIn("U003");  // may see factory 01 only
  form->edtTA001->SetText("5101");
  const AnsiString sql = RunStatement();
  const TKeys expected = StoredKeys("MOCTA.TA030='1' AND MOCTA.TA001='5101' AND MOCTA.TA019='01'");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReportKeys(sql), expected) << sql;
}

TEST_F(Krop19OptFServerTest, OutsourcedOrdersAlreadySentToTheirSuppliers) {
  SignIn("U001");
  form->edtTA001->SetText("5201");
  form->cboTA030->SetItemIndex(1);
  // Setting the index in code is followed by a direct call of the change handler, which switches
  // the form over to outsourced orders and enables the supplier range.
  form->cboTA030Change(form->cboTA030);
  form->chkDetailPrint->SetChecked(false);
  form->splTA032->edBegin->SetText("S001");
  form->splTA032->edFinal->SetText("S008");
  form->rgSendType->SetItemIndex(1);
  form->rgSendTypeClick(form->rgSendType);
  form->cboSendStatus->SetItemIndex(0);  // 已传送
  // Makes sure that a send mode is in force; without one the send status filter would not be what
  // this test exercises.
  ASSERT_NE(form->SendMode, 0);
  const AnsiString sql = RunStatement();
  TKeys expected =
      StoredKeys("MOCTA.TA030='2' AND MOCTA.TA001='5201' AND MOCTA.TA032 BETWEEN 'S001' AND 'S008' AND MOCTA.TA200<>0");
  ASSERT_FALSE(expected.empty());
  // One row per order: the line columns stay empty.
  for (AnsiString& key : expected) key = key.substr(0, key.rfind('|') + 1);
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(ReportKeys(sql), expected) << sql;
}

TEST_F(Krop19OptFServerTest, TheHostsKeysSelectOneOrderAndAQuoteNone) {
  SignIn("U001");
  const TKeys all = StoredKeys("MOCTA.TA001='5201'");
  ASSERT_FALSE(all.empty());
  // The type and its bar take five characters, so the number starts at position 5. In 5201|A1|0010
  // the next bar is at 7, and 7 minus 5 gives the two characters of A1.
  const AnsiString number = all.front().substr(5, all.front().find('|', 5) - 5);
  struct {
    AnsiString Type, Number;
    AnsiString Where;
  } cases[] = {
      {"5201", number, "MOCTA.TA001='5201' AND MOCTA.TA002='" + number + "'"},
      {"5201'", number + "'; DELETE FROM $$MOCTA; --", "1=0"},
  };
  // The first case must find exactly one order. In the second, the quotes must stay part of the
  // compared values, so the result equals that of a condition which is never true.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    Variant sql;
    form->GetReportSQL(1, VarArrayOf({Variant(c.Type), Variant(c.Number), Variant("52"), Variant("2")}), sql);
    form->ApplySQLFilters(sql);
    EXPECT_EQ(ReportKeys(sql.AsString()), StoredKeys(c.Where)) << sql.AsString();
  }
  // The same orders must still be stored, which shows that the DELETE carried in the number was
  // not executed.
  EXPECT_EQ(StoredKeys("MOCTA.TA001='5201'"), all);

  // The export road names the order alone: the layout follows the type's kind.
  form->SetFormatClass(nullptr);
  Variant sql;
  form->GetReportSQL(1, VarArrayOf({Variant("5201"), Variant(number)}), sql);
  ASSERT_TRUE(form->LayoutClass);
  // Type 5201 is outsourced and shipping marks are on, which together lead to layout 4.
  EXPECT_STREQ(form->LayoutClass->Name, "TfrmKrop19Fmt_4");
}

TEST_F(Krop19OptFServerTest, APreviewOfInHouseOrdersRunsWithTheirLayout) {
  SignIn("U001");
  form->edtTA001->SetText("5101");
  // Leaving out the customer order turns the marks layout 3 into the plain in-house layout 1.
  form->chkMT->SetChecked(false);
  form->chkMTClick(form->chkMT);
  ASSERT_TRUE(form->LayoutClass);
  ASSERT_STREQ(form->LayoutClass->Name, "TfrmKrop19Fmt_1");
  // Dialogs from the sign-in are dropped, so each one reported below belongs to the preview.
  ui.Dialogs.clear();
  EXPECT_TRUE(form->RunReport(true));
  for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
}

}  // namespace
