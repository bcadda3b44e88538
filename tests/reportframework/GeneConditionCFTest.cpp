// The condition-scheme dialog over an option form with the work-order
// report's date fields, worked through the UI driver as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "frame/BaseGeneF.h"
#include "library/BtChkBox.h"
#include "library/QxSpin.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/GeneConditionCF.h"
#include "tests/platform/data/TestServer.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

// Stands between the fields of one date rule; Line joins the expected rules with it.
constexpr char S3 = '\x03';

// Answers the scheme-exists question for the names it holds.
class TSchemeValidator : public TAutoObject {
 public:
  // Keeps the pointer, not a copy, so a name put into the set after SetUp is still found. The set
  // must outlive this object.
  explicit TSchemeValidator(std::set<AnsiString>* names) {
    Property(
        "ProductID", [] { return Variant(); }, [](const Variant&) {});
    Property(
        "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
    // Only a question for "GENES" with "01" can be answered with true. The scheme name is the
    // first element of the array in argument 3, read at LowBound so that the array's base does not
    // matter.
    Method("CheckValue", 5, [names](Args& a) {
      const Variant params = a[3];
      const bool found = a[0].AsString() == "GENES" && a[1].AsString() == "01" &&
                         names->count(params[params.LowBound()].AsString()) > 0;
      return Variant(found);
    });
  }
};

// The work-order report's date fields: two range panels, a due-date edit
// named among the conditions, and the print date.
class TDateForm : public TfrmBaseGene {
  KR_CLASS(TDateForm, TfrmBaseGene)

 public:
  explicit TDateForm(TComponent* owner) : TfrmBaseGene(owner) {
    SetCaption("工单打印");
    Start = Make<TSelectPanel>("splTA009");
    Start->SetCaption("预计开工");
    Approved = Make<TSelectPanel>("splTA040");
    Approved->SetCaption("审核日期");
    Due = Make<TMaskEdit>("edDue");
  }

  // Lets the base class fill the names first, then overwrites entry 1 with a pair: the caption,
  // then the control's name. The dialog lists edDue under that caption, as the edit has none of
  // its own.
  bool GetConditionNames(Variant& names, int32_t count) override {
    if (!TfrmBaseGene::GetConditionNames(names, count)) return false;
    names[1] = VarArrayOf({Variant("预计完工"), Variant("edDue")});
    return true;
  }

  // The form owns the control as well as showing it, so freeing the form frees it. The name has to
  // be set because the date field list and the rules refer to controls by name.
  template <class T>
  T* Make(const AnsiString& name) {
    auto* control = New<T>(this);
    control->SetName(name);
    control->SetParent(this);
    return control;
  }

  TSelectPanel* Start;
  TSelectPanel* Approved;
  TMaskEdit* Due;
};
KR_IMPLEMENT_CLASS(TDateForm)

AnsiString Line(std::initializer_list<const char*> fields) {
  // Each field is added with S3 before it, and the leading S3 is cut at the end: {"1", "edDue"}
  // becomes 1, S3, edDue. The cut needs at least one field.
  AnsiString line;
  for (const char* field : fields) line += AnsiString(1, S3) + field;
  return line.substr(1);
}

class GeneConditionCFTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    form = New<TDateForm>(nullptr);
    form->SysInfoCache = new TStringList;
    form->SysInfoCache->SetValues("Sys001", "1");
    form->SysInfoCache->SetValues("Sys002", "/");
    form->LeadingEntries = 1;
    form->SetConditionCount(1);
    form->UserID = "U001";
    form->ProgramCode = "KROP19";
    form->ValidatorService = Variant(static_cast<IDispatch*>(new TSchemeValidator(&existing)));
    form->SetDateFields("edPrintDate");
  }
  void TearDown() override {
    form->Free();
    LogFoldersTest::TearDown();
  }

  // Runs the dialog; act works it while it is shown.
  Variant Run(const std::function<void(TfrmGeneCondition&)>& act, int32_t mode = 1) {
    // act is captured by reference and each Run replaces the handler, so it is good for this call
    // only. The cast relies on the condition dialog being the form shown modally.
    driver.OnModal = [&](TForm& shown) { act(static_cast<TfrmGeneCondition&>(shown)); };
    Variant result;
    // result comes back as an array: the scheme name, the date field list and whether to
    // overwrite. After Cancel these three are blank.
    ShowGeneCondition(form->DateFieldList, form, mode, result);
    return result;
  }
  // Takes the focus before changing the text, so that moving the focus on afterwards counts as
  // leaving the control, which is when a count is corrected.
  static void Type(TControl* control, const AnsiString& text) {
    static_cast<TWinControl*>(control)->SetFocus();
    control->SetText(text);
  }

  TTestUIDriver driver;
  std::set<AnsiString> existing;
  TDateForm* form = nullptr;
};

}  // namespace

// With edPrintDate as the single date there is nothing to set a rule for: the group is disabled
// and DateRules stays empty, yet the print date is still in the returned field list.
TEST_F(GeneConditionCFTest, OnlyThePrintDateAsksForTheNameAlone) {
  // Starts at the opposite of the expected value, so the check fails if the dialog was never
  // shown.
  bool groupEnabled = true;
  AnsiString caption;
  const Variant result = Run([&](TfrmGeneCondition& d) {
    groupEnabled = d.gbDateFields->Enabled();
    caption = d.Caption();
    d.edConName->SetText("月报");
    d.btnOk->Click();
  });
  EXPECT_FALSE(groupEnabled);
  EXPECT_EQ(caption, "工单打印");
  EXPECT_EQ(form->DateRules->Count(), 0);
  ASSERT_TRUE(result.IsArray());
  EXPECT_EQ(result[0].AsString(), "月报");
  EXPECT_EQ(result[1].AsString(), "edPrintDate");
  EXPECT_FALSE(result[2].AsBoolean());
}

// A range rule reads: 0, the panel's name, five values for the start, five for the end, then D.
// Each five begin with Y or N for the box, followed by a count, the unit index, the kind index and
// a second count. The print date gets no rule and no entry in the list.
TEST_F(GeneConditionCFTest, TheWorkOrderPanelsGetTwoFreshRangeLines) {
  form->SetDateFields("splTA009,splTA040");
  ASSERT_EQ(form->DateFieldList, "splTA009,splTA040,edPrintDate");
  std::vector<AnsiString> items;
  bool rangeShown = false, editShown = true;
  Run([&](TfrmGeneCondition& d) {
    for (int i = 0; i < d.cbodatecondition->Items()->Count(); ++i)
      items.push_back(d.cbodatecondition->Items()->Strings(i));
    rangeShown = d.pnSp->Visible();
    editShown = d.pnEdit->Visible();
  });
  EXPECT_EQ(items, (std::vector<AnsiString>{"预计开工", "审核日期"}));
  EXPECT_TRUE(rangeShown);
  EXPECT_FALSE(editShown);
  ASSERT_EQ(form->DateRules->Count(), 2);
  EXPECT_EQ(form->DateRules->Strings(0),
            Line({"0", "splTA009", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
  EXPECT_EQ(form->DateRules->Strings(1),
            Line({"0", "splTA040", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
}

// Picking another field keeps the controls' values in the rule of the field being left and shows
// the rule of the one chosen. Going from 0 to 1 and back checks both halves: edDue must not
// inherit the panel's values, and the panel must get its own back.
TEST_F(GeneConditionCFTest, EachDateFieldKeepsItsOwnRulesWhileTheUserMovesBetweenThem) {
  form->SetDateFields("splTA009,edDue");
  struct TSeen {
    bool FromOn;
    AnsiString Count;
    int Unit, Kind;
    bool EditOn;
  };
  std::vector<TSeen> seen;
  const Variant result = Run([&](TfrmGeneCondition& d) {
    d.spDate_B->Click();
    Type(d.seSetDay_B1, "-1");
    d.cboSetDay_B1->PickItem(1);
    d.cboSetDay_B2->PickItem(2);
    d.cbodatecondition->PickItem(1);
    seen.push_back({d.spDate_B->Checked(), d.seSetDay_B1->Text(), d.cboSetDay_B1->ItemIndex(),
                    d.cboSetDay_B2->ItemIndex(), d.edSetDate->Checked()});
    d.edSetDate->Click();
    Type(d.seSetDay2, "3");
    d.cbodatecondition->PickItem(0);
    seen.push_back({d.spDate_B->Checked(), d.seSetDay_B1->Text(), d.cboSetDay_B1->ItemIndex(),
                    d.cboSetDay_B2->ItemIndex(), d.edSetDate->Checked()});
    d.btnCancel->Click();
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].EditOn) << "the edit's own line is shown";
  EXPECT_TRUE(seen[1].FromOn);
  EXPECT_EQ(seen[1].Count, "-1");
  EXPECT_EQ(seen[1].Unit, 1);
  EXPECT_EQ(seen[1].Kind, 2);
  EXPECT_EQ(form->DateRules->Strings(0),
            Line({"0", "splTA009", "Y", "-1", "1", "2", "0", "N", "0", "0", "0", "0", "D"}));
  // An edit's rule starts with 1 and has a single group of five. The 3 typed into seSetDay2 is the
  // last value of that group; seSetDay1 was not touched and stays 0.
  EXPECT_EQ(form->DateRules->Strings(1), Line({"1", "edDue", "Y", "0", "0", "0", "3", "D"}))
      << "the rules stay after Cancel";
  ASSERT_TRUE(result.IsArray());
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(result[i].AsString(), "") << i;
}

TEST_F(GeneConditionCFTest, AnEditTakesItsCaptionFromTheConditionNames) {
  form->SetDateFields("edDue");
  AnsiString item;
  Run([&](TfrmGeneCondition& d) { item = d.cbodatecondition->Items()->Strings(0); });
  EXPECT_EQ(item, "预计完工");
  ASSERT_EQ(form->DateRules->Count(), 1);
  EXPECT_EQ(form->DateRules->Strings(0), Line({"1", "edDue", "N", "0", "0", "0", "0", "D"}));
}

// A checked rule with kind index 1, the first day, loads with the second count disabled.
// Unchecking the box disables all four controls, and checking it again enables all four, the
// second count included.
TEST_F(GeneConditionCFTest, TheDaysOfAFirstOrLastDayRuleStayOffUntilTheBoxIsClicked) {
  form->SetDateFields("splTA009");
  std::vector<std::vector<bool>> states;
  Run([&](TfrmGeneCondition& d) {
    const auto record = [&] {
      states.push_back(
          {d.seSetDay_B1->Enabled(), d.cboSetDay_B1->Enabled(), d.cboSetDay_B2->Enabled(), d.seSetDay_B2->Enabled()});
    };
    // The rule is written while the dialog is open, and the change handler is called directly to
    // load it, as the selection itself does not change.
    form->DateRules->SetStrings(0, Line({"0", "splTA009", "Y", "0", "1", "1", "0", "N", "0", "0", "0", "0", "D"}));
    d.cbodateconditionChange(d.cbodatecondition);
    record();
    d.spDate_B->Click();
    record();
    d.spDate_B->Click();
    record();
  });
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0], (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(states[1], (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(states[2], (std::vector<bool>{true, true, true, true}));
}

TEST_F(GeneConditionCFTest, ACountThatIsNoNumberBecomesZeroWhenLeft) {
  form->SetDateFields("splTA009,edDue");
  struct TCase {
    const char* Typed;
    const char* Left;
  };
  const TCase cases[] = {{"a", "0"}, {" ", "0"}, {"-0", "0"}, {"12", "12"}};
  std::vector<AnsiString> fromCounts, editCounts;
  Run([&](TfrmGeneCondition& d) {
    d.spDate_B->Click();
    for (const TCase& c : cases) {
      Type(d.seSetDay_B1, c.Typed);
      // The correction happens on leaving: with "a" typed, moving to the unit list turns the text
      // into 0, while 12 stays as it is. The minus sign of "-0" is dropped too.
      d.cboSetDay_B1->SetFocus();
      fromCounts.push_back(d.seSetDay_B1->Text());
    }
    d.cbodatecondition->PickItem(1);
    d.edSetDate->Click();
    Type(d.seSetDay1, "x");
    d.cboSetDay1->SetFocus();
    editCounts.push_back(d.seSetDay1->Text());
  });
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fromCounts[i], cases[i].Left) << cases[i].Typed;
  EXPECT_EQ(editCounts, (std::vector<AnsiString>{"0"}));
}

TEST_F(GeneConditionCFTest, TheNameMustBeGivenAndAnExistingOneReplacedOnlyWhenTheUserAgrees) {
  existing.insert("月报");
  struct TStep {
    int Answer;
    bool Closed;
    bool NameFocused;
  };
  std::vector<TStep> steps;
  const Variant result = Run([&](TfrmGeneCondition& d) {
    // The answer must be set before the click, because the message box opens and is answered
    // inside Click.
    const auto press = [&](int answer) {
      driver.DialogAnswer = answer;
      d.btnOk->Click();
      steps.push_back({answer, d.ModalResult() == mrOk, d.ActiveControl() == d.edConName});
    };
    // The focus is put elsewhere first, so NameFocused proves that the dialog itself returned it
    // to the name.
    d.btnCancel->SetFocus();
    d.edConName->SetText("  ");
    press(mrOk);
    d.edConName->SetText("月报");
    d.btnCancel->SetFocus();
    press(mrCancel);
    press(mrOk);
  });
  ASSERT_EQ(steps.size(), 3u);
  ASSERT_EQ(driver.Dialogs.size(), 3u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(Trim(driver.Dialogs[0].Text), "方案名不可空白!");
  EXPECT_EQ(driver.Dialogs[0].Caption, "工单打印");
  EXPECT_FALSE(steps[0].Closed);
  EXPECT_TRUE(steps[0].NameFocused);
  EXPECT_EQ(driver.Dialogs[1].Kind, mtConfirmation);
  EXPECT_EQ(Trim(driver.Dialogs[1].Text), "此方案名已存在！是否将原来的方案替换为此方案?");
  EXPECT_EQ(driver.Dialogs[1].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
  EXPECT_FALSE(steps[1].Closed);
  EXPECT_TRUE(steps[1].NameFocused);
  EXPECT_TRUE(steps[2].Closed);
  ASSERT_TRUE(result.IsArray());
  EXPECT_EQ(result[0].AsString(), "月报");
  EXPECT_TRUE(result[2].AsBoolean()) << "overwrite asked";
}

TEST_F(GeneConditionCFTest, ANameTheValidatorCannotCheckCountsAsNew) {
  // An empty Variant leaves the dialog without a validator. It must then neither ask nor block:
  // the name passes and overwrite is false.
  form->ValidatorService = Variant();
  const Variant result = Run([&](TfrmGeneCondition& d) {
    d.edConName->SetText("新方案");
    d.btnOk->Click();
  });
  EXPECT_TRUE(driver.Dialogs.empty());
  EXPECT_EQ(result[0].AsString(), "新方案");
  EXPECT_FALSE(result[2].AsBoolean());
}

// The rules set in the dialog move the dates when the scheme is saved; the
// scheme opened days later gives the moved dates, not dates of that day.
TEST_F(GeneConditionCFTest, ASchemeSavedWithRelativeDatesOpensWithTheMovedDates) {
  SetClock([] { return EncodeDate(2026, 3, 20); });
  form->MainMidas->Address = "127.0.0.1";
  form->MainMidas->ServerName = "Karvesto.Class1";
  TTestServer::Instance();
  ASSERT_TRUE(form->ConnectAppServer()) << form->TextsLog;
  ASSERT_TRUE(form->AppServer.Call("Connect", {SignInParams()}).AsBoolean());
  form->ProgramCode = "GENECONDITIONMOVED";
  form->SetDateFields("splTA009,edDue");
  form->Start->edBegin->SetText("2026/03/15");
  form->Start->edFinal->SetText("2026/03/18");
  form->Due->SetText("2026/03/20");
  form->SchemePropList = "splTA009.style;edDue.text;";

  // Unit index 1 is the month and kind indexes 1 and 2 are its first and last day, so 15 and 18
  // March become 1 and 31 March. The due date keeps unit index 0, the week: 20 March plus 1 week
  // is 27 March.
  const Variant result = Run([&](TfrmGeneCondition& d) {
    d.edConName->SetText("本月");
    d.spDate_B->Click();
    d.cboSetDay_B1->SetFocus();
    d.cboSetDay_B1->PickItem(1);
    d.cboSetDay_B2->PickItem(1);
    d.spDate_E->Click();
    d.cboSetDay_E1->SetFocus();
    d.cboSetDay_E1->PickItem(1);
    d.cboSetDay_E2->PickItem(2);
    d.cbodatecondition->PickItem(1);
    d.edSetDate->Click();
    Type(d.seSetDay1, "1");
    d.btnOk->Click();
  });
  ASSERT_EQ(result[0].AsString(), "本月");
  ASSERT_TRUE(form->SaveConditionScheme(form->SchemePropList, result[0].AsString(), result[2].AsBoolean()));

  // Opening in another month tells the two possible moments apart: rules applied on opening would
  // give 1 May, 31 May and 14 May instead of the March dates fixed on saving.
  SetClock([] { return EncodeDate(2026, 5, 7); });
  // Cleared so that the values checked below can only come from the opened scheme.
  form->Start->edBegin->SetText("");
  form->Start->edFinal->SetText("");
  form->Due->SetText("");
  ASSERT_TRUE(form->RefreshConditionList());
  ASSERT_EQ(form->lstCondition->Items()->Count(), 1);
  form->lstCondition->SetSelected(form->lstCondition->Items()->Item(0));
  form->btnOpenClick(form);
  EXPECT_EQ(form->Start->edBegin->Text(), "2026/03/01") << "first day of the month";
  EXPECT_EQ(form->Start->edFinal->Text(), "2026/03/31") << "last day of the month";
  EXPECT_EQ(form->Due->Text(), "2026/03/27") << "one week later";
  EXPECT_EQ(form->CodesLog, "");
}
