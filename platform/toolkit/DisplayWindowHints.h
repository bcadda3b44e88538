#pragma once
// What a form's window asks of the X server and the window manager: where it
// first lies, which title-bar buttons and moves it offers (the Motif hints
// every common window manager reads), and whether it may be resized. Kept
// apart from the connection so the rules can be checked without a display.
#include <array>
#include <cstdint>

#include "platform/toolkit/Geometry.h"

class TForm;

// The bounds of form's window as its Position asks, on a screen of the size
// given; owner is the form it is shown over (null: none), mainForm the
// application's first form. poDesigned and the poDefault kinds keep the
// form's own bounds; a centred window is kept on the screen.
TRect PlaceWindow(const TForm& form, const TForm* owner, const TForm* mainForm, int screenWidth, int screenHeight);

// Sizeable border styles: bsSizeable and bsSizeToolWin.
bool IsResizable(const TForm& form);

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
using TMotifHints = std::array<uint32_t, 5>;
TMotifHints MotifHintsOf(const TForm& form);
// The Motif bits, for the tests that read them back.
enum : uint32_t {
  MwmHintsFunctions = 1,
  MwmHintsDecorations = 2,
  MwmFuncResize = 2,
  MwmFuncMove = 4,
  MwmFuncMinimize = 8,
  MwmFuncMaximize = 16,
  MwmFuncClose = 32,
  MwmDecorBorder = 2,
  MwmDecorResizeH = 4,
  MwmDecorTitle = 8,
  MwmDecorMenu = 16,
  MwmDecorMinimize = 32,
  MwmDecorMaximize = 64,
};
