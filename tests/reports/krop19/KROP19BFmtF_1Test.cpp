// The in-house daily-production layout over the demo company, owned by the
// work-order option form signed in on the in-process server: its pages per
// order, their numbers, the daily plan and the material lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/BtChkBox.h"
#include "library/LibStrs.h"
#include "library/SelectPnl.h"
#include "peers/appserver/AppServer.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ShellSettings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reports/krop19/KROP19BFmtF_1.h"
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/support/LogFolders.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {

class KROP19BFmtF_1Test : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    AnsiString reason;
    demo_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(demo_) << reason;
    RegisterAppServer(*demo_);
    // The form's sign-in is refused unless its user proved who they are.
    ASSERT_TRUE(SignInInProcessServer(TestUser("U001"), reason)) << reason;
    SetSuiteValue("ClientPath", "C:\\Client\\");
    std::filesystem::create_directories(root_ + "/c/Client");
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                          "ComputerName=127.0.0.1\r\n";
    std::ofstream(root_ + "/c/Client/HarnorShell.ini", std::ios::binary)
        << "[System " << DemoCompanyID << "]\r\nSys001=1\r\nSys002=/\r\nsys036=Y\r\n";
    auto database = std::make_shared<THostDatabase>(OpenServerStorage(*demo_));
    host_ = Variant(static_cast<IDispatch*>(
        new THostApplication(database, TShellSettings("C:\\Client\\HarnorShell.ini"), output_)));
    form = New<TfrmKrop19>(nullptr);
    form->SetModulePath("C:\\Harnor\\KROP19C.so");
    form->HostApp = host_;
    ASSERT_TRUE(form->Initialize(VarArrayOf({Variant("U001"), Variant(DemoCompanyID), Variant(DemoCompanyDB)})));
    form->cboTA011->SetItemIndex(5);
    form->cboTA013->SetItemIndex(3);
    form->cboTA031->SetItemIndex(2);
    // In-house orders without customer orders, with their daily plans.
    form->chkMOCTY->SetChecked(true);
    form->chkMOCTYClick(form->chkMOCTY);
    form->chkMT->SetChecked(false);
    form->chkMTClick(form->chkMT);
  }
  void TearDown() override {
    if (form) form->Free();
    host_ = Variant();
    LogFoldersTest::TearDown();
  }

  // The layout of a run over the orders of Type, opened and handed the options.
  TfrmKROP19BFmt_1* Open(const char* type, const char* numberFrom = "", const char* numberTo = "") {
    form->edtTA001->SetText(type);
    form->splTA002->edBegin->SetText(numberFrom);
    form->splTA002->edFinal->SetText(numberTo);
    EXPECT_TRUE(form->BuildReportParams());
    Variant sql;
    form->GetReportSQL(0, form->ReportParams[2], sql);
    form->ApplySQLFilters(sql);
    auto* layout = New<TfrmKROP19BFmt_1>(form);
    layout->ProgramCode = "KROP19";
    layout->DateType = 1;
    layout->DateSeparator = "/";
    layout->SysInfo = form->SysInfoCache;
    layout->InitDataSets();
    EXPECT_EQ(layout->OpenReportData(sql), 1) << sql.AsString();
    form->SetFormatOptions(layout);
    return layout;
  }

  // The texts of each page.
  std::vector<std::vector<AnsiString>> Pages(TfrmKROP19BFmt_1* layout) {
    EXPECT_TRUE(layout->PrepareReport());
    std::vector<std::vector<AnsiString>> pages;
    TQRPrinter* printer = layout->QuickRep1->QRPrinter();
    for (int sheet = 1; sheet <= printer->PageCount(); ++sheet) {
      std::vector<AnsiString> texts;
      for (const TQRCommand& command : printer->Page(sheet).Commands)
        if (command.Kind == qcText) texts.push_back(command.Text);
      pages.push_back(texts);
    }
    return pages;
  }

  AnsiString Stored(const AnsiString& sql) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(*demo_);
    storage->UseCompany(DemoCompanyDB);
    TRowSet rows =
        storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
    return rows.Rows.empty() ? AnsiString() : VarToStr(rows.Rows[0][0]);
  }

  TTestUIDriver ui;
  TfrmKrop19* form = nullptr;

 private:
  const TServerSettings* demo_ = nullptr;
  Variant host_;
  std::ostringstream output_;
};

bool Has(const std::vector<AnsiString>& texts, const AnsiString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(KROP19BFmtF_1Test, APreviewFromTheFormRunsWithTheDailyLayout) {
  ASSERT_TRUE(form->LayoutClass);
  EXPECT_STREQ(form->LayoutClass->Name, "TfrmKROP19BFmt_1");
  form->edtTA001->SetText("5101");
  ui.Dialogs.clear();
  EXPECT_TRUE(form->RunReport(true));
  for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
}

TEST_F(KROP19BFmtF_1Test, EveryOrderOnPagesOfItsOwnWithItsPlanAndLines) {
  const AnsiString number = Stored("SELECT MIN(TA002) FROM $$MOCTA WHERE TA001='5101'");
  ASSERT_FALSE(number.empty());
  TfrmKROP19BFmt_1* layout = Open("5101", number.c_str(), number.c_str());
  const auto pages = Pages(layout);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(Has(pages[0], number));
  const AnsiString firstDay = Stored("SELECT MIN(TY003) FROM $$MOCTY WHERE TY001='5101' AND TY002='" + number + "'");
  const AnsiString firstItem = Stored("SELECT MIN(TB003) FROM $$MOCTB WHERE TB001='5101' AND TB002='" + number + "'");
  bool day = firstDay.empty(), item = firstItem.empty();
  for (const auto& page : pages) {
    day = day || Has(page, firstDay.substr(0, 4) + "/" + firstDay.substr(4, 2) + "/" + firstDay.substr(6, 2));
    item = item || Has(page, firstItem);
  }
  EXPECT_TRUE(day) << firstDay;
  EXPECT_TRUE(item) << firstItem;
  EXPECT_EQ(layout->RowCounts->Count(), 1);
}

// "n/m" of each page, from the texts after "页次:".
std::vector<AnsiString> PageNumbers(const std::vector<std::vector<AnsiString>>& pages) {
  std::vector<AnsiString> numbers;
  for (const auto& page : pages) {
    auto at = std::find(page.begin(), page.end(), AnsiString("页次:"));
    numbers.push_back(at != page.end() && at + 3 < page.end() ? *(at + 1) + "/" + *(at + 3) : AnsiString("?"));
  }
  return numbers;
}

TEST_F(KROP19BFmtF_1Test, PagesAreNumberedPerOrderAndEachPrintedOrderCountedOnce) {
  const int orders = StrToInt(Stored("SELECT COUNT(*) FROM $$MOCTA WHERE TA001='5101'"));
  const int before = StrToInt(Stored("SELECT SUM(TA031) FROM $$MOCTA WHERE TA001='5101'"));
  for (int mode : {0, 1}) {  // a preview, then a print
    SCOPED_TRACE(mode);
    TfrmKROP19BFmt_1* layout = Open("5101");
    layout->PrintCountMode = mode;
    const auto numbers = PageNumbers(Pages(layout));
    ASSERT_FALSE(numbers.empty());
    int firstPages = 0, expected = 0;
    for (const AnsiString& n : numbers) {
      const int page = StrToInt(n.substr(0, n.find('/')));
      expected = page == 1 ? 1 : expected + 1;
      EXPECT_EQ(page, expected) << n;
      firstPages += page == 1;
    }
    EXPECT_EQ(firstPages, orders);
    EXPECT_EQ(StrToInt(Stored("SELECT SUM(TA031) FROM $$MOCTA WHERE TA001='5101'")), before + (mode == 1 ? orders : 0));
    layout->Free();
  }
}

TEST_F(KROP19BFmtF_1Test, TheDailyPlanInDateOrderTheLinesWithTheirCodeTexts) {
  // The order with the longest plan, and one of its lines.
  const AnsiString number =
      Stored("SELECT TY002 FROM $$MOCTY WHERE TY001='5101' GROUP BY TY002 ORDER BY COUNT(*) DESC, TY002");
  ASSERT_FALSE(number.empty());
  TfrmKROP19BFmt_1* layout = Open("5101", number.c_str(), number.c_str());
  const auto pages = Pages(layout);
  std::vector<AnsiString> days;
  TClientDataSet* plan = layout->ClientDataSet3;
  for (plan->First(); !plan->Eof(); plan->Next()) days.push_back(plan->FieldByName("TY003")->AsString());
  ASSERT_GT(days.size(), 3u);
  EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
  const AnsiString lastDay = days.back().substr(0, 4) + "/" + days.back().substr(4, 2) + "/" + days.back().substr(6, 2);
  bool printed = false;
  for (const auto& page : pages) printed = printed || Has(page, lastDay);
  EXPECT_TRUE(printed) << lastDay;
  const AnsiString kind = Stored("SELECT MIN(TB011) FROM $$MOCTB WHERE TB001='5101' AND TB002='" + number + "'");
  AnsiString text;
  ASSERT_TRUE(MaterialTypeText(kind, text));
  bool found = false;
  for (const auto& page : pages) found = found || Has(page, text);
  EXPECT_TRUE(found) << text;
  EXPECT_EQ(layout->lblCreateDate1->Caption(), DateToString(Date(), 1, "/"));
}

TEST_F(KROP19BFmtF_1Test, PackagingPrintsOnlyWithSharedPackaging) {
  for (const char* setting : {"3", "1", ""}) {
    SCOPED_TRACE(setting);
    form->SysInfoCache->SetValues("sys024", setting);
    TfrmKROP19BFmt_1* layout = Open("5101");
    Pages(layout);
    EXPECT_EQ(As<TControl>(layout->FindComponent("txtTA045"))->Enabled(), AnsiString(setting) == "3");
    EXPECT_EQ(As<TControl>(layout->FindComponent("lblTY005C"))->Enabled(), AnsiString(setting) == "3");
    layout->Free();
  }
}

TEST_F(KROP19BFmtF_1Test, WithoutDetailTheLinesComeBackEmptyWithTheirColumns) {
  form->chkDetailPrint->SetChecked(false);
  TfrmKROP19BFmt_1* layout = Open("5101");
  Pages(layout);
  EXPECT_TRUE(layout->ClientDataSet4->Active());
  EXPECT_EQ(layout->ClientDataSet4->RecordCount(), 0);
  EXPECT_TRUE(layout->ClientDataSet4->FindField("TB003"));
  EXPECT_TRUE(layout->ClientDataSet4->FindField("UDF56D"));
}

}  // namespace
