/*
 * Drives the report's option form against an in-process server with SQLite demo data, so that
 * tests can compare printed layouts with what the database holds. SetUp signs in, connects the
 * form to a host application and picks the default options; OpenLayout then turns the form's state
 * into SQL and loads a layout, and Pages renders it into texts. Stored and StoredColumn read the
 * same demo database without going through the form.
 */
#include "tests/reports/krop19/DailyLayoutFixture.h"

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
#include "reports/krop19/Krop19DailyQueries.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

void DailyLayoutTest::SetUp() {
  LogFoldersTest::SetUp();
  AnsiString reason;
  demo_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
  ASSERT_TRUE(demo_) << reason;
  RegisterAppServer(*demo_);
  SetSuiteValue("ClientPath", "C:\\Client\\");
  // The same folder appears in two spellings: the files are written below root_ in c/Client and
  // handed on as C:\Client\. They must exist before the shell settings are given their path.
  std::filesystem::create_directories(root_ + "/c/Client");
  std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                        "ComputerName=127.0.0.1\r\n";
  std::ofstream(root_ + "/c/Client/HarnorShell.ini", std::ios::binary)
      << "[System " << DemoCompanyID << "]\r\nSys001=1\r\nSys002=/\r\nsys036=Y\r\n";
  AnsiString refused;
  ASSERT_TRUE(SignInInProcessServer(TestUser("U001"), refused)) << refused;
  auto database = std::make_shared<THostDatabase>("U001", DemoCompanyID, DemoCompanyDB);
  // host_ keeps the application object alive beside the form, which receives it through HostApp
  // before Initialize.
  host_ = Variant(
      static_cast<IDispatch*>(new THostApplication(database, TShellSettings("C:\\Client\\HarnorShell.ini"), output_)));
  form = New<TfrmKrop19>(nullptr);
  form->SetModulePath("C:\\Harnor\\KROP19C.so");
  form->HostApp = host_;
  ASSERT_TRUE(form->Initialize(VarArrayOf({Variant("U001"), Variant(DemoCompanyID), Variant(DemoCompanyDB)})));
  form->cboTA011->SetItemIndex(5);
  form->cboTA013->SetItemIndex(3);
  form->cboTA031->SetItemIndex(2);
  // In-house orders without customer orders, with their daily plans.
  form->chkMOCTY->SetChecked(true);
  // Each box is set first and its handler called after it, so the handler finds the new state.
  form->chkMOCTYClick(form->chkMOCTY);
  form->chkMT->SetChecked(false);
  form->chkMTClick(form->chkMT);
}

// Also runs when an ASSERT ended SetUp early, hence the test for a form that was not created yet.
// The form goes before host_, which it was given as its host.
void DailyLayoutTest::TearDown() {
  if (form) form->Free();
  host_ = Variant();
  LogFoldersTest::TearDown();
}

void DailyLayoutTest::ChooseOutsourced() {
  form->cboTA030->SetItemIndex(1);
  form->cboTA030Change(form->cboTA030);
}

// The range must be in the form before BuildReportParams, and the filters must be applied to the
// SQL before the layout opens it. Failed steps are recorded but do not stop the sequence. The
// layout remains the caller's to free.
void DailyLayoutTest::OpenLayout(TfrmKrop19DailyFmt* layout, const char* type, const char* numberFrom,
                                 const char* numberTo) {
  form->edtTA001->SetText(type);
  form->splTA002->edBegin->SetText(numberFrom);
  form->splTA002->edFinal->SetText(numberTo);
  EXPECT_TRUE(form->BuildReportParams());
  Variant sql;
  form->GetReportSQL(0, form->ReportParams[2], sql);
  form->ApplySQLFilters(sql);
  layout->ProgramCode = "KROP19";
  layout->DateType = 1;
  layout->DateSeparator = "/";
  layout->SysInfo = form->SysInfoCache;
  layout->InitDataSets();
  EXPECT_EQ(layout->OpenReportData(sql), 1) << sql.AsString();
  form->SetFormatOptions(layout);
}

std::vector<std::vector<AnsiString>> DailyLayoutTest::Pages(TfrmKrop19DailyFmt* layout) {
  EXPECT_TRUE(layout->PrepareReport());
  std::vector<std::vector<AnsiString>> pages;
  TQRPrinter* printer = layout->QuickRep1->QRPrinter();
  // Sheets count from 1 but the result from 0, so sheet 1 is pages[0]. A sheet without text still
  // adds an empty list, which keeps the two in step.
  for (int sheet = 1; sheet <= printer->PageCount(); ++sheet) {
    std::vector<AnsiString> texts;
    for (const TQRCommand& command : printer->Page(sheet).Commands)
      if (command.Kind == qcText) texts.push_back(command.Text);
    pages.push_back(texts);
  }
  return pages;
}

// No row gives an empty text, which looks the same as a stored empty one.
AnsiString DailyLayoutTest::Stored(const AnsiString& sql) {
  const std::vector<AnsiString> column = StoredColumn(sql);
  return column.empty() ? AnsiString() : column.front();
}

std::vector<AnsiString> DailyLayoutTest::StoredColumn(const AnsiString& sql) {
  // Opens a storage of its own for each call and closes it on return. The SQL is written as the
  // client writes it and translated for the storage's dialect; only the first column is kept.
  std::unique_ptr<TStorage> storage = OpenServerStorage(*demo_);
  storage->UseCompany(DemoCompanyDB);
  TRowSet rows =
      storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
  std::vector<AnsiString> column;
  for (const auto& row : rows.Rows) column.push_back(VarToStr(row[0]));
  return column;
}

// Matches whole texts only: "12" is not found in "123".
bool Has(const std::vector<AnsiString>& texts, const AnsiString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<AnsiString> PageNumbers(const std::vector<std::vector<AnsiString>>& pages) {
  std::vector<AnsiString> numbers;
  for (const auto& page : pages) {
    auto at = std::find(page.begin(), page.end(), AnsiString("页次:"));
    // Takes the first and third text after the label and skips the one between: label, "1", any
    // text, "3" gives "1/3". A page without the label, or with fewer than three texts after it,
    // gives "?", so there is one entry per page.
    numbers.push_back(at != page.end() && at + 3 < page.end() ? *(at + 1) + "/" + *(at + 3) : AnsiString("?"));
  }
  return numbers;
}
