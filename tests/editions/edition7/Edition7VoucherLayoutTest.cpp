// The edition-7 voucher layout: its resource's sign-off and print-time
// labels, and the stretched row measured at the printer canvas's font.
#include <gtest/gtest.h>

#include "platform/report/QRCtrls.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "reportframework/ZRFormatF.h"

namespace {

class Edition7VoucherLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { layout_ = New<TfrmZRFormat>(nullptr); }
  void TearDown() override {
    Screen->SetPixelsPerInch(96);
    layout_->Free();
  }

  TfrmZRFormat* layout_ = nullptr;
};

TEST_F(Edition7VoucherLayoutTest, TheSecondSignOffLineKeepsItsHeightAndThePrintTimeIsEnabled) {
  EXPECT_FALSE(layout_->lblSignIn2->AutoStretch);  // edition 9: stretches with its text
  EXPECT_TRUE(layout_->lblPrintTime1->Enabled());  // edition 9: disabled
}

TEST_F(Edition7VoucherLayoutTest, AStretchedRowIsMeasuredAtThePrinterCanvasFontWhateverTheScreen) {
  TQRPrinter* printer = layout_->QuickRep1->QRPrinter();
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->SetSize(10);
  // The room one more text line of the row takes, in report units.
  const double oneLine = canvas->TextHeight("W") / printer->YFactor();
  struct {
    int ScreenPixelsPerInch;
    double Lines;
    int Edition7;
    int Edition9;  // the line at the screen's resolution: 10 pt at 120 per inch is 16
  } cases[] = {{96, 1, 13, 13}, {120, 1, 13, 16}, {144, 1, 13, 20}, {120, 2, 26, 32}, {96, 0.5, 7, 7}};
  for (const auto& c : cases) {
    Screen->SetPixelsPerInch(c.ScreenPixelsPerInch);
    EXPECT_EQ(layout_->GetFooterLineHeight(c.Lines * oneLine), c.Edition7) << c.ScreenPixelsPerInch << " " << c.Lines;
  }
}

}  // namespace
