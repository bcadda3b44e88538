// The in-house work-order layout on the demo company's orders: print count,
// pages per order, packaging fields by sys024, the barcode read back from
// the printed pages, and the date and percent formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

// Must select the same orders as the statement built from "5101" and "1", or the print count would
// not rise by the number of orders in the data set.
constexpr const char* InHouse5101 = "TA001 = '5101' AND TA030 = '1'";

using Krop19FmtF_1Test = WorkOrderLayoutTest;

TEST_F(Krop19FmtF_1Test, PrintedOrdersCarryTheirNumbersPagesAndBarcodesAndCountOnePrintEach) {
  auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", true));
  // The data set can hold several material rows for one order, so the set reduces them to distinct
  // order numbers. More than one is required, otherwise counting per order could not be told from
  // counting per run.
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  ASSERT_GT(orders.size(), 1u);
  const int before = PrintCount(InHouse5101);
  // With mode 0, preparing the pages must leave the stored count alone. Mode 1 below adds one for
  // each order, however many pages or rows it has: with 3 orders, a total of 4 becomes 7.
  layout->PrintCountMode = 0;
  const std::vector<TPrintedPage> pages = Pages(layout);
  EXPECT_EQ(PrintCount(InHouse5101), before);
  EXPECT_GE(pages.size(), orders.size());

  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  // The checks from here on read the PDF written to the print folder, which needs a machine
  // without a configured printer. The mode 0 checks above have already run by then.
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  layout->PrintCountMode = 1;
  layout->PrintReport();
  EXPECT_EQ(PrintCount(InHouse5101), before + static_cast<int>(orders.size()));

  const std::string pdf = MapPath(Printer().LastDestination());
  const std::string text = Capture("pdftotext -layout '" + pdf + "' -");
  for (const AnsiString& number : orders) EXPECT_NE(text.find(number), std::string::npos) << number;
  TClientDataSet* data = layout->ClientDataSet1;
  for (data->First(); !data->Eof(); data->Next()) {
    const std::string item = data->FieldByName("TB003")->AsString();
    EXPECT_NE(text.find(item), std::string::npos) << item;
  }
  // Every page shows its page of the order's pages.
  const std::regex pageOfPages("([0-9]+) */ *([0-9]+)");
  // Counts the "n / m" pairs where n is not above m. A date such as 2024/01/16 also matches, as
  // 2024 and 01, but fails that test and is not counted. Other text may still add pairs, so the
  // total is only a lower bound.
  size_t shown = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pageOfPages); it != std::sregex_iterator(); ++it)
    shown += std::stoi((*it)[1]) <= std::stoi((*it)[2]);
  EXPECT_GE(shown, pages.size());
  // The barcodes are read from rendered images, which proves that they scan and not merely that
  // they were drawn. The wildcard in the next command stands outside the quotes so that the shell
  // expands it to the page files.
  const std::string images = MapPath(GetTempFolder() + "pages");
  Capture("pdftoppm -r 150 -png '" + pdf + "' '" + images + "'");
  const std::string codes = Capture("zbarimg -q --raw '" + images + "'-*.png");
  for (const AnsiString& number : orders)
    EXPECT_NE(codes.find("5101-" + number), std::string::npos) << number << " not read from\n" << codes;
  layout->Free();
}

// The false argument leaves out the material lines, yet each order must still get a page. The
// count is asserted first, so the loop cannot pass on an empty list.
TEST_F(Krop19FmtF_1Test, OrdersWithoutPrintedLinesAreOnePageEachWithoutRows) {
  auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", false));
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
  // The settings are replaced before each layout opens, so nothing carries over from the previous
  // case. An empty value must act like "1" and hide the fields.
  for (const auto& c : cases) {
    Settings->Clear();
    Settings->Add(AnsiString("sys024=") + c.Setting);
    auto* layout = Open<TfrmKrop19Fmt_1>(WorkOrderStatement("5101", "1", false));
    const std::vector<TPrintedPage> pages = Pages(layout);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].Has("预计包装产量:"), c.Printed) << "sys024 \"" << c.Setting << "\"";
    EXPECT_EQ(pages[0].Has("包装单位:"), c.Printed) << "sys024 \"" << c.Setting << "\"";
    layout->Free();
  }
}

TEST_F(Krop19FmtF_1Test, EmptyKeysDrawNoBarcodeAndEmptyDatesPrintNoWeekday) {
  // The rows are made by hand: a full key, one without TA001 and one without TA002. Each is an
  // order of its own and gives one page, and only the full key may draw a barcode image.
  auto* layout = NewLayout<TfrmKrop19Fmt_1>();
  layout->ClientDataSet1->SetData(TextPacket({u"TA001", u"TA002", u"TA009", u"TA003", u"TB001"},
                                             {{"5101", "20240115001", "20240116", "20240115", ""},
                                              {"", "20240115002", "", "20240115", ""},
                                              {"5101", "", "", "20240115", ""}}));
  const std::vector<TPrintedPage> pages = Pages(layout);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Images(), 1);
  EXPECT_EQ(pages[1].Images(), 0);
  EXPECT_EQ(pages[2].Images(), 0);
  EXPECT_EQ(pages[0].TextOf(As<TControl>(layout->FindComponent("txtTA009"))), "2024/01/16");
  // 16 January 2024 was a Tuesday and the 15th a Monday, hence the two weekday marks. The second
  // row has no TA009, so both its date and its weekday must be missing.
  EXPECT_EQ(pages[0].TextOf(layout->lblDate2), "<二>");
  EXPECT_EQ(pages[0].TextOf(layout->lblDate1), "<一>");
  EXPECT_EQ(pages[1].TextOf(As<TControl>(layout->FindComponent("txtTA009"))), "<none>");
  EXPECT_EQ(pages[1].TextOf(layout->lblDate2), "<none>");

  AnsiString rate = "0.17";
  // The handler is called directly with a null sender, so it must work from the text alone: 0.17
  // times 100 gives "17%", without decimals.
  layout->txtTA072Print(nullptr, rate);
  EXPECT_EQ(rate, "17%");
  layout->Free();
}

}  // namespace
