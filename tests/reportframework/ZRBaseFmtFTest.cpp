// The layout base over real work orders: preparation, the preview's send
// buttons, print into the print folder and the print count.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/Printers.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/UIDriver.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRLayoutPreview.h"
#include "tests/reportframework/LayoutFixture.h"

namespace {

// Runs the command through the shell and returns what it writes to standard output. Standard error
// is not collected and the exit status is dropped, so a tool that fails shows up as short or empty
// text that the caller's checks have to catch.
std::string Capture(const std::string& command) {
  std::string output;
  // The deleter is pclose, so the pipe is closed and the child process waited for on every way out
  // of the function, also when append throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

// Counts the modal windows shown and the sheets the engine's preview holds.
class TPreviewWatcher : public TDefaultUIDriver {
 public:
  // Sheets is read before the base class runs the form, so it holds the page count at the moment
  // the window opens. A form without an engine preview leaves the previous value, while Shown
  // grows for every modal form.
  void RunModal(TForm& form) override {
    ++Shown;
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* preview = As<TQRPreview>(form.Components(i))) Sheets = preview->QRPrinter()->PageCount();
    TDefaultUIDriver::RunModal(form);
  }
  int Shown = 0;
  int Sheets = 0;
};

// What one preview was told. The record lives in the test and not in the preview, because the
// layout receives the preview from a factory and the test has no other hold on it.
struct TPreviewRecord {
  std::array<bool, 3> Enabled{};
  std::array<bool, 3> Visible{};
  std::vector<AnsiString> FaxServers;
  bool Translated = false;
  bool Shown = false;
};

class TRecordingPreview : public TLayoutPreview {
 public:
  // Clearing the record here gives each new preview a fresh start. Without it the fax servers of
  // one PreviewReport call would pile up on those of the next: 2 and then 4 instead of 2 and 2.
  explicit TRecordingPreview(TPreviewRecord& record) : record_(record) { record_ = TPreviewRecord(); }
  void SetSendButton(TSendButton button, bool enabled, bool visible) override {
    record_.Enabled[button] = enabled;
    record_.Visible[button] = visible;
  }
  // Answers with the state last set, so code that asks for a button's state sees its own earlier
  // SetSendButton call.
  bool SendButtonEnabled(TSendButton button) const override { return record_.Enabled[button]; }
  void AddFaxServer(const AnsiString& caption) override { record_.FaxServers.push_back(caption); }
  void Translate() override { record_.Translated = true; }
  void ShowModal() override { record_.Shown = true; }

 private:
  TPreviewRecord& record_;
};

// The fax server object with two servers.
class TFakeFaxServer : public TAutoObject {
 public:
  TFakeFaxServer() {
    Method("RefreshFaxServerInfo", 0, [](Args&) { return Variant(); });
    Property("FaxServerCount", [] { return Variant(int32_t{2}); });
    Method("GetFaxServerInfo", 3, [](Args& a) {
      const int i = a[0].AsInteger();
      a[1].Deref() = Variant(i == 0 ? "FAX1" : "FAX2");
      a[2].Deref() = Variant(i == 0 ? "127.0.0.1" : "10.0.0.5");
      return Variant();
    });
  }
};

class ZRBaseFmtFTest : public LayoutTest {
 protected:
  // Empty until a test replaces the factory. The optional keeps "nothing was replaced" apart from
  // "the factory before was an empty one", so TearDown restores only what was changed.
  std::optional<TLayoutPreviewFactory> replacedFactory_;

  // The UI driver, the preview factory, the automation class and the environment variable outlive
  // a single test, so they are put back here whether or not the test reached its end. This comes
  // before the base class takes down its own part.
  void TearDown() override {
    SetUIDriver(nullptr);
    if (replacedFactory_) SetLayoutPreviewFactory(std::move(*replacedFactory_));
    UnregisterAutomationClass("QXRFAX.APP");
    unsetenv("HARNOR_PRINT_FOLDER");
    LayoutTest::TearDown();
  }
  void UsePreview(TLayoutPreviewFactory factory) {
    TLayoutPreviewFactory previous = SetLayoutPreviewFactory(std::move(factory));
    // Only the first call stores the replaced factory. A second call gets the test's own factory
    // back as the previous one, and keeping that would restore the wrong one.
    if (!replacedFactory_) replacedFactory_ = std::move(previous);
  }
  // Sums the print counts of all orders of type 5101. A print that counts each order once raises
  // the sum by the number of orders: with 3 orders from 10 to 13, whatever the single counts were.
  int PrintCountOfOrders() const {
    return StoredValue("SELECT SUM(TA031) FROM $$MOCTA WHERE TA001 = '5101'").AsInteger();
  }
};

// Runs a preview and then a print on the same layout object, so anything the first generation
// leaves behind would show in the second one's page count, receiver list or print count.
TEST_F(ZRBaseFmtFTest, PreviewCountsNothingPrintCountsEachOrderOnceAndEachGenerationStartsAfresh) {
  TTestLayout* layout = OpenLayout<TTestLayout>(OrdersSQL);
  ASSERT_EQ(Opened(), 1);
  const int orders = layout->ClientDataSet1->RecordCount();
  // With a single order, one count per order could not be told from one count per run, and the
  // order of the numbers in the printed text would prove nothing.
  ASSERT_GT(orders, 1);
  const int before = PrintCountOfOrders();

  TPreviewWatcher watcher;
  SetUIDriver(&watcher);
  layout->Bystander = New<TForm>(nullptr);
  layout->Bystander->Show();
  // Starts as true, so the false expected after the preview must have been written during the run.
  layout->BystanderEnabled = true;
  layout->PrintCountMode = 0;
  layout->PreviewReport();
  // Other windows wait while the pages are made.
  EXPECT_FALSE(layout->BystanderEnabled);
  EXPECT_TRUE(layout->Bystander->Enabled());
  layout->Bystander->Free();
  layout->Bystander = nullptr;
  EXPECT_EQ(watcher.Shown, 1);
  EXPECT_EQ(watcher.Sheets, layout->QuickRep1->QRPrinter()->PageCount());
  // Kept for the print below. A page count that went on from the preview would come out as twice
  // this value.
  const int pages = layout->PageCount;
  EXPECT_EQ(pages, layout->QuickRep1->QRPrinter()->PageCount());
  EXPECT_EQ(layout->SendReceiverList->Count(), orders);
  EXPECT_EQ(PrintCountOfOrders(), before);

  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  // The skip leaves the test at once. Where a printer is configured the preview checks above still
  // count, but the print into the folder is not tried.
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  layout->PrintCountMode = 1;
  layout->PrintReport();
  EXPECT_EQ(layout->PageCount, pages);
  EXPECT_EQ(layout->SendReceiverList->Count(), orders);
  EXPECT_EQ(PrintCountOfOrders(), before + orders);

  const AnsiString file = Printer().LastDestination();
  // A search from the end that is limited to position 0 is a "starts with" test: it gives 0 only
  // if the file's path begins with the print folder.
  ASSERT_EQ(file.rfind(folder, 0), 0u) << file;
  const std::string text = Capture("pdftotext -layout '" + MapPath(file) + "' -");
  TClientDataSet* data = layout->ClientDataSet1;
  // The search for each number begins where the one before was found. A number that stands only
  // further up in the text is therefore not found, which turns this into a check of the order as
  // well as of presence.
  size_t at = 0;
  for (data->First(); !data->Eof(); data->Next()) {
    const std::string number = data->FieldByName("TA002")->AsString();
    at = text.find(number, at);
    ASSERT_NE(at, std::string::npos) << number << " missing or out of order in\n" << text;
  }
}

// Each case runs a full preview on the same layout with another send mode, with the fax server's
// automation class registered or not.
TEST_F(ZRBaseFmtFTest, SendButtonsFollowTheSendModeBitsAndTheFaxServer) {
  struct TCase {
    int SendMode;
    bool FaxServer;
    std::array<bool, 2> Email;  // enabled, visible
    std::array<bool, 2> Fax;
    size_t FaxServers;
  };
  // Bit 1 stands for mail and bit 2 for fax. Mode 3 without a fax server shows both buttons but
  // enables neither, though mode 1 alone enables mail without one. Mode -1 has both bits set as a
  // number and still shows no button, so it must be treated apart from the bit test.
  const TCase cases[] = {
      {-1, true, {false, false}, {false, false}, 0}, {0, true, {false, false}, {false, false}, 0},
      {1, false, {true, true}, {false, false}, 0},   {2, false, {false, false}, {false, true}, 0},
      {3, false, {false, true}, {false, true}, 0},   {2, true, {false, false}, {true, true}, 2},
      {3, true, {true, true}, {true, true}, 2},
  };
  TTestLayout* layout = OpenLayout<TTestLayout>(OrdersSQL);
  ASSERT_EQ(Opened(), 1);
  TPreviewRecord record;
  // The factory is called for each preview and hands the new object over, while the captured
  // record stays in this scope and must outlive the loop.
  UsePreview([&](TfrmZRBaseFmt&) { return std::make_unique<TRecordingPreview>(record); });
  for (const TCase& c : cases) {
    SCOPED_TRACE("SendMode " + std::to_string(c.SendMode) + (c.FaxServer ? " with" : " without") + " fax server");
    // The registration is set in both directions because it stays in force from one case to the
    // next.
    if (c.FaxServer)
      RegisterAutomationClass("QXRFAX.APP", [] { return new TFakeFaxServer; });
    else
      UnregisterAutomationClass("QXRFAX.APP");
    layout->SendMode = c.SendMode;
    layout->PreviewReport();
    EXPECT_TRUE(record.Shown);
    EXPECT_TRUE(record.Translated);
    EXPECT_EQ(record.Enabled[sbEmail], c.Email[0]);
    EXPECT_EQ(record.Visible[sbEmail], c.Email[1]);
    EXPECT_EQ(record.Enabled[sbFax], c.Fax[0]);
    EXPECT_EQ(record.Visible[sbFax], c.Fax[1]);
    // An assertion rather than an expectation, since the lines below index into the list.
    ASSERT_EQ(record.FaxServers.size(), c.FaxServers);
    if (c.FaxServers) {
      EXPECT_EQ(record.FaxServers[0], "FAX1(127.0.0.1)");
      EXPECT_EQ(record.FaxServers[1], "FAX2(10.0.0.5)");
    }
  }
}

TEST_F(ZRBaseFmtFTest, OpenAnswersNoRowsAndErrorsAndTheContextReachesTheLayout) {
  OpenLayout<TTestLayout>("SELECT TA001 FROM $$MOCTA WHERE TA001 = 'none'");
  EXPECT_EQ(Opened(), 0);
  OpenLayout<TTestLayout>("SELECT NOSUCH FROM $$MOCTA");
  EXPECT_EQ(Opened(), -1);

  TTestLayout* layout = OpenLayout<TTestLayout>(OrdersSQL);
  EXPECT_EQ(layout->ClientDataSet1->ProviderName, "Provider1");
  EXPECT_EQ(layout->ClientDataSet2->ProviderName, "Provider2");
  EXPECT_EQ(layout->ExportDPI, 96);
  EXPECT_TRUE(layout->SkipLeftMargin && layout->SkipTopMargin);
  EXPECT_EQ(layout->SendMode, 0);
  // A preview generation counts nothing even when a layout asks.
  layout->PrintCountMode = 0;
  // The condition 1 = 1 would match every row, so a result of 0 comes from the mode and not from a
  // lack of rows.
  EXPECT_EQ(layout->UpdatePrintCount(VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant("1 = 1")})), 0);
  auto* settings = New<TStringList>();
  settings->Add("Sys060=Y");
  layout->SysInfo = settings;
  AnsiString value;
  // The option is stored as Sys060 and asked for as sys060, so the lookup must ignore case.
  layout->GetSysOption("sys060", value);
  EXPECT_EQ(value, "Y");
  // The list belongs to the test. The layout's pointer is cleared first so that it does not keep
  // pointing at freed memory.
  layout->SysInfo = nullptr;
  settings->Free();
}

}  // namespace

namespace {

TEST_F(ZRBaseFmtFTest, ReceiversCollectTheirPagesByKey) {
  TTestLayout* layout = OpenLayout<TTestLayout>(OrdersSQL);
  ASSERT_EQ(Opened(), 1);
  TClientDataSet* data = layout->ClientDataSet1;
  OptionForm->SendStatusColumn = "MOCTA.TA200";
  OptionForm->SendKeyField = "TA001";
  OptionForm->SendAddressField = "TA002";
  // The layout's page count serves as the number of the page being made, so setting it by hand
  // stands in for a report that has reached that page.
  auto receive = [&](int page, const AnsiString& condition) {
    layout->PageCount = page;
    AddSendReceiver(layout, "$$MOCTA", condition);
  };
  layout->SendMode = 1;
  data->First();
  const AnsiString first = data->FieldByName("TA002")->AsString();
  receive(1, "c1");
  data->Next();
  // The second order has the same TA001 and so falls to the same receiver, whose address stays the
  // first order's TA002. Its empty condition still keeps its place, which gives the two semicolons
  // at the end of the expected text.
  receive(2, "");
  ASSERT_EQ(layout->SendReceiverList->Count(), 1);
  EXPECT_EQ(layout->SendReceiverList->Strings(0),
            "5101=" + first + "||1,$$MOCTA;MOCTA.TA200;c1;2,$$MOCTA;MOCTA.TA200;;");

  layout->SendReceiverList->Clear();
  layout->SendMode = 2;
  // Without a key field the typed text becomes the key, and in mode 2 it also fills the fax place:
  // nothing before the second bar, 0755-1234 after it.
  OptionForm->SendKeyField.clear();
  // The option form's resource may not hold the send edit yet.
  if (!OptionForm->edtFaxEmailData) OptionForm->edtFaxEmailData = New<TEdit>(OptionForm);
  OptionForm->edtFaxEmailData->SetText("0755-1234");
  receive(3, "c3");
  EXPECT_EQ(layout->SendReceiverList->Strings(0), "0755-1234=|0755-1234|3,$$MOCTA;MOCTA.TA200;c3;");

  layout->SendReceiverList->Clear();
  // With no send mode set, the same call must add nothing to the list.
  layout->SendMode = 0;
  receive(1, "c1");
  EXPECT_EQ(layout->SendReceiverList->Count(), 0);
}

}  // namespace
