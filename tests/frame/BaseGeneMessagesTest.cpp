/*
 * Checks how a form derived from TfrmBaseGene turns message codes into log entries and dialogs. A
 * code such as "E;000036;KROP19" is split into letter, id and arguments, the text is fetched from
 * the host by letter and id, and the result goes into CodesLog and TextsLog and, for most codes,
 * into a dialog. The fake host supplies the texts from a table and the UI driver records the
 * dialogs and answers them. The logs build up on the form until an empty message clears them, so
 * tests that loop over codes reset them between rows.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/BaseGeneF.h"
#include "platform/automation/AutoObject.h"
#include "platform/runtime/Exceptions.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {
// A host whose message table the test fills; an unknown id raises, as a failing host does.
class TMessageHost : public TAutoObject {
 public:
  TMessageHost() {
    Method("GetMessage", 2, [this](Args& a) {
      // The key is letter and id run together, so "E" and "000036" find "E000036".
      auto it = Texts.find(a[0].AsString() + a[1].AsString());
      if (it == Texts.end()) throw EOleError("no such message");
      return Variant(it->second);
    });
  }
  std::map<AnsiString, AnsiString> Texts;
};

class TMessageForm : public TfrmBaseGene {
  KR_CLASS(TMessageForm, TfrmBaseGene)

 public:
  explicit TMessageForm(TComponent* owner) : TfrmBaseGene(owner) {}
};
KR_IMPLEMENT_CLASS(TMessageForm)

class BaseGeneMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = new TMessageHost;
    // The last two entries are there for the limits: one has more placeholders than the test
    // passes arguments, the other has exactly ten.
    host->Texts = {{"E000036", "Program %s does not match"},
                   {"E000005", "Invalid date"},
                   {"W000014", "Unknown component"},
                   {"I000001", "Value %s of %s"},
                   {"D000002", "Save?"},
                   {"R000003", "Remark"},
                   {"Q000004", "Go on?"},
                   {"C000005", "Check"},
                   {"E000009", "Bad format %d %s %s"},
                   {"E000010", "%s|%s|%s|%s|%s|%s|%s|%s|%s|%s"}};
    form = New<TMessageForm>(nullptr);
    form->SetCaption("Work orders");
    form->HostApp = Variant(static_cast<IDispatch*>(host));
  }
  void TearDown() override { form->Free(); }

  TMessageHost* host = nullptr;
  TMessageForm* form = nullptr;
  TTestUIDriver driver;
};
}  // namespace

// Arguments that are not given count as empty, which leaves two spaces in "Program  does not
// match". When the text cannot be fetched or filled, the log gets the raw text, a carriage return
// and ten arguments with a semicolon after each: "x" and nine empty ones make ten semicolons. With
// eleven arguments the tenth placeholder receives "10;11".
TEST_F(BaseGeneMessagesTest, CodesAreLoggedFilledAndShownByTheirLetter) {
  struct TCase {
    const char* Code;
    const char* CodesLog;
    const char* TextsLog;
    bool Shown;
    TMsgDlgType Kind;
  };
  const TCase cases[] = {
      {"E;000036", "E;000036; ", "Program  does not match; ", true, mtError},
      {"E;000036;KROP19", "E;000036;KROP19; ", "Program KROP19 does not match; ", true, mtError},
      {"I;000001;A;B", "I;000001;A;B; ", "Value A of B; ", true, mtInformation},
      {"R;000003", "R;000003; ", "Remark; ", true, mtCustom},
      // A non-positive id is logged only; its first character goes.
      {"E;-000005", "E;-000005; ", "Invalid date; ", false, mtError},
      // The host fails: the raw text and the ten arguments.
      {"E;000099;x", "E;000099;x; ",
       "\rx"
       ";;;;;;;;;;"
       "; ",
       true, mtError},
      // More placeholders than arguments never read past them.
      {"E;000009;1", "E;000009;1; ",
       "Bad format %d %s %s\r1"
       ";;;;;;;;;;"
       "; ",
       true, mtError},
      // Beyond the tenth argument everything stays in the last one.
      {"E;000010;1;2;3;4;5;6;7;8;9;10;11", "E;000010;1;2;3;4;5;6;7;8;9;10;11; ", "1|2|3|4|5|6|7|8|9|10;11; ", true,
       mtError},
  };
  for (const TCase& c : cases) {
    // An empty code clears both logs; without it the entries of earlier rows would pile up in
    // front of the expected ones.
    form->ShowMessageCode("");
    driver.Dialogs.clear();
    form->ShowMessageCode(c.Code);
    EXPECT_EQ(form->CodesLog, c.CodesLog) << c.Code;
    EXPECT_EQ(form->TextsLog, c.TextsLog) << c.Code;
    // The ASSERT guards the reads of Dialogs[0] below.
    ASSERT_EQ(driver.Dialogs.size(), c.Shown ? 1u : 0u) << c.Code;
    if (!c.Shown) continue;
    EXPECT_EQ(driver.Dialogs[0].Kind, c.Kind) << c.Code;
    EXPECT_EQ(driver.Dialogs[0].Buttons, TMsgDlgButtons{mbOK}) << c.Code;
    EXPECT_EQ(driver.Dialogs[0].Caption, "Work orders");
  }
}

// CodesLog keeps every occurrence, while TextsLog skips a text it already holds. The dialog still
// appears both times.
TEST_F(BaseGeneMessagesTest, ARepeatedCodeIsLoggedTwiceAndItsTextOnce) {
  form->ShowMessageCode("E;000036");
  form->ShowMessageCode("E;000036");
  EXPECT_EQ(form->CodesLog, "E;000036; E;000036; ");
  EXPECT_EQ(form->TextsLog, "Program  does not match; ");
  EXPECT_EQ(driver.Dialogs.size(), 2u);
}

TEST_F(BaseGeneMessagesTest, PlainErrorTextsAreLoggedWithoutADialog) {
  // Blanks at both ends are trimmed before the text is compared, so the two calls count as the
  // same text. The code logged for a plain text is "E;-1", an id that is not positive and
  // therefore opens no dialog.
  form->LogErrorText("  connection lost ");
  form->LogErrorText("connection lost");
  EXPECT_EQ(form->CodesLog, "E;-1; E;-1; ");
  EXPECT_EQ(form->TextsLog, "connection lost; ");
  form->ShowMessageCode("E;-1;text");
  EXPECT_EQ(form->CodesLog, "E;-1; E;-1; E;-1;text; ");
  EXPECT_TRUE(driver.Dialogs.empty());
  // A text that is blank after trimming clears both logs, as an empty code does.
  form->LogErrorText("  ");
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_EQ(form->TextsLog, "");
}

TEST_F(BaseGeneMessagesTest, WithoutAHostEveryMessageSaysSo) {
  // Without a host there is no text to look up, so the dialog names the letter and the id taken
  // from the code.
  form->HostApp = Variant();
  form->ShowMessageCode("E;000036");
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Text, "Can not Get Message\rType= E, ID= 000036 ");
}

TEST_F(BaseGeneMessagesTest, NothingHappensWhileCancelHasTheFocus) {
  auto* cancel = As<TWinControl>(form->FindComponent("btnCancel"));
  // The form is shown before Cancel becomes its active control. Both ways of reporting are then
  // tried, and neither may log or show anything.
  form->Show();
  form->SetActiveControl(cancel);
  form->ShowMessageCode("E;000036");
  form->LogErrorText("lost");
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_EQ(form->TextsLog, "");
  EXPECT_TRUE(driver.Dialogs.empty());
}

TEST_F(BaseGeneMessagesTest, WhileSilentOnlyErrorsAreShown) {
  form->Silent = true;
  // A suppressed dialog returns 0, which differs from the answer the driver is told to give for
  // the error below.
  EXPECT_EQ(form->ShowMessageDialog("warning", mtWarning, TMsgDlgButtons{mbOK}), 0);
  EXPECT_TRUE(driver.Dialogs.empty());
  driver.DialogAnswer = mrOk;
  EXPECT_EQ(form->ShowMessageDialog("error", mtError, TMsgDlgButtons{mbOK}), mrOk);
  EXPECT_EQ(driver.Dialogs.size(), 1u);
}

// An empty button set means that the letter decides, as with D, which offers Yes, No and Cancel.
// The last row passes Yes and No for the same letter and must get just those two.
TEST_F(BaseGeneMessagesTest, FormattedMessagesTakeTheirLettersButtonsOrTheGivenOnes) {
  struct TCase {
    const char* Type;
    const char* Id;
    TMsgDlgButtons Buttons;
    TMsgDlgType Kind;
    TMsgDlgButtons Shown;
  };
  const TCase cases[] = {
      {"D", "000002", {}, mtWarning, {mbYes, mbNo, mbCancel}},  {"R", "000003", {}, mtCustom, {mbOK}},
      {"Q", "000004", {}, mtConfirmation, {mbOK, mbCancel}},    {"C", "000005", {}, mtWarning, {mbOK, mbCancel}},
      {"W", "000014", {}, mtWarning, {mbOK, mbCancel}},         {"E", "000005", {}, mtError, {mbOK}},
      {"D", "000002", {mbYes, mbNo}, mtWarning, {mbYes, mbNo}},
  };
  for (const TCase& c : cases) {
    driver.Dialogs.clear();
    driver.DialogAnswer = mrYes;
    EXPECT_EQ(form->ShowMessageFmt(c.Type, c.Id, c.Buttons, {}), mrYes);
    ASSERT_EQ(driver.Dialogs.size(), 1u);
    EXPECT_EQ(driver.Dialogs[0].Kind, c.Kind) << c.Type;
    EXPECT_EQ(driver.Dialogs[0].Buttons, c.Shown) << c.Type;
  }
  // This path shows messages without writing them to the log of codes.
  EXPECT_TRUE(form->CodesLog.empty());
  driver.Dialogs.clear();
  // The arguments fill the placeholders from left to right.
  form->ShowMessageFmt("I", "000001", {}, {"7", "TA001"});
  EXPECT_EQ(driver.Dialogs[0].Text, "Value 7 of TA001");
}

TEST_F(BaseGeneMessagesTest, ButtonsCarryChineseCaptions) {
  form->ShowMessageDialog("text", mtConfirmation, TMsgDlgButtons{mbYes, mbNo});
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].ButtonCaptions[mbYes], "是(&Y)");
  // The OK caption is there although only Yes and No were asked for, so captions are set beyond
  // the buttons shown.
  EXPECT_EQ(driver.Dialogs[0].ButtonCaptions[mbOK], "确定");
}
