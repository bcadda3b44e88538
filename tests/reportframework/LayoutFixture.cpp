/*
 * Feeds a small report layout from an in-process application server over a SQLite demo store.
 * SetUp registers the server, signs U001 in and connects the option form; layouts opened later
 * take their identity and settings from that form through PrepareLayout. While rows print, the
 * detail handler lists receivers and counts prints, and StoredValue then reads the outcome
 * straight from the storage.
 */
#include "tests/reportframework/LayoutFixture.h"

#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/SqlText.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Publish.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

KR_IMPLEMENT_CLASS(TTestLayout)

int32_t TTestLayout::OpenReportData(const Variant& sql) {
  // Reports the outcome as a number: 1 with rows, 0 for an empty result, -1 when the data set
  // raised.
  try {
    ClientDataSet1->Close();
    ClientDataSet1->DataRequest(sql);
    ClientDataSet1->Open();
    return ClientDataSet1->IsEmpty() ? 0 : 1;
  } catch (const Exception&) {
    return -1;
  }
}

void TTestLayout::DetailBand1BeforePrint(TQRCustomBand*, bool&) {
  if (Bystander) BystanderEnabled = Bystander->Enabled();
  const AnsiString type = ClientDataSet1->FieldByName("TA001")->AsString();
  const AnsiString number = ClientDataSet1->FieldByName("TA002")->AsString();
  SendReceiverList->Add(type + "-" + number + "=||");
  UpdatePrintCount(VarArrayOf(
      {Variant("$$MOCTA"), Variant("TA031"), Variant("TA001 = '" + type + "' AND TA002 = '" + number + "'")}));
}

void LayoutTest::SetUp() {
  LogFoldersTest::SetUp();
  // A static initialiser runs once per process, so the handler is published a single time however
  // many tests run.
  static const bool published = [] {
    Publish<TTestLayout>().Method<&TTestLayout::DetailBand1BeforePrint>("DetailBand1BeforePrint");
    return true;
  }();
  ASSERT_TRUE(published);
  AnsiString reason;
  settings_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
  ASSERT_TRUE(settings_) << reason;
  RegisterAppServer(*settings_);
  ASSERT_TRUE(SignInInProcessServer(TestUser("U001"), reason)) << reason;
  OptionForm = New<TfrmZRBaseOpt>(nullptr);
  OptionForm->UserID = "U001";
  OptionForm->CompanyID = DemoCompanyID;
  OptionForm->CompanyDB = DemoCompanyDB;
  OptionForm->AppServer = CreateOleObject(AppServerClassName);
  ASSERT_TRUE(OptionForm->AppServer.Call("Connect", {SignInParams("U001")}).AsBoolean());
}

void LayoutTest::TearDown() {
  // Null when SetUp stopped at a failed assertion before creating the form. Layouts the form owns
  // are freed with it.
  if (OptionForm) OptionForm->Free();
  LogFoldersTest::TearDown();
}

void LayoutTest::PrepareLayout(TfrmZRBaseFmt* layout) {
  layout->ProgramCode = "KROP19";
  layout->UserID = OptionForm->UserID;
  layout->CompanyID = OptionForm->CompanyID;
  layout->CompanyDB = OptionForm->CompanyDB;
  layout->SysInfo = OptionForm->SysInfoCache;
  // Comes last because the identity and settings have to be in place before the data sets are set
  // up.
  layout->InitDataSets();
}

Variant LayoutTest::StoredValue(const AnsiString& sql) const {
  std::unique_ptr<TStorage> storage = OpenServerStorage(*settings_);
  storage->UseCompany(DemoCompanyDB);
  TRowSet rows =
      storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
  return rows.Rows.empty() ? Variant() : rows.Rows[0][0];
}
