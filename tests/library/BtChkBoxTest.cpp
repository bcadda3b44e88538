/*
 * Drives a check box with scripted clicks and keys on a form of its own and reads back state,
 * focus, glyph counts and painted pixels. The box's OnClick feeds a counter, which lets the tests
 * tell changes that fire the event from those that do not.
 */
#include <gtest/gtest.h>

#include "library/BtChkBox.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/support/Clicks.h"

namespace {

class BtChkBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    box = New<TBitCheckBox>(form);
    box->SetParent(form);
    box->SetCaption("&Print");
    box->OnClick = TNotifyEvent::Bind<&TClicks::Click>(&clicks);
  }
  // The form owns the box and the other controls, so freeing it frees them too.
  void TearDown() override { form->Free(); }

  TClicks clicks;
  TForm* form = nullptr;
  TBitCheckBox* box = nullptr;
};

TEST_F(BtChkBoxTest, ClicksCycleThroughTheStatesTheGrayedSettingAllows) {
  struct TCase {
    bool AllowGrayed;
    std::vector<TCheckBoxState> States;
  };
  const TCase cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbGrayed, cbChecked, cbUnchecked}}};
  for (const TCase& c : cases) {
    // Both cases start from unchecked. With grayed allowed the order is grayed, checked,
    // unchecked; without it, the box only alternates.
    box->SetState(cbUnchecked);
    box->AllowGrayed = c.AllowGrayed;
    std::vector<TCheckBoxState> states;
    for (size_t i = 0; i < c.States.size(); ++i) {
      ClickControl(*box);
      states.push_back(box->State());
    }
    EXPECT_EQ(states, c.States) << c.AllowGrayed;
  }
  // Two cases of three clicks each; the SetState calls between them add nothing.
  EXPECT_EQ(clicks.Count, 6);
  EXPECT_EQ((std::vector<int>{box->Width(), box->Height()}), (std::vector<int>{97, 17}));
}

TEST_F(BtChkBoxTest, CheckedReadsOnlyTheCheckedStateAndCodeFiresNothing) {
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_EQ(box->State(), cbChecked);
  box->SetChecked(false);
  EXPECT_EQ(box->State(), cbUnchecked);
  EXPECT_EQ(clicks.Count, 0);
}

TEST_F(BtChkBoxTest, SpaceClicksAndTheAcceleratorTogglesWithoutOnClick) {
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  form->Show();
  FocusControl(*other);
  // The box goes from unchecked to checked here, and the space key below takes it back, which
  // makes two events.
  ClickControl(*box);  // the click gives the box the focus
  EXPECT_TRUE(box->Focused());
  PressKey(VK_SPACE);
  EXPECT_EQ(clicks.Count, 2);
  EXPECT_EQ(box->State(), cbUnchecked);
  FocusControl(*other);
  // The letter comes from the "&Print" caption. The accelerator moves the focus and toggles the
  // box, but the count stays at 2.
  PressKey('P', {ssAlt});
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(box->State(), cbChecked);
  EXPECT_EQ(clicks.Count, 2);
}

TEST_F(BtChkBoxTest, GlyphsAreCopiedCountedAndPutBackBySettingNothing) {
  EXPECT_EQ((std::vector<int>{box->CheckedGlyph()->Width(), box->CheckedGlyph()->Height()}),
            (std::vector<int>{19, 14}));
  TBitmap strip;
  strip.SetSize(28, 14);
  box->SetCheckedGlyph(&strip);
  // The count is the width divided by the height: 28 / 14 = 2.
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);
  strip.SetSize(60, 14);  // a copy: the box's glyph does not change with the bitmap
  EXPECT_EQ(box->CheckedGlyph()->Width(), 28);
  strip.SetSize(42, 14);
  box->SetCheckedGlyph(&strip);
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);  // three images are counted as two
  strip.SetSize(20, 14);
  box->SetCheckedGlyph(&strip);
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);  // not a multiple: the count stays
  // Counts set by code are limited to 1 and 2, so 0 becomes 1 and 5 becomes 2.
  box->SetCheckedNumGlyphs(0);
  EXPECT_EQ(box->CheckedNumGlyphs(), 1);
  box->SetCheckedNumGlyphs(5);
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);
  // Null brings back the built-in glyph, 19 pixels wide, instead of leaving the box without one.
  box->SetCheckedGlyph(nullptr);
  EXPECT_EQ(box->CheckedGlyph()->Width(), 19);
}

// A two-image glyph, red then blue, drawn where the alignment puts it.
TEST_F(BtChkBoxTest, PaintingShowsTheDisabledImageAndFollowsTheAlignment) {
  TBitmap strip;
  strip.SetSize(28, 14);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(0, 0, 14, 14));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(14, 0, 28, 13));
  strip.Canvas()->SetPixel(0, 13, clLime);  // the transparent colour
  box->SetState(cbChecked);
  box->SetCheckedGlyph(&strip);
  // Paints into a new bitmap on every call, so each probe shows the box as it is at that moment.
  auto paint = [this](int x, int y) {
    TBitmap image;
    image.SetSize(box->Width(), box->Height());
    box->PaintTo(*image.Canvas(), 0, 0);
    return image.Canvas()->Pixels(x, y);
  };
  // The point lies inside the glyph at the left; enabled shows the first image, disabled the
  // second.
  EXPECT_EQ(paint(5, 8), clRed);
  box->SetEnabled(false);
  EXPECT_EQ(paint(5, 8), clBlue);
  box->Alignment = taLeftJustify;
  // Left-justified text puts the glyph on the right: the box is 97 wide, so x = 92 falls inside
  // the 14 pixels of the image.
  EXPECT_EQ(paint(box->Width() - 5, 8), clBlue);
  EXPECT_EQ(paint(70, 8), ColorToRGB(box->Color()));  // between the caption and the glyph
}

}  // namespace
