// The edition-7 option form base's list of stored layouts: no condition
// tests, and nothing selected when the previous layout is gone.
#include <gtest/gtest.h>

#include "library/BtChkBox.h"
#include "platform/automation/AutoObject.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/support/LogFolders.h"

namespace {

// The host's lookup of the stored layouts of a class (WARRANT, "01").
class TLayoutLookup : public TAutoObject {
 public:
  TLayoutLookup() {
    Method("QueryData", 5, [](Args& a) {
      a[4].Deref() = VarArrayOf({VarArrayOf({Variant("plain"), Variant("")}),
                                 VarArrayOf({Variant("conditioned"), Variant("cboTA030:ItemIndex=9")})});
      return Variant(true);
    });
  }
};

class Edition7LayoutListTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    form_ = New<TfrmKrop19>(nullptr);
    form_->ValidatorService = Variant(static_cast<IDispatch*>(new TLayoutLookup));
  }
  void TearDown() override {
    form_->Free();
    LogFoldersTest::TearDown();
  }
  AnsiString Items() const { return form_->cboFormStyleName->Items()->CommaText(); }

  TfrmKrop19* form_ = nullptr;
};

TEST_F(Edition7LayoutListTest, EveryStoredLayoutIsListedWhateverItsCondition) {
  form_->SetFormatClass(TfrmKrop19Fmt_1::StaticClass());
  EXPECT_EQ(Items(), "<New>,plain,conditioned");  // edition 9: <New>,plain
  EXPECT_EQ(form_->cboFormStyleName->ItemIndex(), 0);
  form_->ListStoredFormats();
  EXPECT_EQ(Items(), "<NEW>,plain,conditioned");  // edition 9: <NEW>,plain
}

TEST_F(Edition7LayoutListTest, APreviousLayoutNoLongerStoredLeavesNothingSelected) {
  form_->SetFormatClass(TfrmKrop19Fmt_1::StaticClass());
  form_->cboFormStyleName->SetText("gone");
  form_->SetFormatClass(TfrmKrop19Fmt_1::StaticClass());
  EXPECT_EQ(form_->cboFormStyleName->ItemIndex(), -1);  // edition 9: 0, "<New>"
  EXPECT_EQ(form_->cboFormStyleName->Text(), "");
  form_->cboFormStyleName->SetItemIndex(1);
  form_->SetFormatClass(TfrmKrop19Fmt_1::StaticClass());
  EXPECT_EQ(form_->cboFormStyleName->Text(), "plain");
}
TEST_F(Edition7LayoutListTest, WithoutADailyOptionEveryRunPrintsAPlainLayout) {
  // Edition 9: the daily-plan check box, whose tick chooses TfrmKROP19BFmt_6 below.
  EXPECT_EQ(form_->FindComponent("chkMOCTY"), nullptr);
  form_->chkMT->SetChecked(true);
  form_->chkKHMT->SetChecked(false);
  form_->cboTA030->SetItemIndex(1);  // 委外
  form_->cboTA030Change(form_->cboTA030);
  ASSERT_NE(form_->LayoutClass, nullptr);
  EXPECT_EQ(form_->LayoutClass->Name, "TfrmKrop19Fmt_6");
}
}  // namespace
