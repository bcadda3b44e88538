// The edition-7 work-order layouts: the six plain ones alone, and from their
// resources no barcode, none of the newer columns' fields, the configuration
// description disabled, the planned issue date without its handler and the
// lower headers.
#include <gtest/gtest.h>

#include <string>

#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19FmtF_2.h"
#include "reports/krop19/Krop19FmtF_3.h"
#include "reports/krop19/Krop19FmtF_4.h"
#include "reports/krop19/Krop19FmtF_5.h"
#include "reports/krop19/Krop19FmtF_6.h"

namespace {

template <class T>
TfrmZRFormat* Create() {
  return New<T>(nullptr);
}

struct TLayoutCase {
  TfrmZRFormat* (*Create)();
  int HeaderHeight;
  int Edition9HeaderHeight;
};

const TLayoutCase Layouts[] = {
    {Create<TfrmKrop19Fmt_1>, 203, 220}, {Create<TfrmKrop19Fmt_2>, 233, 250}, {Create<TfrmKrop19Fmt_3>, 150, 162},
    {Create<TfrmKrop19Fmt_4>, 233, 250}, {Create<TfrmKrop19Fmt_5>, 203, 220}, {Create<TfrmKrop19Fmt_6>, 233, 250},
};

// Columns the edition-7 statement does not select; edition 9 binds a text to each.
const char* const AbsentColumns[] = {"TA064C", "ME002C", "CMSMQ002", "TA083", "CMSNO002",
                                     "TAC01",  "TB027",  "TB030",    "TB031", "TBC03"};

TEST(Edition7WorkOrderLayoutsTest, TheModuleRegistersThePlainLayoutsAloneAndNoBarcode) {
  struct {
    const char* Class;
    bool Edition7;  // edition 9 registers every one
  } cases[] = {{"TfrmKrop19Fmt_1", true},   {"TfrmKrop19Fmt_6", true},     {"TfrmKROP19BFmt_1", false},
               {"TfrmKROP19BFmt_6", false}, {"TfrmKrop19DailyFmt", false}, {"TfrBarcode", false}};
  for (const auto& c : cases) EXPECT_EQ(GetClass(c.Class) != nullptr, c.Edition7) << c.Class;
}

TEST(Edition7WorkOrderLayoutsTest, NoLayoutHasTheBarcodeOrATextOfTheNewerColumns) {
  for (const TLayoutCase& c : Layouts) {
    TfrmZRFormat* layout = c.Create();
    SCOPED_TRACE(layout->ClassName());
    EXPECT_EQ(layout->FindComponent("imgMOCTA001T"), nullptr);  // edition 9: the barcode image
    for (int i = 0; i < layout->ComponentCount(); ++i) {
      auto* text = As<TQRDBText>(layout->Components(i));
      if (!text) continue;
      for (const char* column : AbsentColumns) EXPECT_NE(text->DataField, column) << text->Name();
      if (text->DataField == "TQ003") {
        EXPECT_FALSE(text->Enabled()) << text->Name();  // edition 9: enabled
      }
    }
    layout->Free();
  }
}

TEST(Edition7WorkOrderLayoutsTest, ThePlannedIssueDatePrintsAsTheColumnHoldsItUnderALowerHeader) {
  for (const TLayoutCase& c : Layouts) {
    TfrmZRFormat* layout = c.Create();
    SCOPED_TRACE(layout->ClassName());
    auto* issueDate = As<TQRDBText>(layout->FindComponent("txtTB015"));
    ASSERT_NE(issueDate, nullptr);
    EXPECT_FALSE(issueDate->OnPrint);  // edition 9: txtTB015Print, in the run's date style
    EXPECT_EQ(layout->QRGroup->Height(), c.HeaderHeight) << "edition 9: " << c.Edition9HeaderHeight;
    layout->Free();
  }
}

}  // namespace
