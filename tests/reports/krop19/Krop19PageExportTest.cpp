// Page export of a real work-order layout on the demo company: the barcode
// of each order read back from its page exported at 200 DPI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/office/OfficeServers.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "tests/platform/libs/LocalFileServer.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

using Krop19PageExportTest = WorkOrderLayoutTest;

TEST_F(Krop19PageExportTest, EveryOrdersBarcodeIsReadFromItsPageExportedAt200Dpi) {
  auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", false));
  // The order numbers are taken from the dataset before any page is made. The check that there are
  // some keeps the loop at the end from passing without comparing a barcode.
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  ASSERT_FALSE(orders.empty());
  layout->PrintCountMode = 0;
  ASSERT_TRUE(layout->QuickRep1->Prepare());
  layout->ExportDPI = 200;
  const AnsiString folder = GetTempFolder() + "export/";
  ASSERT_TRUE(ForceDirectories(folder));
  ASSERT_TRUE(layout->ExportPages(folder + "p", 0));
  const int pages = layout->PageCount;
  // An order may run over more than one page, so the page count has only a lower bound here, while
  // the exported files must match the pages one for one.
  ASSERT_GE(pages, static_cast<int>(orders.size()));
  EXPECT_EQ(FindFiles(folder, "p*.bmp").size(), static_cast<size_t>(pages));
  // The quotes close before p*.bmp, so the shell keeps the folder as one word and still expands
  // the file pattern. With --raw zbarimg prints the decoded text alone, which is searched below
  // for type and number joined by a dash.
  const std::string codes = Capture("zbarimg -q --raw '" + MapPath(folder) + "'p*.bmp");
  for (const AnsiString& number : orders)
    EXPECT_NE(codes.find("5101-" + number), std::string::npos) << number << " not read from\n" << codes;
  layout->Free();
}

// How many rows a query selects, as the application server counts them.
int Selected(TfrmZRBaseOpt* options, const AnsiString& sql, const Variant& params = Variant()) {
  // The call takes the statement by reference, so it needs a named Variant rather than a
  // temporary.
  Variant statement(sql);
  return options->AppServer.Call("RunFreeSQL", {Variant::ByRef(statement), params}).AsInteger();
}

TEST_F(Krop19PageExportTest, MailedOrdersAreCountedAsSentAndLoggedOnTheServer) {
  namespace fs = std::filesystem;
  RegisterOfficeServers();
  std::string received = base_ + "/received/";
  fs::create_directories(received);
  TLoopbackServer mail({"/usr/bin/python3", "-u", SMTP_SINK, received});
  ASSERT_GT(mail.Port(), 0);
  SetSuiteValue("ClientPath", "C:\\Client\\");
  fs::create_directories(root_ + "/c/Client");
  // The stream is a temporary that closes at the end of this statement, so the settings, with the
  // port of the loopback server, are on disk before the layout opens.
  std::ofstream(root_ + "/c/Client/DravelloC.ini")
      << "[Mail]\r\nServer=smtp://127.0.0.1:" << mail.Port() << "\r\nFrom=erp@example.com\r\n";
  OptionForm->SendStatusColumn = "TA200";
  if (!OptionForm->edtFaxEmailData) OptionForm->edtFaxEmailData = New<TEdit>(OptionForm);
  OptionForm->edtFaxEmailData->SetText("buyer@example.com");

  auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", false));
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  const AnsiString condition = "TA001 = '5101' AND TA030 = '1'";
  const AnsiString counted = "SELECT TA002 FROM $$MOCTA WHERE " + condition + " AND TA200 > 0";
  // Starting from zero rows makes the count after SendOut the work of this one send. TA200 is the
  // column named in SendStatusColumn above.
  ASSERT_EQ(Selected(OptionForm, counted), 0);
  layout->SendMode = 1;
  layout->PrintCountMode = 0;
  ASSERT_TRUE(layout->PrepareReport());
  ASSERT_EQ(layout->SendReceiverList->Count(), 1);
  EXPECT_TRUE(layout->SendOut(1, 0, ""));
  EXPECT_TRUE(fs::exists(received + "1.eml"));
  // One send counted for each order, on its first page.
  EXPECT_EQ(Selected(OptionForm, counted), static_cast<int>(orders.size()));
  EXPECT_EQ(
      Selected(OptionForm, "SELECT TA002 FROM $$ADMTA WHERE TA001 = ? AND TA002 = ? AND TA003 = 'Y' AND TA004 = ?",
               VarArrayOf({Variant(AnsiString("KROP19")), Variant(AnsiString("buyer@example.com")),
                           Variant(AnsiString("Send e-Mail Complete !"))})),
      1);
  layout->Free();
}

}  // namespace
