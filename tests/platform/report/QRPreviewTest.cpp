/*
 * Sends mouse wheel messages straight to a preview and to a label lying on it, and reads the
 * result from the preview's scroll bar positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"

namespace {

intptr_t Wheel(TControl& control, int notches, TShiftState shift = {}) {
  // The wheel distance goes into the high word and the shift state into the low word. The cast to
  // 16 bits keeps the sign inside that word: one notch down is -120, stored as 0xFF88.
  uintptr_t turn = static_cast<uint16_t>(notches * 120);
  return control.Perform(WM_MOUSEWHEEL, (turn << 16) | shift.Bits(), 0);
}

// The wheel scrolls the sheet by a step a notch, down and back up, with
// Shift across, never past its edges; a wheel over a control on the preview
// scrolls the preview.
TEST(QRPreviewTest, TheWheelScrollsTheSheetWithinItsSize) {
  TQRPrinter printer;
  printer.PaperWidth = 500;
  printer.PaperLength = 1000;
  printer.BeginDoc();
  printer.NewSheet().FillRect(0, 0, 20, 20, clBlack);
  printer.EndDoc();
  TForm* form = New<TForm>(nullptr);
  auto* preview = New<TQRPreview>(form);
  preview->SetParent(form);
  preview->SetBounds(0, 0, 150, 200);
  preview->SetQRPrinter(&printer);
  auto* label = New<TControl>(form);
  label->SetParent(preview);
  const TQRPage& page = printer.Page(1);
  int roomDown = static_cast<int>(std::ceil(page.Height)) - 200;
  int roomAcross = static_cast<int>(std::ceil(page.Width)) - 150;
  // Two notches must fit into the room below, or the second one would already stop at the edge and
  // a step could not be told from a clamp.
  ASSERT_GT(roomDown, 2 * TQRPreview::WheelStep);
  ASSERT_GT(roomAcross, 0);

  EXPECT_EQ(Wheel(*preview, -1), 1);
  EXPECT_EQ(preview->VertScrollBar.Position, TQRPreview::WheelStep);
  Wheel(*label, -1);
  EXPECT_EQ(preview->VertScrollBar.Position, 2 * TQRPreview::WheelStep);
  Wheel(*preview, -100);
  EXPECT_EQ(preview->VertScrollBar.Position, roomDown);
  Wheel(*preview, 100);
  EXPECT_EQ(preview->VertScrollBar.Position, 0);
  Wheel(*preview, -100, {ssShift});
  EXPECT_EQ(preview->HorzScrollBar.Position, roomAcross);
  EXPECT_EQ(preview->VertScrollBar.Position, 0);
  // The preview was given the address of the printer on the stack, so the form goes while the
  // printer still exists.
  form->Free();
}

}  // namespace
