#pragma once
// The messages and key codes the controls add to those of Messages.h: mouse
// messages, the keyboard's way through dialog keys and accelerators, and the
// notifications between a control and the controls inside it.
#include <cstdint>

#include "platform/toolkit/Messages.h"

// Mouse messages: LParam is MakeLParam(x, y) in the control's client
// coordinates, WParam the bits of the TShiftState held.
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
// WParam: the wheel's turn (120 a notch, away from the user positive) in the
// high word, the shift state in the low word; LParam: the screen point.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_SYSCHAR = 0x0106;

// A key reaches the focused control first as CN_KEYDOWN (CN_CHAR for a
// character); a control that does not want it hands it to its form as
// CM_DIALOGKEY (CM_DIALOGCHAR), and a nonzero Result ends its way there.
// Otherwise WM_KEYDOWN (WM_CHAR) follows.
constexpr uint32_t CN_BASE = 0xBC00;
constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr uint32_t CN_CHAR = CN_BASE + WM_CHAR;

constexpr uint32_t CM_CONTROLS = CM_BASE + 0x40;
constexpr uint32_t CM_DIALOGKEY = CM_CONTROLS + 0;   // WParam the key, LParam the shift state
constexpr uint32_t CM_DIALOGCHAR = CM_CONTROLS + 1;  // WParam the character, LParam the shift state
constexpr uint32_t CM_FONTCHANGED = CM_CONTROLS + 2;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_CONTROLS + 3;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_CONTROLS + 4;
constexpr uint32_t CM_CTL3DCHANGED = CM_CONTROLS + 5;
// A button of a group was pressed; LParam is the button.
constexpr uint32_t CM_BUTTONPRESSED = CM_CONTROLS + 6;
// A control came into (WParam 1) or left (WParam 0) this one; LParam is the control.
constexpr uint32_t CM_CONTROLCHANGE = CM_CONTROLS + 7;

constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_F3 = 0x72;
constexpr uint16_t VK_F4 = 0x73;
constexpr uint16_t VK_F5 = 0x74;
constexpr uint16_t VK_F11 = 0x7A;
constexpr uint16_t VK_F12 = 0x7B;
