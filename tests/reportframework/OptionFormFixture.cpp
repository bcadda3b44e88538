/*
 * Drives a report option form against a SQLite demo database, through either the in-process server
 * or a listener on loopback. SetUp writes the client's ini files below root_ and registers the
 * server; SignIn then builds the host object and the form, so changes to those files and
 * ServeOverLoopback belong before it. The form assembles its statement from parts, and TRunLayout
 * opens it and logs it in static lists that can be read after the layout is gone. Execute and
 * Stored reach the same storage directly, to prepare rows and check results.
 */
#include "tests/reportframework/OptionFormFixture.h"

#include <filesystem>
#include <fstream>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/AppServerListener.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/Storage.h"
#include "peers/shell/HostApplication.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/ShellSettings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SocketConnection.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

KR_IMPLEMENT_CLASS(TRunLayout)
KR_IMPLEMENT_CLASS(TReportOptionForm)

int TRunLayout::Alive = 0;
std::vector<AnsiString> TRunLayout::Opened;
std::vector<AnsiString> TRunLayout::LayoutNames;
bool TRunLayout::FailHandOver = false;

TRunLayout::TRunLayout(TComponent* owner) : TfrmZRBaseFmt(owner) { ++Alive; }

TRunLayout::~TRunLayout() { --Alive; }

void TRunLayout::InitDataSets() {
  // Raises before the base class has set up its data sets, so a test can see what the form does
  // with a half-prepared layout.
  if (FailHandOver) throw Exception("the hand-over failed");
  TfrmZRBaseFmt::InitDataSets();
}

// Logs the statement and the layout name before opening, so a failing statement is on record too.
// Exceptions go to the caller; the result is 1 with rows and 0 without.
int32_t TRunLayout::OpenReportData(const Variant& sql) {
  Opened.push_back(sql.AsString());
  LayoutNames.push_back(LayoutName);
  ClientDataSet1->Close();
  ClientDataSet1->DataRequest(sql);
  ClientDataSet1->Open();
  return ClientDataSet1->IsEmpty() ? 0 : 1;
}

namespace {
// Set by SetUp and read by the members that need the storage or the listener, so it is valid only
// once SetUp has passed its assertion.
const TServerSettings* demo = nullptr;
}  // namespace

void TReportOptionForm::AfterConstruction() {
  TfrmZRBaseOpt::AfterConstruction();
  // Characters 4 to 6 of the name match the program code KROP19.
  SetName("frmKrop19Test");
}

void TReportOptionForm::SetupOptions() {
  TfrmZRBaseOpt::SetupOptions();
  SetConditionCount(0);
  MainTable = "MOCTA";
  SendWaySpec = "FAX,TA032,PURMA010;EMAIL,TA032,PURMA011;FAX,,;EMAIL,,;OTHER,,;";
  SendStatusColumn = "MOCTA.TA031";
  SetFormatClass(TRunLayout::StaticClass());
}

void TReportOptionForm::GetReportSQL(int32_t mode, const Variant& params, Variant& sql) {
  TfrmZRBaseOpt::GetReportSQL(mode, params, sql);
  SetSelectSQL("MOCTA.TA001, MOCTA.TA002, MOCTA.TA031");
  // The alias MOCTA lets the columns be written without the $$ mark, which is translated into the
  // company's own table name.
  SetFromSQL("$$MOCTA MOCTA");
  // Mode 1 takes the order type from the host's first key: params[0] = 5101 gives MOCTA.TA001 =
  // '5101'. Other modes use Condition.
  SetWhereSQL(mode == 1 ? "MOCTA.TA001 = '" + params[0].AsString() + "'" : Condition);
  SetOrderBySQL("MOCTA.TA002");
}

void TReportOptionForm::ApplySQLFilters(Variant& sql) {
  TfrmZRBaseOpt::ApplySQLFilters(sql);
  // Joined after the base class has run, so any change it makes to the parts ends up in the
  // statement.
  sql = Variant(SelectPart + FromPart + WherePart + OrderByPart);
}

void TReportOptionForm::SetFormatOptions(TfrmZRBaseFmt* layout) {
  ++OptionsHanded;
  // 0 is a usable printer index, so a negative value is what leaves the layout's printer alone.
  if (PrinterOfLayout >= 0) layout->QuickRep1->PrinterSettings()->PrinterIndex = PrinterOfLayout;
}

OptionFormTest::OptionFormTest() = default;

OptionFormTest::~OptionFormTest() = default;

void OptionFormTest::SetUp() {
  LogFoldersTest::SetUp();
  // These are static and outlive a test, so each test starts by resetting them. Alive is left as
  // it is: constructor and destructor keep it balanced.
  TRunLayout::Opened.clear();
  TRunLayout::LayoutNames.clear();
  TRunLayout::FailHandOver = false;
  AnsiString reason;
  demo = DemoSettings(TStorageUnderTest::Sqlite, reason);
  ASSERT_TRUE(demo) << reason;
  RegisterAppServer(*demo);
  SetSuiteValue("ClientPath", "C:\\Client\\");
  std::filesystem::create_directories(root_ + "/c/Client");
  std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                        "ComputerName=127.0.0.1\r\n";
  SetSystemSettings("Sys001=1\r\nSys002=/\r\n");
}

void OptionFormTest::TearDown() {
  // The form is freed first, while the host and the listener it may be connected to still exist.
  if (Form) Form->Free();
  Form = nullptr;
  host_ = Variant();
  if (listener_) listener_->Stop();
  listener_.reset();
  LogFoldersTest::TearDown();
}

void OptionFormTest::ServeOverLoopback() {
  constexpr const char* secret = "option-form-loopback-secret-0123";
  listener_ = std::make_unique<TAppServerListener>(*demo, secret);
  listener_->Start();
  std::ofstream(root_ + "/c/Client/AppServer.secret", std::ios::binary) << secret << "\n";
  std::filesystem::permissions(root_ + "/c/Client/AppServer.secret",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The port is known only once the listener has started, so the profile is written here,
  // replacing the one from SetUp.
  std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary)
      << "[Server Information]\r\nComputerName=localhost\r\nServerPort=" << listener_->Port() << "\r\n";
}

void OptionFormTest::SetSystemSettings(const AnsiString& lines) {
  // Replaces the whole file, so a test that calls this again must repeat the Sys001 and Sys002
  // lines if it needs them.
  std::ofstream(root_ + "/c/Client/HarnorShell.ini", std::ios::binary) << "[System " << DemoCompanyID << "]\r\n"
                                                                       << lines;
}

void OptionFormTest::WriteUserDef(const std::string& text) {
  std::ofstream(root_ + "/c/Client/UserDef.ini", std::ios::binary) << text;
}

bool OptionFormTest::SignIn(const char* user) {
  // An unknown user is refused here, and the form's Connect after it.
  AnsiString refused;
  SignInInProcessServer(TestUser(user), refused);
  TSocketConnection::SetSignedInUser(TestUser(user));
  auto database = std::make_shared<THostDatabase>(user, DemoCompanyID, DemoCompanyDB);
  host_ = Variant(static_cast<IDispatch*>(
      new THostApplication(database, TShellSettings("C:\\Client\\HarnorShell.ini"), HostOutput)));
  Form = New<TReportOptionForm>(nullptr);
  Form->SetModulePath("C:\\Harnor\\KROP19C.so");
  Form->HostApp = host_;
  return Form->Initialize(VarArrayOf({Variant(user), Variant(DemoCompanyID), Variant(DemoCompanyDB)}));
}

void OptionFormTest::StoreLayout(const AnsiString& name, const AnsiString& condition) {
  Execute("INSERT INTO $$WARRANT (NT001, NT002, NT003, NT006) VALUES (?, ?, '1', ?)",
          {Variant(AnsiToWide("TRunLayout")), Variant(AnsiToWide(name)), Variant(AnsiToWide(condition))});
}

void OptionFormTest::Execute(const AnsiString& sql, const std::vector<Variant>& values) {
  std::unique_ptr<TStorage> storage = OpenServerStorage(*demo);
  storage->UseCompany(DemoCompanyDB);
  storage->Execute(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, values,
                   TStatementOrigin::Server);
}

Variant OptionFormTest::Stored(const AnsiString& sql, const std::vector<Variant>& values) {
  std::unique_ptr<TStorage> storage = OpenServerStorage(*demo);
  storage->UseCompany(DemoCompanyDB);
  TRowSet rows = storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text,
                                values, TStatementOrigin::Server);
  // An empty Variant means that no row matched.
  return rows.Rows.empty() ? Variant() : rows.Rows[0][0];
}

std::vector<AnsiString> OptionFormTest::DialogTexts() const {
  std::vector<AnsiString> texts;
  for (const TDialogRequest& request : Driver.Dialogs) texts.push_back(request.Text);
  return texts;
}
