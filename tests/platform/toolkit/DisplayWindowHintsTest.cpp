/*
 * Checks how form properties are turned into what a window manager needs: a position for a new
 * window and a set of Motif hints. Both tests are table driven. Each row sets properties on one
 * reused form, calls the function under test and compares the result, with the row's name printed
 * on a mismatch. The functions take the form, and for placement also the owner, main form and
 * screen size, as arguments, so the code opens no display.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/DisplayWindowHints.h"
#include "platform/toolkit/Forms.h"

namespace {

struct TPlacementCase {
  const char* Name;
  TPosition Position;
  // When false, the test passes a null owner, which makes poOwnerFormCenter fall back to the
  // middle of the screen.
  bool WithOwner;
  TRect Form;
  // Centring adds half the spare room to the reference's corner: for the owner, 100 + (300 - 100)
  // / 2 = 200 and 100 + (200 - 50) / 2 = 175. A negative result becomes 0: a 600 wide form on the
  // same owner would start at 100 + (300 - 600) / 2 = -50.
  TRect Expected;
};

// Owner at (100, 100) 300x200, main form at (0, 0) 200x100, screen 640x480.
const TPlacementCase PlacementCases[] = {
    {"designed keeps its bounds", poDesigned, true, Bounds(5, 6, 50, 40), Bounds(5, 6, 50, 40)},
    {"default keeps its bounds", poDefault, true, Bounds(5, 6, 50, 40), Bounds(5, 6, 50, 40)},
    {"screen centre", poScreenCenter, false, Bounds(5, 6, 40, 20), Bounds(300, 230, 40, 20)},
    {"desktop centre", poDesktopCenter, false, Bounds(5, 6, 40, 20), Bounds(300, 230, 40, 20)},
    {"owner centre", poOwnerFormCenter, true, Bounds(0, 0, 100, 50), Bounds(200, 175, 100, 50)},
    {"owner centre without owner", poOwnerFormCenter, false, Bounds(0, 0, 40, 20), Bounds(300, 230, 40, 20)},
    {"main form centre", poMainFormCenter, false, Bounds(0, 0, 100, 50), Bounds(50, 25, 100, 50)},
    {"kept on the screen", poOwnerFormCenter, true, Bounds(0, 0, 600, 400), Bounds(0, 0, 600, 400)},
    {"larger than the screen", poScreenCenter, false, Bounds(0, 0, 800, 600), Bounds(0, 0, 800, 600)},
};

TEST(DisplayWindowHintsTest, PlaceWindowFollowsThePosition) {
  TForm* owner = New<TForm>(nullptr);
  owner->SetBounds(100, 100, 300, 200);
  TForm* mainForm = New<TForm>(nullptr);
  mainForm->SetBounds(0, 0, 200, 100);
  TForm* form = New<TForm>(nullptr);
  for (const TPlacementCase& c : PlacementCases) {
    form->Position = c.Position;
    form->SetBounds(c.Form.Left, c.Form.Top, c.Form.Width(), c.Form.Height());
    EXPECT_EQ(PlaceWindow(*form, c.WithOwner ? owner : nullptr, mainForm, 640, 480), c.Expected) << c.Name;
  }
  form->Free();
  mainForm->Free();
  owner->Free();
}

struct TBorderCase {
  const char* Name;
  TFormBorderStyle Style;
  TBorderIcons Icons;
  uint32_t Functions;
  uint32_t Decorations;
  // Agrees with MwmFuncResize in Functions in each row; a new row should keep the two in step.
  bool Resizable;
};

constexpr TBorderIcons AllIcons{biSystemMenu, biMinimize, biMaximize};
// The two decorations expected of every style in the table except bsNone.
constexpr uint32_t Frame = MwmDecorBorder | MwmDecorTitle;

const TBorderCase BorderCases[] = {
    {"sizeable with every button", bsSizeable, AllIcons,
     MwmFuncMove | MwmFuncResize | MwmFuncClose | MwmFuncMinimize | MwmFuncMaximize,
     Frame | MwmDecorResizeH | MwmDecorMenu | MwmDecorMinimize | MwmDecorMaximize, true},
    {"single without maximise", bsSingle, TBorderIcons{biSystemMenu, biMinimize},
     MwmFuncMove | MwmFuncClose | MwmFuncMinimize, Frame | MwmDecorMenu | MwmDecorMinimize, false},
    {"dialog drops the boxes", bsDialog, AllIcons, MwmFuncMove | MwmFuncClose, Frame | MwmDecorMenu, false},
    {"tool window drops the boxes", bsSizeToolWin, AllIcons, MwmFuncMove | MwmFuncResize | MwmFuncClose,
     Frame | MwmDecorResizeH | MwmDecorMenu, true},
    {"no system menu, no buttons", bsSizeable, TBorderIcons{biMinimize, biMaximize}, MwmFuncMove | MwmFuncResize,
     Frame | MwmDecorResizeH, true},
    {"no border at all", bsNone, AllIcons, MwmFuncMove, 0, false},
};

TEST(DisplayWindowHintsTest, MotifHintsFollowTheBorderStyleAndIcons) {
  TForm* form = New<TForm>(nullptr);
  for (const TBorderCase& c : BorderCases) {
    form->BorderStyle = c.Style;
    form->BorderIcons = c.Icons;
    TMotifHints hints = MotifHintsOf(*form);
    // In the Motif hints the first word says which of the others count. Both flags are expected
    // even for bsNone, because its zero decorations mean "no border" only when that field is
    // marked as set.
    EXPECT_EQ(hints[0], MwmHintsFunctions | MwmHintsDecorations) << c.Name;
    EXPECT_EQ(hints[1], c.Functions) << c.Name;
    EXPECT_EQ(hints[2], c.Decorations) << c.Name;
    EXPECT_EQ(IsResizable(*form), c.Resizable) << c.Name;
  }
  form->Free();
}

}  // namespace
