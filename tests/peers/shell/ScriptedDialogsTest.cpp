// The shell's dialogs: each is printed as a user would see it and answered
// from the --answers script in order, then with its default.
#include <gtest/gtest.h>

#include <sstream>

#include "peers/shell/PrintingUIDriver.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/StdCtrls.h"

namespace {

// Installs a driver for the length of a block and puts the previous one back, even when the block
// is left by an exception. Declare it after its driver, so that it is destroyed first.
struct TDriverScope {
  explicit TDriverScope(TUIDriver* driver) : Previous(SetUIDriver(driver)) {}
  ~TDriverScope() { SetUIDriver(Previous); }
  TUIDriver* Previous;
};

TEST(PrintingUIDriverTest, TheScriptAnswersTheDialogsInOrderThenTheDefaultsDo) {
  std::ostringstream out;
  // The space after the comma is not part of the answer: "Cancel" still matches.
  TPrintingUIDriver driver(out, "No, Cancel");
  TDriverScope scope(&driver);
  EXPECT_EQ(MessageDlg("Save?", mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_EQ(MessageDlg("Go on?", mtWarning, {mbOK, mbCancel}), mrCancel);
  EXPECT_EQ(driver.Remaining(), 0);
  // The script is used up by now, so the dialog gets its default, which is mrOk for a lone OK
  // button.
  const int byDefault = MessageDlg("Line one\rline two", mtInformation, {mbOK});
  EXPECT_EQ(byDefault, mrOk);
  const std::string printed = out.str();
  EXPECT_NE(printed.find("dialog confirmation"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Save? buttons: Yes No\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Go on? buttons: OK Cancel\n"), std::string::npos) << printed;
  // The carriage return is printed as a backslash and an r, which keeps the dialog on one output
  // line.
  EXPECT_NE(printed.find("Line one\\rline two buttons: OK\n"), std::string::npos) << printed;
}

TEST(PrintingUIDriverTest, AScriptedClickReachesTheModalFormsButton) {
  std::ostringstream out;
  TPrintingUIDriver driver(out, "click:btnSecond");
  TDriverScope scope(&driver);
  auto* form = New<TForm>(nullptr);
  form->SetName("frmChoice");
  form->SetCaption("Choose");
  for (const char* name : {"btnFirst", "btnSecond"}) {
    auto* button = New<TButton>(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetCaption(name);
    // The two buttons carry different results, so the value ShowModal returns tells which one was
    // clicked.
    button->ModalResult = AnsiString(name) == "btnFirst" ? mrOk : mrCancel;
  }
  EXPECT_EQ(form->ShowModal(), mrCancel);
  form->Free();
  // Comparing the whole output also proves that the scripted click itself prints nothing.
  EXPECT_EQ(out.str(), "form frmChoice [Choose]\n  btnFirst: btnFirst\n  btnSecond: btnSecond\n");
}

}  // namespace
