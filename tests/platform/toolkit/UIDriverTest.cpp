/*
 * Checks how UI drivers answer message dialogs and modal forms without a user. The default driver
 * is called directly and then through ShowModal, and scripted drivers take their answers one by
 * one from a comma-separated text. The installed driver is shared by the whole program, so a test
 * that installs one keeps the previous driver and puts it back before its own goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/UIDriver.h"

namespace {

TDialogRequest Dialog(TMsgDlgButtons buttons, std::optional<TMsgDlgBtn> defaultButton = std::nullopt) {
  TDialogRequest request;
  request.Kind = mtConfirmation;
  request.Text = "Print now?";
  request.Buttons = buttons;
  request.DefaultButton = defaultButton;
  return request;
}

// Sets its form's modal result when clicked, as a button with a ModalResult does.
struct TResultButton {
  TForm* Form;
  TModalResult Result;
  void Click(TObject*) { Form->SetModalResult(Result); }
};

TEST(UIDriverTest, TheDefaultDriverPressesTheDefaultButtonAndCancelsModalForms) {
  struct TCase {
    TMsgDlgButtons Buttons;
    std::optional<TMsgDlgBtn> Default;
    int Result;
  };
  // A default button counts only when it is among the offered ones; otherwise the answer comes
  // from the buttons themselves, such as Yes before No. Without any button the answer is mrOk.
  const TCase cases[] = {
      {{mbOK, mbCancel}, std::nullopt, mrOk},
      {{mbYes, mbNo}, std::nullopt, mrYes},
      {{mbYes, mbNo}, mbNo, mrNo},
      {{mbYes, mbNo, mbCancel}, mbOK, mrYes},  // a default that is not offered
      {{mbAbort, mbRetry, mbIgnore}, std::nullopt, mrAbort},
      {{}, std::nullopt, mrOk},
  };
  TDefaultUIDriver driver;
  for (const TCase& c : cases) EXPECT_EQ(driver.MessageDialog(Dialog(c.Buttons, c.Default)), c.Result);

  // The null result shows that no driver was left installed by an earlier test. With none
  // installed, the built-in default answers and cancels the form.
  ASSERT_EQ(SetUIDriver(nullptr), nullptr);
  auto* form = New<TForm>(nullptr);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  form->Free();
}

TEST(UIDriverTest, AScriptedDriverAnswersInOrderThenAsTheDefault) {
  // Blanks around an answer are dropped and the empty entry between two commas is skipped, which
  // leaves five answers.
  TScriptedUIDriver driver(" No , default,click:btnOk,Retry,,close ");
  EXPECT_EQ(driver.Remaining(), 5);
  TUIDriver* previous = SetUIDriver(&driver);

  EXPECT_EQ(GetUIDriver().MessageDialog(Dialog({mbYes, mbNo})), mrNo);
  // The answer "default" presses the button the default driver would choose, here Yes.
  EXPECT_EQ(GetUIDriver().MessageDialog(Dialog({mbYes, mbNo})), mrYes);

  auto* form = New<TForm>(nullptr);
  auto* button = New<TWinControl>(form);
  button->SetName("btnOk");
  button->SetParent(form);
  // The handler is bound to the address of result, so result has to live as long as the form can
  // be clicked.
  TResultButton result{form, mrOk};
  button->OnClick = TNotifyEvent::Bind<&TResultButton::Click>(&result);
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->ShowModal(), mrRetry);
  EXPECT_EQ(form->ShowModal(), mrCancel);  // close
  EXPECT_EQ(driver.Remaining(), 0);
  // With the script used up, the driver answers as the default one: forms are cancelled and
  // dialogs get their default button.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(GetUIDriver().MessageDialog(Dialog({mbOK, mbCancel})), mrOk);

  form->Free();
  SetUIDriver(previous);
}

TEST(UIDriverTest, ATypedAnswerFillsTheEditAndPressesTheDefaultButton) {
  TScriptedUIDriver driver("type:edtValue=Layout 2,type:edtValue=");
  TUIDriver* previous = SetUIDriver(&driver);
  // Each round uses one answer. Everything after the equals sign is typed, so the blank in "Layout
  // 2" is kept and nothing after it clears the edit.
  for (const char* expected : {"Layout 2", ""}) {
    AnsiString value = "<NEW>";
    EXPECT_TRUE(InputQuery("Save", "Name", value));
    EXPECT_EQ(value, expected);
  }
  AnsiString value = "kept";
  EXPECT_FALSE(InputQuery("Save", "Name", value));  // the script is used up: cancelled
  EXPECT_EQ(value, "kept");
  SetUIDriver(previous);
}

// Notes what a form's handlers see, in order.
struct TFormLog {
  TForm* Form;
  std::vector<std::string> Events;
  void Exit(TObject* sender) { Events.push_back("exit " + static_cast<TComponent*>(sender)->Name()); }
  AnsiString TextOf(const char* name) const { return As<TEdit>(Form->FindComponent(name))->Text(); }
  // Reads the edits at the moment of the click, which proves that the typing came first.
  void Print(TObject*) { Events.push_back("print " + TextOf("edtType") + "/" + TextOf("edtCopies")); }
};

TEST(UIDriverTest, AFormWithoutADefaultButtonTakesTypedAnswersUntilAClick) {
  auto* form = New<TForm>(nullptr);
  // The handlers point to log, so it must outlive every modal run of the form.
  TFormLog log{form, {}};
  for (const char* name : {"edtType", "edtCopies"}) {
    auto* edit = New<TEdit>(form);
    edit->SetName(name);
    edit->SetParent(form);
    edit->OnExit = TNotifyEvent::Bind<&TFormLog::Exit>(&log);
  }
  auto* print = New<TButton>(form);
  print->SetName("btnPrint");
  print->SetParent(form);
  print->OnClick = TNotifyEvent::Bind<&TFormLog::Print>(&log);

  // One ShowModal uses up both typed answers and the click. Typing does not end the run because
  // the form has no default button to press, and OK remains.
  TScriptedUIDriver driver("type:edtType=5101,type:edtCopies=2,click:btnPrint,OK");
  TUIDriver* previous = SetUIDriver(&driver);
  // The click leaves the form undecided; the next answer belongs to what comes after it.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(driver.Remaining(), 1);
  // Each field is left as a user leaves it: for the next one, then for the button.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"exit edtType", "exit edtCopies", "print 5101/2"}));
  SetUIDriver(previous);
  form->Free();
}

TEST(UIDriverTest, AScriptThatDoesNotFitTheStepRaises) {
  auto* form = New<TForm>(nullptr);
  auto* hidden = New<TWinControl>(form);
  hidden->SetName("btnHidden");
  hidden->SetParent(form);
  hidden->SetVisible(false);

  // In turn: an unknown word, a name the form does not have, a control that is not visible, typing
  // into a control that is hidden and no edit, and a typed answer without an equals sign.
  for (const char* script : {"Maybe", "click:btnMissing", "click:btnHidden", "type:btnHidden=x", "type:x"}) {
    TScriptedUIDriver driver(script);
    TUIDriver* previous = SetUIDriver(&driver);
    EXPECT_THROW(form->ShowModal(), EInvalidOperation) << script;
    // The failed run leaves the form as it found it.
    EXPECT_FALSE(form->Visible()) << script;
    EXPECT_FALSE(form->FormState().Contains(fsModal)) << script;
    SetUIDriver(previous);
  }
  TScriptedUIDriver driver("Yes");
  // Yes is a known answer, but the dialog offers only OK. The driver is called directly here, so
  // it need not be installed.
  EXPECT_THROW(driver.MessageDialog(Dialog({mbOK})), EInvalidOperation);
  form->Free();
}

}  // namespace
