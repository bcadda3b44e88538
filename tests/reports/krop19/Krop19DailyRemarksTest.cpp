// The daily layouts of the customer-order options on the demo company: the
// option form picks them, the remarks row of each order and its marks, and
// the document server living as long as the layout.
#include <gtest/gtest.h>

#include "library/BtChkBox.h"
#include "library/LibStrs.h"
#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/StringList.h"
#include "reports/krop19/KROP19BFmtF_3.h"
#include "reports/krop19/KROP19BFmtF_4.h"
#include "reports/krop19/KROP19BFmtF_5.h"
#include "reports/krop19/KROP19BFmtF_6.h"
#include "reports/krop19/Krop19FmtCommon.h"
#include "tests/reports/krop19/DailyLayoutFixture.h"

namespace {

// Hands out no picture: every mark prints as its text.
class TTextMarkServer : public TAutoObject {
 public:
  // Alive rises here and falls in the destructor, so the test can check that a layout creates one
  // server on opening and that freeing the layout releases it.
  TTextMarkServer() {
    ++Alive;
    Method("CheckOut", 2, [](Args&) { return Variant(int32_t{-1}); });
  }
  ~TTextMarkServer() override { --Alive; }
  static inline int Alive = 0;
};

// One case of the suite. Outsourced picks order type 5201 instead of 5101, Marks ticks chkKHMT and
// expects the side mark in memTC057, and Remarks says whether ClientDataSet6 must be open after
// the run.
struct TRemarksKind {
  int Number;
  bool Outsourced, Marks, Remarks;
};

class Krop19DailyRemarksTest : public DailyLayoutTest, public testing::WithParamInterface<TRemarksKind> {
 protected:
  void SetUp() override {
    DailyLayoutTest::SetUp();
    RegisterAutomationClass(DocServerClass, [] { return new TTextMarkServer; });
    if (GetParam().Outsourced) ChooseOutsourced();
    form->chkMT->SetChecked(true);
    form->chkMTClick(form->chkMT);
    form->chkKHMT->SetChecked(GetParam().Marks);
    form->chkKHMTClick(form->chkKHMT);
  }
  // Undoing the registration keeps later tests in this process from getting the text-only server.
  void TearDown() override {
    DailyLayoutTest::TearDown();
    UnregisterAutomationClass(DocServerClass);
  }
  // The layout class is a template argument and must be known at compile time, hence the switch on
  // the case's number. Passing the same number twice limits the run to one order, which the record
  // count of 1 relies on. The pointer n stays valid because the caller's string outlives the call.
  TfrmKrop19DailyFmt* OpenRun(const char* type, const AnsiString& number) {
    const char* n = number.c_str();
    switch (GetParam().Number) {
      case 3:
        return Open<TfrmKROP19BFmt_3>(type, n, n);
      case 4:
        return Open<TfrmKROP19BFmt_4>(type, n, n);
      case 5:
        return Open<TfrmKROP19BFmt_5>(type, n, n);
      default:
        return Open<TfrmKROP19BFmt_6>(type, n, n);
    }
  }
};

TEST_P(Krop19DailyRemarksTest, TheOrdersRemarksAndMarksPrintWithIt) {
  ASSERT_TRUE(form->LayoutClass);
  EXPECT_EQ(AnsiString(form->LayoutClass->Name), "TfrmKROP19BFmt_" + std::to_string(GetParam().Number));
  const char* type = GetParam().Outsourced ? "5201" : "5101";
  // Only orders with a customer order can lead to a COPTC row through TA026 and TA027. Taking the
  // lowest such number makes the choice repeatable, and the assertion on it stops the test if the
  // data has none.
  const AnsiString withCustomerOrder = AnsiString(" FROM $$MOCTA WHERE TA001='") + type + "' AND TA026<>''";
  const AnsiString number = Stored("SELECT MIN(TA002)" + withCustomerOrder);
  ASSERT_FALSE(number.empty());
  // The expected side mark is read straight from the tables, so the layout's own query is checked
  // against a separate source.
  const AnsiString sideMark = Stored(
      "SELECT TC057 FROM $$MOCTA LEFT JOIN $$COPTC ON TA026=TC001 AND TA027=TC002"
      " WHERE TA001='" +
      AnsiString(type) + "' AND TA002='" + number + "'");
  TfrmKrop19DailyFmt* layout = OpenRun(type, number);
  // The server must already exist once the layout is open, before a page is prepared.
  EXPECT_EQ(TTextMarkServer::Alive, 1);
  const auto pages = Pages(layout);
  EXPECT_EQ(PageNumbers(pages).front().substr(0, 2), "1/");
  TClientDataSet* remarks = layout->ClientDataSet6;
  if (GetParam().Remarks) {
    ASSERT_TRUE(remarks->Active());
    EXPECT_EQ(remarks->RecordCount(), 1);
    EXPECT_EQ(WorkOrderField(remarks, "TC057"), sideMark);
  } else {
    EXPECT_FALSE(remarks->Active());
  }
  // As the server hands out no picture, the mark has to appear in the memo while the image control
  // stays disabled.
  if (GetParam().Marks) {
    auto* memo = As<TQRMemo>(layout->FindComponent("memTC057"));
    auto* image = As<TQRImage>(layout->FindComponent("imgTC057"));
    TStringList lines;
    StringToStrList2(sideMark, "\r\n", &lines);
    // A mark of one line would compare equal even if the layout never split it, so the data must
    // supply at least two lines for the comparison below to mean something.
    ASSERT_GT(lines.Count(), 1) << "the side mark has lines of its own";
    EXPECT_TRUE(memo->Enabled());
    EXPECT_FALSE(image->Enabled());
    EXPECT_EQ(memo->Lines()->Text(), lines.Text());
  }
  // Layout 4 prints its notes band once per remarks row, its notes unconverted;
  // layout 6 its second sign-in line as the sign-in routines set it.
  auto* note = As<TQRLabel>(layout->FindComponent("lblNote1"));
  auto* signIn2 = As<TQRLabel>(layout->FindComponent("lblSignIn2"));
  // The casts ask only whether a handler is assigned. Layout 4 must have none on the notes band
  // and lblNote1, layout 6 none on lblSignIn2, and the other layouts must have them.
  EXPECT_EQ(static_cast<bool>(layout->QRSubDetail4->BeforePrint), GetParam().Number != 4);
  EXPECT_EQ(static_cast<bool>(note->OnPrint), GetParam().Number != 4);
  EXPECT_EQ(static_cast<bool>(signIn2->OnPrint), GetParam().Number != 6);
  layout->Free();
  // Freeing the layout must drop the last reference to the server; a leaked reference would leave
  // the count at 1.
  EXPECT_EQ(TTextMarkServer::Alive, 0);
}

// Layouts 3 and 5 are in-house, 4 and 6 outsourced. Layout 5 has remarks without marks and layout
// 6 has neither, so its remarks data set must stay closed. The lambda names the cases Layout3 to
// Layout6 in the test output.
INSTANTIATE_TEST_SUITE_P(Layouts, Krop19DailyRemarksTest,
                         testing::Values(TRemarksKind{3, false, true, true}, TRemarksKind{4, true, true, true},
                                         TRemarksKind{5, false, false, true}, TRemarksKind{6, true, false, false}),
                         [](const testing::TestParamInfo<TRemarksKind>& info) {
                           return "Layout" + std::to_string(info.param.Number);
                         });

}  // namespace
