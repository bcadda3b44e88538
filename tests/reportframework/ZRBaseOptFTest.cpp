// The report option form base against the real application server and the
// shell's host services: sign-in, rights, date types, send options, the
// stored-layout list and its deletion, the paper information.
#include <gtest/gtest.h>

#include "library/DBLabel.h"
#include "library/F2Button.h"
#include "library/QxRadioGroup.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/reportframework/OptionFormFixture.h"

namespace {
using ZRBaseOptFTest = OptionFormTest;

bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// For messages whose place among the dialogs does not matter. With no dialogs at all the answer is
// false.
bool Shown(const std::vector<AnsiString>& texts, const AnsiString& part) {
  for (const AnsiString& text : texts)
    if (Contains(text, part)) return true;
  return false;
}

// Reaches controls by their component name, for those such as btnOk that the tests do not take
// from a member of the form.
TControl* Control(TComponent* form, const char* name) { return As<TControl>(form->FindComponent(name)); }
}  // namespace

TEST_F(ZRBaseOptFTest, AnAcceptedSignInReadsRightsSqlKindAndTheCompanyRow) {
  ASSERT_TRUE(SignIn("U001")) << Form->TextsLog;
  EXPECT_TRUE(Form->SignedIn);
  EXPECT_EQ(Form->RightsFlags, "YYYYYYYY");
  EXPECT_EQ(Form->SQLKind, 0);
  ASSERT_TRUE(Form->PowerData.IsArray());
  // "N" marks a user without data rights; U003, who has them, gets "Y" in the same place.
  EXPECT_EQ(Form->PowerData[4].AsString(), "N");
  ASSERT_GE(Form->CompanyList->Count(), 2);
  EXPECT_EQ(Form->CompanyList->Strings(1), "瑞锦精密");
  EXPECT_TRUE(Control(Form, "btnOk")->Enabled());
  EXPECT_TRUE(Form->btnPreview->Enabled());
  EXPECT_TRUE(Form->btnDesign->Enabled());
  EXPECT_TRUE(Form->btnDelFormStype->Enabled());
  EXPECT_EQ(Form->MainMidas->ServerName, "Karvesto.Class1");
}

TEST_F(ZRBaseOptFTest, ARefusedSignInIsToldAndOffersNoRunDesignOrDeletion) {
  EXPECT_FALSE(SignIn("NOBODY"));
  EXPECT_FALSE(Form->SignedIn);
  EXPECT_TRUE(Shown(DialogTexts(), "应用服务器拒绝登录"));
  EXPECT_FALSE(Control(Form, "btnOk")->Enabled());
  EXPECT_FALSE(Form->btnPreview->Enabled());
  EXPECT_FALSE(Form->btnDesign->Enabled());
  EXPECT_FALSE(Form->btnDelFormStype->Enabled());

  // The handlers refuse as well, whatever the buttons show.
  Driver.Dialogs.clear();
  EXPECT_FALSE(Form->RunReport(true));
  EXPECT_FALSE(Form->RunReportByHost(VarArrayOf({Variant("5101")}), true));
  EXPECT_FALSE(Form->ExportByHost(VarArrayOf({Variant("5101")}), 0, 96, "page", ""));
  EXPECT_TRUE(TRunLayout::Opened.empty());
  // One message for each of the three refused calls, so none of them fails silently.
  EXPECT_EQ(Driver.Dialogs.size(), 3u);
  EXPECT_TRUE(Shown(DialogTexts(), "权限"));
}

TEST_F(ZRBaseOptFTest, RightsFlagsEnableTheButtonsByTheirCharacters) {
  ASSERT_TRUE(SignIn("U001"));
  struct TCase {
    const char* Flags;
    bool Design, Delete, Run;
  };
  // The second character governs design, the third deletion and the sixth running. "YYNYYN" thus
  // allows design only. A character that is absent counts as no, so "YY" gives the same result,
  // and a small "y" is no right either.
  const TCase cases[] = {
      {"YYYYYYYY", true, true, true}, {"YNYYYY", false, true, true}, {"YYNYYN", true, false, false},
      {"YY", true, false, false},     {"", false, false, false},     {"yyyyyy", false, false, false},
  };
  for (const TCase& c : cases) {
    // The flags are the fourth field of the comma-separated second element; with an empty case the
    // text simply ends after the last comma.
    Form->ParseUserRights(VarArrayOf({Variant(""), Variant(AnsiString("U001,G01,N,") + c.Flags)}));
    EXPECT_EQ(Form->btnDesign->Enabled(), c.Design) << c.Flags;
    EXPECT_EQ(Form->btnDelFormStype->Enabled(), c.Delete) << c.Flags;
    EXPECT_EQ(Control(Form, "btnOk")->Enabled(), c.Run) << c.Flags;
    EXPECT_EQ(Form->btnPreview->Enabled(), c.Run) << c.Flags;
  }
}

TEST_F(ZRBaseOptFTest, AUserWithDataRightsGetsTheRightsRecordAndOnlyTheRunRight) {
  ASSERT_TRUE(SignIn("U003"));
  // The second and third characters are N and the sixth is Y, which gives the button states
  // checked below.
  EXPECT_EQ(Form->RightsFlags, "YNNYYYYN");
  // A condition in SQL form, not just a flag: host runs place it in the WHERE clause of their
  // query.
  EXPECT_TRUE(Contains(Form->PowerData[0].AsString(), "MOCTA.TA019='01'"));
  EXPECT_EQ(Form->PowerData[4].AsString(), "Y");
  EXPECT_FALSE(Form->btnDesign->Enabled());
  EXPECT_FALSE(Form->btnDelFormStype->Enabled());
  EXPECT_TRUE(Form->btnPreview->Enabled());
}

TEST_F(ZRBaseOptFTest, ASecondInitializeAnswersFalseButSignsInAgainAndAppendsTheCompanyRow) {
  ASSERT_TRUE(SignIn("U001"));
  const int lines = Form->CompanyList->Count();
  // False here does not mean a refused sign-in, so callers have to look at SignedIn to tell the
  // two apart.
  EXPECT_FALSE(Form->Initialize(VarArrayOf({Variant("U001"), Variant("RJ01"), Variant("RJDEMO")})));
  EXPECT_TRUE(Form->SignedIn);
  EXPECT_EQ(Form->CompanyList->Count(), 2 * lines);
  EXPECT_EQ(Form->CompanyList->Strings(1), "瑞锦精密");
}

TEST_F(ZRBaseOptFTest, TheDateTypesFollowSys026AndTheFaxEmailPageSys042) {
  struct TCase {
    const char* Settings;
    int DateTypes;
    bool SendPage;
  };
  // Without Sys026 all five date types are offered, and the value 2 leaves three. The send page
  // shows when Sys042 is not given, and N hides it.
  const TCase cases[] = {
      {"Sys001=1\r\n", 5, true},
      {"Sys001=1\r\nSys026=2\r\n", 3, true},
      {"Sys001=2\r\nSys042=N\r\n", 5, false},
  };
  for (const TCase& c : cases) {
    // Written before SignIn, because the form takes the settings over while it starts.
    SetSystemSettings(c.Settings);
    ASSERT_TRUE(SignIn("U001")) << c.Settings;
    EXPECT_EQ(Form->cboDateType->Items()->Count(), c.DateTypes) << c.Settings;
    // Date styles count from 1 and combo entries from 0, so style 1 is entry 0.
    EXPECT_EQ(Form->cboDateType->ItemIndex(), Form->GetDateStyle() - 1) << c.Settings;
    EXPECT_EQ(Form->tsFEP->TabVisible(), c.SendPage) << c.Settings;
    EXPECT_EQ(Form->SendMode, 0) << c.Settings;
    // Each case needs a form built under its own settings. The pointer is cleared so that nothing
    // reaches the freed form before the next SignIn sets it.
    Form->Free();
    Form = nullptr;
  }
}

TEST_F(ZRBaseOptFTest, SendWaysSetTheModeTheFieldsAndTheManualReceiver) {
  ASSERT_TRUE(SignIn("U001"));
  Form->rgSendType->SetItemIndex(1);
  // The handler is called by hand, so the test does not depend on whether setting the index in
  // code raises the click.
  Form->rgSendTypeClick(Form->rgSendType);
  EXPECT_TRUE(Form->cboSendStatus->Enabled());
  EXPECT_EQ(Form->cboSendStatus->ItemIndex(), 1);
  struct TCase {
    int Way;
    int32_t Mode;
    const char* Key;
    const char* Address;
    bool Manual;
    const char* Label;
  };
  // Way 4 names another kind: the mode of way 3 stays.
  const TCase cases[] = {
      {0, 2, "TA032", "PURMA010", false, "Fax No"},
      {1, 1, "TA032", "PURMA011", false, "E-Mail"},
      {2, 2, "", "", true, "Fax No"},
      {3, 1, "", "", true, "E-Mail"},
      {4, 1, "", "", true, "E-Mail"},
  };
  // The cases share one form and their order matters: way 4 is expected to keep what way 3 set.
  // Ways 0 and 1 take the receiver from fields of the data and so lock the edit box; ways 2 and 3
  // clear both field names and open it. Mode 2 goes with the fax label and mode 1 with the e-mail
  // label.
  for (const TCase& c : cases) {
    Form->cboSendWay->SetItemIndex(c.Way);
    Form->cboSendWayChange(Form->cboSendWay);
    EXPECT_EQ(Form->SendMode, c.Mode) << c.Way;
    EXPECT_EQ(Form->SendKeyField, c.Key) << c.Way;
    EXPECT_EQ(Form->SendAddressField, c.Address) << c.Way;
    EXPECT_EQ(Form->edtFaxEmailData->Enabled(), c.Manual) << c.Way;
    EXPECT_EQ(Form->edtFaxEmailData->Color(), static_cast<TColor>(c.Manual ? 0xAFFFFF : 0xFFFFFF)) << c.Way;
    EXPECT_EQ(Form->lblFaxEmail->Caption(), c.Label) << c.Way;
  }

  // A manual receiver left empty stops the run before any SQL.
  Form->cboSendWay->SetItemIndex(2);
  Form->cboSendWayChange(Form->cboSendWay);
  EXPECT_FALSE(Form->RunReport(true));
  // The label's caption is passed along with the code, so the message names the field that is
  // empty.
  EXPECT_TRUE(Contains(Form->CodesLog, "E;000003;Fax No"));
  EXPECT_TRUE(TRunLayout::Opened.empty());

  Form->rgSendType->SetItemIndex(0);
  Form->rgSendTypeClick(Form->rgSendType);
  EXPECT_EQ(Form->SendMode, 0);
  EXPECT_FALSE(Form->cboSendWay->Enabled());
  // The status entry follows the send type: 1 while sending is on, 2 once it is off.
  EXPECT_EQ(Form->cboSendStatus->ItemIndex(), 2);
}

TEST_F(ZRBaseOptFTest, StoredLayoutsAreListedOnlyWhenTheFormMeetsTheirConditions) {
  // Stored before SignIn, which fills the list. A condition has the form control:property=value,
  // one on each line. "Matching" meets both of its lines, "Missing" names a control the form
  // lacks, "Other" asks for a different index, and "Plain" has no condition to fail.
  StoreLayout("Matching", "cboDateType:ItemIndex=0\r\nrgSendType:ItemIndex=0");
  StoreLayout("Missing", "cboGone:ItemIndex=0");
  StoreLayout("Other", "cboDateType:ItemIndex=2");
  StoreLayout("Plain", "");
  ASSERT_TRUE(SignIn("U001"));
  TStrings* items = Form->cboFormStyleName->Items();
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Strings(0), "<New>");
  EXPECT_EQ(items->Strings(1), "Matching");
  EXPECT_EQ(items->Strings(2), "Plain");

  // The choice survives a refresh; without "<New>" while the combo is disabled.
  Form->cboFormStyleName->SetItemIndex(2);
  Form->cboFormStyleName->SetEnabled(false);
  Form->RefreshFormatList();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), "Matching");
  // "Plain" moved from index 2 to 1 when "<New>" left the list, so the choice is kept by its text
  // and not by its index.
  EXPECT_EQ(Form->cboFormStyleName->Text(), "Plain");
}

TEST_F(ZRBaseOptFTest, LayoutNamesLongerThanTwentyCharactersAreRefused) {
  ASSERT_TRUE(SignIn("U001"));
  Form->cboFormStyleName->SetText(AnsiString(20, 'A'));
  char key = 'B';
  // The box already holds 20 characters, so this key would make 21. The exception is what keeps
  // the key from being entered.
  EXPECT_THROW(Form->cboFormStyleNameKeyPress(Form->cboFormStyleName, key), EAbort);
  EXPECT_TRUE(Contains(Form->CodesLog, "E;100319"));
  // Backspace has to pass at full length, or the user could not shorten the name.
  char backspace = '\b';
  EXPECT_NO_THROW(Form->cboFormStyleNameKeyPress(Form->cboFormStyleName, backspace));
  // The key brings 19 characters to exactly 20, which is still allowed.
  Form->cboFormStyleName->SetText(AnsiString(19, 'A'));
  EXPECT_NO_THROW(Form->cboFormStyleNameKeyPress(Form->cboFormStyleName, key));
}

TEST_F(ZRBaseOptFTest, DeletingALayoutAsksThenSaysWhatHappened) {
  StoreLayout("Old", "");
  ASSERT_TRUE(SignIn("U001"));
  Form->cboFormStyleName->SetItemIndex(Form->cboFormStyleName->Items()->IndexOf("Old"));

  Driver.DialogAnswer = mrNo;
  Form->btnDelFormStypeClick(Form->btnDelFormStype);
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_TRUE(Contains(Driver.Dialogs[0].Text, "确认删除选中的凭证格式吗?"));
  // Index 1, right after "<New>": declining leaves the list as it was.
  EXPECT_EQ(Form->cboFormStyleName->Items()->IndexOf("Old"), 1);

  Driver.Dialogs.clear();
  Driver.DialogAnswer = mrYes;
  Form->btnDelFormStypeClick(Form->btnDelFormStype);
  EXPECT_TRUE(Shown(DialogTexts(), "删除成功!"));
  // Only the entry for a new layout is left, and the combo falls back to it, here spelled in
  // capitals.
  ASSERT_EQ(Form->cboFormStyleName->Items()->Count(), 1);
  EXPECT_EQ(Form->cboFormStyleName->Text(), "<NEW>");

  // "<NEW>" is never deleted; a name no layout has is reported missing.
  Driver.Dialogs.clear();
  Form->btnDelFormStypeClick(Form->btnDelFormStype);
  EXPECT_TRUE(Driver.Dialogs.empty());
  Form->cboFormStyleName->SetText("Gone");
  Form->btnDelFormStypeClick(Form->btnDelFormStype);
  EXPECT_TRUE(Shown(DialogTexts(), "格式档不存在!"));
}

TEST_F(ZRBaseOptFTest, DeletingNeedsTheDeleteRight) {
  StoreLayout("Kept", "");
  ASSERT_TRUE(SignIn("U003"));
  // The layout is listed for this user too, so the refusal below comes from the missing right and
  // not from an empty choice.
  Form->cboFormStyleName->SetItemIndex(Form->cboFormStyleName->Items()->IndexOf("Kept"));
  // Yes is set so that a question, if one were asked, would let the deletion through; the layout
  // can then survive only because of the right.
  Driver.DialogAnswer = mrYes;
  Form->btnDelFormStypeClick(Form->btnDelFormStype);
  EXPECT_TRUE(Shown(DialogTexts(), "权限"));
  // Reads the list from the server again, as the combo could still show a layout that is already
  // gone.
  Form->RefreshFormatList();
  EXPECT_GE(Form->cboFormStyleName->Items()->IndexOf("Kept"), 0);
}

TEST_F(ZRBaseOptFTest, ThePaperMessageNamesTheLayoutsPaperSizeAndUnits) {
  ASSERT_TRUE(SignIn("U001"));
  Form->btnPaperSizeClick(Form->btnPaperSize);
  // Letter is 11 by 8.5 inches, and at 25.4 mm to the inch that is 279.4 by 215.9, the longer side
  // first.
  EXPECT_TRUE(Contains(Form->CodesLog, "I;000012;Letter;279.4;215.9;MM")) << Form->CodesLog;
  // The handler creates a layout just to read its paper, and has to free it again.
  EXPECT_EQ(TRunLayout::Alive, 0);
}

TEST_F(ZRBaseOptFTest, TheOptionListTakesVisibleOptionControlsOnce) {
  ASSERT_TRUE(SignIn("U001"));
  auto* edit = New<TEdit>(Form);
  edit->SetName("edTA001");
  // The edit goes on the first option page if the form has one, otherwise on the form itself. The
  // hidden box shares its parent, so only Visible sets the two apart.
  edit->SetParent(Form->FindComponent("tsOption1") ? As<TWinControl>(Form->FindComponent("tsOption1")) : Form);
  auto* hidden = New<TCheckBox>(Form);
  hidden->SetName("chkHidden");
  hidden->SetParent(edit->Parent());
  hidden->SetVisible(false);
  Form->BuildOptionList();
  // The second call must rebuild the list and not add to it, otherwise "edTA001.text;" would
  // appear twice.
  Form->BuildOptionList();
  EXPECT_EQ(Form->SchemePropList, "edTA001.text;");
}
