// The report parameter arrays of an option form, with a report that owns two
// conditions, and the condition values of date ranges and condition panels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/BaseGeneF.h"
#include "library/SelectPnl.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {
// One-character markers that stand first in a condition value and tell how to read the rest: a
// range has two limits after it, a list has its items.
const AnsiString Range(1, '\x04');
const AnsiString List(1, '\x05');

// Stands for a report with two conditions of its own. Names and Values can be replaced by a test
// to make one step of the build fail, and the counters show how far the build got.
class TReportForm : public TfrmBaseGene {
  KR_CLASS(TReportForm, TfrmBaseGene)

 public:
  explicit TReportForm(TComponent* owner) : TfrmBaseGene(owner) {}

  void SetupOptions() override {
    TfrmBaseGene::SetupOptions();
    // The leading entries are added to this number, so with one of them ConditionCount becomes 3.
    SetConditionCount(2);
  }
  bool GetConditionNames(Variant& names, int32_t count) override {
    // When the base refuses, the call is not counted, so NameCalls stays 0 for a failure in the
    // base part.
    if (!TfrmBaseGene::GetConditionNames(names, count)) return false;
    NameCalls++;
    return Names(names);
  }
  bool GetConditionValues(Variant& values, int32_t count) override {
    if (!TfrmBaseGene::GetConditionValues(values, count)) return false;
    ValueCalls++;
    return Values(values);
  }

  // Fills the entries from 1 to 2; entry 3, the print date, is filled by the framework.
  std::function<bool(Variant&)> Names = [](Variant& names) {
    names[1] = Variant("TA001");
    names[2] = Variant("TA002");
    return true;
  };
  std::function<bool(Variant&)> Values = [](Variant& values) {
    values[1] = Variant("='1'");
    values[2] = VarArrayOf({Variant(Range), Variant("A"), Variant("B")});
    return true;
  };
  int NameCalls = 0;
  int ValueCalls = 0;
};
KR_IMPLEMENT_CLASS(TReportForm)

class BaseGeneParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TReportForm>(nullptr);
    form->SysInfoCache = new TStringList;
    form->SavedFieldEvents = new TStringList;
    printDate = As<TMaskEdit>(form->FindComponent("edPrintDate"));
    // Must be set before SetupOptions, which works out the condition count from it.
    form->LeadingEntries = 1;
    form->SetupOptions();
    form->CheckDateControl(printDate, true);
    // Lower case on purpose, here and for ProgramKind: the environment array is expected to hold
    // "KROP19" and "R".
    form->ProgramCode = "krop19";
    form->ServerClassName = "KROP19S.Class1";
    form->ProgramKind = "r";
    form->CompanyID = "01";
    form->UserID = "DS";
    form->CompanyDB = "DEMO";
  }
  void TearDown() override { form->Free(); }

  // Element 2 of ReportParams holds the condition values, which are counted from 1.
  AnsiString Value(int index) { return form->ReportParams[2][index].AsString(); }

  TTestUIDriver driver;
  TReportForm* form = nullptr;
  TMaskEdit* printDate = nullptr;
};
}  // namespace

TEST_F(BaseGeneParamsTest, TheEntriesStandInTheirPlaces) {
  EXPECT_EQ(form->ConditionCount, 3);
  EXPECT_EQ(form->EnvironmentCount, 9);
  EXPECT_EQ(form->DateFieldList, "edPrintDate");
  printDate->SetText("2024/01/15");
  // A fixed clock at noon, half a day after midnight, makes the time in entry 7 predictable.
  SetClock([] { return EncodeDate(2024, 1, 15) + 0.5; });
  ASSERT_TRUE(form->BuildReportParams()) << form->CodesLog;
  ResetClock();

  const Variant& params = form->ReportParams;
  ASSERT_EQ(params.LowBound(), 0);
  ASSERT_EQ(params.HighBound(), 2);
  const Variant& env = params[0];
  ASSERT_EQ(env.LowBound(), 1);
  ASSERT_EQ(env.HighBound(), 9);
  EXPECT_EQ(env[1].AsString(), "KROP19");
  // Entries 2 and 3 repeat the sizes of the arrays: nine environment entries and three conditions.
  EXPECT_EQ(env[2].AsInteger(), 9);
  EXPECT_EQ(env[3].AsInteger(), 3);
  EXPECT_EQ(env[4].AsString(), "01");
  EXPECT_EQ(env[5].AsString(), "DS");
  EXPECT_EQ(env[6].AsString(), "DEMO");
  EXPECT_DOUBLE_EQ(env[7].AsDate(), EncodeDate(2024, 1, 15) + 0.5);
  EXPECT_EQ(env[8].AsString(), "KROP19S.Class1");
  EXPECT_EQ(env[9].AsString(), "R");

  const Variant& names = params[1];
  ASSERT_EQ(names.HighBound(), 3);
  EXPECT_EQ(names[1].AsString(), "TA001");
  // The print date's name is a pair of label text and control name, while the report's own names
  // are plain strings.
  EXPECT_EQ(names[3][0].AsString(), "制表日期");
  EXPECT_EQ(names[3][1].AsString(), "edPrintDate");
  EXPECT_EQ(Value(1), "='1'");
  EXPECT_EQ(params[2][2][0].AsString(), Range);
  EXPECT_EQ(Value(3), "20240115");
  EXPECT_TRUE(form->ConditionNamesBuilt);
}

TEST_F(BaseGeneParamsTest, ABlankPrintDateIsAnEmptyValueNotAMissingOne) {
  // One missing part makes the whole date blank: "2024/  /  " gives an empty value, and the build
  // still succeeds.
  for (const char* text : {"", "    /  /  ", "2024/  /  ", "    /01/15"}) {
    printDate->SetText(text);
    ASSERT_TRUE(form->BuildReportParams()) << text << " " << form->CodesLog;
    EXPECT_EQ(Value(3), "") << text;
  }
}

// Each row first builds parameters with the value "kept", then breaks one step and builds again.
// The second build must return false, log the expected code and leave "kept" in place. In the
// first row the code ends in "3;2": three conditions, with number 2 left empty. In the second it
// ends in "3;5": three names expected, five found, and the values are never asked for.
TEST_F(BaseGeneParamsTest, AFailedBuildKeepsThePreviousParams) {
  ASSERT_TRUE(form->BuildReportParams());
  struct TCase {
    const char* What;
    std::function<void()> Break;
    const char* Code;
    int NameCalls;
    int ValueCalls;
  };
  const TCase cases[] = {
      {"a forgotten value",
       [this] {
         form->Values = [](Variant& values) {
           values[1] = Variant("x");
           return true;
         };
       },
       "W;000003;选择条件信息;3;2", 1, 1},
      {"a resized name array",
       [this] {
         form->Names = [](Variant& names) {
           names = Variant::CreateArray({{1, 5}});
           for (int i = 1; i <= 5; ++i) names[i] = Variant("N");
           return true;
         };
       },
       "W;000002;选择条件文字;3;5", 1, 0},
      {"failing names", [this] { form->Names = [](Variant&) { return false; }; }, "", 1, 0},
      {"no label for the print date", [this] { form->FindComponent("lblToday")->Free(); }, "E;000030;", 0, 0},
  };
  for (const TCase& c : cases) {
    // A row may free a control or swap a callback, so each one gets a new form. The callbacks that
    // use the form reach it through the fixture and therefore see the new one.
    TearDown();
    SetUp();
    ASSERT_TRUE(form->BuildReportParams());
    form->Values = [](Variant& values) {
      values[1] = Variant("kept");
      values[2] = Variant("2");
      return true;
    };
    ASSERT_TRUE(form->BuildReportParams());
    c.Break();
    form->ShowMessageCode("");
    // The two successful builds above have raised the counters, so they start again from zero.
    form->NameCalls = form->ValueCalls = 0;
    EXPECT_FALSE(form->BuildReportParams()) << c.What;
    // Compares just the beginning of the log, so an empty expected code puts no condition on it.
    EXPECT_EQ(form->CodesLog.substr(0, std::string(c.Code).size()), c.Code) << c.What;
    EXPECT_EQ(form->NameCalls, c.NameCalls) << c.What;
    EXPECT_EQ(form->ValueCalls, c.ValueCalls) << c.What;
    EXPECT_EQ(Value(1), "kept") << c.What;
  }
}

TEST_F(BaseGeneParamsTest, NoEnvironmentOrNoConditionsStopsWithI000003) {
  form->EnvironmentCount = 0;
  EXPECT_FALSE(form->BuildReportParams());
  EXPECT_EQ(form->CodesLog, "I;000003;; ");
  // No build has succeeded on this form yet, so there are no earlier parameters to keep.
  EXPECT_TRUE(form->ReportParams.IsEmpty());

  form->EnvironmentCount = 9;
  form->ConditionCount = 0;
  form->ShowMessageCode("");
  EXPECT_FALSE(form->BuildReportParams());
  EXPECT_EQ(form->CodesLog, "I;000003;; ");
}

TEST_F(BaseGeneParamsTest, TheFrameworksEntryMovesTheCountsUp) {
  // A form without SetupOptions is needed here, so the one from SetUp is freed first; the fixture
  // frees the new one.
  TearDown();
  form = New<TReportForm>(nullptr);
  form->LeadingEntries = 1;
  form->SetConditionCount(0);
  form->LeadingEntries += 1;
  // The count is worked out afresh as 11 + 2 = 13. Adding to the earlier count of 1 would give 14.
  form->SetConditionCount(11);
  EXPECT_EQ(form->ConditionCount, 13);
}

TEST_F(BaseGeneParamsTest, ADateRangeIsOrderedAndKeepsABlankSide) {
  struct TCase {
    const char* From;
    const char* To;
    const char* WantFrom;
    const char* WantTo;
  };
  // Two full dates are swapped when they stand the wrong way round. A blank side stays where it
  // is, although an empty string would sort before "20240301" in the last row.
  const TCase cases[] = {
      {"2024/03/01", "2024/01/15", "20240115", "20240301"},
      {"2024/01/15", "2024/03/01", "20240115", "20240301"},
      {"    /  /  ", "2024/01/15", "", "20240115"},
      {"2024/03/01", "", "20240301", ""},
  };
  for (const TCase& c : cases) {
    Variant values = Variant::CreateArray({{1, 2}});
    form->PutDateRange(c.From, c.To, values, 2);
    ASSERT_EQ(values[2].HighBound(), 2);
    EXPECT_EQ(values[2][0].AsString(), Range);
    EXPECT_EQ(values[2][1].AsString(), c.WantFrom) << c.From << " " << c.To;
    EXPECT_EQ(values[2][2].AsString(), c.WantTo) << c.From << " " << c.To;
  }
}

TEST_F(BaseGeneParamsTest, APanelGivesARangeOrAListByItsMode) {
  auto* panel = New<TSelectPanel>(form);
  panel->edBegin->SetText("B ");
  panel->edFinal->SetText("A");
  Variant values = Variant::CreateArray({{1, 3}});
  form->PutPanelCondition(panel, values, 1);
  EXPECT_EQ(values[1][0].AsString(), Range);
  // Unlike a date range, a panel's limits are neither ordered nor trimmed: B stays ahead of A and
  // keeps its blank.
  EXPECT_EQ(values[1][1].AsString(), "B ") << "taken as it stands";
  EXPECT_EQ(values[1][2].AsString(), "A");

  panel->SetStyle(sp_Discrete);
  form->PutPanelCondition(panel, values, 2);
  EXPECT_EQ(values[2].LowBound(), 0);
  // A list without items still has its marker, so the array runs from 0 to 0.
  EXPECT_EQ(values[2].HighBound(), 0);
  EXPECT_EQ(values[2][0].AsString(), List);

  panel->ListBox->AddItem({"A01", "first", "x"});
  panel->ListBox->AddItem({"A02", "second", "y"});
  // Items follow the marker, so element 2 is the second item. Each item is an array counted from 0
  // with the caption first, which puts "y" at index 2.
  form->PutPanelCondition(panel, values, 3);
  ASSERT_EQ(values[3].HighBound(), 2);
  EXPECT_EQ(values[3][2].HighBound(), 2);
  EXPECT_EQ(values[3][2][0].AsString(), "A02");
  EXPECT_EQ(values[3][2][2].AsString(), "y");

  Variant whole;
  // Index -1 writes the condition into the variant itself instead of one of its elements.
  form->PutPanelCondition(panel, whole, -1);
  EXPECT_EQ(whole[1][1].AsString(), "first");

  // In this style the user's choice, not the style, decides whether the panel counts as a range.
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(true);
  EXPECT_TRUE(form->IsPanelRange(panel));
  panel->SetUserChoice(false);
  EXPECT_FALSE(form->IsPanelRange(panel));
}
