#pragma once
// What a user does with keyboard and mouse, for tests and scripted runs. Each
// step goes to the control a real one would reach (keys to the focused
// control of the active form) along the way the message loop takes, and an
// exception raised by a handler goes to Application.HandleException.
#include <cstdint>

#include "platform/toolkit/Controls.h"

// Presses and releases a key: CN_KEYDOWN (where Tab, Enter, Esc and the
// arrows may be taken as dialog keys), WM_KEYDOWN and the character it types
// (Enter, Esc, Backspace, Tab, space, letters and digits), then WM_KEYUP.
// Alt with a letter is an accelerator (CM_DIALOGCHAR).
void PressKey(uint16_t key, TShiftState shift = {});
// The same with the characters the key types as the keyboard's layout says
// (none, one, or a double-byte character as its two bytes).
void PressKey(uint16_t key, TShiftState shift, const AnsiString& typed);
// Types each byte of text (narrow text, a double-byte character as its two
// bytes) as a character; a control that takes no characters hands them to
// its form as accelerators.
void TypeText(const AnsiString& text);
// Presses and releases the left button at (x, y) of control's client area;
// without a point, at its centre.
void ClickAt(TControl& control, int x, int y);
void ClickControl(TControl& control);
void DoubleClickControl(TControl& control);
void RightClickControl(TControl& control);
// Moves the focus as a user's click into the control would (no mouse
// events); the control's form becomes the active form.
void FocusControl(TWinControl& control);
// The control that has the focus: the focused control of the active form,
// else the active form itself; null when no form is active.
TWinControl* FocusedControl();
