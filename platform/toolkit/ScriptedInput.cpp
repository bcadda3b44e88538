/*
 * Turns scripted keystrokes, typed text and clicks into the messages that controls get from real
 * input. Messages go out through Deliver, which keeps a handler's exception from stopping the
 * script. Because a handler may move the focus or free the control, the keyboard functions note
 * the target's window handle first and look the control up again before sending it more. Keys are
 * offered first as CN_ messages, and a nonzero result there means that no WM_KEYDOWN or WM_CHAR
 * follows.
 */
#include "platform/toolkit/ScriptedInput.h"

#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"

namespace {

// Delivers as the message loop does: the handler's exception is reported,
// and a control freed meanwhile is no longer reached.
intptr_t Deliver(TControl* control, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // The result 0 stands for not taken, so after a null control or a handler that threw the caller
  // goes on with its next message.
  if (!control) return 0;
  try {
    return control->Perform(msg, wParam, lParam);
  } catch (...) {
    Application->HandleException(control);
    return 0;
  }
}

// A windowed control that may be freed by what it hears is held by its handle.
TWinControl* Alive(HWND handle) { return handle ? FindControl(handle) : nullptr; }

char CharOf(uint16_t key, TShiftState shift) {
  switch (key) {
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_SPACE:
      return ' ';
    default:
      break;
  }
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  // Virtual key codes of letters equal their upper-case ASCII codes, so Ctrl+C gives 'C' - 'A' + 1
  // = 3, the code on which TCustomEdit::KeyPress copies.
  if (key >= 'A' && key <= 'Z') {
    if (shift.Contains(ssCtrl)) return static_cast<char>(key - 'A' + 1);
    return static_cast<char>(shift.Contains(ssShift) ? key : key - 'A' + 'a');
  }
  return '\0';
}

intptr_t Shift(TShiftState shift) { return static_cast<intptr_t>(shift.Bits()); }

intptr_t Position(int x, int y) { return MakeLParam(x, y); }

}  // namespace

TWinControl* FocusedControl() {
  TForm* form = Screen->ActiveForm();
  if (!form) return nullptr;
  TWinControl* control = Screen->ActiveControl();
  return control ? control : form;
}

void PressKey(uint16_t key, TShiftState shift) {
  char typed = CharOf(key, shift);
  // A key that types nothing gives an empty string, not one holding a zero byte, so no WM_CHAR
  // follows.
  PressKey(key, shift, typed ? AnsiString(1, typed) : AnsiString());
}

void PressKey(uint16_t key, TShiftState shift, const AnsiString& typed) {
  TWinControl* target = FocusedControl();
  if (!target) return;
  HWND handle = target->Handle();
  if (shift.Contains(ssAlt) && key >= 'A' && key <= 'Z') {
    if (TForm* form = GetParentForm(target)) Deliver(form, CM_DIALOGCHAR, static_cast<uintptr_t>(key), Shift(shift));
    return;
  }
  bool taken = Deliver(target, CN_KEYDOWN, key, Shift(shift)) != 0;
  if (!taken) {
    Deliver(Alive(handle), WM_KEYDOWN, key, Shift(shift));
    if (!shift.Contains(ssAlt))
      for (char c : typed) Deliver(Alive(handle), WM_CHAR, static_cast<unsigned char>(c), Shift(shift));
  }
  // The release goes to whatever has the focus now, as the key may have moved it, and it is sent
  // even when CN_KEYDOWN took the key.
  Deliver(FocusedControl(), WM_KEYUP, key, Shift(shift));
}

void TypeText(const AnsiString& text) {
  for (char c : text) {
    TWinControl* target = FocusedControl();
    if (!target) return;
    HWND handle = target->Handle();
    // Through unsigned char a byte such as 0x83 stays 0x83 instead of being sign-extended.
    uintptr_t byte = static_cast<unsigned char>(c);
    if (Deliver(target, CN_CHAR, byte, 0) != 0) continue;
    Deliver(Alive(handle), WM_CHAR, byte, 0);
  }
}

void ClickAt(TControl& control, int x, int y) {
  TWinControl* windowed = As<TWinControl>(&control);
  HWND handle = windowed ? windowed->Handle() : 0;
  Deliver(&control, WM_LBUTTONDOWN, 0, Position(x, y));
  // The press may have freed a windowed control; a plain one is the caller's to keep.
  TControl* target = windowed ? Alive(handle) : &control;
  Deliver(target, WM_LBUTTONUP, 0, Position(x, y));
}

void ClickControl(TControl& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }

void DoubleClickControl(TControl& control) {
  int x = control.Width() / 2;
  int y = control.Height() / 2;
  ClickAt(control, x, y);
  Deliver(&control, WM_LBUTTONDBLCLK, 0, Position(x, y));
  Deliver(&control, WM_LBUTTONUP, 0, Position(x, y));
}

void RightClickControl(TControl& control) {
  int x = control.Width() / 2;
  int y = control.Height() / 2;
  Deliver(&control, WM_RBUTTONDOWN, 0, Position(x, y));
  Deliver(&control, WM_RBUTTONUP, 0, Position(x, y));
}

void FocusControl(TWinControl& control) {
  try {
    control.SetFocus();
  } catch (...) {
    Application->HandleException(&control);
  }
}
