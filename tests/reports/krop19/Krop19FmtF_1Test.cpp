// The in-house work-order layout on the demo company's orders: print count,
// pages per order, packaging fields by sys024, the barcode read back from
// the printed pages, and the date and percent formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/SqlText.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTypes.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Forms.h"
#include "reportframework/ZRBaseOptF.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19SQL.h"
#include "tests/appserver/ServerFixture.h"
#include "tests/library/LogFolders.h"

namespace {

std::string Capture(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

Variant Range() { return VarArrayOf({Variant("\x04"), Variant(""), Variant("")}); }

// The statement of a run over the in-house orders of type 5101.
AnsiString InHouseOrders(bool detailPrint) {
  std::vector<Variant> values{Variant(), Variant("='1'"), Variant("='5101'"), Range(),     Range(),     Variant(""),
                              Range(),   Range(),         Variant(""),        Variant(""), Variant(""), Range()};
  TKrop19SQLChoices choices;
  choices.DetailPrint = detailPrint;
  return BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement();
}

struct TPrintedPage {
  std::vector<const TQRCommand*> Commands;
  AnsiString TextOf(const TControl* control) const {
    for (const TQRCommand* command : Commands)
      if (command->Kind == qcText && std::abs(command->Width - control->Width()) < 0.5 &&
          std::abs(command->X - Left - control->Left()) < 0.5)
        return command->Text;
    return "<none>";
  }
  bool Has(const AnsiString& text) const {
    for (const TQRCommand* command : Commands)
      if (command->Kind == qcText && command->Text == text) return true;
    return false;
  }
  int Images() const {
    int count = 0;
    for (const TQRCommand* command : Commands) count += command->Kind == qcImage;
    return count;
  }
  double Left = 0;
};

class Krop19FmtF_1Test : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    AnsiString reason;
    settings_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings_) << reason;
    RegisterAppServer(*settings_);
    OptionForm = New<TfrmZRBaseOpt>(nullptr);
    OptionForm->UserID = "U001";
    OptionForm->CompanyID = DemoCompanyID;
    OptionForm->CompanyDB = DemoCompanyDB;
    OptionForm->AppServer = CreateOleObject(AppServerClassName);
    ASSERT_TRUE(OptionForm->AppServer.Call("Connect", {SignInParams("U001")}).AsBoolean());
    Settings = New<TStringList>();
    Settings->Add("Sys024=3");
  }
  void TearDown() override {
    if (OptionForm) OptionForm->Free();
    if (Settings) Settings->Free();
    unsetenv("HARNOR_PRINT_FOLDER");
    LogFoldersTest::TearDown();
  }

  TfrmKrop19Fmt_1* NewLayout() {
    auto* layout = New<TfrmKrop19Fmt_1>(OptionForm);
    Application->ProcessMessages();
    layout->ProgramCode = "KROP19";
    layout->DateType = 1;
    layout->DateSeparator = "/";
    layout->SysInfo = Settings;
    layout->InitDataSets();
    return layout;
  }
  TfrmKrop19Fmt_1* Open(bool detailPrint) {
    TfrmKrop19Fmt_1* layout = NewLayout();
    EXPECT_EQ(layout->OpenReportData(Variant(InHouseOrders(detailPrint))), 1);
    return layout;
  }
  std::vector<TPrintedPage> Pages(TfrmKrop19Fmt_1* layout) {
    EXPECT_TRUE(layout->PrepareReport());
    std::vector<TPrintedPage> pages;
    TQRPrinter* printer = layout->QuickRep1->QRPrinter();
    const double half = layout->QuickRep1->PageHeightPixels();
    const double margin = layout->QuickRep1->Page()->LeftMargin / 254.0 * 96.0;
    for (int sheet = 1; sheet <= printer->PageCount(); ++sheet) {
      TPrintedPage upper, lower;
      upper.Left = lower.Left = margin;
      for (const TQRCommand& command : printer->Page(sheet).Commands)
        (command.Y < half ? upper : lower).Commands.push_back(&command);
      pages.push_back(upper);
      if (!lower.Commands.empty()) pages.push_back(lower);
    }
    return pages;
  }
  int PrintCount() const {
    std::unique_ptr<TStorage> storage = OpenServerStorage(*settings_);
    storage->UseCompany(DemoCompanyDB);
    const AnsiString sql = "SELECT SUM(TA031) FROM $$MOCTA WHERE TA001 = '5101' AND TA030 = '1'";
    TRowSet rows =
        storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
    return rows.Rows.empty() ? 0 : rows.Rows[0][0].AsInteger();
  }
  static std::set<AnsiString> Orders(TClientDataSet* data) {
    std::set<AnsiString> orders;
    for (data->First(); !data->Eof(); data->Next()) orders.insert(data->FieldByName("TA002")->AsString());
    return orders;
  }

  TfrmZRBaseOpt* OptionForm = nullptr;
  TStringList* Settings = nullptr;
  const TServerSettings* settings_ = nullptr;
};

TEST_F(Krop19FmtF_1Test, PrintedOrdersCarryTheirNumbersPagesAndBarcodesAndCountOnePrintEach) {
  TfrmKrop19Fmt_1* layout = Open(true);
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  ASSERT_GT(orders.size(), 1u);
  const int before = PrintCount();
  layout->PrintCountMode = 0;
  const std::vector<TPrintedPage> pages = Pages(layout);
  EXPECT_EQ(PrintCount(), before);
  EXPECT_GE(pages.size(), orders.size());

  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  layout->PrintCountMode = 1;
  layout->PrintReport();
  EXPECT_EQ(PrintCount(), before + static_cast<int>(orders.size()));

  const std::string pdf = MapPath(Printer().LastDestination());
  const std::string text = Capture("pdftotext -layout '" + pdf + "' -");
  for (const AnsiString& number : orders) EXPECT_NE(text.find(number), std::string::npos) << number;
  const std::string images = MapPath(GetTempFolder() + "pages");
  Capture("pdftoppm -r 150 -png '" + pdf + "' '" + images + "'");
  const std::string codes = Capture("zbarimg -q --raw '" + images + "'-*.png");
  for (const AnsiString& number : orders)
    EXPECT_NE(codes.find("5101-" + number), std::string::npos) << number << " not read from\n" << codes;
  layout->Free();
}

TEST_F(Krop19FmtF_1Test, OrdersWithoutPrintedLinesAreOnePageEachWithoutRows) {
  TfrmKrop19Fmt_1* layout = Open(false);
  const size_t orders = Orders(layout->ClientDataSet1).size();
  const std::vector<TPrintedPage> pages = Pages(layout);
  ASSERT_EQ(pages.size(), orders);
  for (const TPrintedPage& page : pages) {
    EXPECT_EQ(page.TextOf(layout->lblPageNo) + "/" + page.TextOf(layout->lblTotalPage), "1/1");
    EXPECT_EQ(page.TextOf(As<TControl>(layout->FindComponent("txtTB003"))), "<none>");
    EXPECT_TRUE(page.Has("以下空白//"));
  }
  layout->Free();
}

TEST_F(Krop19FmtF_1Test, PackagingFieldsPrintOnlyWithSys024Three) {
  const struct {
    const char* Setting;
    bool Printed;
  } cases[] = {{"3", true}, {"1", false}, {"", false}};
  for (const auto& c : cases) {
    Settings->Clear();
    Settings->Add(AnsiString("sys024=") + c.Setting);
    TfrmKrop19Fmt_1* layout = Open(false);
    const std::vector<TPrintedPage> pages = Pages(layout);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].Has("预计包装产量:"), c.Printed) << "sys024 \"" << c.Setting << "\"";
    EXPECT_EQ(pages[0].Has("包装单位:"), c.Printed) << "sys024 \"" << c.Setting << "\"";
    layout->Free();
  }
}

TEST_F(Krop19FmtF_1Test, EmptyKeysDrawNoBarcodeAndEmptyDatesPrintNoWeekday) {
  TfrmKrop19Fmt_1* layout = NewLayout();
  auto column = [](const char16_t* name) {
    return VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{20}),
                       Variant(int32_t{0}), Variant(int32_t{0})});
  };
  auto list = [](const std::vector<Variant>& items) {
    Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
    for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
    return array;
  };
  auto row = [](const char* type, const char* number, const char* start) {
    return VarArrayOf({Variant(AnsiToWide(type)), Variant(AnsiToWide(number)), Variant(AnsiToWide(start)),
                       Variant(AnsiToWide("20240115")), Variant(AnsiToWide(""))});
  };
  layout->ClientDataSet1->SetData(
      VarArrayOf({Variant(int32_t{1}),
                  list({column(u"TA001"), column(u"TA002"), column(u"TA009"), column(u"TA003"), column(u"TB001")}),
                  list({row("5101", "20240115001", "20240116"), row("", "20240115002", ""), row("5101", "", "")})}));
  const std::vector<TPrintedPage> pages = Pages(layout);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Images(), 1);
  EXPECT_EQ(pages[1].Images(), 0);
  EXPECT_EQ(pages[2].Images(), 0);
  EXPECT_EQ(pages[0].TextOf(As<TControl>(layout->FindComponent("txtTA009"))), "2024/01/16");
  EXPECT_EQ(pages[0].TextOf(layout->lblDate2), "<二>");
  EXPECT_EQ(pages[0].TextOf(layout->lblDate1), "<一>");
  EXPECT_EQ(pages[1].TextOf(As<TControl>(layout->FindComponent("txtTA009"))), "<none>");
  EXPECT_EQ(pages[1].TextOf(layout->lblDate2), "<none>");

  AnsiString rate = "0.17";
  layout->txtTA072Print(nullptr, rate);
  EXPECT_EQ(rate, "17%");
  layout->Free();
}

}  // namespace
