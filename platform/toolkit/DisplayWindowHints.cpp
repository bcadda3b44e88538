/*
 * Works out a form's first bounds and its Motif hints from the form's properties alone, without
 * talking to the X server. PlaceWindow picks the area to centre on, or keeps the form's own
 * bounds, and MotifHintsOf builds the function and decoration bits, sharing the IsResizable test
 * with callers.
 */
#include "platform/toolkit/DisplayWindowHints.h"

#include <algorithm>

#include "platform/toolkit/Forms.h"

namespace {
TRect CentredOn(const TRect& area, int width, int height, int screenWidth, int screenHeight) {
  // A 400 wide form over an owner at 1700 that is 200 wide gets 1600, which a 1920 wide screen
  // then limits to 1520.
  int left = area.Left + (area.Width() - width) / 2;
  int top = area.Top + (area.Height() - height) / 2;
  // A window larger than the screen keeps its title bar on it.
  left = std::max(0, std::min(left, screenWidth - width));
  // The max comes last so that it wins: a height of 1200 on a screen of 1080 gives -120, then 0.
  top = std::max(0, std::min(top, screenHeight - height));
  return Bounds(left, top, width, height);
}

TRect BoundsOf(const TForm& form) { return Bounds(form.Left(), form.Top(), form.Width(), form.Height()); }
}  // namespace

TRect PlaceWindow(const TForm& form, const TForm* owner, const TForm* mainForm, int screenWidth, int screenHeight) {
  const TRect screen = Bounds(0, 0, screenWidth, screenHeight);
  const int width = form.Width(), height = form.Height();
  switch (form.Position) {
    case poScreenCenter:
    case poDesktopCenter:
      return CentredOn(screen, width, height, screenWidth, screenHeight);
    case poMainFormCenter:
      // A main form cannot be centred on itself, so it takes the screen, as does a form without a
      // main form.
      return CentredOn(mainForm && mainForm != &form ? BoundsOf(*mainForm) : screen, width, height, screenWidth,
                       screenHeight);
    case poOwnerFormCenter:
      return CentredOn(owner && owner != &form ? BoundsOf(*owner) : screen, width, height, screenWidth, screenHeight);
    default:
      return BoundsOf(form);
  }
}

bool IsResizable(const TForm& form) { return form.BorderStyle == bsSizeable || form.BorderStyle == bsSizeToolWin; }

TMotifHints MotifHintsOf(const TForm& form) {
  // The decorations flag is set although the bits are 0; without the flag the zero would be
  // ignored and the usual frame drawn.
  if (form.BorderStyle == bsNone) return {MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove, 0, 0, 0};
  uint32_t functions = MwmFuncMove;
  uint32_t decorations = MwmDecorBorder | MwmDecorTitle;
  if (IsResizable(form)) {
    functions |= MwmFuncResize;
    decorations |= MwmDecorResizeH;
  }
  const TBorderIcons icons = form.BorderIcons;
  // Without biSystemMenu the other icons count for nothing. A bsSizeable form with all three icons
  // ends with functions 62 and decorations 126.
  if (icons.Contains(biSystemMenu)) {
    functions |= MwmFuncClose;
    decorations |= MwmDecorMenu;
    // Dialogs and tool windows have no minimise or maximise buttons.
    const bool boxes =
        form.BorderStyle != bsDialog && form.BorderStyle != bsToolWindow && form.BorderStyle != bsSizeToolWin;
    if (boxes && icons.Contains(biMinimize)) {
      functions |= MwmFuncMinimize;
      decorations |= MwmDecorMinimize;
    }
    if (boxes && icons.Contains(biMaximize)) {
      functions |= MwmFuncMaximize;
      decorations |= MwmDecorMaximize;
    }
  }
  return {MwmHintsFunctions | MwmHintsDecorations, functions, decorations, 0, 0};
}
