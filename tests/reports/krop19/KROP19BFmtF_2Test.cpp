// The outsourced daily-production layout: its amount and the price right.
#include <gtest/gtest.h>

#include "library/BtChkBox.h"
#include "platform/report/QRCtrls.h"
#include "reports/krop19/KROP19BFmtF_2.h"
#include "tests/reports/krop19/DailyLayoutFixture.h"

namespace {

using KROP19BFmtF_2Test = DailyLayoutTest;

TEST_F(KROP19BFmtF_2Test, WithoutThePriceRightTheAmountPrintsEmpty) {
  ChooseOutsourced();
  // A TA022 above zero rules out an order whose amount could be empty for want of a price.
  const AnsiString number = Stored("SELECT MIN(TA002) FROM $$MOCTA WHERE TA001='5201' AND TA022>0");
  ASSERT_FALSE(number.empty());
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    // The right and the tick change together and before Open, which hands the options to the
    // layout.
    form->RightsFlag8 = right;
    form->chkPriceRight->SetChecked(right);
    auto* layout = Open<TfrmKROP19BFmt_2>("5201", number.c_str(), number.c_str());
    // The seed text tells a handler that clears its argument from one that leaves it alone. An
    // empty result can then only come from the handler.
    AnsiString amount = "caption", words = "caption";
    layout->txtTOTALCPrint(layout->txtTOTALC, amount);
    layout->txtTOTALCDPrint(layout->txtTOTALCD, words);
    EXPECT_EQ(amount.empty(), !right) << amount;
    EXPECT_EQ(words.empty(), !right) << words;
    layout->Free();
  }
}

}  // namespace
