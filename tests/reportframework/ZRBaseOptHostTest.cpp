// Runs the host starts by document keys, with the layout the user chose per
// key in UserDef.ini, and the reader of that file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/UserDefINI.h"
#include "tests/reportframework/OptionFormFixture.h"

namespace {
using ZRBaseOptHostTest = OptionFormTest;
using UserDefINITest = OptionFormTest;

// The host passes document keys as an array, even when there is just one.
Variant Keys(const char* type) { return VarArrayOf({Variant(type)}); }
}  // namespace

TEST_F(UserDefINITest, EntriesAreFoundByProgramAndKeyWhateverTheirCase) {
  // An equals sign would end the entry's name in an ini file, so the key "a=b" is written with
  // $EQUAL$ in its place.
  WriteUserDef("[VoucherFormatDef]\r\nkrop19_01=Layout A\r\nKROP19_a$EQUAL$b=Layout B\r\nKROP19_EMPTY=\r\n");
  const TUserDefIni defaults;
  struct TCase {
    const char* Program;
    const char* Key;
    const char* Name;
  };
  const TCase cases[] = {
      {"KROP19", "01", "Layout A"}, {"KROP19", "a=b", "Layout B"}, {"KROP19", "EMPTY", ""},
      {"KROP19", "99", "<New>"},    {"KROP20", "01", "<New>"},
  };
  for (const TCase& c : cases) {
    // A leftover value shows that the call sets name every time: to an empty text for an entry
    // without a value, and to "<New>" when there is no entry.
    AnsiString name = "stale";
    defaults.GetFormatName(c.Program, c.Key, name);
    EXPECT_EQ(name, c.Name) << c.Program << "_" << c.Key;
  }
}

TEST_F(UserDefINITest, TheFileIsReadOnceAndAMissingOneAnswersNew) {
  // Built while there is no file yet. It goes on answering "<New>" after one is written, so
  // reading belongs to the construction and not to the lookup.
  const TUserDefIni before;
  WriteUserDef("[VoucherFormatDef]\r\nKROP19_01=Layout A\r\n");
  const TUserDefIni after;
  AnsiString name;
  before.GetFormatName("KROP19", "01", name);
  EXPECT_EQ(name, "<New>");
  after.GetFormatName("KROP19", "01", name);
  EXPECT_EQ(name, "Layout A");
  WriteUserDef("[VoucherFormatDef]\r\nKROP19_01=Layout B\r\n");
  // The same object still answers "Layout A"; a changed file needs a new TUserDefIni.
  after.GetFormatName("KROP19", "01", name);
  EXPECT_EQ(name, "Layout A");
}

TEST_F(ZRBaseOptHostTest, TheUsersLayoutForTheKeyIsChosenAndKeptForLaterRuns) {
  WriteUserDef("[VoucherFormatDef]\r\nKROP19_5101=Alpha\r\nKROP19_5102=Ghost\r\n");
  StoreLayout("Alpha", "");
  StoreLayout("Beta", "");
  ASSERT_TRUE(SignIn());
  Form->cboFormStyleName->SetItemIndex(Form->cboFormStyleName->Items()->IndexOf("Beta"));

  // A key the file does not list keeps the form's choice.
  EXPECT_TRUE(Form->RunReportByHost(Keys("5201"), false));
  // A listed key chooses its layout, and a later unlisted key starts from it.
  EXPECT_TRUE(Form->RunReportByHost(Keys("5101"), false));
  EXPECT_TRUE(Form->RunReportByHost(Keys("5201"), false));
  // A listed layout that is not stored leaves no layout name.
  EXPECT_TRUE(Form->RunReportByHost(Keys("5102"), false));
  // 5201 is not listed and keeps Beta; 5101 switches to Alpha; 5201 then stays with Alpha, not
  // Beta; 5102 asks for Ghost, which is not stored, and runs without a name.
  const std::vector<AnsiString> expected{"Beta", "Alpha", "Alpha", ""};
  EXPECT_EQ(TRunLayout::LayoutNames, expected);
  // The name the file asked for is kept here even though the run could not use it.
  EXPECT_EQ(Form->HostLayoutName, "Ghost");
  EXPECT_TRUE(Form->Translated);
  EXPECT_EQ(TRunLayout::Alive, 0);
}

TEST_F(ZRBaseOptHostTest, AHostRunReadsTheKeysAndAppliesEveryDataRight) {
  ASSERT_TRUE(SignIn("U003"));
  EXPECT_TRUE(Form->RunReportByHost(Keys("5101"), false));
  ASSERT_EQ(TRunLayout::Opened.size(), 1u);
  const AnsiString sql = TRunLayout::Opened[0];
  EXPECT_NE(sql.find("MOCTA.TA001 = '5101'"), AnsiString::npos) << sql;
  // The rights condition is bracketed as a whole and joined to the rest by AND, so the "or" inside
  // it cannot widen the choice of keys.
  EXPECT_NE(sql.find("WHERE (( MOCTA.TA019='01' ) or (MOCTA.TA001 is null)) AND ("), AnsiString::npos) << sql;
  EXPECT_TRUE(Form->SendStatusCondition.empty());
}

TEST_F(ZRBaseOptHostTest, HostRunsWithoutRowsOrWithoutTheRunRightAnswerFalse) {
  ASSERT_TRUE(SignIn());
  EXPECT_FALSE(Form->RunReportByHost(Keys("NONE"), true));
  // A run that finds no rows must still free the layout it created.
  EXPECT_EQ(TRunLayout::Alive, 0);
  Form->ParseUserRights(VarArrayOf({Variant(""), Variant("U001,G01,N,YYYYYN")}));
  Driver.Dialogs.clear();
  EXPECT_FALSE(Form->RunReportByHost(Keys("5101"), true));
  EXPECT_FALSE(Form->ExportByHost(Keys("5101"), 3, 96, "page", ""));
  EXPECT_EQ(Driver.Dialogs.size(), 2u);
}

TEST_F(ZRBaseOptHostTest, TheMarginFlagsOfAnExportDoNotOutliveIt) {
  ASSERT_TRUE(SignIn());
  Form->SkipLeftMargin = true;
  Form->SkipTopMargin = true;
  // No row matches this key, so the flags are cleared even when the export produces nothing.
  Form->ExportByHost(Keys("NONE"), 0, 96, "page", "");
  EXPECT_FALSE(Form->SkipLeftMargin);
  EXPECT_FALSE(Form->SkipTopMargin);
}

TEST_F(ZRBaseOptHostTest, HostValuesPrintInModesOneAndTwoOnlyAndOnlyWithTheRunRight) {
  struct TCase {
    const char* User;
    int32_t Mode;
    size_t Runs;
  };
  const TCase cases[] = {{"U001", 0, 0}, {"U001", 1, 1}, {"U001", 2, 1}, {"U001", 3, 0}, {"U002", 1, 1}};
  for (const TCase& c : cases) {
    ASSERT_TRUE(SignIn(c.User));
    TRunLayout::Opened.clear();
    // Names pair a caption with a control, and the values follow in a second array in the same
    // order. The single value 2 therefore goes to cboDateType.
    const Variant names = VarArrayOf({VarArrayOf({Variant("日期类型"), Variant("cboDateType")})});
    const Variant conditions = VarArrayOf({names, VarArrayOf({Variant(int32_t{2})})});
    Form->SetParamValues(
        VarArrayOf({Variant(), VarArrayOf({Variant(c.Mode), VarArrayOf({Variant(true), conditions})})}));
    EXPECT_EQ(TRunLayout::Opened.size(), c.Runs) << c.User << " mode " << c.Mode;
    // Checked only for the modes that print, where the host's value must also have reached the
    // control.
    if (c.Mode == 1 || c.Mode == 2) EXPECT_EQ(Form->cboDateType->ItemIndex(), 2) << c.Mode;
    EXPECT_EQ(TRunLayout::Alive, 0);
    Form->Free();
    Form = nullptr;
  }
}

TEST_F(ZRBaseOptHostTest, HostValuesWithoutTheRunRightPrintNothing) {
  ASSERT_TRUE(SignIn());
  Form->ParseUserRights(VarArrayOf({Variant(""), Variant("U001,G01,N,YYYYYN")}));
  const Variant names = VarArrayOf({VarArrayOf({Variant("日期类型"), Variant("cboDateType")})});
  const Variant conditions = VarArrayOf({names, VarArrayOf({Variant(int32_t{1})})});
  Form->SetParamValues(
      VarArrayOf({Variant(), VarArrayOf({Variant(int32_t{1}), VarArrayOf({Variant(true), conditions})})}));
  EXPECT_TRUE(TRunLayout::Opened.empty());
  // The refusal is told once, and no layout is opened.
  ASSERT_EQ(Driver.Dialogs.size(), 1u);
}

TEST_F(ZRBaseOptHostTest, PictureTypeThreeExportsPdfFilesThroughTheSameCall) {
  ASSERT_TRUE(SignIn());
  // The folder is made beforehand under root_, where the path C:\Out leads.
  std::filesystem::create_directories(root_ + "/c/Out");
  EXPECT_TRUE(Form->ExportByHost(Keys("5101"), 3, 96, "C:\\Out\\order", ""));
  const std::vector<AnsiString> files = FindFiles("C:\\Out\\", "order*");
  ASSERT_FALSE(files.empty());
  // The page number is added to the base name given, so "order" becomes order1.pdf for the first
  // file.
  EXPECT_EQ(files[0], "order1.pdf");
  EXPECT_EQ(TRunLayout::Alive, 0);
}
