/*
 * Keeps a whole number in the text of an edit. The text is the only store: Value parses it on each
 * call, and SetValue writes it back after CheckValue has applied the bounds. Arrow keys step
 * through UpClick and DownClick, KeyPress filters what may be typed, and DoExit corrects a number
 * typed out of bounds.
 */
#include "platform/toolkit/Spin.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TSpinEdit)

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 121, 22);
  SetText("0");
}

int32_t TSpinEdit::CheckValue(int32_t value) const {
  // Equal bounds, as in the default 0 and 0, mean no limit. The inner max keeps the bounds of
  // std::clamp in order: with MinValue 10 and MaxValue 5 each value becomes 10.
  if (MaxValue == MinValue) return value;
  return std::clamp(value, MinValue, std::max(MinValue, MaxValue));
}

int32_t TSpinEdit::Value() const {
  int32_t value = 0;
  return TryStrToInt(Trim(Text()), value) ? value : MinValue;
}

void TSpinEdit::SetValue(int32_t value) { SetText(IntToStr(CheckValue(value))); }

void TSpinEdit::UpClick() {
  if (ReadOnly) return;
  // With bounds 0 and 10 and Increment 5, a step up from 9 asks for 14 and stores 10.
  SetValue(Value() + Increment);
}

void TSpinEdit::DownClick() {
  if (ReadOnly) return;
  SetValue(Value() - Increment);
}

bool TSpinEdit::IsValidChar(char key) const {
  bool valid =
      (key >= '0' && key <= '9') || key == '+' || key == '-' || (static_cast<unsigned char>(key) < 0x20 && key != '\r');
  if (!EditorEnabled) valid = static_cast<unsigned char>(key) < 0x20 && key != '\r' && key != '\b';
  return valid;
}

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_UP) UpClick();
  if (key == VK_DOWN) DownClick();
  TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::KeyPress(char& key) {
  // A refused character becomes zero and stops here, so the base class never sees it.
  if (!IsValidChar(key)) key = '\0';
  if (key) TCustomEdit::KeyPress(key);
}

void TSpinEdit::DoExit() {
  // Typing is not checked against the bounds, so it is done here: with bounds 0 and 10, 50 becomes
  // 10. A number in range keeps its text, so 007 stays 007.
  if (CheckValue(Value()) != Value()) SetValue(Value());
  TCustomEdit::DoExit();
}

void TSpinEdit::Paint(TCanvas& canvas) {
  TCustomEdit::Paint(canvas);
  // At the default size of 121 by 22 the buttons are 15 wide, from x 104 to 119, and meet at y 11.
  int button = std::min(15, Width() / 3);
  TRect up = Rect(Width() - button - 2, 2, Width() - 2, Height() / 2);
  TRect down = Rect(Width() - button - 2, Height() / 2, Width() - 2, Height() - 2);
  for (const TRect& r : {up, down}) {
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(r);
    canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
  }
  canvas.Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
  canvas.Pen()->SetColor(canvas.Brush()->Color());
  int cx = up.Left + up.Width() / 2;
  canvas.Polygon({{cx - 2, up.Bottom - 3}, {cx + 2, up.Bottom - 3}, {cx, up.Top + 2}});
  canvas.Polygon({{cx - 2, down.Top + 2}, {cx + 2, down.Top + 2}, {cx, down.Bottom - 3}});
}

void RegisterSpinClasses() {
  ColorMembers(WinControlMembers(ControlMembers(Publish<TSpinEdit>()), true), clWindow, false)
      .Property("AutoSelect", &TCustomEdit::AutoSelect, true)
      .Property("EditorEnabled", &TSpinEdit::EditorEnabled, true)
      .Property("Increment", &TSpinEdit::Increment, 1)
      .Property("MaxLength", &TCustomEdit::MaxLength, 0)
      .Property("MaxValue", &TSpinEdit::MaxValue, 0)
      .Property("MinValue", &TSpinEdit::MinValue, 0)
      .Property("ReadOnly", &TCustomEdit::ReadOnly, false)
      .Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue)
      .Event("OnChange", &TCustomEdit::OnChange);
}
