/*
 * Builds the demo server, the signed-in option form and the settings list that layout tests share,
 * and turns a prepared report into pages that can be searched by control or text. SetUp must
 * succeed before a layout is made: the layout belongs to the option form, and Prepare hands it the
 * shared settings. Pages then prepares the report and sorts its drawing commands by page, while
 * TextOf, Has and Images search those commands. PrintCount bypasses the layout and asks the
 * storage directly, so a test can compare what was printed with what was recorded.
 */
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/SqlText.h"
#include "platform/automation/ComObj.h"
#include "platform/data/DBTypes.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/Krop19SQL.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

// Collects standard output only, up to end of file; the exit status that pclose returns is
// dropped, so a failing command shows only through its output.
std::string Capture(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

namespace {
Variant Range() { return VarArrayOf({Variant("\x04"), Variant(""), Variant("")}); }

// The array bounds are inclusive: three items give 0 to 2, and an empty vector gives 0 to -1.
Variant List(const std::vector<Variant>& items) {
  Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
  for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
  return array;
}
}  // namespace

AnsiString WorkOrderStatement(const char* type, const char* kind, bool detailPrint) {
  // The values are matched by position, so none may be left out or moved. Kind comes before type
  // here, the reverse of the parameters: type "511" with kind "2" puts ='2' at index 1 and ='511'
  // at index 2.
  std::vector<Variant> values{Variant(),
                              Variant("='" + AnsiString(kind) + "'"),
                              Variant("='" + AnsiString(type) + "'"),
                              Range(),
                              Range(),
                              Variant(""),
                              Range(),
                              Range(),
                              Variant(""),
                              Variant(""),
                              Variant(""),
                              Range()};
  TKrop19SQLChoices choices;
  choices.DetailPrint = detailPrint;
  // The kind is given twice, as a filter value and as an index: "2" gives index 1, and anything
  // else gives 0.
  choices.KindIndex = AnsiString(kind) == "2" ? 1 : 0;
  return BuildKrop19SQL(choices, 0, VarArrayOf(values)).Statement();
}

Variant TextPacket(const std::vector<const char16_t*>& columns, const std::vector<std::vector<const char*>>& rows) {
  std::vector<Variant> definitions, values;
  for (const char16_t* name : columns)
    definitions.push_back(VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{40}),
                                      Variant(int32_t{0}), Variant(int32_t{0})}));
  // Fields are matched to the columns by position, so each row needs its values in column order.
  for (const auto& row : rows) {
    std::vector<Variant> fields;
    for (const char* value : row) fields.emplace_back(AnsiToWide(value));
    values.push_back(VarArrayOf(fields));
  }
  return VarArrayOf({Variant(int32_t{1}), List(definitions), List(values)});
}

AnsiString TPrintedPage::TextOf(const TControl* control) const {
  for (const TQRCommand* command : Commands)
    if (command->Kind == qcText && std::abs(command->Width - control->Width()) < 0.5 &&
        std::abs(command->X - Left - control->Left()) < 0.5)
      return command->Text;
  return "<none>";
}

bool TPrintedPage::Has(const AnsiString& text) const {
  for (const TQRCommand* command : Commands)
    if (command->Kind == qcText && command->Text == text) return true;
  return false;
}

int TPrintedPage::Images() const {
  int count = 0;
  for (const TQRCommand* command : Commands) count += command->Kind == qcImage;
  return count;
}

// A failed ASSERT leaves only this method, so the pointers not yet set stay null and TearDown has
// to allow for that.
void WorkOrderLayoutTest::SetUp() {
  LogFoldersTest::SetUp();
  AnsiString reason;
  settings_ = DemoSettings(TStorageUnderTest::Sqlite, reason);
  ASSERT_TRUE(settings_) << reason;
  // Registration comes first because both the sign-in and the creation by class name below need
  // the server.
  RegisterAppServer(*settings_);
  ASSERT_TRUE(SignInInProcessServer(TestUser("U001"), reason)) << reason;
  OptionForm = New<TfrmZRBaseOpt>(nullptr);
  OptionForm->UserID = "U001";
  OptionForm->CompanyID = DemoCompanyID;
  OptionForm->CompanyDB = DemoCompanyDB;
  OptionForm->AppServer = CreateOleObject(AppServerClassName);
  ASSERT_TRUE(OptionForm->AppServer.Call("Connect", {SignInParams("U001")}).AsBoolean());
  Settings = New<TStringList>();
  Settings->Add("Sys024=3");
}

// The option form goes first, since it owns the layouts and they still point to Settings through
// SysInfo.
void WorkOrderLayoutTest::TearDown() {
  if (OptionForm) OptionForm->Free();
  if (Settings) Settings->Free();
  unsetenv("HARNOR_PRINT_FOLDER");
  LogFoldersTest::TearDown();
}

void WorkOrderLayoutTest::Prepare(TfrmZRFormat* layout) {
  layout->ProgramCode = "KROP19";
  layout->DateType = 1;
  layout->DateSeparator = "/";
  layout->SysInfo = Settings;
  layout->InitDataSets();
}

// The pages hold pointers into the printer's own display lists, so they must not be used after the
// layout is freed or its report is prepared again.
std::vector<TPrintedPage> WorkOrderLayoutTest::Pages(TfrmZRFormat* layout) {
  EXPECT_TRUE(layout->PrepareReport());
  std::vector<TPrintedPage> pages;
  TQRPrinter* printer = layout->QuickRep1->QRPrinter();
  const bool halves = layout->QuickRep1->PageStyle == qrHalfPage;
  const double half = layout->QuickRep1->PageHeightPixels();
  // Converts tenths of a millimetre to pixels at 96 per inch: a margin of 127 gives 127 / 254 * 96
  // = 48.
  const double margin = layout->QuickRep1->Page()->LeftMargin / 254.0 * 96.0;
  for (int sheet = 1; sheet <= printer->PageCount(); ++sheet) {
    TPrintedPage upper, lower;
    upper.Left = lower.Left = margin;
    // With half pages, one sheet carries two report pages. A command exactly at the half belongs
    // to the lower one, and its Y still counts from the top of the sheet.
    for (const TQRCommand& command : printer->Page(sheet).Commands)
      (!halves || command.Y < half ? upper : lower).Commands.push_back(&command);
    pages.push_back(upper);
    // An odd number of half pages leaves the last lower half empty, and that adds no page; the
    // upper one is added even when empty.
    if (!lower.Commands.empty()) pages.push_back(lower);
  }
  return pages;
}

int WorkOrderLayoutTest::PrintCount(const AnsiString& condition) const {
  std::unique_ptr<TStorage> storage = OpenServerStorage(*settings_);
  storage->UseCompany(DemoCompanyDB);
  // The statement is written in the client's form, with $$ before the table name, and must be
  // translated for the company's schema and the storage's dialect before it runs.
  const AnsiString sql = "SELECT SUM(TA031) FROM $$MOCTA WHERE " + condition;
  TRowSet rows =
      storage->Query(TranslateClientSql(sql, storage->CompanySchema(DemoCompanyDB), storage->Dialect()).Text, {});
  return rows.Rows.empty() ? 0 : rows.Rows[0][0].AsInteger();
}

// Walks the data set from the first row and leaves it at the end. An order with several rows is
// counted once, because the set drops duplicates.
std::set<AnsiString> WorkOrderLayoutTest::Orders(TClientDataSet* data) {
  std::set<AnsiString> orders;
  for (data->First(); !data->Eof(); data->Next()) orders.insert(data->FieldByName("TA002")->AsString());
  return orders;
}
