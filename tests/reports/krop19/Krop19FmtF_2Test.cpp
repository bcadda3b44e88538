// The outsourced work-order layout: real orders printed and counted, and the
// amount in figures and in capitals by currency row, units and Sys024.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/Krop19FmtF_2.h"
#include "tests/reports/krop19/WorkOrderLayoutFixture.h"

namespace {

constexpr const char* Outsourced5201 = "TA001 = '5201' AND TA030 = '2'";

// The host's counter service: converts a quantity into ten processing units per unit.
class TUnitCounter : public TAutoObject {
 public:
  // Handlers receive a request array in a[1], with the quantity in its second element, and answer
  // with a one-element array. A quantity of 2 comes back as 20. Any other counter name gets an
  // empty Variant.
  TUnitCounter() {
    Method("GetCounter", 3, [](Args& a) {
      if (a[0].AsString() != "UNITCONVERT") return Variant();
      return VarArrayOf({Variant(a[1][1].AsDouble() * 10)});
    });
  }
};

class Krop19FmtF_2Test : public WorkOrderLayoutTest {
 protected:
  // The class name is registered for the whole process, so it is taken back before the base
  // fixture closes down. This also runs after tests that never registered it.
  void TearDown() override {
    UnregisterAutomationClass("Test.UnitCounter");
    WorkOrderLayoutTest::TearDown();
  }
};

TEST_F(Krop19FmtF_2Test, PrintedOutsourcedOrdersCarryTheirNumbersAndCountOnePrintEach) {
  auto* layout = Open<TfrmKrop19Fmt_2>(WorkOrderStatement("5201", "2", true));
  const std::set<AnsiString> orders = Orders(layout->ClientDataSet1);
  // With no orders the loop over numbers would check nothing and the count would be expected to
  // grow by zero, so the test stops here.
  ASSERT_FALSE(orders.empty());
  const int before = PrintCount(Outsourced5201);
  // Mode 0 lays out the pages without touching the stored print count; mode 1 below must raise it.
  layout->PrintCountMode = 0;
  EXPECT_GE(Pages(layout).size(), orders.size());
  EXPECT_EQ(PrintCount(Outsourced5201), before);

  const AnsiString folder = GetTempFolder() + "print";
  // Set before the printer is first asked here, so that the printed file goes to the run's own
  // folder.
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  layout->PrintCountMode = 1;
  layout->PrintReport();
  // The set holds distinct order numbers, so an order that runs over several pages still adds one
  // print.
  EXPECT_EQ(PrintCount(Outsourced5201), before + static_cast<int>(orders.size()));
  // The trailing dash makes pdftotext write to standard output, which is where the text is read
  // from.
  const std::string text = Capture("pdftotext -layout '" + MapPath(Printer().LastDestination()) + "' -");
  for (const AnsiString& number : orders) EXPECT_NE(text.find(number), std::string::npos) << number;
  layout->Free();
}

TEST_F(Krop19FmtF_2Test, AmountFollowsTheCurrencyRowTheUnitsAndSys024) {
  RegisterAutomationClass("Test.UnitCounter", [] { return new TUnitCounter; });
  OptionForm->CounterService = CreateOleObject("Test.UnitCounter");
  const struct {
    const char* Setting;
    const char* Amounts[3];
    const char* Words[3];
  } cases[] = {
      {"1", {"123.45", "70", "7"}, {"壹佰贰拾叁元肆角伍分", "柒拾元整", "柒元整"}},
      {"2", {"123.45", "7", "7"}, {"壹佰贰拾叁元肆角伍分", "柒元整", "柒元整"}},
      {"", {"123.45", "7", "7"}, {"壹佰贰拾叁元肆角伍分", "柒元整", "柒元整"}},
  };
  // The first order has no currency row and keeps its TOTALC of 123.45. The others ignore the
  // stored 9 and are recomputed from quantity and price. With setting 1 and units BOX and PCS, 2
  // becomes 20 and 20 times 3.5 gives 70; with equal units, or any other setting here, 2 times 3.5
  // gives 7.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Sys024 \"") + c.Setting + "\"");
    // Cleared first so that one Sys024 row is in force, and set before the layout is made.
    Settings->Clear();
    Settings->Add(AnsiString("Sys024=") + c.Setting);
    auto* layout = NewLayout<TfrmKrop19Fmt_2>();
    // No currency row; units that differ; equal units.
    layout->ClientDataSet1->SetData(TextPacket(
        {u"TA001", u"TA002", u"TA006", u"TA007", u"TA015", u"TA022", u"TA023", u"MF004", u"TOTALC", u"TB001"},
        {{"5201", "A1", "P1", "PCS", "2", "3.5", "BOX", "", "123.45", ""},
         {"5201", "B1", "P1", "PCS", "2", "3.5", "BOX", "NTD", "9", ""},
         {"5201", "C1", "P1", "PCS", "2", "3.5", "PCS", "NTD", "9", ""}}));
    layout->txtTOTALCD->SetEnabled(true);
    const std::vector<TPrintedPage> pages = Pages(layout);
    // The expected arrays hold three entries each, so a different page count must stop the test
    // before they are indexed.
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].TextOf(layout->txtTOTALC), c.Amounts[i]) << "order " << i;
      EXPECT_EQ(pages[i].TextOf(layout->txtTOTALCD), c.Words[i]) << "order " << i;
    }
    layout->Free();
  }
}

TEST_F(Krop19FmtF_2Test, AnAmountWhoseFieldThePriceRightTookAwayPrintsEmpty) {
  auto* layout = NewLayout<TfrmKrop19Fmt_2>();
  layout->ClientDataSet1->SetData(TextPacket({u"TA001", u"TA002", u"TA015", u"TA022", u"MF004", u"TOTALC", u"TB001"},
                                             {{"5201", "A1", "2", "3.5", "NTD", "7", ""}}));
  // An empty DataField is the state in which the option form leaves price texts when the user may
  // not see prices.
  layout->txtTOTALC->DataField.clear();
  layout->txtTOTALCD->DataField.clear();
  layout->txtTOTALCD->SetEnabled(true);
  const std::vector<TPrintedPage> pages = Pages(layout);
  ASSERT_EQ(pages.size(), 1u);
  // Quantity, price and TOTALC all hold values in this row, so the check proves that the amount of
  // 7 is not recomputed behind the cleared field.
  EXPECT_EQ(pages[0].TextOf(layout->txtTOTALC), "<none>");
  EXPECT_EQ(pages[0].TextOf(layout->txtTOTALCD), "<none>");
  layout->Free();
}

}  // namespace
