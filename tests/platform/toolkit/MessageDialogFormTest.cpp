/*
 * Runs the message dialog without a user: a scripted driver receives the finished form in place of
 * a modal loop, lets the test look at it, and then answers from its script. Each test installs its
 * driver for one scope, builds a request and calls ShowMessageDialogForm, which returns the
 * scripted answer. The checks of layout and roles sit in the Look callback, because they need the
 * form while it is being shown.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/MessageDialogForm.h"
#include "platform/toolkit/StdCtrls.h"

namespace {

// Hands the prepared form to a check, then answers as the script says.
class TLookingDriver : public TScriptedUIDriver {
 public:
  explicit TLookingDriver(const AnsiString& script) : TScriptedUIDriver(script) {}
  void RunModal(TForm& form) override {
    // As gives null for any other kind of form; such a form skips the check but is still answered
    // by the script.
    Form = As<TMessageDialogForm>(&form);
    if (Form) Look(*Form);
    TScriptedUIDriver::RunModal(form);
  }
  // Does nothing by default, so RunModal can call it even when a test sets no check of its own.
  std::function<void(TMessageDialogForm&)> Look = [](TMessageDialogForm&) {};
  TMessageDialogForm* Form = nullptr;
};

// Installs a driver and puts the previous one back when the scope ends, also when a failed
// assertion returns early. Declare it after the driver it installs, so that it is destroyed first
// and the toolkit never keeps a pointer to a dead driver.
struct TDriverScope {
  explicit TDriverScope(TUIDriver& driver) : previous(SetUIDriver(&driver)) {}
  ~TDriverScope() { SetUIDriver(previous); }
  TUIDriver* previous;
};

TDialogRequest Request(TMsgDlgButtons buttons, const AnsiString& text = "Save the layout?") {
  TDialogRequest request;
  request.Kind = mtConfirmation;
  request.Caption = "Confirm";
  request.Text = text;
  request.Buttons = buttons;
  return request;
}

// The offered buttons show in their standard order beneath the text, the
// default one focused; the others stay hidden.
TEST(MessageDialogFormTest, ShowsTheOfferedButtonsInOrderWithTheDefaultFocused) {
  TLookingDriver driver("click:btnNo");
  TDriverScope scope(driver);
  // Given in reverse, so that the left-to-right checks below show the dialog's own order.
  TDialogRequest request = Request({mbCancel, mbNo, mbYes});
  request.DefaultButton = mbNo;
  request.ButtonCaptions[mbYes] = "Keep";
  driver.Look = [](TMessageDialogForm& form) {
    EXPECT_EQ(form.Caption(), "Confirm");
    TButton* yes = form.Button(mbYes);
    TButton* no = form.Button(mbNo);
    TButton* cancel = form.Button(mbCancel);
    EXPECT_TRUE(yes->Visible() && no->Visible() && cancel->Visible());
    EXPECT_FALSE(form.Button(mbOK)->Visible());
    EXPECT_FALSE(form.Button(mbHelp)->Visible());
    EXPECT_EQ(yes->Caption(), "Keep");
    EXPECT_LT(yes->Left(), no->Left());
    EXPECT_LT(no->Left(), cancel->Left());
    EXPECT_EQ(yes->Top(), cancel->Top());
    auto* label = As<TLabel>(form.FindComponent("lblMessage"));
    ASSERT_TRUE(label);
    EXPECT_GT(yes->Top(), label->Top() + label->Height());
    EXPECT_LE(cancel->Left() + cancel->Width(), form.ClientWidth());
    EXPECT_GT(form.ClientHeight(), yes->Top() + yes->Height());
    EXPECT_TRUE(no->Default);
    EXPECT_FALSE(yes->Default);
    EXPECT_TRUE(cancel->Cancel);
    EXPECT_FALSE(no->Cancel);
    EXPECT_EQ(form.ActiveControl(), no);
  };
  EXPECT_EQ(ShowMessageDialogForm(request), mrNo);
  // The checks in Look count only if the form reached the driver; a null here would mean that they
  // never ran.
  EXPECT_TRUE(driver.Form);
}

// Esc finds Cancel, else No, else the dialog's only button.
TEST(MessageDialogFormTest, EscapeAnswersCancelElseNoElseTheOnlyButton) {
  struct TCase {
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Cancel;
  };
  // The request with no buttons at all still expects OK to take the cancel role.
  const TCase cases[] = {
      {{mbYes, mbNo, mbCancel}, mbCancel}, {{mbYes, mbNo}, mbNo}, {{mbOK}, mbOK}, {{}, mbOK}, {{mbRetry}, mbRetry}};
  for (const TCase& c : cases) {
    TLookingDriver driver("default");
    TDriverScope scope(driver);
    driver.Look = [&](TMessageDialogForm& form) {
      // Runs through every button kind, hidden ones included, so exactly one button may carry the
      // cancel role.
      for (int b = mbYes; b <= mbHelp; ++b) {
        const auto kind = static_cast<TMsgDlgBtn>(b);
        EXPECT_EQ(form.Button(kind)->Cancel, kind == c.Cancel) << b << " of " << c.Buttons.Bits();
      }
    };
    ShowMessageDialogForm(Request(c.Buttons));
  }
}

// A long text breaks into lines instead of widening the dialog past the screen.
TEST(MessageDialogFormTest, ALongTextWrapsIntoLines) {
  TLookingDriver driver("OK");
  TDriverScope scope(driver);
  AnsiString text;
  // Thirty sentences of 34 characters, 1020 in all, far too long for one line of the label.
  for (int i = 0; i < 30; ++i) text += "The work order cannot be printed. ";
  driver.Look = [](TMessageDialogForm& form) {
    auto* label = As<TLabel>(form.FindComponent("lblMessage"));
    EXPECT_EQ(label->Width(), 360);
    // The scratch bitmap is there only to measure one line in the label's own font, so the test
    // does not depend on which font is installed.
    TBitmap scratch;
    scratch.Canvas()->Font()->Assign(label->Font());
    EXPECT_GT(label->Height(), 3 * scratch.Canvas()->TextHeight("W"));
    EXPECT_LT(form.ClientWidth(), 420);
  };
  EXPECT_EQ(ShowMessageDialogForm(Request({mbOK}, text)), mrOk);
}

}  // namespace
