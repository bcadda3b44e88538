/*
 * Checks a barcode control without any paper: first the characters it encodes, then the commands
 * it leaves on a display list page.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QXQRBarcode.h"

namespace {

struct TReplacement {
  AnsiString Text;
  void InvalidChar(TObject*, AnsiString& replacement) { replacement = Text; }
};

TEST(QXQRBarcodeTest, InvalidCharactersTakeTheReplacementTheHandlerGives) {
  TQxQRDBBarcode* barcode = New<TQxQRDBBarcode>(nullptr);
  barcode->Text = "ab_1";
  // Letters are raised to upper case, and without a handler the underscore becomes one space.
  EXPECT_EQ(barcode->EncodedValue(), "AB 1");
  // The event is bound to this object's address, so it must live as long as the barcode may still
  // call it.
  TReplacement zeros{"00"};
  barcode->OnInvalidChar = TBarcodeInvalidCharEvent::Bind<&TReplacement::InvalidChar>(&zeros);
  EXPECT_EQ(barcode->EncodedValue(), "AB001");
  barcode->Free();
}

TEST(QXQRBarcodeTest, PrintsFiveBarsPerCharacterAndTheValueBelow) {
  TQxQRDBBarcode* barcode = New<TQxQRDBBarcode>(nullptr);
  barcode->SetBounds(10, 5, 200, 105);
  barcode->Text = "1234";
  barcode->ShowText = 1;
  TQRPage page(800, 600);
  barcode->Print(page, 0, 0);
  const auto bars = std::count_if(page.Commands.begin(), page.Commands.end(),
                                  [](const TQRCommand& c) { return c.Kind == qcFillRect; });
  // Four characters of text give six groups of five bars, 30 in all, so two groups are drawn
  // beyond the text itself.
  EXPECT_EQ(bars, 6 * 5);
  const auto text =
      std::find_if(page.Commands.begin(), page.Commands.end(), [](const TQRCommand& c) { return c.Kind == qcText; });
  ASSERT_NE(text, page.Commands.end());
  EXPECT_EQ(text->Text, "1234");
  barcode->Free();
}

}  // namespace
