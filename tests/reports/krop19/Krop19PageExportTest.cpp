// Page export of a real work-order layout on the demo company: the barcode
// of each order read back from its page exported at 200 DPI.
#include <gtest/gtest.h>

#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

using Krop19PageExportTest = WorkOrderLayoutTest;

TEST_F(Krop19PageExportTest, EveryOrdersBarcodeIsReadFromItsPageExportedAt200Dpi) {
  auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", false));
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  ASSERT_FALSE(orders.empty());
  layout->PrintCountMode = 0;
  ASSERT_TRUE(layout->QuickRep1->Prepare());
  layout->ExportDPI = 200;
  const AnsiString folder = GetTempFolder() + "export/";
  ASSERT_TRUE(ForceDirectories(folder));
  ASSERT_TRUE(layout->ExportPages(folder + "p", 0));
  const int pages = layout->PageCount;
  ASSERT_GE(pages, static_cast<int>(orders.size()));
  EXPECT_EQ(FindFiles(folder, "p*.bmp").size(), static_cast<size_t>(pages));
  const std::string codes = Capture("zbarimg -q --raw '" + MapPath(folder) + "'p*.bmp");
  for (const AnsiString& number : orders)
    EXPECT_NE(codes.find("5101-" + number), std::string::npos) << number << " not read from\n" << codes;
  layout->Free();
}

}  // namespace
