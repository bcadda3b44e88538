// The edition-7 work-order option form: its advanced page, its own join part
// in the statement it hands over, and the prices its layouts print without
// the price right.
#include <gtest/gtest.h>

#include <map>

#include "library/BtChkBox.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/ComCtrls.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19FmtF_2.h"
#include "reports/krop19/Krop19FmtF_4.h"
#include "reports/krop19/Krop19FmtF_6.h"
#include "reports/krop19/Krop19OptF.h"

namespace {
// An entry of three elements whose last two are empty texts. DefaultValues puts it at positions 3,
// 4, 6, 7 and 11.
Variant Range() { return VarArrayOf({Variant("\x04"), Variant(""), Variant("")}); }

// An in-house run of type 5101 with the form's defaults.
Variant DefaultValues() {
  // Twelve values told apart by position alone, so one added or dropped in the middle shifts the
  // meaning of those after it. The plain conditions bring their own operator and quotes, as in
  // ='5101'.
  return VarArrayOf({Variant(), Variant("='1'"), Variant("='5101'"), Range(), Range(), Variant(""), Range(), Range(),
                     Variant("='1'"), Variant("='Y' "), Variant("= 0 "), Range()});
}

// Each test gets a form of its own, without an owner, so TearDown has to free it.
class Edition7OptionFormTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = New<TfrmKrop19>(nullptr); }
  void TearDown() override { form_->Free(); }

  TfrmKrop19* form_ = nullptr;
};

TEST_F(Edition7OptionFormTest, TheAdvancedPageHoldsNoDailyPlanOption) {
  // The map sorts by tab order, so the names come out as the Tab key visits them, whatever order
  // the page holds its controls in. Controls that are not windowed are skipped, and two with the
  // same tab order would leave just the later one.
  std::map<int, AnsiString> tabOrder;
  for (int i = 0; i < form_->TabSheet1->ControlCount(); ++i)
    if (auto* control = As<TWinControl>(form_->TabSheet1->Controls(i))) tabOrder[control->TabOrder()] = control->Name();
  AnsiString names;
  for (const auto& [order, name] : tabOrder) names += name + " ";
  // Edition 9: chkMOCTY between cboTA013 and chkPriceRight.
  EXPECT_EQ(names, "cboTA011 cboTA031 cboTA013 chkPriceRight chkDetailPrint chkMT chkKHMT ");
}

TEST_F(Edition7OptionFormTest, TheStatementCarriesTheFormsOwnJoinPart) {
  form_->SQLKind = 0;
  Variant sql;
  // This call fills both the statement and the form's ExtraPart, so it has to come before the
  // check of ExtraPart and before ApplySQLFilters, which works on the statement in place.
  form_->GetReportSQL(0, DefaultValues(), sql);
  const AnsiString configuration = "LEFT JOIN $$COPTQ AS COPTQ ON TQ001=MOCTA.TA006 AND TQ002=MOCTA.TA073 ";
  EXPECT_TRUE(form_->ExtraPart.ends_with(configuration)) << form_->ExtraPart;
  form_->ApplySQLFilters(sql);
  const AnsiString statement = sql.AsString();
  // The join text ends in a space and is searched together with "WHERE ", which proves that it is
  // the last join and that nothing stands between it and the conditions.
  EXPECT_NE(statement.find(configuration + "WHERE "), AnsiString::npos) << statement;
  EXPECT_EQ(statement.find("$$CMSNO"), AnsiString::npos) << statement;
}

TEST_F(Edition7OptionFormTest, WithoutThePriceRightNoLayoutPrintsPricesAmountsOrAmountsInWords) {
  struct {
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // create four layout classes. Texts not listed are null, and the inner loop stops at the first
    // null: the first layout has one text to check, the others three.
    TfrmZRBaseFmt* (*Create)(TComponent*);
    const char* Texts[3];
    // Edition 9 empties the same texts: the amount in words goes with the right too.
    const char* Fields[3];
  } cases[] = {
      {[](TComponent* o) -> TfrmZRBaseFmt* { return New<TfrmKrop19Fmt_1>(o); }, {"txtTA022"}, {"TA022"}},
      {[](TComponent* o) -> TfrmZRBaseFmt* { return New<TfrmKrop19Fmt_2>(o); },
       {"txtTA022", "txtTOTALC", "txtTOTALCD"},
       {"TA022", "TOTALC", "TOTALC"}},
      {[](TComponent* o) -> TfrmZRBaseFmt* { return New<TfrmKrop19Fmt_4>(o); },
       {"txtTA022", "txtTOTALC", "txtTOTALCD"},
       {"TA022", "TOTALC", "TOTALC"}},
      {[](TComponent* o) -> TfrmZRBaseFmt* { return New<TfrmKrop19Fmt_6>(o); },
       {"txtTA022", "txtTOTALC", "txtTOTALCD"},
       {"TA022", "TOTALC", "TOTALC"}},
  };
  for (const auto& c : cases) {
    for (const bool right : {false, true}) {
      form_->RightsFlag8 = right;
      // The check box is enabled and ticked again in each pass, so the right is the one thing that
      // differs between the two passes.
      form_->chkPriceRight->SetEnabled(true);
      form_->chkPriceRight->SetChecked(true);
      TfrmZRBaseFmt* layout = c.Create(form_);
      form_->SetFormatOptions(layout);
      for (int i = 0; i < 3 && c.Texts[i]; ++i) {
        auto* text = As<TQRDBText>(layout->FindComponent(c.Texts[i]));
        ASSERT_NE(text, nullptr) << layout->ClassName() << " " << c.Texts[i];
        // Without the right the text loses its data field, which leaves it nothing to print.
        // txtTOTALC and txtTOTALCD share the field TOTALC, so each of them has to be emptied by
        // itself.
        EXPECT_EQ(text->DataField, right ? c.Fields[i] : "") << layout->ClassName() << " " << c.Texts[i];
      }
      // Freed in each pass, so that the eight layouts made here do not pile up as components of
      // the form.
      layout->Free();
    }
  }
}
}  // namespace
