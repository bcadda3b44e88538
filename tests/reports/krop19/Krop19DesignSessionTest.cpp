// One design session of the work-order report as a user runs it, on the
// application server over the demo company, in-process and over loopback:
// the option form opens the outsourced layout in design mode, a label is
// moved and re-captioned, the supplier's full name, which the layout does not
// show, is dropped from the field list onto the group header, the layout is
// saved under a name and the hot key ends the session. A user whose data
// rights cover one factory then prints with that layout: the extended
// statement fetches the supplier's name as a column of its own, and the
// printed pages (read back with pdftotext) show it for that factory's orders
// only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "library/BtChkBox.h"
#include "peers/appserver/AppServer.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ShellSettings.h"
#include "platform/data/SocketConnection.h"
#include "platform/report/Printers.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/DreamDesigner.h"
#include "platform/toolkit/DreamDesignerScript.h"
#include "platform/toolkit/ScriptedInput.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRDesignFields.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"
#include "tests/support/LogFolders.h"

namespace {

constexpr const char* LayoutName = "供应商全称";
constexpr const char* NewCaption = "预计包装数量:";

std::string Utf8(const AnsiString& text) { return ConvertCodePage(text, 936, CP_UTF8); }

// The left edge of the first word pdftotext's bounding boxes give for text; -1 when none.
double LeftOfWord(const std::string& boxes, const std::string& word) {
  const std::regex box("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
  std::smatch match;
  return std::regex_search(boxes, match, box) ? std::stod(match[1]) : -1;
}

class Krop19DesignSessionTest : public LogFoldersTest, public testing::WithParamInterface<TTransport> {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    AnsiString reason;
    demo_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(demo_) << reason;
    RegisterAppServer(*demo_);
    SetSuiteValue("ClientPath", "C:\\Client\\");
    std::filesystem::create_directories(root_ + "/c/Client/c_qxbin");
    if (GetParam() == TTransport::InProcess) {
      std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                            "ComputerName=127.0.0.1\r\n";
    } else {
      ServeOverLoopback();
    }
    // sys024 3 prints the packaging fields, whose label the session changes.
    std::ofstream(root_ + "/c/Client/HarnorShell.ini", std::ios::binary)
        << "[System " << DemoCompanyID << "]\r\nSys001=1\r\nSys002=/\r\nsys024=3\r\nsys036=Y\r\n";
    std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libJoinsmith.so",
                                    root_ + "/c/Client/c_qxbin/Joinsmith.dll");
    const AnsiString folder = GetTempFolder() + "print";
    setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
    ui.OnModal = [](TForm& dialog) {
      if (auto* edit = As<TEdit>(dialog.FindComponent("edtValue"))) {
        edit->SetText(LayoutName);
        dialog.SetModalResult(mrOk);
      }
    };
  }
  void TearDown() override {
    if (form) form->Free();
    host_ = Variant();
    listener_.reset();
    LogFoldersTest::TearDown();
  }

  void ServeOverLoopback() {
    constexpr const char* secret = "design-session-loopback-secret-01";
    listener_ = std::make_unique<TAppServerListener>(*demo_, secret);
    listener_->Start();
    std::ofstream(root_ + "/c/Client/AppServer.secret", std::ios::binary) << secret << "\n";
    std::filesystem::permissions(root_ + "/c/Client/AppServer.secret",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary)
        << "[Server Information]\r\nComputerName=localhost\r\nServerPort=" << listener_->Port() << "\r\n";
  }

  // The option form of user, signed in, set to the outsourced orders of type 5201 without material lines.
  void SignIn(const char* user) {
    if (form) form->Free();
    form = nullptr;
    AnsiString refused;
    ASSERT_TRUE(SignInInProcessServer(TestUser(user), refused)) << refused;
    TSocketConnection::SetSignedInUser(TestUser(user));
    auto database = std::make_shared<THostDatabase>(user, DemoCompanyID, DemoCompanyDB);
    host_ = Variant(static_cast<IDispatch*>(
        new THostApplication(database, TShellSettings("C:\\Client\\HarnorShell.ini"), output_)));
    form = New<TfrmKrop19>(nullptr);
    form->SetModulePath("C:\\Harnor\\KROP19C.so");
    form->HostApp = host_;
    ASSERT_TRUE(form->Initialize(VarArrayOf({Variant(user), Variant(DemoCompanyID), Variant(DemoCompanyDB)})));
    form->cboTA011->SetItemIndex(5);
    form->cboTA013->SetItemIndex(3);
    form->cboTA031->SetItemIndex(2);
    form->cboTA030->SetItemIndex(1);
    form->cboTA030Change(form->cboTA030);
    form->chkMT->SetChecked(false);
    form->chkMTClick(form->chkMT);
    form->edtTA001->SetText("5201");
    ASSERT_TRUE(form->LayoutClass);
    ASSERT_STREQ(form->LayoutClass->Name, "TfrmKrop19Fmt_2");
  }

  void ChooseStoredLayout(const AnsiString& name) {
    const int index = form->cboFormStyleName->Items()->IndexOf(name);
    ASSERT_GE(index, 0) << name;
    form->cboFormStyleName->SetItemIndex(index);
  }

  // Prints a run from the option form and answers the printed PDF's file.
  std::string Print() {
    ui.Dialogs.clear();
    EXPECT_TRUE(form->RunReport(false));
    for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
    return MapPath(Printer().LastDestination());
  }

  // The statement of a run from the option form, as the run hands it to the layout.
  AnsiString RunStatement() {
    EXPECT_TRUE(form->BuildReportParams());
    Variant sql;
    form->GetReportSQL(0, form->ReportParams[2], sql);
    form->ApplySQLFilters(sql);
    AnsiString filtered;
    form->ApplyPowerFilter(sql.AsString(), filtered);
    return filtered;
  }

  // The first column of each row of a query on the company's tables.
  std::vector<AnsiString> Stored(const AnsiString& sql) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(*demo_);
    storage->UseCompany(DemoCompanyDB);
    TRowSet rows =
        storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
    std::vector<AnsiString> values;
    for (const Variant& row : rows.Rows) values.push_back(VarToStr(row[0]));
    return values;
  }

  TTestUIDriver ui;
  TfrmKrop19* form = nullptr;

 private:
  const TServerSettings* demo_ = nullptr;
  Variant host_;
  std::ostringstream output_;
  std::unique_ptr<TAppServerListener> listener_;
};

TEST_P(Krop19DesignSessionTest, ASupplierColumnDroppedInTheDesignerIsSelectedAndPrintedWithinTheUsersRights) {
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  const std::vector<AnsiString> ownFactory = Stored(
      "SELECT DISTINCT MA003 FROM $$MOCTA, $$PURMA WHERE MA001 = TA032 AND TA001 = '5201' AND TA030 = '2' AND "
      "TA019 = '01'");
  const std::vector<AnsiString> otherFactories = Stored(
      "SELECT DISTINCT MA003 FROM $$MOCTA, $$PURMA WHERE MA001 = TA032 AND TA001 = '5201' AND TA030 = '2' AND "
      "TA019 <> '01' AND MA001 NOT IN (SELECT TA032 FROM $$MOCTA WHERE TA001 = '5201' AND TA019 = '01')");
  ASSERT_FALSE(ownFactory.empty());
  ASSERT_FALSE(otherFactories.empty());

  // The report as it stands prints neither the full names nor the new caption.
  SignIn("U003");
  ChooseStoredLayout("<NEW>");
  const std::string before = Capture("pdftotext -bbox '" + Print() + "' -");
  const double leftBefore = LeftOfWord(before, Utf8("预计包装产量:"));
  ASSERT_GT(leftBefore, 0) << before;
  for (const AnsiString& name : ownFactory) EXPECT_EQ(before.find(Utf8(name)), std::string::npos) << Utf8(name);

  // The session, by a user who may design.
  SignIn("U001");
  ChooseStoredLayout("<NEW>");
  form->btnDesign->Click();
  TfrmZRBaseFmt* layout = form->DesignForm;
  ASSERT_NE(layout, nullptr);
  TDreamDesigner* designer = layout->DreamDesigner1;
  ASSERT_TRUE(designer->Active());
  EXPECT_FALSE(form->Enabled());
  RunDesignerScript(*designer, AnsiString("select:lblTA045; move:80,0; set:Caption=") + NewCaption +
                                   "; drag:lvExtending#PURMAMA003,QRGroup,420,196");
  TFieldProp* placed = nullptr;
  for (int t = 0; t < layout->SQLReBuilder->RelationTables.Count() && !placed; ++t) {
    TRelationTable& table = layout->SQLReBuilder->RelationTables.Items(t);
    for (int f = 0; f < table.Fields.Count(); ++f)
      if (table.TableName == "$$PURMA" && table.Fields.Items(f).FieldName == "MA003") placed = &table.Fields.Items(f);
  }
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(placed->Used);
  const AnsiString placedColumn = placed->GetAsField();
  const AnsiString placedField = placed->ResultName();
  EXPECT_GE(layout->DesignerComponents->IndexOf(placed->ComponentName), 0);
  ui.DialogAnswer = mrYes;
  FocusControl(*layout);
  PressKey(VK_F12, {ssCtrl});
  EXPECT_EQ(form->DesignForm, nullptr);
  EXPECT_TRUE(form->Enabled());
  Application->ProcessMessages();

  // The run with the stored layout, by the user limited to factory 01.
  SignIn("U003");
  ChooseStoredLayout(LayoutName);
  const std::string after = Capture("pdftotext -bbox '" + Print() + "' -");
  EXPECT_GT(LeftOfWord(after, Utf8(NewCaption)), leftBefore + 40) << after;
  for (const AnsiString& name : ownFactory) EXPECT_NE(after.find(Utf8(name)), std::string::npos) << Utf8(name);
  for (const AnsiString& name : otherFactories) EXPECT_EQ(after.find(Utf8(name)), std::string::npos) << Utf8(name);

  // The statement of that run: extended by the placed column, the user's rights still in its condition.
  const AnsiString statement = RunStatement();
  TfrmZRBaseFmt* run = nullptr;
  ASSERT_EQ(form->CreateFormatForm(Variant(statement), run), 1);
  Variant extended;
  run->ApplyExtendedSQL(Variant(statement), extended);
  const AnsiString sql = extended.AsString();
  EXPECT_NE(sql.find(placedColumn), AnsiString::npos) << sql;
  EXPECT_NE(sql.find("TA019='01'"), AnsiString::npos) << sql;
  EXPECT_NE(run->ClientDataSet1->FindField(placedField), nullptr);
  run->Free();
}

TEST_P(Krop19DesignSessionTest, EveryFieldTheDesignerOffersIsFetchedByTheReportsStatement) {
  SignIn("U001");
  ChooseStoredLayout("<NEW>");
  form->btnDesign->Click();
  TfrmZRBaseFmt* layout = form->DesignForm;
  ASSERT_NE(layout, nullptr);
  TDreamDesigner* designer = layout->DreamDesigner1;
  auto* offered = As<TListView>(designer->FindComponent("lvExtending"));
  ASSERT_NE(offered, nullptr);
  ASSERT_GT(offered->Items()->Count(), 10);
  std::vector<AnsiString> fields;
  for (int i = 0; i < offered->Items()->Count(); ++i) {
    const AnsiString field = offered->Items()->Item(i)->SubItems()->Strings(0);
    fields.push_back(field);
    offered->SetSelected(offered->Items()->Item(i));
    EXPECT_TRUE(designer->DragDrop(offered, As<TControl>(layout->FindComponent("QRGroup")), 8 + 4 * i, 190)) << field;
  }
  ui.DialogAnswer = mrYes;
  FocusControl(*layout);
  PressKey(VK_F12, {ssCtrl});
  ASSERT_EQ(form->DesignForm, nullptr);
  Application->ProcessMessages();

  ChooseStoredLayout(LayoutName);
  ui.Dialogs.clear();
  TfrmZRBaseFmt* run = nullptr;
  EXPECT_EQ(form->CreateFormatForm(Variant(RunStatement()), run), 1);
  for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
  ASSERT_NE(run, nullptr);
  // Each placed field comes as a column of its own, whether the builder joins its table or reuses the report's join.
  size_t placed = 0;
  for (const TDesignField& field : ExtensionFields(*run->SQLReBuilder)) {
    if (field.ComponentName.empty()) continue;
    ++placed;
    EXPECT_NE(run->ClientDataSet1->FindField(field.DataField), nullptr) << field.FieldName;
  }
  EXPECT_EQ(placed, fields.size());
  // The placed texts and barcodes print with the rest.
  ui.Dialogs.clear();
  EXPECT_TRUE(run->PrepareReport());
  for (const TDialogRequest& dialog : ui.Dialogs) ADD_FAILURE() << dialog.Text;
  run->Free();
}

INSTANTIATE_TEST_SUITE_P(Transports, Krop19DesignSessionTest,
                         testing::Values(TTransport::InProcess, TTransport::Loopback),
                         [](const testing::TestParamInfo<TTransport>& info) {
                           return info.param == TTransport::InProcess ? "InProcess" : "Loopback";
                         });

}  // namespace
