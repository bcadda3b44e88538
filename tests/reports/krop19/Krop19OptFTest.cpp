// The work-order option form from its resource, over a host whose lookups
// answer from rows the tests give: defaults by sys036, the layout choice of
// the kind and print switches, the panels, the condition values, the price
// right and host-driven runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "library/BtChkBox.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Colors.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRFormatF.h"
#include "reports/krop19/Krop19DailyLayout.h"
#include "reports/krop19/Krop19OptF.h"
#include "tests/frame/SignInEnvironment.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/reports/krop19/LayoutStandIns.h"

namespace {

// Validator rows by "table|query|parameters", the settings, and every
// lookup asked.
struct THostTables {
  std::map<AnsiString, Variant> Rows;
  // Settings shared by all forms of a test. Open adds sys036 for the length of one sign-in.
  std::vector<std::pair<AnsiString, AnsiString>> Settings{{"Sys001", "1"}, {"Sys002", "/"}};
  std::vector<AnsiString> Asked;
  // The answer to every F2 lookup; left empty, it means that nothing was picked.
  Variant Picked;
  // What the counter's SimpleSQL answers, and the queries it was given.
  Variant Counted;
  std::vector<AnsiString> Counts;
};

class TValidator : public TAutoObject {
 public:
  // The handlers keep the plain pointer, so the tables must outlive the form and its host.
  explicit TValidator(THostTables* tables) {
    // Looks an answer up by a key of table, query and parameters. Table CMSMQ, query 22 and
    // parameters 5101, 51, 52, 51 give CMSMQ|22|5101|51|52|51. A hit writes the row through the
    // by-reference fifth argument and returns true; a miss returns false and leaves that argument
    // untouched.
    Method("CheckValue", 5, [tables](Args& a) {
      AnsiString key = a[0].AsString() + "|" + a[1].AsString();
      const Variant params = a[3];
      for (int i = params.LowBound(); i <= params.HighBound(); ++i)
        key += "|" + (params[i].IsEmpty() ? AnsiString() : params[i].AsString());
      // Recorded before the search, so lookups that find nothing can be checked as well.
      tables->Asked.push_back(key);
      const auto found = tables->Rows.find(key);
      if (found == tables->Rows.end()) return Variant(false);
      a[4].Deref() = found->second;
      return Variant(true);
    });
    Method("F2GetData", 1, [tables](Args& a) {
      // The F2 prefix keeps picks apart from checks in the shared list, as in F2 CMSMQ|19.
      tables->Asked.push_back("F2 " + a[0][0].AsString() + "|" + a[0][1].AsString());
      return tables->Picked;
    });
  }
};

class TCounter : public TAutoObject {
 public:
  explicit TCounter(THostTables* tables) {
    Method("GetSysInfo", 1, [tables](Args&) {
      // A two-row array with a column for each setting: names in row 0, values in row 1. Bounds
      // are inclusive, so three settings give columns 0 to 2.
      Variant answer = Variant::CreateArray({{0, 1}, {0, static_cast<int>(tables->Settings.size()) - 1}});
      for (size_t i = 0; i < tables->Settings.size(); ++i) {
        answer.At(0, static_cast<int>(i)) = Variant(tables->Settings[i].first);
        answer.At(1, static_cast<int>(i)) = Variant(tables->Settings[i].second);
      }
      return answer;
    });
    // Logs the counter name, the statement and the third part of the request as one line before
    // answering, so a test can compare the exact query and count how many were sent.
    Method("GetCounter", 3, [tables](Args& a) {
      tables->Counts.push_back(a[0].AsString() + " " + a[1][0].AsString() + " " + a[1][1].AsString());
      return tables->Counted;
    });
  }
};

class THost : public TAutoObject {
 public:
  explicit THost(THostTables* tables) {
    Property("VersionType", [] { return Variant(int32_t(9)); });
    Property("ProductID", [] { return Variant(int32_t(3)); });
    // Returns both arguments joined, with a placeholder after them that the form fills in. A
    // message can thus be recognised in a dialog by number and argument, as in E000003[选择工单单别].
    Method("GetMessage", 2, [](Args& a) { return Variant(a[0].AsString() + a[1].AsString() + "[%s]"); });
    // One object plays both the validator and the F2 window, so checks and picks land in the same
    // list in the order they were made.
    validator_ = Variant(static_cast<IDispatch*>(new TValidator(tables)));
    counter_ = Variant(static_cast<IDispatch*>(new TCounter(tables)));
    Property("Com_Counter", [this] { return counter_; });
    Property("Com_Validator", [this] { return validator_; });
    Property("Com_F2Window", [this] { return validator_; });
  }

 private:
  Variant validator_, counter_;
};

// A daily-production layout as the option form sees it.
class TDailyStandIn : public TfrmZRBaseFmt, public TKrop19DailyLayout {
  KR_CLASS(TDailyStandIn, TfrmZRBaseFmt)

 public:
  explicit TDailyStandIn(TComponent* owner) : TfrmZRBaseFmt(owner) {}
  void SetNoteLines(TStrings* lines) override { Notes = lines->Text(); }
  void SetSignInLines(TStrings* lines) override { SignIns = lines->Text(); }
  // Requests are appended rather than replaced, so a second call for one layout would show up as a
  // repeated code.
  void BuildWorkflowRequest(const AnsiString& programCode) override { Requested += programCode + ";"; }
  AnsiString Notes, SignIns, Requested;
};
KR_IMPLEMENT_CLASS(TDailyStandIn)

// Report texts of the layout by name and column.
template <class T>
T* AddText(TfrmZRBaseFmt* layout, const char* name, const char* field = "") {
  // Created with the layout as owner, which is what lets FindComponent find the text by the name
  // set below.
  T* text = New<T>(layout);
  text->SetName(name);
  // Labels are made through this helper too, and for them the assignment is dropped at compile
  // time.
  if constexpr (std::is_same_v<T, TQRDBText>) text->DataField = field;
  return text;
}

AnsiString LayoutName(const TfrmKrop19* form) { return form->LayoutClass ? form->LayoutClass->Name : "<none>"; }

class Krop19OptFTest : public SignInEnvironmentTest {
 protected:
  Krop19OptFTest() : SignInEnvironmentTest("Karvesto.Class1") {}
  void SetUp() override {
    SignInEnvironmentTest::SetUp();
    RegisterLayoutStandIns();
  }
  void TearDown() override {
    // The form goes before the base fixture is taken down.
    if (form) form->Free();
    SignInEnvironmentTest::TearDown();
  }
  // The form signed in as the host starts it, with sys036 as given.
  void Open(const char* sys036) {
    // Tests call this once per case in a loop, so the form of the previous case is freed first.
    if (form) form->Free();
    // Added for this sign-in only and removed again once Initialize is done; otherwise the next
    // call would present two sys036 rows.
    tables.Settings.emplace_back("sys036", sys036);
    form = New<TfrmKrop19>(nullptr);
    // The host must be in place before Initialize, which signs in through it.
    form->HostApp = Variant(static_cast<IDispatch*>(new THost(&tables)));
    form->SetModulePath("C:\\Harnor\\KROP19C.so");
    ASSERT_TRUE(form->Initialize(VarArrayOf({Variant("U001"), Variant("01"), Variant("DEMO")}))) << form->TextsLog;
    tables.Settings.pop_back();
    form->ProgramCode = "KROP19";
    // The sign-in dialogs are kept aside and the logs emptied, so that what a test finds later was
    // caused by its own steps.
    opening = DialogTexts();
    form->CodesLog.clear();
    ui.Dialogs.clear();
  }
  void Kind(int index) {
    // Sets the index and then calls the change handler itself, so the test does not depend on
    // whether setting the index in code raises the event.
    form->cboTA030->SetItemIndex(index);
    form->cboTA030Change(form->cboTA030);
  }
  // The new state is set before the handler runs, because the handler decides by what the box
  // shows.
  void Click(TBitCheckBox* box, bool checked, void (TfrmKrop19::*handler)(TObject*)) {
    box->SetChecked(checked);
    (form->*handler)(box);
  }

  // The dialogs shown, one text each.
  AnsiString DialogTexts() const {
    AnsiString texts;
    for (const TDialogRequest& dialog : ui.Dialogs) texts += dialog.Text + "\n";
    return texts;
  }

  TTestUIDriver ui;
  AnsiString opening;  // the dialogs of the sign-in
  TfrmKrop19* form = nullptr;
  THostTables tables;
};

// A missing value for sys036 has to act like N: the marks box is hidden and unticked, and the
// layout is 5 instead of 3.
TEST_F(Krop19OptFTest, DefaultsFollowTheShippingMarksSetting) {
  struct {
    const char* Sys036;
    const char* Layout;
    bool MarksShown, MarksTicked;
  } cases[] = {{"Y", "TfrmKrop19Fmt_3", true, true},
               {"N", "TfrmKrop19Fmt_5", false, false},
               {"", "TfrmKrop19Fmt_5", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sys036);
    Open(c.Sys036);
    EXPECT_EQ(LayoutName(form), c.Layout);
    EXPECT_TRUE(form->chkMT->Checked());
    EXPECT_EQ(form->chkKHMT->Visible(), c.MarksShown);
    EXPECT_EQ(form->chkKHMT->Checked(), c.MarksTicked);
    EXPECT_TRUE(form->chkDetailPrint->Checked());
    EXPECT_FALSE(form->chkMOCTY->Checked());
    EXPECT_EQ(form->cboTA030->ItemIndex(), 0);
    EXPECT_EQ(form->cboTA011->ItemIndex(), 0);
    EXPECT_EQ(form->cboTA031->ItemIndex(), 1);
    EXPECT_EQ(form->cboTA013->ItemIndex(), 0);
    EXPECT_EQ(form->MainTable, "MOCTA");
    // Four entries of way, key column and table, each closed by a semicolon. The last two name no
    // column or table. Their order and number must agree with the items of cboSendWay.
    EXPECT_EQ(form->SendWaySpec, "FAX,TA032,PURMA010;EMAIL,TA032,PURMA011;FAX,,;EMAIL,,;");
    EXPECT_EQ(form->SendStatusColumn, "MOCTA.TA200");
    // The form starts on in-house orders, so the supplier range is off and its edits are greyed.
    EXPECT_FALSE(form->splTA032->Enabled());
    EXPECT_EQ(form->splTA032->edBegin->Color(), clBtnFace);
    EXPECT_EQ(form->splTA032->edFinal->Color(), clBtnFace);
    EXPECT_EQ(form->splTA002->edBegin->MaxLength, 11);
    EXPECT_EQ(form->splTA021->edFinal->MaxLength, 10);
    EXPECT_EQ(form->splTA032->edBegin->MaxLength, 10);
    EXPECT_EQ(form->edtTA001->MaxLength, 4);
    // The memo supplies the words for amounts in capitals by line number, so its line count is
    // part of what the form relies on.
    EXPECT_EQ(form->me99->Lines()->Count(), 22);
  }
}

// Odd layouts are in-house and even ones outsourced. Without customer orders the pair is 1 and 2,
// with orders and marks 3 and 4, with orders but no marks 5 and 6.
TEST_F(Krop19OptFTest, CustomerOrderSwitchesChooseTheLayout) {
  struct {
    const char* Sys036;
    int Kind;
    bool Orders;
    const char* Layout;
    bool MarksTicked, MarksEnabled;
  } cases[] = {
      {"Y", 0, false, "TfrmKrop19Fmt_1", false, false}, {"Y", 1, false, "TfrmKrop19Fmt_2", false, false},
      {"Y", 0, true, "TfrmKrop19Fmt_3", true, true},    {"Y", 1, true, "TfrmKrop19Fmt_4", true, true},
      {"N", 0, true, "TfrmKrop19Fmt_5", false, false},  {"N", 1, true, "TfrmKrop19Fmt_6", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Sys036 << c.Kind << c.Orders);
    Open(c.Sys036);
    Kind(c.Kind);
    // Every case goes through the unticked state first. Those that tick the box again show that
    // the marks come back when sys036 is Y, and stay off and disabled when it is N.
    Click(form->chkMT, false, &TfrmKrop19::chkMTClick);
    if (c.Orders) Click(form->chkMT, true, &TfrmKrop19::chkMTClick);
    EXPECT_EQ(LayoutName(form), c.Layout);
    EXPECT_EQ(form->chkKHMT->Checked(), c.MarksTicked);
    EXPECT_EQ(form->chkKHMT->Enabled(), c.MarksEnabled);
  }
}

TEST_F(Krop19OptFTest, TheKindSwitchesPanelsAndTheirColours) {
  Open("Y");
  form->splTA021->edBegin->SetText("A01");
  form->splTA021->edFinal->SetText("A03");
  // Outsourced orders use the supplier range in place of the work centre range. The range that is
  // switched off is also emptied, so values left in it cannot narrow the next run.
  Kind(1);
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_4");
  EXPECT_FALSE(form->splTA021->Enabled());
  EXPECT_TRUE(form->splTA032->Enabled());
  EXPECT_EQ(form->splTA021->edBegin->Text(), "");
  EXPECT_EQ(form->splTA021->edFinal->Text(), "");
  EXPECT_EQ(form->splTA021->edBegin->Color(), clBtnFace);
  EXPECT_EQ(form->splTA032->edFinal->Color(), clWindow);

  form->splTA032->edBegin->SetText("S001");
  // Going back must empty the supplier range in the same way; S001 must not survive.
  Kind(0);
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_3");
  EXPECT_EQ(form->splTA032->edBegin->Text(), "");
  EXPECT_TRUE(form->splTA021->Enabled());
  EXPECT_EQ(form->splTA021->edBegin->Color(), clWindow);
  EXPECT_EQ(form->splTA032->edBegin->Color(), clBtnFace);

  Kind(-1);  // no kind keeps the registered layout
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_3");
  EXPECT_TRUE(form->splTA021->Enabled());
}

// The daily plan swaps the family of layouts but keeps the number: layout 4 becomes daily layout
// 4, and unticking customer orders then leads to daily layout 2. The SQL builder is off for as
// long as the plan is ticked.
TEST_F(Krop19OptFTest, TheDailyPlanSwitchesTheFamilyAndTheSQLBuilder) {
  Open("Y");
  Kind(1);
  ASSERT_EQ(LayoutName(form), "TfrmKrop19Fmt_4");
  Click(form->chkMOCTY, true, &TfrmKrop19::chkMOCTYClick);
  EXPECT_EQ(LayoutName(form), "TfrmKROP19BFmt_4");
  EXPECT_FALSE(form->UseSQLBuilder);
  Click(form->chkMT, false, &TfrmKrop19::chkMTClick);
  EXPECT_EQ(LayoutName(form), "TfrmKROP19BFmt_2");
  Click(form->chkMT, true, &TfrmKrop19::chkMTClick);
  // Leaving the plan must bring back both the ordinary family and the SQL builder.
  Click(form->chkMOCTY, false, &TfrmKrop19::chkMOCTYClick);
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_4");
  EXPECT_TRUE(form->UseSQLBuilder);
}

// The fourth key decides between in-house, 1, and outsourced, 2. With 3 or an empty kind the
// layout stays as it was at sign-in, even when the daily box is ticked.
TEST_F(Krop19OptFTest, HostRunsChooseTheLayoutFromTheKeys) {
  struct {
    const char* Sys036;
    const char* Kind;
    bool Daily;
    const char* Layout;
  } cases[] = {
      {"Y", "2", true, "TfrmKROP19BFmt_4"}, {"Y", "1", false, "TfrmKrop19Fmt_3"}, {"N", "1", true, "TfrmKROP19BFmt_5"},
      {"N", "2", false, "TfrmKrop19Fmt_6"}, {"Y", "3", false, "TfrmKrop19Fmt_3"}, {"N", "", true, "TfrmKrop19Fmt_5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Sys036 << c.Kind << c.Daily);
    Open(c.Sys036);
    // The click handler is left out on purpose of this case, so the daily family must be chosen by
    // the host run itself.
    form->chkMOCTY->SetChecked(c.Daily);
    form->RunReportByHost(VarArrayOf({Variant("5201"), Variant("20240102001"), Variant("52"), Variant(c.Kind)}), true);
    EXPECT_EQ(LayoutName(form), c.Layout);
    // The third key is taken over as the document kind.
    EXPECT_EQ(form->DocumentKind, "52");
  }
}

// Work centres belong to a factory, so a range entered for one is dropped when another takes its
// place. It stays when the factory is unchanged or has been emptied.
TEST_F(Krop19OptFTest, AnotherFactoryDropsTheWorkCentreRange) {
  Open("Y");
  form->Show();
  tables.Rows["CMSMB|01|01"] = Variant("苏州总厂");
  tables.Rows["CMSMB|01|02"] = Variant("昆山分厂");
  struct {
    const char* Before;
    const char* After;
    bool Kept;
  } cases[] = {{"01", "01", true}, {"01", "02", false}, {"", "01", false}, {"02", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before << ">" << c.After);
    form->edtTA019->SetText(c.Before);
    // Run while the old factory is still in the edit, so that the exit handler can tell whether
    // the value has changed.
    form->edtTA019Enter(form->edtTA019);
    form->splTA021->edBegin->SetText("A01");
    form->splTA021->edFinal->SetText("A02");
    form->edtTA019->SetText(c.After);
    form->edtTA019Exit(form->edtTA019);
    EXPECT_EQ(form->splTA021->edBegin->Text(), c.Kept ? "A01" : "");
    EXPECT_EQ(form->splTA021->edFinal->Text(), c.Kept ? "A02" : "");
    EXPECT_FALSE(form->CheckFailed);
  }
  // The last case ended with an empty factory, and the name shown beside it must have gone too.
  EXPECT_EQ(form->txtTA019->Caption(), "");
  form->edtTA019->SetText("01");
  form->edtTA019Exit(form->edtTA019);
  EXPECT_EQ(form->txtTA019->Caption(), "苏州总厂");
  // No row is registered for 99, so the check fails and the form must say so in CheckFailed.
  form->edtTA019->SetText("99");
  form->edtTA019Exit(form->edtTA019);
  EXPECT_TRUE(form->CheckFailed);
}

// Each slot holds the operator and the quoted value of one condition, and an entry for all leaves
// its slot empty. The comparisons are exact, down to the case of 'Y' and 'y' in the status and the
// space that ends the approval and print values.
TEST_F(Krop19OptFTest, ConditionValuesAreQuotedAndAllAddsNothing) {
  Open("Y");
  struct {
    int Status, Approval, Printed;
    const char* StatusValue;
    const char* ApprovalValue;
    const char* PrintedValue;
  } cases[] = {{5, 3, 2, "", "", ""}, {3, 0, 0, "='Y'", "='Y' ", "<> 0 "}, {4, 2, 1, "='y'", "='V' ", "= 0 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.StatusValue);
    // The quote inside the value has to be doubled, so 51'1 turns into '51''1'.
    form->edtTA001->SetText("51'1");
    // A semicolon is plain text here and must not split the value into two.
    form->edtTA019->SetText("0;1");
    form->cboTA011->SetItemIndex(c.Status);
    form->cboTA013->SetItemIndex(c.Approval);
    form->cboTA031->SetItemIndex(c.Printed);
    // Slots are read from 1 upwards, so the inclusive upper bound is ConditionCount itself and
    // slot 0 is not looked at.
    Variant values = Variant::CreateArray({{0, form->ConditionCount}});
    ASSERT_TRUE(form->GetConditionValues(values, 11));
    EXPECT_EQ(values[1].AsString(), "='1'");
    EXPECT_EQ(values[2].AsString(), "='51''1'");
    EXPECT_EQ(values[5].AsString(), "='0;1'");
    EXPECT_EQ(values[8].AsString(), c.StatusValue);
    EXPECT_EQ(values[9].AsString(), c.ApprovalValue);
    EXPECT_EQ(values[10].AsString(), c.PrintedValue);
  }
  Variant names = Variant::CreateArray({{0, form->ConditionCount}});
  ASSERT_TRUE(form->GetConditionNames(names, 11));
  EXPECT_EQ(names[1].AsString(), "TA030");
  // The last slot asked for must be filled as well, which catches a loop that stops one short.
  EXPECT_EQ(names[11].AsString(), "TA040");
}

TEST_F(Krop19OptFTest, AnEmptyTypeStopsTheRun) {
  Open("Y");
  // Shown first, because the test asks which control holds the focus.
  form->Show();
  form->edtTA001->SetText("");
  Variant values = Variant::CreateArray({{0, form->ConditionCount}});
  EXPECT_FALSE(form->GetConditionValues(values, 11));
  EXPECT_NE(DialogTexts().find("E000003[选择工单单别]"), AnsiString::npos) << DialogTexts();
  EXPECT_EQ(form->ActiveControl(), form->edtTA001);
  // The run stops at the missing type, so its slot has not been given a value.
  EXPECT_TRUE(values[2].IsEmpty());
}

// A type that the validator does not know is removed from the edit and the focus is held there. A
// known one clears the failure flag and sets the document kind.
TEST_F(Krop19OptFTest, AnUnknownTypeIsClearedAndKeepsTheFocus) {
  Open("Y");
  form->Show();
  // The key holds the type followed by the kinds it may have. The second element of the answer is
  // the kind that becomes DocumentKind.
  tables.Rows["CMSMQ|22|5101|51|52|51"] = VarArrayOf({Variant("5101"), Variant("51")});
  form->edtTA001->SetText("5199");
  form->edtTA001Exit(form->edtTA001);
  EXPECT_TRUE(form->CheckFailed);
  EXPECT_EQ(form->edtTA001->Text(), "");
  EXPECT_NE(DialogTexts().find("E100007"), AnsiString::npos) << DialogTexts();
  EXPECT_EQ(form->ActiveControl(), form->edtTA001);
  form->edtTA001->SetText("5101");
  form->edtTA001Exit(form->edtTA001);
  EXPECT_FALSE(form->CheckFailed);
  EXPECT_EQ(form->DocumentKind, "51");
}

TEST_F(Krop19OptFTest, WithoutThePriceRightPricesStayOffAtEveryRun) {
  struct {
    const char* Flags;
    bool Ticked, Enabled;
  } cases[] = {{"YYYYYYYY", true, true}, {"YYYYYYYN", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    Open("Y");
    // The flags are the fourth part of the comma-separated text, and the two cases differ in the
    // eighth letter alone: Y grants prices, N withholds them.
    form->ParseUserRights(VarArrayOf({Variant(), Variant(AnsiString("a,b,c,") + c.Flags)}));
    EXPECT_EQ(form->chkPriceRight->Checked(), c.Ticked);
    EXPECT_EQ(form->chkPriceRight->Enabled(), c.Enabled);
    // A restored scheme ticks the box again; the next run takes it back.
    form->chkPriceRight->SetChecked(true);
    // Without the right, the run itself must untick the box, since a restored scheme can set it
    // without asking for rights.
    form->RunReport(true);
    EXPECT_EQ(form->chkPriceRight->Checked(), c.Enabled);
    // Rights applied again after a restore keep the user's choice, never a price without the right.
    form->chkPriceRight->SetChecked(false);
    form->ParseUserRights(VarArrayOf({Variant(), Variant(AnsiString("a,b,c,") + c.Flags)}));
    // An unticked box stays unticked even for a user who has the right, so applying rights again
    // must not reset it to ticked.
    EXPECT_FALSE(form->chkPriceRight->Checked());
    form->chkPriceRight->SetChecked(true);
    form->ParseUserRights(VarArrayOf({Variant(), Variant(AnsiString("a,b,c,") + c.Flags)}));
    // Ticked again, the box is kept for a user with the right and cleared for one without.
    EXPECT_EQ(form->chkPriceRight->Checked(), c.Enabled);
  }
}

TEST_F(Krop19OptFTest, SchemesKeepTheFormsOptions) {
  Open("Y");
  form->ParseUserRights(VarArrayOf({Variant(), Variant("a,b,c,YYYYYYYY")}));
  // Each entry is searched with its closing semicolon, so that a longer property name cannot pass
  // for the one wanted.
  for (const char* entry : {"cboTA030.itemindex;", "edtTA001.text;", "splTA002.style;", "splTA009.style;",
                            "edtTA019.text;", "splTA021.style;", "splTA032.style;", "cboTA011.itemindex;",
                            "cboTA013.itemindex;", "cboTA031.itemindex;", "chkMOCTY.checked;", "chkKHMT.checked;"})
    EXPECT_NE(form->SchemePropList.find(entry), AnsiString::npos) << entry << " in " << form->SchemePropList;
  // The memo holds the words for amounts in capitals, which are not a choice to be saved with a
  // scheme.
  EXPECT_EQ(form->SchemePropList.find("me99"), AnsiString::npos);
}

// A host run leaves its own layout behind. The next run from the form must choose again from its
// controls, which still say in-house, and so go back from layout 4 to layout 3.
TEST_F(Krop19OptFTest, EveryRunFromTheFormTakesTheFormsLayout) {
  Open("Y");
  form->RunReportByHost(VarArrayOf({Variant("5201"), Variant("1"), Variant("52"), Variant("2")}), true);
  ASSERT_EQ(LayoutName(form), "TfrmKrop19Fmt_4");
  form->RunReport(true);
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_3");
}

TEST_F(Krop19OptFTest, ARunWithoutItsLayoutSaysSo) {
  Open("Y");
  // With no kind chosen a run keeps the layout it has, so clearing that too leaves it with none at
  // all.
  form->SetFormatClass(nullptr);
  form->cboTA030->SetItemIndex(-1);
  EXPECT_FALSE(form->RunReport(true));
  EXPECT_EQ(LayoutName(form), "<none>");
  EXPECT_NE(DialogTexts().find("此工单格式尚未安装"), AnsiString::npos) << DialogTexts();
}

TEST_F(Krop19OptFTest, TheFormIsCreatedFromItsResource) {
  Open("Y");
  EXPECT_EQ(form->Name(), "frmKrop19");
  // A sign-in over this host must raise no dialog.
  EXPECT_EQ(opening, "");
  EXPECT_EQ(form->VersionStamp, "900704");
  EXPECT_TRUE(form->NotShown);
  EXPECT_EQ(form->TabSheet1->Caption(), "高级选项");
  EXPECT_EQ(form->cboTA030->Items()->Count(), 2);
  EXPECT_EQ(form->cboTA011->Items()->Strings(5), "全部");
  EXPECT_EQ(form->splTA009->ValueType, vt_Date);
  EXPECT_EQ(form->splTA021->Style(), sp_UserChoice);
  ASSERT_EQ(form->cboSendWay->Items()->Count(), 4);  // in step with SendWaySpec
  EXPECT_EQ(form->cboSendWay->Items()->Strings(1), "Email To 供应商");
  EXPECT_EQ(form->cboSendWay->Items()->Strings(3), "Email To 自定义对象");
}

// Checks what SetFormatOptions passes from the form to a daily layout. Sign-in ID WENDRX turns
// workflow sign-off on and causes one request under the program code; S01 causes none.
TEST_F(Krop19OptFTest, ADailyLayoutGetsTheVoucherOptions) {
  struct {
    const char* SignInID;
    bool SignOff;
  } cases[] = {{"S01", false}, {"WENDRX", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.SignInID);
    Open("Y");
    form->chkMOCTY->SetChecked(true);
    form->SetFormatClass(GetClass("TfrmKROP19BFmt_2"));
    form->edtTA001->SetText("5201");
    form->edtSignInID->SetText(c.SignInID);
    As<TMaskEdit>(form->FindComponent("edPrintDate"))->SetText("2024/03/05");
    form->chkSignInEPPrint->SetChecked(true);
    form->chkNoteEPPrint->SetChecked(false);
    form->chkTotalPrint->SetChecked(true);
    // The second note stays empty on purpose: the lines are passed by position, so an empty one
    // must keep its place between the others.
    form->edtNote1->SetText("页脚甲");
    form->edtNote3->SetText("页脚丙");
    form->edtSignIn2->SetText("审核");
    auto* layout = New<TDailyStandIn>(form);
    AddText<TQRLabel>(layout, "lblVoucherName");
    AddText<TQRLabel>(layout, "lblCreateDate1");
    // The voucher name is expected to come from the caption of this label on the layout.
    AddText<TQRLabel>(layout, "txtTA001")->SetCaption("委外工单");
    form->SetFormatOptions(layout);
    EXPECT_EQ(layout->WorkflowDocType, "5201");
    EXPECT_EQ(layout->WorkflowSignOff, c.SignOff);
    EXPECT_EQ(layout->Requested, c.SignOff ? "KROP19;" : "");
    EXPECT_EQ(As<TQRLabel>(layout->FindComponent("lblVoucherName"))->Caption(), "委外工单");
    // The date loses its separators on the way, from 2024/03/05 to 20240305.
    EXPECT_EQ(As<TQRLabel>(layout->FindComponent("lblCreateDate1"))->Caption(), "20240305");
    EXPECT_TRUE(layout->SignInEveryPage);
    EXPECT_FALSE(layout->NoteEveryPage);
    EXPECT_TRUE(layout->TotalEveryPage);
    EXPECT_EQ(layout->Notes, "页脚甲\r\n\r\n页脚丙\r\n");
    // Three sign-in lines with only the second filled, so an empty line comes before it and
    // another after it.
    EXPECT_EQ(layout->SignIns, "\r\n审核\r\n\r\n");
  }
}

// Prices are hidden by clearing the field of each text that shows one. The column decides and not
// the control's name, so QRDBText9 on TA022 is cleared while txtTA006 keeps its field.
TEST_F(Krop19OptFTest, WithoutPricesEveryPriceTextPrintsEmpty) {
  struct {
    bool Daily, Prices;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Daily << c.Prices);
    Open("Y");
    form->chkMOCTY->SetChecked(c.Daily);
    form->SetFormatClass(GetClass(c.Daily ? "TfrmKROP19BFmt_2" : "TfrmKrop19Fmt_4"));
    form->chkPriceRight->SetChecked(c.Prices);
    // The two layouts have different classes, so one side is cast to give the conditional a common
    // type.
    TfrmZRBaseFmt* layout = c.Daily ? static_cast<TfrmZRBaseFmt*>(New<TDailyStandIn>(form)) : New<TfrmZRFormat>(form);
    auto* price = AddText<TQRDBText>(layout, "txtTA022", "TA022");
    auto* amount = AddText<TQRDBText>(layout, "txtTOTALC", "TOTALC");
    auto* capitals = AddText<TQRDBText>(layout, "txtTOTALCD", "TOTALC");
    auto* added = AddText<TQRDBText>(layout, "QRDBText9", "TA022");
    auto* item = AddText<TQRDBText>(layout, "txtTA006", "TA006");
    form->SetFormatOptions(layout);
    // Without prices each field must be empty; with prices price and added keep TA022, amount and
    // capitals keep TOTALC.
    for (TQRDBText* text : {price, amount, capitals, added})
      EXPECT_EQ(text->DataField, c.Prices ? AnsiString(text == price || text == added ? "TA022" : "TOTALC") : "")
          << text->Name();
    EXPECT_EQ(item->DataField, "TA006");
  }
  // Without the right a ticked box still prints no price.
  Open("Y");
  // The eighth flag is N here, and the box is ticked again afterwards as a restored scheme might
  // do.
  form->ParseUserRights(VarArrayOf({Variant(), Variant("a,b,c,YYYYYYYN")}));
  form->chkPriceRight->SetChecked(true);
  auto* layout = New<TfrmZRFormat>(form);
  auto* price = AddText<TQRDBText>(layout, "txtTA022", "TA022");
  form->SetFormatOptions(layout);
  EXPECT_EQ(price->DataField, "");
}

TEST_F(Krop19OptFTest, CapitalWordsComeFromTheMemoBeforeEveryRun) {
  Open("Y");
  auto* layout = New<TfrmZRFormat>(form);
  // Loads CapitalWords from the memo, so it has to come before the first conversion.
  form->SetFormatOptions(layout);
  EXPECT_EQ(form->CapitalWords[1], "壹");
  EXPECT_EQ(form->CapitalWords[15], "");
  EXPECT_EQ(form->CapitalWords[19], "整");
  AnsiString words;
  form->AmountToChinese("-1234.56", words);
  // The minus becomes 负, then 1234 is read with its places and .56 gives five 角 and six 分. With 分
  // present no closing 整 follows.
  EXPECT_EQ(words, "负壹仟贰佰叁拾肆元伍角陆分");
  // The leading zero is dropped, while the one between the hundred and the five is spoken as 零.
  form->DigitsToChinese("0105", words);
  EXPECT_EQ(words, "壹佰零伍");
  form->me99->Lines()->SetStrings(18, "圆");
  form->SetFormatOptions(layout);
  form->AmountToChinese("12.5", words);
  // 12.5 has no 分, so the amount ends in 整.
  EXPECT_EQ(words, "壹拾贰圆伍角整");
}

// This road brings only type and number, so the kind is asked for through the counter's SQL
// service. An answer of 2 leads to layout 4 and 1 to layout 3.
TEST_F(Krop19OptFTest, TheHostsExportRoadTakesTheLayoutOfTheOrdersType) {
  struct {
    Variant Answer;
    const char* Layout;
  } cases[] = {
      {VarArrayOf({VarArrayOf({Variant("2")})}), "TfrmKrop19Fmt_4"},
      {VarArrayOf({VarArrayOf({Variant("1")})}), "TfrmKrop19Fmt_3"},
      {Variant(), "TfrmKrop19Fmt_3"},  // no row keeps the registered layout
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Layout);
    Open("Y");
    form->chkMOCTY->SetChecked(true);  // this road never takes a daily layout
    tables.Counted = c.Answer;
    // The tables outlive each Open, so queries logged by the previous case are dropped here.
    tables.Counts.clear();
    Variant sql;
    // The type carries a quote to show that it is doubled inside the logged statement.
    form->GetReportSQL(1, VarArrayOf({Variant("52'1"), Variant("20240102001")}), sql);
    EXPECT_EQ(LayoutName(form), c.Layout);
    ASSERT_EQ(tables.Counts.size(), 1u);
    EXPECT_EQ(tables.Counts[0],
              "SIMPLESQL SELECT MQ017 FROM $$CMSMQ WHERE MQ001='52''1' AND MQ003 IN ('51','52') MQ017");
    // Four keys or more come from a run of the host's own: no query.
    form->GetReportSQL(1, VarArrayOf({Variant("5201"), Variant("1"), Variant("52"), Variant("2")}), sql);
    EXPECT_EQ(tables.Counts.size(), 1u);
  }
}

TEST_F(Krop19OptFTest, LookupsAskTheirTableByTheControl) {
  Open("Y");
  form->Show();
  // Leaving the type for another control checks it.
  for (const char* type : {"5201", "5202"}) {
    // The first row answers the check of a type and gives its kind; the second answers the query
    // for its name, which is asked with that kind.
    tables.Rows[AnsiString("CMSMQ|22|") + type + "|51|52|51"] = VarArrayOf({Variant(type), Variant("52")});
    tables.Rows[AnsiString("CMSMQ|38|") + type + "|52"] = VarArrayOf({Variant("委外工单")});
  }
  tables.Rows["CMSMB|01|02"] = Variant("昆山分厂");
  form->edtTA019->SetText("02");
  form->edtTA001->SetText("5201");
  struct {
    TWinControl* Control;
    const char* Asked;
  } cases[] = {
      {form->edtTA001, "F2 CMSMQ|19"},          {form->edtTA019, "F2 CMSMB|01"},
      {form->splTA021->edBegin, "F2 CMSMD|02"}, {form->splTA032->edFinal, "F2 PURMA|01"},
      {form->splTA002->edBegin, "F2 MOCTA|60"},
  };
  // The form is on in-house orders, where the supplier range is off, so it is switched on by hand
  // for its lookup.
  form->splTA032->SetEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    tables.Asked.clear();
    form->F2Lookup(VK_F2, c.Control);
    // Searched for rather than compared as a whole, because checks made along the way are logged
    // in the same list.
    EXPECT_NE(std::find(tables.Asked.begin(), tables.Asked.end(), c.Asked), tables.Asked.end());
  }
  // A picked type fills the edit and its name, then is checked.
  tables.Picked = VarArrayOf({VarArrayOf({Variant("5202"), Variant("委外返工单")})});
  form->F2Lookup(VK_F2, form->edtTA001);
  EXPECT_EQ(form->edtTA001->Text(), "5202");
  EXPECT_EQ(form->EnterValue, "5202");
  EXPECT_EQ(form->DocumentKind, "52");
  // The pick was named 委外返工单, but the check that follows looks the name up again and its answer is
  // the one shown.
  EXPECT_EQ(form->txtTA001->Caption(), "委外工单");
  // An empty answer changes nothing.
  tables.Picked = Variant();
  form->F2Lookup(VK_F2, form->edtTA019);
  EXPECT_EQ(form->edtTA019->Text(), "02");
}

// Restoring a scheme sets values directly, so AfterRestoreValue has to run the handlers that a
// user's change would have run. Otherwise the layout and the panels would not match the restored
// kind.
TEST_F(Krop19OptFTest, ARestoredKindRunsItsChangeAndExitHandlers) {
  Open("Y");
  form->cboTA030->SetItemIndex(1);
  form->AfterRestoreValue(form->cboTA030, "1");
  EXPECT_EQ(LayoutName(form), "TfrmKrop19Fmt_4");
  EXPECT_TRUE(form->splTA032->Enabled());
  // Stops the test before the two entries are indexed.
  ASSERT_EQ(form->PageEndControls.size(), 2u);
  EXPECT_EQ(form->PageEndControls[0], form->splTA032);
  EXPECT_EQ(form->PageEndControls[1], form->chkKHMT);
  form->chkMOCTY->SetChecked(true);
  form->AfterRestoreValue(form->chkMOCTY, "True");
  // The restored kind is still outsourced, so ticking the daily plan leads to daily layout 4.
  EXPECT_EQ(LayoutName(form), "TfrmKROP19BFmt_4");
}

}  // namespace
