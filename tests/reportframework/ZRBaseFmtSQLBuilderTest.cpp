// The layout's SQL builder hooks: the extended statement of a run, the
// fields the layout shows, the option values stored with a layout and the
// relation library that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/data/ClientDataSet.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/reportframework/OptionFormFixture.h"

namespace {
// A layout whose builder offers the order type's name from the type table, placed on the layout.
class TBuilderLayout : public TRunLayout {
  KR_CLASS(TBuilderLayout, TRunLayout)

 public:
  explicit TBuilderLayout(TComponent* owner) : TRunLayout(owner) {}
  // The base class runs first because the lines below already use SQLReBuilder. The field's table
  // alias must match the alias of the relation, since the builder writes it as MQ.MQ002 and names
  // the result MQ_MQ002.
  void AfterConstruction() override {
    TRunLayout::AfterConstruction();
    TRelationTable& types = SQLReBuilder->RelationTables.Add("$$CMSMQ", "MQ", "单别", "MQ.MQ001 = MOCTA.TA001");
    TFieldProp& name = types.Fields.Add("MQ002", "单别名称");
    name.TableAlias = "MQ";
    // Marks the field as placed on the layout under the component name that follows. The extended
    // statement is expected to select it for that reason.
    name.Used = true;
    name.ComponentName = "txtMQ002";
  }
};
KR_IMPLEMENT_CLASS(TBuilderLayout)

TFieldProp* RelationField(TZRSQLBuilder& builder, const AnsiString& table, const AnsiString& field) {
  // Returns the first field that matches both names. The pointer leads into the builder's own
  // table, so what the caller writes through it changes the statement the builder makes.
  for (int t = 0; t < builder.RelationTables.Count(); ++t) {
    TRelationTable& relation = builder.RelationTables.Items(t);
    for (int f = 0; f < relation.Fields.Count(); ++f)
      if (relation.TableName == table && relation.Fields.Items(f).FieldName == field) return &relation.Fields.Items(f);
  }
  // Null tells the caller that the builder knows no such relation or field.
  return nullptr;
}

// A stored design that shows the outsourcing supplier's full name, which the report's statement does not select.
class TSupplierLayout : public TRunLayout {
  KR_CLASS(TSupplierLayout, TRunLayout)

 public:
  explicit TSupplierLayout(TComponent* owner) : TRunLayout(owner) {}
  // Changes the builder before the run opens its data: it marks the supplier name as used and, if
  // a test asks for it, spoils the join. The result name is noted for OpenReportData.
  void AfterConstruction() override {
    TRunLayout::AfterConstruction();
    SetBaseSQL("", " From $$MOCTA MOCTA ", true, "", "", "", "");
    TFieldProp* supplier = RelationField(*SQLReBuilder, "$$PURMA", "MA003");
    if (!supplier) return;
    supplier->Used = true;
    supplier->ComponentName = "ExTxtMA0030";
    // The alias is two letters followed by the relation's index, so RT3 leads to Items(3).
    // std::stoi throws if no number follows the letters, so a change to the alias form has to be
    // followed here.
    TRelationTable& relation = SQLReBuilder->RelationTables.Items(std::stoi(supplier->TableAlias.substr(2)));
    if (!BrokenJoin.empty()) relation.JoinCondition = BrokenJoin;
    DataField = supplier->ResultName();
  }
  // Reads the supplier name directly after the data set is opened, while it stands on the first
  // record. FindField covers a statement that came out without the extension, in which case
  // FirstValue stays as it was.
  int32_t OpenReportData(const Variant& sql) override {
    const int32_t result = TRunLayout::OpenReportData(sql);
    if (TField* field = ClientDataSet1->FindField(DataField)) FirstValue = field->AsString();
    return result;
  }

  AnsiString DataField;
  // Static because the tests hand the form only a class and the run creates the layout itself.
  // These two members are the way in and out.
  static AnsiString FirstValue;
  static AnsiString BrokenJoin;
};
KR_IMPLEMENT_CLASS(TSupplierLayout)
AnsiString TSupplierLayout::FirstValue;
AnsiString TSupplierLayout::BrokenJoin;

class ZRBaseFmtSQLBuilderTest : public OptionFormTest {
 protected:
  // The static members keep their values between tests, so a broken join left by one test would
  // change the statement of the next.
  void SetUp() override {
    OptionFormTest::SetUp();
    TSupplierLayout::FirstValue.clear();
    TSupplierLayout::BrokenJoin.clear();
  }
  bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }
  // The relation library the layouts load from the client's c_qxbin folder.
  void InstallRelationLibrary(const std::string& library) {
    // Creating a link that already exists throws, so this can be called only once for the same
    // root folder.
    std::filesystem::create_directories(root_ + "/c/Client/c_qxbin");
    std::filesystem::create_symlink(library, root_ + "/c/Client/c_qxbin/Joinsmith.dll");
  }
  static std::string RealRelationLibrary() {
    // The link /proc/self/exe gives the path of the running test program, so the library is looked
    // for beside it and the working directory does not matter. This works on Linux only.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libJoinsmith.so").string();
  }
};
}  // namespace

// Follows the statement from the option form to the call that opens the data. The added column
// stands at the end of the select list, the join after the main table, and the condition keeps its
// text.
TEST_F(ZRBaseFmtSQLBuilderTest, ARunOpensTheStatementExtendedByThePlacedFields) {
  ASSERT_TRUE(SignIn());
  Form->SetFormatClass(TBuilderLayout::StaticClass());
  EXPECT_TRUE(Form->RunReport(false)) << Form->TextsLog;
  ASSERT_EQ(TRunLayout::Opened.size(), 1u);
  const AnsiString sql = TRunLayout::Opened[0];
  EXPECT_TRUE(Contains(sql, "MOCTA.TA031, MQ.MQ002 AS MQ_MQ002 ")) << sql;
  EXPECT_TRUE(Contains(sql, "$$MOCTA MOCTA LEFT JOIN $$CMSMQ MQ ON MQ.MQ001 = MOCTA.TA001 ")) << sql;
  EXPECT_TRUE(Contains(sql, "Where (TA001 = '5101')")) << sql;
  // The relation library is not installed: the run says so and goes on.
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
  EXPECT_EQ(Driver.Dialogs[0].Text, "DLL Call Error");
}

// Calls the hook directly, without a run, so that each case can change one thing about the builder
// or the base texts.
TEST_F(ZRBaseFmtSQLBuilderTest, WithoutPlacedFieldsOrWithAStatementItWouldBreakTheSqlStaysAsItIs) {
  ASSERT_TRUE(SignIn());
  auto* layout = static_cast<TfrmZRBaseFmt*>(TBuilderLayout::StaticClass()->Create(Form));
  const AnsiString sql = "Select A.TA001 From $$MOCTA MOCTA Where TA001 = '5101' ";
  struct TCase {
    bool Enabled;
    const char* Field;
    const char* Select;
    bool SelectExtended;
    bool JoinExtended;
  };
  const TCase cases[] = {
      {false, "MQ002", "Select A.TA001 ", false, false},
      {true, "MQ002", "Select A.TA001 ", true, true},
      // An empty base text changes nothing, instead of putting the extension everywhere.
      {true, "MQ002", "", false, true},
      // An extension that would end the statement is not taken at all.
      {true, "MQ002;DELETE FROM MOCTA", "Select A.TA001 ", false, false},
  };
  for (const TCase& c : cases) {
    // One layout serves all cases, so the field name, the switch and the base texts are all set
    // again each time. A case that set only its own part would inherit the rest from the case
    // before.
    layout->SQLReBuilder->RelationTables.Items(0).Fields.Items(0).FieldName = c.Field;
    layout->SQLReBuilder->Enabled = c.Enabled;
    layout->SetBaseSQL(c.Select, " From $$MOCTA MOCTA ", false, "", "", " Where TA001 = '5101' ", "");
    Variant extended;
    layout->ApplyExtendedSQL(Variant(sql), extended);
    const AnsiString text = extended.AsString();
    // The extension is expected directly behind the base select text. The alias is part of the
    // searched text, so the unchanged statement cannot match.
    EXPECT_EQ(Contains(text, "Select A.TA001, MQ."), c.SelectExtended) << c.Select << "|" << c.Field << "|" << text;
    EXPECT_EQ(Contains(text, "LEFT JOIN $$CMSMQ MQ"), c.JoinExtended) << c.Select << "|" << c.Field << "|" << text;
    // The condition has to survive in every case, also where the select or the join is left alone.
    EXPECT_TRUE(Contains(text, "Where TA001 = '5101'")) << text;
  }
  layout->Free();
}

// Each entry of the condition list is a control and one of its properties. The entry chkGone names
// no control on the form and must drop out without leaving an empty line.
TEST_F(ZRBaseFmtSQLBuilderTest, TheOptionValuesNameTheControlsThatExistOnly) {
  ASSERT_TRUE(SignIn());
  Form->OptionConditionList = "cboDateType:ItemIndex;rgSendType:ItemIndex;chkGone:Checked;cboSendWay:ItemIndex;";
  // An index of -1, meaning nothing selected, is still a value and must be written, unlike a
  // control that does not exist.
  Form->cboSendWay->SetItemIndex(-1);
  auto* layout = static_cast<TfrmZRBaseFmt*>(TBuilderLayout::StaticClass()->Create(Form));
  layout->SetBaseSQL("Select A ", " From B ", false, "", "", "", "");
  AnsiString text;
  layout->GetOptionValues(text);
  EXPECT_EQ(text, "cboDateType:ItemIndex=0\r\nrgSendType:ItemIndex=0\r\ncboSendWay:ItemIndex=-1");
  // A builder not in use gives no option values.
  layout->SQLReBuilder->Enabled = false;
  // The variable still holds the earlier result, so the empty text shows that the call clears it
  // and does not merely leave it alone.
  layout->GetOptionValues(text);
  EXPECT_EQ(text, "");
  layout->Free();
}

TEST_F(ZRBaseFmtSQLBuilderTest, TheFieldListNamesEveryDataTextWithItsHint) {
  ASSERT_TRUE(SignIn());
  auto* layout = static_cast<TfrmZRBaseFmt*>(TBuilderLayout::StaticClass()->Create(Form));
  // The third argument arrives as the builder's main table and the fifth as its company, as the
  // checks below show.
  layout->InitZRInfo("KROP19", "U001", "MOCTA", "RJDEMO", "RJ01");
  // Each field name is followed by two \x03 characters with nothing between them, and the last
  // entry is closed in the same way.
  EXPECT_EQ(layout->SQLReBuilder->DBFieldsInUse, "TA001\x03\x03TA002\x03\x03");
  EXPECT_EQ(layout->SQLReBuilder->MainTable, "MOCTA");
  EXPECT_EQ(layout->SQLReBuilder->CompanyID, "RJ01");
  layout->Free();
}

// The supplier's name is not part of the report's own statement, so finding it in the opened data
// shows that the join and the added column really work on the server.
TEST_F(ZRBaseFmtSQLBuilderTest, APlacedSupplierColumnIsFetchedByTheExtendedStatement) {
  // The library has to be in place before the run creates the layout, because the layout looks for
  // it while it is being built.
  InstallRelationLibrary(RealRelationLibrary());
  ASSERT_TRUE(SignIn());
  Form->Condition = "MOCTA.TA001 = '5201'";
  Form->SetFormatClass(TSupplierLayout::StaticClass());
  EXPECT_TRUE(Form->RunReport(false)) << Form->TextsLog;
  EXPECT_TRUE(DialogTexts().empty());
  ASSERT_EQ(TRunLayout::Opened.size(), 1u);
  const AnsiString sql = TRunLayout::Opened[0];
  // Only the start of the alias is compared, since the number behind it depends on the relation's
  // place in the table.
  EXPECT_TRUE(Contains(sql, "LEFT JOIN $$PURMA RT")) << sql;
  EXPECT_TRUE(Contains(sql, "Where (MOCTA.TA001 = '5201')")) << sql;
  // Fetches the same name by a plain join, ordered by TA002 so that its first row can stand
  // against the first record of the report.
  const AnsiString expected =
      Stored("SELECT P.MA003 FROM $$MOCTA M, $$PURMA P WHERE P.MA001 = M.TA032 AND M.TA001 = '5201' ORDER BY M.TA002")
          .AsString();
  // Two empty texts would be equal too, so the comparison below is worth something only if there
  // is a name to find.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(TSupplierLayout::FirstValue, expected);
}

// The join condition names a column that does not exist. The run must still succeed with a
// statement without that table, and without a message to the user.
TEST_F(ZRBaseFmtSQLBuilderTest, AJoinTheServerRefusesIsTakenOutOfTheExtension) {
  InstallRelationLibrary(RealRelationLibrary());
  // Set before the run, because the layout reads it once while it is being constructed.
  TSupplierLayout::BrokenJoin = "MOCTA.NOSUCH = 1";
  ASSERT_TRUE(SignIn());
  Form->SetFormatClass(TSupplierLayout::StaticClass());
  EXPECT_TRUE(Form->RunReport(false)) << Form->TextsLog;
  ASSERT_EQ(TRunLayout::Opened.size(), 1u);
  EXPECT_FALSE(Contains(TRunLayout::Opened[0], "$$PURMA")) << TRunLayout::Opened[0];
  EXPECT_TRUE(DialogTexts().empty());
}

TEST_F(ZRBaseFmtSQLBuilderTest, AMissingOrForeignRelationLibraryIsReportedAndTheExtensionStillRuns) {
  struct TCase {
    const char* Library;
    const char* Dialog;
  };
  // The case without a library has to come first: the link made for the second case stays in the
  // folder and would be found by a later one.
  const TCase cases[] = {{nullptr, "DLL Call Error"}, {BMPTOFILE_WITHOUT_ENTRY, "Create Joinsmith Internal Error"}};
  for (const TCase& c : cases) {
    if (c.Library) InstallRelationLibrary(c.Library);
    // Both logs are emptied so that the expected size of 1 refers to this case alone.
    TRunLayout::Opened.clear();
    Driver.Dialogs.clear();
    // The form of the case before is released and the pointer cleared before signing in again, so
    // that this case does not go on with the old form.
    if (Form) Form->Free();
    Form = nullptr;
    ASSERT_TRUE(SignIn());
    Form->Condition = "MOCTA.TA001 = '5201'";
    Form->SetFormatClass(TSupplierLayout::StaticClass());
    EXPECT_TRUE(Form->RunReport(false)) << Form->TextsLog;
    ASSERT_EQ(Driver.Dialogs.size(), 1u) << c.Dialog;
    EXPECT_EQ(Driver.Dialogs[0].Text, c.Dialog);
    ASSERT_EQ(TRunLayout::Opened.size(), 1u);
    EXPECT_TRUE(Contains(TRunLayout::Opened[0], "LEFT JOIN $$PURMA RT")) << TRunLayout::Opened[0];
  }
}

// The same relation is tried under three table names. The one with the $$ mark gets into the
// statement, while the bare name and the one qualified by another database must leave no trace in
// it.
TEST_F(ZRBaseFmtSQLBuilderTest, AnExtensionJoiningATableOutsideTheCompanyIsNotTaken) {
  ASSERT_TRUE(SignIn());
  auto* layout = static_cast<TfrmZRBaseFmt*>(TBuilderLayout::StaticClass()->Create(Form));
  const AnsiString sql = "Select A.TA001 From $$MOCTA MOCTA Where TA001 = '5101' ";
  layout->SetBaseSQL("Select A.TA001 ", " From $$MOCTA MOCTA ", false, "", "", " Where TA001 = '5101' ", "");
  for (const char* table : {"$$CMSMQ", "sqlite_master", "krsys.SYSUSER"}) {
    layout->SQLReBuilder->RelationTables.Items(0).TableName = table;
    Variant extended;
    layout->ApplyExtendedSQL(Variant(sql), extended);
    // The name is turned into an AnsiString so that the texts are compared. Comparing the two char
    // pointers would compare addresses.
    EXPECT_EQ(Contains(extended.AsString(), table), AnsiString(table) == "$$CMSMQ") << extended.AsString();
  }
  layout->Free();
}

// Here the base texts occur twice, once in the outer statement and once in the sub-select.
// Extending the inner one would give the IN list a second column and change which orders the
// condition lets through, so the whole statement must come back unchanged.
TEST_F(ZRBaseFmtSQLBuilderTest, AnExtensionThatWouldChangeTheConditionIsNotTaken) {
  ASSERT_TRUE(SignIn());
  auto* layout = static_cast<TfrmZRBaseFmt*>(TBuilderLayout::StaticClass()->Create(Form));
  layout->SetBaseSQL("Select A.TA001 ", " From $$MOCTA MOCTA ", false, "", "", "", "");
  // A rights condition whose sub-select repeats the base texts would be extended with them.
  const AnsiString sql =
      "Select A.TA001 From $$MOCTA MOCTA Where TA002 IN (Select A.TA001 From $$MOCTA MOCTA Where TA019 = '01') ";
  Variant extended;
  layout->ApplyExtendedSQL(Variant(sql), extended);
  EXPECT_EQ(extended.AsString(), sql);
  layout->Free();
}
