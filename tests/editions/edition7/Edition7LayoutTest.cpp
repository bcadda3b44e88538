// The edition-7 outsourced work-order layout's amounts, in figures and in
// capital words, on the pages of one voucher.
#include <gtest/gtest.h>

#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTypes.h"
#include "platform/data/Fields.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Variant.h"
#include "reports/krop19/Krop19FmtF_2.h"
#include "reports/krop19/Krop19OptF.h"

namespace {
// One work order of text columns.
Variant OrderPacket(const char* quantity, const char* price, const char* total) {
  // The packet has three parts: the integer 1, the column definitions and the rows, here a single
  // row. Values go in by position, so row and columns must keep the same order, and MF004 is "RMB"
  // in each packet.
  std::vector<Variant> definitions, values;
  const char16_t* columns[] = {u"TA015", u"TA022", u"TOTALC", u"MF004"};
  const char* row[] = {quantity, price, total, "RMB"};
  for (int i = 0; i < 4; ++i) {
    definitions.push_back(VarArrayOf({Variant(columns[i]), Variant(static_cast<int32_t>(ftWideString)),
                                      Variant(int32_t{40}), Variant(int32_t{0}), Variant(int32_t{0})}));
    // The bytes are converted from code page 936 because the columns are declared as wide strings.
    values.emplace_back(AnsiToWide(row[i], 936));
  }
  return VarArrayOf({Variant(int32_t{1}), VarArrayOf(definitions), VarArrayOf({VarArrayOf(values)})});
}

// The form owns the layout, so freeing the form in TearDown frees both; a separate Free of the
// layout after it would touch a dead object.
class Edition7LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = New<TfrmKrop19>(nullptr);
    // The ten digit words come first, so a digit is the index of its own word; the words for units
    // follow, with an empty one at index 15. The capitals expected below, such as 壹拾贰元伍角 for 12.5,
    // are made of these words.
    form_->CapitalWords = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖",
                           "仟", "佰", "拾", "角", "分", "",   "万", "亿", "元", "整"};
    layout_ = New<TfrmKrop19Fmt_2>(form_);
  }
  void TearDown() override { form_->Free(); }
  // Calls a print handler directly, with no sender and no report running. The starting text is one
  // that no case expects, so a handler that leaves the value alone fails the comparison.
  AnsiString Print(void (TfrmKrop19Fmt_2::*handler)(TObject*, AnsiString&)) {
    AnsiString value = "as designed";
    (layout_->*handler)(nullptr, value);
    return value;
  }

  TfrmKrop19* form_ = nullptr;
  TfrmKrop19Fmt_2* layout_ = nullptr;
};

TEST_F(Edition7LayoutTest, CapitalsPrintOnTheVouchersLastPageOnlyUnlessTotalsPrintOnEveryPage) {
  // The figures agree with each other: 2 times 6.25 is 12.5.
  layout_->ClientDataSet1->SetData(OrderPacket("2", "6.25", "12.5"));
  layout_->VoucherPages = 3;
  struct {
    int Page;
    bool EveryPage;
    const char* Edition7;  // edition 9: the words on every page, masked only by the print format
  } cases[] = {{1, false, "***********.**"}, {2, false, "***********.**"}, {3, false, "壹拾贰元伍角"},
               {1, true, "壹拾贰元伍角"},    {2, true, "壹拾贰元伍角"},    {3, true, "壹拾贰元伍角"}};
  // The packet and the page count of 3 stay the same while page and switch vary. Pages 1 and 2 are
  // masked when the switch is off, and page 3 of 3 prints the words either way.
  for (const auto& c : cases) {
    layout_->VoucherPage = c.Page;
    layout_->TotalEveryPage = c.EveryPage;
    EXPECT_EQ(Print(&TfrmKrop19Fmt_2::txtTOTALCDPrint), c.Edition7) << c.Page << " " << c.EveryPage;
  }
}

TEST_F(Edition7LayoutTest, TheAmountPrintsThroughAFixedFormatWhateverTheMask) {
  struct {
    const char* Quantity;
    const char* Price;
    const char* Mask;
    const char* Edition7;
    const char* Edition9;
  } cases[] = {{"1", "1234.5", "", "1,234.5", "1234.5"},
               {"2", "617", "", "1,234", "1234"},
               {"1", "1234.5", "0.00", "1,234.5", "1234.50"}};
  for (const auto& c : cases) {
    // The total column is left empty, so the printed amount has to come from quantity and price: 2
    // times 617 gives 1,234 without decimals, and 1 times 1234.5 keeps its one decimal.
    layout_->ClientDataSet1->SetData(OrderPacket(c.Quantity, c.Price, ""));
    layout_->txtTOTALC->Mask = c.Mask;
    EXPECT_EQ(Print(&TfrmKrop19Fmt_2::txtTOTALCPrint), c.Edition7) << c.Price << " " << c.Mask;
  }
}
}  // namespace
