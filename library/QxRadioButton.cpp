/*
 * Draws a radio button by hand and keeps it exclusive among its siblings. A left click released
 * inside the control goes from MouseUp to SetChecked, which clears the other TQxRadioButtons of
 * the parent and then calls Click. An accelerator key handled in DefaultHandler sets the focus and
 * does not call SetChecked itself.
 */
#include "library/QxRadioButton.h"

#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TQxRadioButton)

int RadioCaptionIndent(int points) {
  struct TStep {
    int UpTo;
    int Indent;
  };
  // The first step that fits wins, so the bounds must stay ascending: 9 points misses 8, is caught
  // by 15 and gives 19. Sizes below 1 or above 80 give 44.
  static constexpr TStep Steps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                    {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (points < 1) return 44;
  for (const TStep& step : Steps)
    if (points <= step.UpTo) return step.Indent;
  return 44;
}

TQxRadioButton::TQxRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  TabStop = false;
  ControlStyle = {csCaptureMouse, csDoubleClicks, csFocusOnClick};
}

void TQxRadioButton::SetChecked(bool value) {
  // This also ends the work quickly for siblings that are already unchecked when another button is
  // checked.
  if (value == checked_) return;
  checked_ = value;
  // The tab stop follows the check, so the Tab key enters a set of buttons at the checked one.
  TabStop = value;
  // A button being unchecked stops here: it leaves its siblings alone and fires no click.
  if (!value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = As<TQxRadioButton>(parent->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  if (!ClicksDisabled()) Click();
}

void TQxRadioButton::SetAlignment(TLeftRight value) { alignment_ = value; }

void TQxRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The check, and with it Click, comes before the inherited handler. Dragging off the button
  // before the release leaves it unchecked.
  if (button == mbLeft && ClientRect().Contains({x, y})) SetChecked(true);
  TButtonControl::MouseUp(button, shift, x, y);
}

void TQxRadioButton::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    message.Result = 1;
    return;
  }
  TButtonControl::DefaultHandler(message);
}

void TQxRadioButton::Paint(TCanvas& canvas) {
  TRect client = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(client);
  // The standard look: the round mark, left or right of the caption.
  bool mirrored = (alignment_ == taLeftJustify) != UseRightToLeftAlignment();
  int box = 13;
  int markLeft = mirrored ? client.Width() - box : 0;
  // Centres the 13-pixel mark: a height of 17 gives a top of 2.
  int markTop = (client.Height() - box) / 2;
  canvas.Pen()->SetColor(clBtnShadow);
  canvas.Brush()->SetColor(Enabled() ? clWindow : clBtnFace);
  canvas.Ellipse(markLeft, markTop, markLeft + box, markTop + box);
  if (checked_) {
    canvas.Brush()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas.Pen()->SetColor(canvas.Brush()->Color());
    canvas.Ellipse(markLeft + 4, markTop + 4, markLeft + box - 4, markTop + box - 4);
  }
  // The caption area painted over in the control's colour, then the caption
  // in the font's own colour whatever the enabled state.
  canvas.Font()->Assign(Font());
  int indent = RadioCaptionIndent(Font()->Size());
  canvas.Brush()->SetColor(Color());
  // The fill begins 4 pixels before the caption: at 8 points that is 17 - 4 = 13, where a mark on
  // the left ends.
  canvas.FillRect(Rect(indent - 4, client.Top - 4, client.Right + 4, client.Bottom + 4));
  TRect text = Rect(indent, 0, client.Right, client.Bottom);
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER);
  canvas.Brush()->SetStyle(bsSolid);
  if (Focused()) canvas.DrawFocusRect(InflateRect(text, 1, -1));
}

void RegisterQxRadioButtonClasses() {
  // The defaults named here match the initial values of the fields and have to change together
  // with them.
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TQxRadioButton>()), false), clBtnFace, true))
      .Property("Alignment", &TQxRadioButton::Alignment, &TQxRadioButton::SetAlignment, taRightJustify)
      .Property("Checked", &TQxRadioButton::Checked, &TQxRadioButton::SetChecked, false);
}
