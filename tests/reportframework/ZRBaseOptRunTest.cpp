// The run from the option form: the SQL parts and their filters, the layout
// form created, opened and freed once whatever the answer, the messages,
// the run's context and the printer.
#include <gtest/gtest.h>

#include "platform/report/QRPageSettings.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/reportframework/OptionFormFixture.h"

namespace {
using ZRBaseOptRunTest = OptionFormTest;

bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// The per-table rights of a user limited to work orders of factory 01.
Variant RightsOnOrders(const char* applies = "Y") {
  // Element 0 is the main table's condition, which MergePowerFilter uses. Element 4 switches on
  // the per-table rights that ApplyPowerFilter reads. The last element is an inner array: 1, then
  // one text made of the table's name, a blank and its condition.
  return VarArrayOf({Variant("MOCTA.TA019='01'"), Variant("U003,G03,N,YNNYYYYN"), Variant("G03"), Variant(""),
                     Variant(applies), VarArrayOf({Variant(int32_t{1}), Variant("MOCTA MOCTA.TA019='01'")})});
}

// A layout whose SQL builder extends the statement: with another statement,
// with one that fails, or by raising.
enum class TExtension { Other, Failing, Raising };
// Installed with SetFormatClass, so CreateFormatForm builds the instance itself. The static member
// is how a test chooses the behaviour before ApplyExtendedSQL runs on an object it has not yet
// seen.
class TExtendingLayout : public TRunLayout {
  KR_CLASS(TExtendingLayout, TRunLayout)

 public:
  explicit TExtendingLayout(TComponent* owner) : TRunLayout(owner) {}
  void ApplyExtendedSQL(const Variant& sql, Variant& extended) override {
    if (Extension == TExtension::Raising) throw Exception("the builder failed");
    extended = Variant(Extension == TExtension::Other ? sql.AsString() + " ORDER BY TA002"
                                                      : AnsiString("SELECT NOSUCHFIELD FROM $$MOCTA"));
  }
  // A data error answers -1, as most layouts do.
  int32_t OpenReportData(const Variant& sql) override {
    try {
      return TRunLayout::OpenReportData(sql);
    } catch (const Exception&) {
      return -1;
    }
  }
  static TExtension Extension;
};
KR_IMPLEMENT_CLASS(TExtendingLayout)
TExtension TExtendingLayout::Extension = TExtension::Other;

// How ApplyPowerFilter writes the condition of RightsOnOrders, with an added null branch on TA001.
// An outer join that finds no order leaves TA001 null, and without that branch such rows would
// drop out of the result.
constexpr const char* OrderRights = "(( MOCTA.TA019='01' ) or (MOCTA.TA001 is null))";
}  // namespace

// A setter trims the text, puts its keyword in front unless the text already begins with it as a
// whole word, and ends with a blank. So " TA001, TA002 " becomes "Select TA001, TA002 ", while
// "FROMDATE_VIEW" still gets " From " because FROM is only the start of a longer name.
TEST_F(ZRBaseOptRunTest, EachPartGetsItsKeywordOnceAndOneBlank) {
  ASSERT_TRUE(SignIn());
  struct TCase {
    void (TfrmZRBaseOpt::*Setter)(const AnsiString&);
    AnsiString TfrmZRBaseOpt::*Part;
    const char* Text;
    const char* Expected;
  };
  // Empty text makes the WHERE part vanish, even when the bare keyword was given, while Select,
  // Group By and Order by keep their keyword followed by two blanks. In "where(" the parenthesis
  // ends the word, so no second keyword is added. The extra part has no keyword of its own.
  const TCase cases[] = {
      {&TfrmZRBaseOpt::SetSelectSQL, &TfrmZRBaseOpt::SelectPart, " TA001, TA002 ", "Select TA001, TA002 "},
      {&TfrmZRBaseOpt::SetSelectSQL, &TfrmZRBaseOpt::SelectPart, "select TA001", "select TA001 "},
      {&TfrmZRBaseOpt::SetSelectSQL, &TfrmZRBaseOpt::SelectPart, "", "Select  "},
      {&TfrmZRBaseOpt::SetFromSQL, &TfrmZRBaseOpt::FromPart, "$$MOCTA", " From $$MOCTA "},
      {&TfrmZRBaseOpt::SetFromSQL, &TfrmZRBaseOpt::FromPart, "FROM $$MOCTA", "FROM $$MOCTA "},
      {&TfrmZRBaseOpt::SetFromSQL, &TfrmZRBaseOpt::FromPart, "FROMDATE_VIEW", " From FROMDATE_VIEW "},
      {&TfrmZRBaseOpt::SetWhereSQL, &TfrmZRBaseOpt::WherePart, "TA001='5101'", " Where TA001='5101' "},
      {&TfrmZRBaseOpt::SetWhereSQL, &TfrmZRBaseOpt::WherePart, "where(TA001='5101')", "where(TA001='5101') "},
      {&TfrmZRBaseOpt::SetWhereSQL, &TfrmZRBaseOpt::WherePart, "WHEREAS = 1", " Where WHEREAS = 1 "},
      {&TfrmZRBaseOpt::SetWhereSQL, &TfrmZRBaseOpt::WherePart, "", ""},
      {&TfrmZRBaseOpt::SetWhereSQL, &TfrmZRBaseOpt::WherePart, " Where  ", ""},
      {&TfrmZRBaseOpt::SetGroupBySQL, &TfrmZRBaseOpt::GroupByPart, "TA001", " Group By TA001 "},
      {&TfrmZRBaseOpt::SetGroupBySQL, &TfrmZRBaseOpt::GroupByPart, "group  by TA001", "group  by TA001 "},
      {&TfrmZRBaseOpt::SetGroupBySQL, &TfrmZRBaseOpt::GroupByPart, "", " Group By  "},
      {&TfrmZRBaseOpt::SetOrderBySQL, &TfrmZRBaseOpt::OrderByPart, "TA002", " Order by TA002 "},
      {&TfrmZRBaseOpt::SetOrderBySQL, &TfrmZRBaseOpt::OrderByPart, "ORDER BY TA002", "ORDER BY TA002 "},
      {&TfrmZRBaseOpt::SetOrderBySQL, &TfrmZRBaseOpt::OrderByPart, "", " Order by  "},
      {&TfrmZRBaseOpt::SetExtraSQL, &TfrmZRBaseOpt::ExtraPart, " UNION ALL ", "UNION ALL "},
  };
  for (const TCase& c : cases) {
    (Form->*c.Setter)(c.Text);
    EXPECT_EQ(Form->*c.Part, c.Expected) << c.Text;
  }
}

// Field and condition are joined without a blank and put in parentheses: TA200 and <>0 give
// (TA200<>0). The linking "and" is written only when the text already holds a condition; if either
// piece is empty the text stays as it was.
TEST_F(ZRBaseOptRunTest, AndConditionNeedsBothFieldAndCondition) {
  ASSERT_TRUE(SignIn());
  struct TCase {
    const char* Where;
    const char* Field;
    const char* Condition;
    const char* Expected;
  };
  const TCase cases[] = {
      {"", "TA200", "=0", "(TA200=0)"},
      {"(A=1)", "TA200", "<>0", "(A=1) and (TA200<>0)"},
      {"(A=1)", "", "=0", "(A=1)"},
      {"(A=1)", "TA200", "", "(A=1)"},
  };
  for (const TCase& c : cases) {
    AnsiString where = c.Where;
    AnsiString part = "kept";
    Form->AndCondition(where, c.Field, part, c.Condition);
    EXPECT_EQ(where, c.Expected) << c.Field << c.Condition;
  }
}

TEST_F(ZRBaseOptRunTest, TheSendStatusIsAddedOnlyWhenSending) {
  ASSERT_TRUE(SignIn());
  Form->PowerData = Variant();
  struct TCase {
    int32_t SendMode;
    const char* Column;
    const char* Condition;
    const char* Expected;
  };
  // SendMode 0 leaves the status out, and so does an empty column or condition. In the second case
  // the setter leaves "(A=1) " with its closing blank and " and (MOCTA.TA200=0)" follows, hence
  // the two blanks; the outer parentheses go around the whole.
  const TCase cases[] = {
      {0, "MOCTA.TA200", "=0", "Where ((A=1)) "},
      {2, "MOCTA.TA200", "=0", "Where ((A=1)  and (MOCTA.TA200=0)) "},
      {1, "", "=0", "Where ((A=1)) "},
      {1, "MOCTA.TA200", "", "Where ((A=1)) "},
  };
  for (const TCase& c : cases) {
    Form->SendMode = c.SendMode;
    Form->SendStatusColumn = c.Column;
    Form->SendStatusCondition = c.Condition;
    Form->SetWhereSQL("(A=1)");
    Variant sql;
    // The qualified name calls the base version directly, even if the fixture's form overrides the
    // method.
    Form->TfrmZRBaseOpt::ApplySQLFilters(sql);
    EXPECT_EQ(Form->WherePart, c.Expected) << c.SendMode << c.Column << c.Condition;
  }
}

// Both sides are put in parentheses before they are joined. Without them, A=1 or B=2 and
// TA019='01' would apply the right to B=2 alone, as AND binds tighter than OR. An empty condition
// takes the right as it is, and a blank table name skips the merge.
TEST_F(ZRBaseOptRunTest, TheMainTablesRightsJoinTheWherePart) {
  ASSERT_TRUE(SignIn());
  struct TCase {
    const char* Where;
    const char* MainTable;
    const char* Rights;
    const char* Expected;
  };
  const TCase cases[] = {
      {" Where A=1 ", "MOCTA", "TA019='01'", "Where (A=1) and (TA019='01') "},
      {"A=1 or B=2", "MOCTA", "TA019='01'", " Where (A=1 or B=2) and (TA019='01') "},
      {"", "MOCTA", "TA019='01'", "Where TA019='01' "},
      {" Where A=1 ", "MOCTA", "", "Where (A=1) "},
      {"", "MOCTA", "", ""},
      {" Where A=1 ", " ", "TA019='01'", "Where A=1 "},
      {" Where  ", "MOCTA", "", ""},
  };
  for (const TCase& c : cases) {
    Form->PowerData = VarArrayOf({Variant(c.Rights)});
    Form->MergePowerFilter(c.Where, c.MainTable);
    EXPECT_EQ(Form->WherePart, c.Expected) << c.Where << "|" << c.MainTable << "|" << c.Rights;
  }
}

// The statement is split at whole keywords outside quotes, and a table list with rights gets them
// right after WHERE, with the old condition in parentheses behind AND. For TA001='5101' OR
// TA001='5102' those parentheses keep the right in force for both numbers. A missing WHERE is
// inserted ahead of GROUP BY or ORDER BY.
TEST_F(ZRBaseOptRunTest, EveryTableListGetsItsRightsAsKeywordsNotSubstrings) {
  ASSERT_TRUE(SignIn());
  Form->PowerData = RightsOnOrders();
  const AnsiString r = OrderRights;
  struct TCase {
    AnsiString Sql;
    AnsiString Expected;
  };
  const TCase cases[] = {
      {"SELECT TA001 FROM $$MOCTA MOCTA", "SELECT TA001 FROM $$MOCTA MOCTA WHERE " + r + " "},
      {"SELECT TA001 FROM $$MOCTA MOCTA WHERE TA001='5101' OR TA001='5102' ORDER BY TA002",
       "SELECT TA001 FROM $$MOCTA MOCTA WHERE " + r + " AND (TA001='5101' OR TA001='5102') ORDER BY TA002"},
      {"SELECT TA001 FROM $$MOCTA MOCTA ORDER BY TA002",
       "SELECT TA001 FROM $$MOCTA MOCTA WHERE " + r + " ORDER BY TA002"},
      {"SELECT TA001, COUNT(*) FROM $$MOCTA MOCTA GROUP BY TA001",
       "SELECT TA001, COUNT(*) FROM $$MOCTA MOCTA WHERE " + r + " GROUP BY TA001"},
      // A column named like a keyword, a quoted 'ORDER' and a name holding "where" split nothing.
      {"SELECT FROMDATE, 'ORDER' AS X FROM $$MOCTA MOCTA WHERE TA_WHERE = 'a FROM b'",
       "SELECT FROMDATE, 'ORDER' AS X FROM $$MOCTA MOCTA WHERE " + r + " AND (TA_WHERE = 'a FROM b') "},
      // A sub-select between FROM and WHERE gets its own rights inside its parentheses.
      {"SELECT T.TA001 FROM (SELECT TA001 FROM $$MOCTA MOCTA) T WHERE T.TA001 = '5101'",
       "SELECT T.TA001 FROM (SELECT TA001 FROM $$MOCTA MOCTA WHERE " + r + " ) T WHERE T.TA001 = '5101' "},
      // An empty WHERE is dropped when nothing else is added.
      {"SELECT MB001 FROM $$INVMB INVMB WHERE ORDER BY MB001", "SELECT MB001 FROM $$INVMB INVMB ORDER BY MB001"},
  };
  for (const TCase& c : cases) {
    AnsiString result;
    Form->ApplyPowerFilter(c.Sql, result);
    EXPECT_EQ(result, c.Expected) << c.Sql;
  }
}

// The flag is matched exactly: y counts as off, just like N and empty text. The statement then
// comes back without even the trailing blank that the filter would add.
TEST_F(ZRBaseOptRunTest, WithoutPerTableRightsTheStatementPassesUnchanged) {
  ASSERT_TRUE(SignIn());
  for (const char* applies : {"N", "", "y"}) {
    Form->PowerData = RightsOnOrders(applies);
    AnsiString result;
    Form->ApplyPowerFilter("SELECT TA001 FROM $$MOCTA MOCTA", result);
    EXPECT_EQ(result, "SELECT TA001 FROM $$MOCTA MOCTA") << applies;
  }
}

// The answer is 1 with rows, 0 without and -1 on a data error. On 1 the caller owns the layout and
// must free it; otherwise CreateFormatForm has freed it and cleared the pointer.
TEST_F(ZRBaseOptRunTest, CreateFormatFormAnswersByTheRowsAndFreesTheLayoutOnFailure) {
  ASSERT_TRUE(SignIn());
  struct TCase {
    const char* Sql;
    int32_t Answer;
    const char* Message;
  };
  const TCase cases[] = {
      {"SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101'", 1, nullptr},
      {"SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = 'NONE'", 0, "没有符合条件的资料"},
      {"SELECT NOSUCHCOLUMN FROM $$MOCTA", -1, "127.0.0.1"},
  };
  for (const TCase& c : cases) {
    Driver.Dialogs.clear();
    Form->OptionsHanded = 0;
    // A non-null value that points nowhere shows that the method itself writes null on failure;
    // starting from nullptr would hide a pointer left untouched. It must not be dereferenced.
    TfrmZRBaseFmt* layout = reinterpret_cast<TfrmZRBaseFmt*>(1);
    EXPECT_EQ(Form->CreateFormatForm(Variant(c.Sql), layout), c.Answer) << c.Sql;
    if (c.Answer == 1) {
      ASSERT_NE(layout, nullptr);
      EXPECT_EQ(TRunLayout::Alive, 1);
      EXPECT_EQ(Form->OptionsHanded, 1);
      EXPECT_TRUE(Driver.Dialogs.empty());
      layout->Free();
    } else {
      EXPECT_EQ(layout, nullptr) << c.Sql;
      // The options are handed over only once there are rows, so an empty or failed run leaves the
      // count at 0.
      EXPECT_EQ(Form->OptionsHanded, 0);
      ASSERT_EQ(Driver.Dialogs.size(), 1u) << c.Sql;
      EXPECT_TRUE(Contains(Driver.Dialogs[0].Text, c.Message)) << Driver.Dialogs[0].Text << " / " << c.Message;
    }
    EXPECT_EQ(TRunLayout::Alive, 0) << c.Sql;
  }
}

TEST_F(ZRBaseOptRunTest, ADataErrorNamesTheServerAndItsReason) {
  ASSERT_TRUE(SignIn());
  TfrmZRBaseFmt* layout = nullptr;
  EXPECT_EQ(Form->CreateFormatForm(Variant("SELECT NOSUCHCOLUMN FROM $$MOCTA"), layout), -1);
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  const AnsiString text = Driver.Dialogs[0].Text;
  EXPECT_TRUE(Contains(text, "127.0.0.1")) << text;
  EXPECT_TRUE(Contains(UpperCase(text), "NOSUCHCOLUMN")) << text;
  // The alert log holds the layout's name and the server's reason.
  const std::string log = NativeFile(root_ + "/c/Client/Log/Alert_ZRBASE_20240115.log");
  EXPECT_TRUE(Contains(log, "] " + Form->cboFormStyleName->Text())) << log;
  EXPECT_TRUE(Contains(UpperCase(log), "NOSUCHCOLUMN")) << log;
}

TEST_F(ZRBaseOptRunTest, AFailingHandOverAnswersMinusOneSilently) {
  ASSERT_TRUE(SignIn());
  TRunLayout::FailHandOver = true;
  TfrmZRBaseFmt* layout = nullptr;
  EXPECT_EQ(Form->CreateFormatForm(Variant("SELECT TA001 FROM $$MOCTA"), layout), -1);
  EXPECT_EQ(layout, nullptr);
  EXPECT_EQ(TRunLayout::Alive, 0);
  EXPECT_TRUE(Driver.Dialogs.empty());
  // No statement was opened, so the hand-over comes before the data is read and its failure costs
  // no query.
  EXPECT_TRUE(TRunLayout::Opened.empty());
}

TEST_F(ZRBaseOptRunTest, TheLayoutGetsTheRunsContext) {
  ASSERT_TRUE(SignIn());
  Form->cboFormStyleName->SetText("<New>");
  // The box counts from 0 and DateType from 1, so index 2 arrives in the layout as 3.
  Form->cboDateType->SetItemIndex(2);
  Form->PrinterIndex = 1;
  Form->SendMode = 2;
  TfrmZRBaseFmt* layout = nullptr;
  ASSERT_EQ(Form->CreateFormatForm(Variant("SELECT TA001 FROM $$MOCTA WHERE TA001 = '5101'"), layout), 1);
  EXPECT_EQ(layout->LayoutName, "<New>");
  EXPECT_EQ(layout->SendMode, 2);
  EXPECT_EQ(layout->ProgramCode, "KROP19");
  EXPECT_EQ(layout->CompanyDB, "RJDEMO");
  EXPECT_EQ(layout->UserID, "U001");
  EXPECT_EQ(layout->DateType, 3);
  EXPECT_EQ(layout->SysInfo, Form->SysInfoCache);
  // The layout borrows the form's list instead of copying it, so the list must outlive the layout.
  EXPECT_EQ(layout->CompanyList, Form->CompanyList);
  EXPECT_EQ(layout->QuickRep1->ReportTitle, "瑞锦精密 - " + Form->ProgramName);
  EXPECT_EQ(layout->QuickRep1->PrinterSettings()->PrinterIndex, 1);
  layout->Free();

  // Without a company row the title is the program's name alone.
  Form->CompanyList->Clear();
  ASSERT_EQ(Form->CreateFormatForm(Variant("SELECT TA001 FROM $$MOCTA WHERE TA001 = '5101'"), layout), 1);
  // The separator is written even when the company name is empty, so the title starts with " - ".
  EXPECT_EQ(layout->QuickRep1->ReportTitle, " - " + Form->ProgramName);
  layout->Free();
}

TEST_F(ZRBaseOptRunTest, TheNextRunStartsOnThePrinterTheLastOneUsed) {
  ASSERT_TRUE(SignIn());
  Form->PrinterOfLayout = 0;
  // RunWithSQL frees the layout itself, unlike CreateFormatForm, and brings the layout's printer
  // index back to the form, from where the next layout gets it.
  EXPECT_TRUE(Form->RunWithSQL(Variant("SELECT TA001 FROM $$MOCTA WHERE TA001 = '5101'"), false));
  EXPECT_EQ(Form->PrinterIndex, 0);
  EXPECT_EQ(TRunLayout::Alive, 0);
  EXPECT_FALSE(Form->RunWithSQL(Variant("SELECT TA001 FROM $$MOCTA WHERE TA001 = 'NONE'"), false));
  EXPECT_EQ(TRunLayout::Alive, 0);
}

TEST_F(ZRBaseOptRunTest, ARunFromTheFormCarriesTheUsersDataRights) {
  ASSERT_TRUE(SignIn("U003"));
  EXPECT_TRUE(Form->RunReport(false)) << Form->TextsLog;
  ASSERT_EQ(TRunLayout::Opened.size(), 1u);
  // The rights of U003 enter twice. First (TA001 = '5101') becomes (TA001 = '5101') and
  // ((MOCTA.TA019='01')); ApplyPowerFilter then puts that in parentheses behind its own condition,
  // so the null branch there cannot loosen the first one.
  const AnsiString sql = TRunLayout::Opened[0];
  // The main table's condition from the record, then the per-table rights around the whole condition.
  EXPECT_TRUE(Contains(sql, " From $$MOCTA MOCTA WHERE " + AnsiString(OrderRights) +
                                " AND ((TA001 = '5101') and ((MOCTA.TA019='01'))) Order by MOCTA.TA002"))
      << sql;
  EXPECT_EQ(TRunLayout::Alive, 0);
}

TEST_F(ZRBaseOptRunTest, TheBuildersStatementIsOpenedAndItsFailuresStopOrAsk) {
  ASSERT_TRUE(SignIn());
  Form->SetFormatClass(TExtendingLayout::StaticClass());
  const AnsiString sql = "SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101'";
  struct TCase {
    TExtension Extension;
    int Answer;
    int32_t Expected;
    std::vector<AnsiString> Opened;
    const char* Message;
  };
  // A raising builder makes the form ask whether to run without the extension. Yes opens the
  // original statement and answers 1; No opens nothing and answers -1. A statement that was built
  // but cannot be opened stops at -1, with no second try on the original.
  const TCase cases[] = {
      {TExtension::Other, mrOk, 1, {sql + " ORDER BY TA002"}, nullptr},
      {TExtension::Failing, mrOk, -1, {"SELECT NOSUCHFIELD FROM $$MOCTA"}, "此格式在做扩展栏位时，出现错误"},
      {TExtension::Raising, mrYes, 1, {sql}, "是否以不做扩展栏位方式运行"},
      // No leaves the run failed as a data error.
      {TExtension::Raising, mrNo, -1, {}, "读取资料失败"},
  };
  for (const TCase& c : cases) {
    TExtendingLayout::Extension = c.Extension;
    TRunLayout::Opened.clear();
    Driver.Dialogs.clear();
    Driver.DialogAnswer = c.Answer;
    TfrmZRBaseFmt* layout = nullptr;
    EXPECT_EQ(Form->CreateFormatForm(Variant(sql), layout), c.Expected);
    EXPECT_EQ(TRunLayout::Opened, c.Opened);
    if (c.Message) {
      ASSERT_FALSE(Driver.Dialogs.empty());
      // The last dialog is the one to look at, because after No the question comes first and the
      // error follows it.
      EXPECT_TRUE(Contains(Driver.Dialogs.back().Text, c.Message)) << c.Message;
    }
    if (layout) layout->Free();
    EXPECT_EQ(TRunLayout::Alive, 0);
  }
}

TEST_F(ZRBaseOptRunTest, DesignHoldsTheFormUntilTheDesignerCloses) {
  StoreLayout("Stored", "");
  ASSERT_TRUE(SignIn());
  Form->OpenDesignForm();
  ASSERT_NE(Form->DesignForm, nullptr);
  // OpenDesignForm returns while the designer is still open, so it is the disabled option form
  // that keeps the user from starting a run meanwhile.
  EXPECT_FALSE(Form->Enabled());
  EXPECT_EQ(TRunLayout::Alive, 1);
  Form->CloseDesignForm();
  EXPECT_EQ(Form->DesignForm, nullptr);
  EXPECT_TRUE(Form->Enabled());
  EXPECT_GE(Form->cboFormStyleName->Items()->IndexOf("Stored"), 0);
}

TEST_F(ZRBaseOptRunTest, DesignNeedsTheDesignRight) {
  ASSERT_TRUE(SignIn("U003"));
  Form->OpenDesignForm();
  EXPECT_EQ(Form->DesignForm, nullptr);
  EXPECT_EQ(TRunLayout::Alive, 0);
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_TRUE(Contains(Driver.Dialogs[0].Text, "权限"));
}
