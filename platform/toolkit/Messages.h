#pragma once
// Window messages as the headless toolkit delivers them. The WM_ numbers are
// the Windows ones, so code written against them reads the same; the CM_
// messages are the toolkit's own notifications between controls.
#include <cstdint>

// A window handle: a number from the process-wide handle table, 0 for none.
using HWND = uint32_t;

struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

constexpr intptr_t MakeLParam(int low, int high) {
  return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low));
}

constexpr uint32_t WM_MOVE = 0x0003;  // LParam: MakeLParam(left, top)
constexpr uint32_t WM_SIZE = 0x0005;  // LParam: MakeLParam(width, height)
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
// Key messages: WParam is the key code (WM_CHAR: the character byte). There
// is no keyboard to ask, so LParam carries the shift state as the bits of a
// TShiftState.
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_USER = 0x0400;

constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ENTER = CM_BASE + 1;  // the control takes the focus within its form
constexpr uint32_t CM_EXIT = CM_BASE + 2;   // the control loses the focus within its form
// Sent to a form after its focus moved; LParam is the control that has it.
constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 3;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 4;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 5;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 6;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 7;
constexpr uint32_t CM_RELEASE = CM_BASE + 8;  // a form frees itself when this message runs

constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_F2 = 0x71;
