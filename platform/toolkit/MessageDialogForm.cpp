/*
 * Fills a form loaded from a resource with the text and buttons of a dialog request, sizes it and
 * runs it modally. Loaded must have collected the buttons before Prepare runs, as Prepare shows,
 * captions and places them through that table. The layout goes from top to bottom: the label is
 * measured first, and its size then sets the button row and the client area.
 */
#include "platform/toolkit/MessageDialogForm.h"

#include <algorithm>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"

KR_IMPLEMENT_CLASS(TMessageDialogForm)

namespace {
constexpr int Margin = 16;
constexpr int Gap = 8;
constexpr int WrapWidth = 360;  // a longer text breaks into lines of this width

// The resource's buttons by TMsgDlgBtn.
const char* const ButtonNames[] = {"btnYes",    "btnNo",  "btnOK",      "btnCancel",   "btnAbort", "btnRetry",
                                   "btnIgnore", "btnAll", "btnNoToAll", "btnYesToAll", "btnHelp"};

// Picks the button for Esc: Cancel, then No, then OK. The mbHelp at the end has an effect only
// when Help is offered.
TMsgDlgBtn CancelButtonOf(TMsgDlgButtons offered) {
  if (offered.Contains(mbCancel)) return mbCancel;
  if (offered.Contains(mbNo)) return mbNo;
  return offered.Contains(mbOK) ? mbOK : mbHelp;
}
}  // namespace

void TMessageDialogForm::Loaded() {
  TForm::Loaded();
  for (int b = mbYes; b <= mbHelp; ++b) buttons_[b] = As<TButton>(FindComponent(ButtonNames[b]));
}

void TMessageDialogForm::Prepare(const TDialogRequest& request) {
  SetCaption(request.Caption);
  if (!request.FontName.empty()) {
    Font()->SetName(request.FontName);
    Font()->SetCharset(static_cast<TFontCharset>(request.FontCharset));
  }
  lblMessage->SetWordWrap(false);
  lblMessage->SetAutoSize(true);
  lblMessage->SetCaption(request.Text);
  // The text is measured on one line first. Only a wider one gets the fixed width, set while
  // auto-sizing is off, and is then wrapped.
  if (lblMessage->Width() > WrapWidth) {
    lblMessage->SetAutoSize(false);
    lblMessage->SetWidth(WrapWidth);
    lblMessage->SetWordWrap(true);
    lblMessage->SetAutoSize(true);
  }

  const TMsgDlgButtons offered = request.Buttons.Empty() ? TMsgDlgButtons{mbOK} : request.Buttons;
  const TMsgDlgBtn defaultButton = DefaultButtonOf(request);
  const TMsgDlgBtn cancelButton = CancelButtonOf(offered);
  // Clearing the lowest set bit leaves zero only when a single button is offered: 100 & 011 is 0,
  // but 101 & 100 is not. Such a button answers Esc even if it is, say, Yes.
  const bool lone = offered.Bits() && !(offered.Bits() & (offered.Bits() - 1));
  std::vector<TButton*> shown;
  for (int b = mbYes; b <= mbHelp; ++b) {
    TButton* button = buttons_[b];
    const auto kind = static_cast<TMsgDlgBtn>(b);
    if (!offered.Contains(kind)) continue;
    if (!request.ButtonCaptions[b].empty()) button->SetCaption(request.ButtonCaptions[b]);
    button->Default = kind == defaultButton;
    button->Cancel = kind == cancelButton || lone;
    button->SetVisible(true);
    shown.push_back(button);
  }
  // Three buttons take 3 * 75 + 2 * 8 = 241. With a label 100 wide the form becomes 241 + 32 = 273
  // wide and the row starts at 16; a single button falls back to the minimum of 200.
  const int rowWidth = static_cast<int>(shown.size()) * 75 + (static_cast<int>(shown.size()) - 1) * Gap;
  const int width = std::max({lblMessage->Width() + 2 * Margin, rowWidth + 2 * Margin, 200});
  const int rowTop = lblMessage->Top() + lblMessage->Height() + Margin;
  int left = (width - rowWidth) / 2;
  for (TButton* button : shown) {
    button->SetBounds(left, rowTop, 75, 25);
    left += 75 + Gap;
  }
  SetClientWidth(width);
  SetClientHeight(rowTop + 25 + Margin);
  SetActiveControl(buttons_[defaultButton]);
}

int ShowMessageDialogForm(const TDialogRequest& request) {
  // The form has no owner, so it is freed here on both paths, also when Prepare or the modal run
  // throws.
  TMessageDialogForm* form = New<TMessageDialogForm>(nullptr);
  int result = mrNone;
  try {
    form->Prepare(request);
    result = form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

void RegisterMessageDialogFormClasses() {
  Publish<TMessageDialogForm>().Field("lblMessage", &TMessageDialogForm::lblMessage);
}
