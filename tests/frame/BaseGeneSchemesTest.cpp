// Condition schemes of the option form, saved to and read from the real
// application server running in-process.
#include <gtest/gtest.h>

#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/data/TestServer.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

// A server object without the scheme members.
class TBareServer : public TAutoObject {};

// Writes each hook call into one string, in the order it happens, so a single comparison shows
// which hooks ran, for which control, with what value and in what sequence. Calls of
// AfterSchemeLoaded are counted apart in Loaded.
class TSchemeForm : public TfrmBaseGene {
  KR_CLASS(TSchemeForm, TfrmBaseGene)

 public:
  explicit TSchemeForm(TComponent* owner) : TfrmBaseGene(owner) {}

  void BeforeRestoreValue(TComponent* control, const AnsiString& value) override {
    Hooks += "before " + control->Name() + "=" + value + "|";
  }
  void AfterRestoreValue(TComponent* control, const AnsiString&) override { Hooks += "after " + control->Name() + "|"; }
  bool AfterSchemeLoaded() override {
    ++Loaded;
    return true;
  }
  void ApplyRights() override { Hooks += "rights|"; }

  AnsiString Hooks;
  int Loaded = 0;
};
KR_IMPLEMENT_CLASS(TSchemeForm)

constexpr char S1 = '\x01';
// Parts the pieces of a panel's value and of a date rule. The separators are joined on with +
// because a hex escape swallows the hex digits after it: \x01A1 inside a literal would be read as
// a single escape.
constexpr char S3 = '\x03';
// Closes each list row, the last one too, while S1 divides the caption and the subitems within a
// row.
constexpr char S4 = '\x04';

class BaseGeneSchemesTest : public LogFoldersTest {
 protected:
  // The order matters: the cache must exist before SetStyle writes to it, and the server object
  // must be there before the Connect call signs in.
  void SetUp() override {
    LogFoldersTest::SetUp();
    SetClock([] { return EncodeDate(2026, 3, 20); });
    form = New<TSchemeForm>(nullptr);
    form->SysInfoCache = new TStringList;
    SetStyle("1");
    // Exactly this address makes the form create the server in its own process, with no socket.
    form->MainMidas->Address = "127.0.0.1";
    form->MainMidas->ServerName = "Karvesto.Class1";
    TTestServer::Instance();
    ASSERT_TRUE(form->ConnectAppServer()) << form->TextsLog;
    ASSERT_TRUE(form->AppServer.Call("Connect", {SignInParams()}).AsBoolean());
    // The same user owns the schemes that tests insert through the server directly, so the form
    // finds them in its list.
    form->UserID = "U001";
    // Every test keeps its schemes under a program of its own.
    form->ProgramCode = UpperCase(AnsiString(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  void TearDown() override {
    form->Free();
    ResetClock();
    LogFoldersTest::TearDown();
  }

  // In these tests style 1 goes with dates such as 2026/05/17 and style 3 with 17/05/2026.
  void SetStyle(const AnsiString& style) {
    form->SysInfoCache->SetValues("Sys001", style);
    form->SysInfoCache->SetValues("Sys002", "/");
  }
  template <class T>
  T* Make(const AnsiString& name) {
    auto* control = New<T>(form);
    control->SetName(name);
    control->SetParent(form);
    return control;
  }
  // Gives the first row with exactly this caption, or null. Look a row up again after a refresh or
  // deletion rather than keeping the pointer, since the list may have dropped the item.
  TListItem* Row(const AnsiString& caption) {
    TListItems* rows = form->lstCondition->Items();
    for (int i = 0; i < rows->Count(); ++i)
      if (rows->Item(i)->Caption() == caption) return rows->Item(i);
    return nullptr;
  }
  // Goes through the server, so a scheme has to be saved before. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void Open(const AnsiString& caption) {
    ASSERT_TRUE(form->RefreshConditionList());
    ASSERT_NE(Row(caption), nullptr) << caption;
    form->lstCondition->SetSelected(Row(caption));
    form->btnOpenClick(form);
  }
  // Reads the table past the form, for the current program. The column is joined into the SQL
  // because a placeholder can hold only a value; an empty result for NCONDITION is how tests see
  // that a scheme is gone.
  Variant Stored(const AnsiString& column, const AnsiString& name) {
    return TTestServer::Instance().StoredValue(
        "SELECT " + column + " FROM CONSCHEME WHERE NCONDITION = ? AND PROGRAMME = ?",
        {Variant(name), Variant(form->ProgramCode)});
  }

  TSchemeForm* form = nullptr;
};

}  // namespace

// A scheme is two parallel lists: the property entries, and one value line for each of them.
// Entries that yield nothing, here edGone and noDot, still get an empty line; without it edGone
// would take the 1 meant for cboTA030, and cboTA030 the True meant for chkMT.
TEST_F(BaseGeneSchemesTest, ASchemeKeepsEveryKindOfValueAndRestoresThemInStep) {
  auto* edit = Make<TEdit>("edTA001");
  auto* combo = Make<TComboBox>("cboTA030");
  auto* check = Make<TCheckBox>("chkMT");
  auto* list = Make<TSelectPanel>("splTA009");
  auto* choice = Make<TSelectPanel>("splTA010");
  combo->Items()->Add("a");
  combo->Items()->Add("b");
  edit->SetText("X1");
  combo->SetItemIndex(1);
  check->SetChecked(true);
  list->SetStyle(sp_Discrete);
  list->ListBox->AddItem({"A", "A1", "A2"});
  list->ListBox->AddItem({"B", "B1", "B2"});
  // A value of this style carries two edit texts when UserChoice is True and list rows when it is
  // False.
  choice->SetStyle(sp_UserChoice);
  choice->SetUserChoice(true);
  choice->edBegin->SetText("F");
  choice->edFinal->SetText("T");
  form->SchemePropList =
      " edTA001.text ;edGone.text;cboTA030.itemindex;chkMT.Checked;splTA009.style;noDot;splTA010.style;";
  ASSERT_TRUE(form->SaveConditionScheme(form->SchemePropList, "S1", false));

  const AnsiString listValue =
      AnsiString("sp_Discrete") + S3 + "A" + S1 + "A1" + S1 + "A2" + S4 + "B" + S1 + "B1" + S1 + "B2" + S4;
  const AnsiString choiceValue = AnsiString("sp_UserChoice") + S3 + "True" + S3 + "F" + S3 + "T";
  EXPECT_EQ(Stored("VCONDITION", "S1").AsString(),
            "X1\r\n\r\n1\r\nTrue\r\n" + listValue + "\r\n\r\n" + choiceValue + "\r\n");
  EXPECT_EQ(Stored("CREATE_DATE", "S1").AsString(), "20260320");
  EXPECT_EQ(Stored("SCONDITION", "S1").AsString(), form->SchemePropList);

  edit->SetText("");
  combo->SetItemIndex(0);
  check->SetChecked(false);
  list->ListBox->Items()->Clear();
  // Row Z is there to vanish: restoring replaces the rows and does not add to them.
  list->ListBox->AddItem({"Z"});
  choice->SetUserChoice(false);
  choice->edBegin->SetText("");
  Open("S1");
  EXPECT_EQ(form->Loaded, 1);
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_EQ(edit->Text(), "X1");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_TRUE(check->Checked());
  ASSERT_EQ(list->ListBox->Items()->Count(), 2);
  EXPECT_EQ(list->ListBox->Items()->Item(1)->Caption(), "B");
  EXPECT_EQ(list->ListBox->Items()->Item(1)->SubItems()->Strings(1), "B2");
  EXPECT_TRUE(choice->UserChoice());
  EXPECT_EQ(choice->edBegin->Text(), "F");
  EXPECT_EQ(choice->edFinal->Text(), "T");
  // The missing component and the malformed entry get no hooks; a panel gets no after hook.
  EXPECT_EQ(form->Hooks,
            "before edTA001=X1|after edTA001|before cboTA030=1|after cboTA030|before chkMT=True|"
            "after chkMT|before splTA009=" +
                listValue + "|before splTA010=" + choiceValue + "|rights|");
}

TEST_F(BaseGeneSchemesTest, ListTextsAndUncheckedChoicesRebuildTheList) {
  auto* panel = Make<TSelectPanel>("splList");
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(true);
  // Loading sets only properties named here, so the list has to be filled even though the text is
  // handed in directly.
  form->SchemePropList = "splList.style;";
  const AnsiString rows = AnsiString("A") + S1 + "A1" + S4 + "C" + S4;
  ASSERT_TRUE(
      form->LoadConditionScheme("splList.style;", AnsiString("sp_UserChoice") + S3 + "False" + S3 + rows + "\r\n"));
  EXPECT_FALSE(panel->UserChoice());
  ASSERT_EQ(panel->ListBox->Items()->Count(), 2);
  EXPECT_EQ(panel->ListBox->Items()->Item(1)->Caption(), "C");
  EXPECT_EQ(panel->ListBox->Items()->Item(1)->SubItems()->Strings(0), "") << "padded like the other rows";

  // Nothing after the separator means no rows, not a value to be skipped, so the two rows go.
  ASSERT_TRUE(form->LoadConditionScheme("splList.style;", AnsiString("sp_Discrete") + S3 + "\r\n"));
  EXPECT_EQ(panel->ListBox->Items()->Count(), 0);
  panel->edBegin->SetText("keep");
  ASSERT_TRUE(form->LoadConditionScheme("splList.style;", AnsiString("sp_Other") + S3 + "x\r\n"));
  EXPECT_EQ(panel->edBegin->Text(), "keep");
}

TEST_F(BaseGeneSchemesTest, DateFieldsSaveByTheirRulesAndOpenInTheUsersStyle) {
  auto* panel = Make<TSelectPanel>("splDate");
  auto* single = Make<TMaskEdit>("edDate");
  panel->edBegin->SetText("2026/03/15");
  panel->edFinal->SetText("2026/04/30");
  single->SetText("2026/05/17");
  form->DateFieldList = "splDate;edDate;";
  // After the panel's name come five settings for the from date and five for the to date. Both
  // groups begin with Y, but only the first one changes its date: 2026/03/15 is saved as 20260301,
  // 2026/04/30 as 20260430.
  form->DateRules->Add(AnsiString("0") + S3 + "splDate" + S3 + "Y" + S3 + "0" + S3 + "1" + S3 + "1" + S3 + "0" + S3 +
                       "Y" + S3 + "0" + S3 + "0" + S3 + "0" + S3 + "0");
  // The N switches this rule off, so 2026/05/17 is saved as 20260517, on its own day.
  form->DateRules->Add(AnsiString("1") + S3 + "edDate" + S3 + "N" + S3 + "1" + S3 + "1" + S3 + "1" + S3 + "0");
  form->SchemePropList = "splDate.style;edDate.text;";
  ASSERT_TRUE(form->SaveConditionScheme(form->SchemePropList, "D", false));
  EXPECT_EQ(Stored("VCONDITION", "D").AsString(),
            AnsiString("sp_Range") + S3 + "20260301" + S3 + "20260430\r\n20260517\r\n")
      << "the from date moves to the first of its month; the to date and the rule that is off do not";

  // The style changes between saving and opening; stored dates have no separators and a fixed
  // order, so they can be shown in whichever style the user has.
  SetStyle("3");
  panel->edBegin->SetText("");
  single->SetText("");
  Open("D");
  EXPECT_EQ(panel->edBegin->Text(), "01/03/2026");
  EXPECT_EQ(panel->edFinal->Text(), "30/04/2026");
  EXPECT_EQ(single->Text(), "17/05/2026");
  AnsiString mask;
  form->GetDateMask(mask);
  EXPECT_EQ(panel->EditMask(), mask);
  EXPECT_EQ(single->EditMask(), mask);

  // The load still succeeds: a broken date only blanks the field, unlike the number in the next
  // test, which ends the restore.
  ASSERT_TRUE(form->LoadConditionScheme("edDate.text;", "2026x\r\n"));
  AnsiString blank;
  form->GetBlankDate(blank);
  EXPECT_EQ(single->Text(), blank) << "no valid date: an empty field";
}

TEST_F(BaseGeneSchemesTest, AValueThatDoesNotFitStopsTheRestoreAndOpeningShowsR200235) {
  auto* first = Make<TEdit>("edFirst");
  auto* combo = Make<TComboBox>("cboNumber");
  auto* last = Make<TEdit>("edLast");
  combo->Items()->Add("a");
  const AnsiString props = "edFirst.text;cboNumber.itemindex;edLast.text;";
  // edFirst.Font is offered only for the direct load at the end; otherwise the entry would be
  // passed over instead of failing.
  form->SchemePropList = props + "edFirst.Font;";
  // Sent to the server directly because saving reads the values from the controls and could not
  // write x for an item index.
  const AnsiString answer =
      form->AppServer
          .Call("InsertConTable",
                {VarArrayOf({Variant("Bad"), Variant("U001"), Variant("20260101"), Variant(form->ProgramCode),
                             Variant(props), Variant("one\r\nx\r\nthree\r\n"), Variant(false)})})
          .AsString();
  ASSERT_EQ(answer, "");
  Open("Bad");
  EXPECT_EQ(first->Text(), "one") << "values before the failing entry stay";
  EXPECT_EQ(last->Text(), "");
  EXPECT_EQ(form->CodesLog, "R;200235; ");
  EXPECT_EQ(form->Loaded, 1) << "the hook runs after a failure too";

  // A property of a kind no value fits ends the restore, which is then not complete.
  EXPECT_FALSE(form->LoadConditionScheme("edFirst.Font;edLast.text;", "x\r\nlate\r\n"));
  EXPECT_EQ(last->Text(), "");
}

TEST_F(BaseGeneSchemesTest, TheListShowsTheUsersSchemesSortedWithTheirDates) {
  EXPECT_TRUE(form->SaveConditionScheme("", "Zed", false));
  EXPECT_TRUE(form->SaveConditionScheme("", "Alpha", false));
  EXPECT_FALSE(form->SaveConditionScheme("", "Alpha", false)) << "the server refuses a second one";
  EXPECT_TRUE(form->SaveConditionScheme("", "Alpha", true));
  EXPECT_FALSE(form->SaveConditionScheme("", "", true));
  form->lstCondition->ViewStyle = vsReport;
  ASSERT_TRUE(form->RefreshConditionList());
  TListItems* rows = form->lstCondition->Items();
  // Alpha's last save replaced its scheme, so two rows remain from three successful saves.
  ASSERT_EQ(rows->Count(), 2);
  EXPECT_EQ(rows->Item(0)->Caption(), "Alpha");
  EXPECT_EQ(rows->Item(1)->Caption(), "Zed");
  EXPECT_EQ(rows->Item(0)->ImageIndex(), 0);
  EXPECT_EQ(rows->Item(0)->SubItems()->Strings(0), FormatDateTime("ddddd", EncodeDate(2026, 3, 20)));
  EXPECT_EQ(form->lstCondition->ViewStyle, vsReport);

  form->SetupConditionColumns();
  ASSERT_EQ(form->lstCondition->Columns()->Count(), 2);
  EXPECT_EQ(form->lstCondition->Columns()->Items(0)->Caption, "方案名称");
  EXPECT_EQ(form->lstCondition->Columns()->Items(0)->Alignment, taRightJustify);
  EXPECT_EQ(form->lstCondition->Columns()->Items(1)->Caption, "创建时间");

  form->AppServer = Variant();
  EXPECT_FALSE(form->RefreshConditionList());
  EXPECT_EQ(rows->Count(), 2) << "nothing happens without a server object";

  // A server that cannot list the schemes leaves the list empty and the view as it was.
  form->AppServer = Variant(static_cast<IDispatch*>(new TBareServer));
  EXPECT_FALSE(form->RefreshConditionList());
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(form->lstCondition->ViewStyle, vsReport);
}

TEST_F(BaseGeneSchemesTest, DeletingAsksFirstAndRaisesTheServersRefusal) {
  TTestUIDriver driver;
  ASSERT_TRUE(form->SaveConditionScheme("", "Gone", false));
  ASSERT_TRUE(form->RefreshConditionList());
  form->btnDeleteClick(form);
  EXPECT_TRUE(driver.Dialogs.empty()) << "no selection";

  form->lstCondition->SetSelected(Row("Gone"));
  driver.DialogAnswer = mrNo;
  form->btnDeleteClick(form);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtConfirmation);
  EXPECT_EQ(Trim(driver.Dialogs[0].Text), "确实要删除此方案吗？Gone");
  EXPECT_FALSE(Stored("NCONDITION", "Gone").IsEmpty());

  driver.DialogAnswer = mrYes;
  form->btnDeleteClick(form);
  EXPECT_TRUE(Stored("NCONDITION", "Gone").IsEmpty());
  EXPECT_EQ(form->lstCondition->Items()->Count(), 0);

  // This row has no scheme behind it, and the answer is still mrYes, so the request reaches the
  // server and its refusal comes back as an exception.
  TListItem* stale = form->lstCondition->Items()->Add();
  stale->SetCaption("Gone");
  form->lstCondition->SetSelected(stale);
  EXPECT_THROW(form->btnDeleteClick(form), Exception);
}

TEST_F(BaseGeneSchemesTest, RenamingChecksTheNameAndChangesTheServerAndTheLocalCopy) {
  TTestUIDriver driver;
  ASSERT_TRUE(form->SaveConditionScheme("", "Old", false));
  ASSERT_TRUE(form->SaveConditionScheme("", "Other", false));
  ASSERT_TRUE(form->RefreshConditionList());
  TListView* list = form->lstCondition;

  // The second name has only eleven characters and is still over the limit of 20, so the length is
  // not counted in characters. Giving a scheme its own name back is no clash: nothing is shown.
  struct TCase {
    const char* NewName;
    const char* Shown;  // null: no dialog
  } refused[] = {
      {"  ", "方案名不可空白!"},
      {"一二三四五六七八九十A", "方案名长度不可大于20!"},
      {"Other", "此方案名称已经存在！"},
      {"Old", nullptr},
  };
  for (const TCase& c : refused) {
    driver.Dialogs.clear();
    // EditCaption answers true even for a refused name, so the outcome has to be read from the
    // row's caption.
    EXPECT_TRUE(list->EditCaption(Row("Old"), c.NewName)) << c.NewName;
    EXPECT_NE(Row("Old"), nullptr) << c.NewName;
    ASSERT_EQ(driver.Dialogs.size(), c.Shown ? 1u : 0u) << c.NewName;
    if (c.Shown) {
      EXPECT_EQ(Trim(driver.Dialogs[0].Text), c.Shown);
      EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
    }
  }
  EXPECT_FALSE(Stored("NCONDITION", "Old").IsEmpty());

  driver.Dialogs.clear();
  list->EditCaption(Row("Old"), "New");
  EXPECT_TRUE(driver.Dialogs.empty());
  EXPECT_NE(Row("New"), nullptr);
  EXPECT_TRUE(Stored("NCONDITION", "Old").IsEmpty());
  EXPECT_FALSE(Stored("NCONDITION", "New").IsEmpty());
  // The data set held by the form is keyed by name, user and program and must follow the rename
  // too, or it would still know the scheme as Old.
  EXPECT_TRUE(form->ClientDataSet1->FindKey({Variant("New"), Variant("U001"), Variant(form->ProgramCode)}));

  // The server no longer has the scheme: the old caption stays and its text is raised.
  ASSERT_EQ(form->AppServer
                .Call("DeleteConTable", {VarArrayOf({Variant("Other"), Variant("U001"), Variant(form->ProgramCode)})})
                .AsString(),
            "");
  // The scheme was deleted past the form, so its row is still listed; the failure shows both as a
  // dialog and as an exception.
  EXPECT_THROW(list->EditCaption(Row("Other"), "Third"), Exception);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(Trim(driver.Dialogs[0].Text), "更改方案名失败!");
  EXPECT_NE(Row("Other"), nullptr);
}

TEST_F(BaseGeneSchemesTest, TheViewButtonCyclesThroughTheFourViews) {
  TListView* list = form->lstCondition;
  EXPECT_EQ(list->ViewStyle, vsIcon);
  // Both arrays follow the clicks: after click i the view is expected[i] and items[i] is the only
  // one checked. Five clicks make a full turn and one more; Tag runs 1, 2, 3, 0, 1.
  const TViewStyle expected[] = {vsSmallIcon, vsList, vsReport, vsIcon, vsSmallIcon};
  TMenuItem* const items[] = {form->N8, form->N9, form->N10, form->N7, form->N8};
  for (int i = 0; i < 5; ++i) {
    form->ToolButton1->Click();
    EXPECT_EQ(list->ViewStyle, expected[i]) << i;
    EXPECT_EQ(form->ToolButton1->Tag, (i + 1) % 4) << i;
    for (TMenuItem* item : {form->N7, form->N8, form->N9, form->N10})
      EXPECT_EQ(item->Checked(), item == items[i]) << i << " " << item->Name();
  }
}

TEST_F(BaseGeneSchemesTest, SavingFromTheButtonStopsSilentlyWhenTheFieldBeingLeftFailsItsCheck) {
  TTestUIDriver driver;
  auto* date = Make<TMaskEdit>("edDate");
  form->SetDateFields("edDate");
  form->Show();
  date->SetFocus();
  // February 2024 has 29 days, so this text fits the field but names no day; the 29th below
  // passes.
  date->SetText("2024/02/30");
  // The handler moves the focus to pnlCondition, and leaving the field sets off its date check.
  // EAbort ends the click without the message other exceptions bring.
  EXPECT_THROW(form->btnInsertClick(form->btnInsert), EAbort);
  EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(date));

  date->SetText("2024/02/29");
  EXPECT_NO_THROW(form->btnInsertClick(form->btnInsert));
  EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(form->pnlCondition));
}

TEST_F(BaseGeneSchemesTest, AStoredSchemeSetsOnlyWhatTheFormOffersAndTheRightsComeAfter) {
  auto* edit = Make<TEdit>("edTA001");
  auto* price = Make<TCheckBox>("chkPrice");
  form->SchemePropList = "edTA001.text;";
  // The stored scheme names more than the form offers: chkPrice.checked and edTA001.Enabled must
  // be passed over together with their values True and False, because only properties in
  // SchemePropList may be set.
  const AnsiString stored = "edTA001.text;chkPrice.checked;edTA001.Enabled;";
  ASSERT_EQ(form->AppServer
                .Call("InsertConTable",
                      {VarArrayOf({Variant("Wider"), Variant("U001"), Variant("20260101"), Variant(form->ProgramCode),
                                   Variant(stored), Variant("A\r\nTrue\r\nFalse\r\n"), Variant(false)})})
                .AsString(),
            "");
  Open("Wider");
  EXPECT_EQ(edit->Text(), "A");
  EXPECT_FALSE(price->Checked());
  EXPECT_TRUE(edit->Enabled());
  // Passed-over entries get no hooks, and the rights come last, so that restored values do not
  // override them.
  EXPECT_EQ(form->Hooks, "before edTA001=A|after edTA001|rights|");
  EXPECT_EQ(form->CodesLog, "");
}

TEST_F(BaseGeneSchemesTest, TextsHoldingTheSeparatorsOrLineBreaksComeBackUnchanged) {
  // Holds the characters the stored format uses as separators. Written as it is, its line break
  // would end the value early and hand every later entry the wrong line.
  const AnsiString awkward = AnsiString("一\r\n二;") + S1 + S3 + S4 + '\x02' + "末";
  auto* edit = Make<TEdit>("edRemark");
  auto* range = Make<TSelectPanel>("splTA002");
  auto* list = Make<TSelectPanel>("splTA001");
  edit->SetText(awkward);
  range->edBegin->SetText(AnsiString("a") + S3 + "b");
  range->edFinal->SetText("c\r\nd");
  list->SetStyle(sp_Discrete);
  list->ListBox->AddItem({AnsiString("A") + S4 + "x", AnsiString("A1") + S1 + "y"});
  list->ListBox->AddItem({"B\r\nz", "B1"});
  form->SchemePropList = "edRemark.text;splTA002.style;splTA001.style;";
  ASSERT_TRUE(form->SaveConditionScheme(form->SchemePropList, "Awkward", false));

  edit->SetText("");
  range->edBegin->SetText("");
  range->edFinal->SetText("");
  list->ListBox->Items()->Clear();
  Open("Awkward");
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_EQ(edit->Text(), awkward);
  EXPECT_EQ(range->edBegin->Text(), AnsiString("a") + S3 + "b");
  EXPECT_EQ(range->edFinal->Text(), "c\r\nd");
  ASSERT_EQ(list->ListBox->Items()->Count(), 2);
  EXPECT_EQ(list->ListBox->Items()->Item(0)->Caption(), AnsiString("A") + S4 + "x");
  EXPECT_EQ(list->ListBox->Items()->Item(0)->SubItems()->Strings(0), AnsiString("A1") + S1 + "y");
  EXPECT_EQ(list->ListBox->Items()->Item(1)->Caption(), "B\r\nz");
}

TEST_F(BaseGeneSchemesTest, ASaveTheServerRefusesIsToldToTheUser) {
  TTestUIDriver driver;
  ASSERT_TRUE(form->SaveConditionScheme("", "Twice", false));
  EXPECT_TRUE(driver.Dialogs.empty());
  EXPECT_FALSE(form->SaveConditionScheme("", "Twice", false));
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(Trim(driver.Dialogs[0].Text), "方案名称已经存在");
  EXPECT_TRUE(form->SaveConditionScheme("", "Twice", true));
  EXPECT_EQ(driver.Dialogs.size(), 1u);
}
