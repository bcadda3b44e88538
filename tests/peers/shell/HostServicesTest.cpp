// The shell's validator, counter and pick-window services on a small demo
// company in a storage of the test's own, served in-process.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "peers/appserver/Storage.h"
#include "peers/shell/CounterService.h"
#include "peers/shell/F2WindowService.h"
#include "peers/shell/HostDatabase.h"
#include "peers/shell/PrintingUIDriver.h"
#include "peers/shell/ValidatorService.h"
#include "platform/automation/ComObj.h"
#include "platform/runtime/Exceptions.h"
#include "tests/peers/appserver/TestUsers.h"
#include "tests/support/ExpectRaises.h"
#include "tests/support/TempRoot.h"

namespace {

// The storage, the server and the database object are built once and shared by the tests of this
// suite. What one test stores is therefore visible to those that run after it.
class HostServicesTest : public ::testing::Test {
 protected:
  // The order matters. The folder must exist before Settings reads its path, the company must be
  // generated before anyone can sign in to it, and U001 must be signed in before the database uses
  // the server object for that user.
  static void SetUpTestSuite() {
    temp_ = new TTempRoot("shell-services");
    const TServerSettings settings = Settings();
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings, true);
    TDemoOptions options;
    options.Orders = 12;
    SetTestPasswords(options);
    GenerateDemoCompany(*storage, options);
    RegisterAppServer(settings);
    AnsiString reason;
    if (!SignInInProcessServer(TestUser("U001"), reason)) ADD_FAILURE() << reason;
    // The shared pointer is itself kept on the heap, so that it is released in TearDownTestSuite
    // and not at some point during the program's exit.
    database_ = new std::shared_ptr<THostDatabase>(
        std::make_shared<THostDatabase>(CreateOleObject(AppServerClassName), "U001", DemoCompanyID, DemoCompanyDB));
  }
  // The database goes before the folder that holds its storage. The services hold copies of the
  // shared pointer, but they are local to the tests and gone by now.
  static void TearDownTestSuite() {
    delete database_;
    delete temp_;
  }
  static std::shared_ptr<THostDatabase> Database() { return *database_; }
  // Needs temp_ to be set. Each call names the same folder, so StoreScheme writes to the storage
  // that the server reads.
  static TServerSettings Settings() {
    TServerSettings settings;
    settings.DataFolder = temp_->Base() + "/storage/";
    return settings;
  }
  // Writes the row straight into the storage instead of through the server, so a test can store a
  // scheme for a user who is not signed in.
  static void StoreScheme(const char16_t* name, const char* user) {
    std::unique_ptr<TStorage> storage = OpenServerStorage(Settings());
    storage->Execute("INSERT INTO " + storage->SystemSchema() +
                         ".CONSCHEME (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE)"
                         " VALUES (?, ?, 'KROP19', '', '', '20240115')",
                     {Variant(name), Variant(user)});
  }

  static TTempRoot* temp_;
  static std::shared_ptr<THostDatabase>* database_;
};
TTempRoot* HostServicesTest::temp_ = nullptr;
std::shared_ptr<THostDatabase>* HostServicesTest::database_ = nullptr;

// Puts a driver in place for the length of a scope and brings the previous one back, even when a
// failed ASSERT leaves the test early. The driver must be declared before the scope, so that it is
// still alive when it is taken out.
struct TDriverScope {
  explicit TDriverScope(TUIDriver* driver) : Previous(SetUIDriver(driver)) {}
  ~TDriverScope() { SetUIDriver(Previous); }
  TUIDriver* Previous;
};

TEST_F(HostServicesTest, TheValidatorAnswersTheFirstRowEveryRowOrNothing) {
  THostValidatorService validator(Database());
  Variant answer;
  // With false for the fifth argument the answer is the first row itself, so answer[0] is a
  // column. With true it is an array of rows and needs two indexes, even for a single row.
  ASSERT_TRUE(validator.Check("CMSMB", "01", DemoCompanyDB, Variant("01"), false, answer));
  EXPECT_EQ(answer[0].AsWideString(), u"苏州总厂");
  ASSERT_TRUE(validator.Check("cmsms", "01", DemoCompanyDB, VarArrayOf({Variant("2"), Variant("01")}), true, answer));
  ASSERT_TRUE(answer.IsArray());
  EXPECT_EQ(answer[answer.LowBound()][0].AsWideString(), u"工单签核") << "every row, each an array of its columns";
  // No match is an ordinary result: Check returns false and clears the rows left in answer by the
  // check before. A query that does not exist raises instead.
  EXPECT_FALSE(validator.Check("CMSMB", "01", DemoCompanyDB, Variant("99"), false, answer));
  EXPECT_TRUE(answer.IsEmpty());
  ExpectRaises<EOleError>([&] { validator.Check("NOSUCH", "01", DemoCompanyDB, Variant("01"), false, answer); },
                          "The validator has no query 01 of table NOSUCH");
}

// Two schemes are stored, one for the signed-in U001 and one for U002, so that a miss below comes
// from the user and not from a missing row.
TEST_F(HostServicesTest, TheSchemeNameCheckFindsOnlyTheSignedInUsersSchemes) {
  StoreScheme(u"月初", "U001");
  StoreScheme(u"月中", "U002");
  THostValidatorService validator(Database());
  const auto keys = [](const char16_t* name, const char* user) {
    return VarArrayOf({Variant(name), Variant(user), Variant("KROP19")});
  };
  Variant answer;
  ASSERT_TRUE(validator.Check("GENES", "01", DemoCompanyDB, keys(u"月初", "U001"), false, answer));
  EXPECT_EQ(answer[0].AsWideString(), u"月初");
  ASSERT_TRUE(validator.Check("GENES", "01", DemoCompanyDB, keys(u"月初", "U001"), true, answer));
  EXPECT_EQ(answer[answer.LowBound()][0].AsWideString(), u"月初") << "every row, each an array of its columns";
  // The name exists, but it belongs to U002, so asking for it as U001 finds nothing.
  EXPECT_FALSE(validator.Check("GENES", "01", DemoCompanyDB, keys(u"月中", "U001"), false, answer));
  EXPECT_TRUE(answer.IsEmpty());
  // Now the key matches the stored row exactly, and it is still not found because U001 is the one
  // signed in.
  EXPECT_FALSE(validator.Check("GENES", "01", DemoCompanyDB, keys(u"月中", "U002"), false, answer))
      << "another user's scheme";
  ExpectRaises<EOleError>(
      [&] { validator.Check("GENES", "01", DemoCompanyDB, VarArrayOf({Variant(u"月初")}), false, answer); },
      "Query GENES 01 needs 3 parameters");
}

TEST_F(HostServicesTest, TheCounterAnswersSettingsAndTheModulesReadOnlyStatements) {
  const std::string settingsFile = temp_->Base() + "/HarnorShell.ini";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the settings are read from it.
  std::ofstream(settingsFile) << "[System RJ01]\nSys001=1\nSys002=/\n";
  THostCounterService counter(Database(), TShellSettings(settingsFile));
  // The answer has two dimensions: the first index chooses the name (0) or the value (1), the
  // second the entry. At(1, 0) is thus the value of Sys001. A company without a section gives an
  // empty Variant.
  const Variant info = counter.GetSysInfo(DemoCompanyID);
  ASSERT_TRUE(info.IsArray());
  EXPECT_EQ(info.At(0, 0).AsString(), "Sys001");
  EXPECT_EQ(info.At(1, 0).AsString(), "1");
  EXPECT_EQ(info.At(0, 1).AsString(), "Sys002");
  EXPECT_TRUE(counter.GetSysInfo("NOSUCH").IsEmpty());

  // The company's ID and its database name, in this order.
  const Variant target = VarArrayOf({Variant(DemoCompanyID), Variant(DemoCompanyDB)});
  // The statement is passed as the one element of an array and the answer comes back as rows of
  // columns, so rows[0][0] is the name in the first row.
  const Variant rows =
      counter.GetCounter("SimpleSql", VarArrayOf({Variant("SELECT MB002 FROM $$CMSMB WHERE MB001='02'")}), target);
  ASSERT_TRUE(rows.IsArray());
  EXPECT_EQ(rows[0][0].AsWideString(), u"昆山分厂");
  ExpectRaises<EOleError>([&] { counter.GetCounter("NOSUCH", Variant(), target); },
                          "The counter service has no query NOSUCH");
}

TEST_F(HostServicesTest, ThePickWindowListsTheRowsAndAnswersTheOneClicked) {
  THostF2WindowService picks(Database());
  std::ostringstream out;
  // The replies are used up in order, one for each window: the first pick clicks Row2, the next
  // two are cancelled in different ways, the fourth presses OK, and the last OK answers the day
  // window. The request for an unknown table raises without using a reply, so adding a window
  // means adding a reply at its place.
  TPrintingUIDriver driver(out, "click:Row2, Cancel, click:btnCancel, OK, OK");
  TDriverScope scope(&driver);
  // Builds the 19 elements a pick request has and fills those the tests need: table, key, the
  // start text at 4 and the company database at 6. The others stay empty.
  const auto request = [](const char* table, const char* key, const char* start) {
    std::vector<Variant> elements(19);
    elements[0] = Variant(table);
    elements[1] = Variant(key);
    elements[3] = Variant(false);
    elements[4] = Variant(start);
    elements[6] = Variant(DemoCompanyDB);
    return VarArrayOf(elements);
  };
  const Variant picked = picks.F2GetData(request("CMSMB", "01", ""));
  // Row2 in the window is the second row, factory 02. The answer is an array of rows even though
  // one row was picked.
  ASSERT_TRUE(picked.IsArray());
  EXPECT_EQ(picked[0][0].AsWideString(), u"02");
  EXPECT_NE(out.str().find("Row3: 03 | "), std::string::npos) << out.str();
  EXPECT_TRUE(picks.F2GetData(request("CMSMB", "01", "")).IsEmpty()) << "cancelled";
  EXPECT_TRUE(picks.F2GetData(request("CMSMB", "01", "")).IsEmpty()) << "its Cancel button";
  // OK without a click takes the row that the start text begins.
  const Variant started = picks.F2GetData(request("CMSMB", "01", "03"));
  ASSERT_TRUE(started.IsArray());
  EXPECT_EQ(started[0][0].AsWideString(), u"03");
  ExpectRaises<EOleError>([&] { picks.F2GetData(request("NOSUCH", "01", "")); },
                          "The pick window has no list 01 of table NOSUCH");
  // OK without a change gives back the day that was passed in, in the same form.
  EXPECT_EQ(picks.ShowInputDay(VarArrayOf({Variant(false), Variant("20240315"), Variant(DemoCompanyDB)})), "20240315");
}

}  // namespace
