// Stored layouts through the real application server: saved, listed,
// loaded into the next run, replaced with a new version under a lock, the
// local copy when the server refuses, and what a stored text may not set.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/data/ClientDataSet.h"
#include "platform/data/SocketConnection.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/ZRSQLBuilder.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/reportframework/OptionFormFixture.h"

namespace {
// The helpers look at a layout from two sides, the live object and its row in $$WARRANT, so a test
// can tell what was stored from what the object still holds in memory.
class ZRBaseFmtStoredTest : public OptionFormTest {
 protected:
  // Needs the Form that SignIn provides. Only the name is set here; no stored text is read until a
  // test calls LoadFormatFromDB. The caller frees the layout.
  TRunLayout* NewLayout(const AnsiString& name) {
    auto* layout = static_cast<TRunLayout*>(TRunLayout::StaticClass()->Create(Form));
    layout->LayoutName = name;
    return layout;
  }
  static TControl* Text(TComponent* layout, const char* name) { return As<TControl>(layout->FindComponent(name)); }
  // The version is compared as text because NT003 can hold values that are no number, as the "abc"
  // case below shows.
  AnsiString StoredVersion(const char* name) {
    return WideToAnsi(
        Stored("SELECT NT003 FROM $$WARRANT WHERE NT001 = 'TRunLayout' AND NT002 = ?", {Variant(AnsiToWide(name))})
            .AsWideString());
  }
  // Saves layout under name as the designer's save does, with every question answered answer.
  bool Save(TRunLayout* layout, const char* name, int answer = mrYes) {
    Driver.DialogAnswer = answer;
    // SaveFormatToDB reports its result through this flag, so it is raised first. Otherwise a
    // false left by a declined save would make the next successful one look failed.
    layout->SaveOK = true;
    layout->SaveFormatToDB(layout, "TRunLayout", name);
    return layout->SaveOK;
  }
};

bool Contains(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }
}  // namespace

TEST_F(ZRBaseFmtStoredTest, ASavedLayoutIsListedAndAppliedToTheNextRun) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  Text(layout, "txtTA002")->SetLeft(300);
  ASSERT_TRUE(Save(layout, "Moved"));
  layout->Free();
  EXPECT_EQ(StoredVersion("Moved"), "1");
  // The test never refreshes the list, so the save itself must have put the name into the form's
  // combo. The run below takes its layout from that choice, as no name is passed to it.
  EXPECT_EQ(Form->cboFormStyleName->Text(), "Moved");

  TfrmZRBaseFmt* run = nullptr;
  // The answer 1 comes with a form handed back through run, which the caller then has to free.
  ASSERT_EQ(Form->CreateFormatForm(Variant("SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101'"), run), 1);
  EXPECT_EQ(Text(run, "txtTA002")->Left(), 300);
  // This field was not moved, so its place shows that loading the stored text leaves the other
  // positions as they were.
  EXPECT_EQ(Text(run, "txtTA001")->Left(), 8);
  run->Free();
}

TEST_F(ZRBaseFmtStoredTest, ReplacingAsksFirstAndCountsTheVersionOn) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("Mine");
  ASSERT_TRUE(Save(layout, "Mine"));
  // The move stays in the object while the save below is declined, so the first accepted save
  // stores it. That is where the 40 at the end comes from.
  Text(layout, "txtTA001")->SetLeft(40);
  EXPECT_FALSE(Save(layout, "Mine", mrNo));
  EXPECT_EQ(StoredVersion("Mine"), "1");
  struct TCase {
    const char* Before;
    const char* After;
  };
  // Each pass overwrites NT003 first, so no case depends on the one before. A number counts on by
  // one, 1 to 2; 999 starts again at 1, and so does a text that is no number.
  for (const TCase c : {TCase{"1", "2"}, TCase{"999", "1"}, TCase{"abc", "1"}}) {
    Execute("UPDATE $$WARRANT SET NT003 = ? WHERE NT002 = 'Mine'", {Variant(AnsiToWide(c.Before))});
    EXPECT_TRUE(Save(layout, "Mine")) << c.Before;
    EXPECT_EQ(StoredVersion("Mine"), c.After) << c.Before;
  }
  layout->Free();

  // A fresh object is loaded, so the position can only come from the stored text and not from the
  // layout that was edited.
  TRunLayout* loaded = NewLayout("Mine");
  loaded->LoadFormatFromDB(loaded, "TRunLayout", "Mine");
  EXPECT_EQ(Text(loaded, "txtTA001")->Left(), 40);
  loaded->Free();
}

TEST_F(ZRBaseFmtStoredTest, ALockHeldByAnotherUserFailsTheSaveAndKeepsALocalCopy) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("Shared");
  ASSERT_TRUE(Save(layout, "Shared"));
  // The lock is written straight into the row, with U002 as its holder and a time far ahead, so no
  // second client has to be running.
  Execute("UPDATE $$WARRANT SET NT007 = 'U002', NT008 = '29991231000000' WHERE NT002 = 'Shared'");
  // Emptied so that the indexes below count from this save. Entry 0 is the question about
  // replacing the existing layout, which Save answers with yes; entry 1 is the failed lock.
  Driver.Dialogs.clear();
  Text(layout, "txtTA002")->SetLeft(200);
  EXPECT_FALSE(Save(layout, "Shared"));
  ASSERT_GE(Driver.Dialogs.size(), 2u);
  EXPECT_TRUE(Contains(Driver.Dialogs[1].Text, "锁定格式档失败"));
  // The version is unchanged, so the failed save did not count on. The moved field goes to the
  // local file instead.
  EXPECT_EQ(StoredVersion("Shared"), "1");
  AnsiString fileName;
  layout->LocalFileName("Shared", fileName);
  EXPECT_EQ(fileName, "C:\\Client\\C_DATA\\TRunLayout_Shared.dat");
  EXPECT_TRUE(FileExists(fileName));
  layout->Free();
}

TEST_F(ZRBaseFmtStoredTest, LocalFileNamesKeepTheLayoutNameInsideTheFolder) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("x");
  struct TCase {
    const char* Name;
    const char* File;
  };
  // Blanks around the name are dropped, and an empty name also drops the underscore before it. In
  // the last case five underscores precede "etc": the separator, then one for each ".." and one
  // for each backslash. The slash before "x" becomes one too, so no part of the name can act as a
  // path.
  const TCase cases[] = {
      {" A ", "C:\\Client\\C_DATA\\TRunLayout_A.dat"},
      {"", "C:\\Client\\C_DATA\\TRunLayout.dat"},
      {"..\\..\\etc/x", "C:\\Client\\C_DATA\\TRunLayout_____etc_x.dat"},
  };
  for (const TCase& c : cases) {
    AnsiString fileName;
    layout->LocalFileName(c.Name, fileName);
    EXPECT_EQ(fileName, c.File) << c.Name;
  }
  layout->Free();
}

TEST_F(ZRBaseFmtStoredTest, AStoredTextSetsOnlyReportComponentsTheBuilderAndNoEvents) {
  ASSERT_TRUE(SignIn());
  // The text mixes entries that must take effect (a position, the builder's counter, a new label)
  // with ones that must not (the form's caption, a dataset's provider, an event). One load
  // therefore shows that a refused entry does not stop those after it.
  const char* text =
      "inherited frmRunLayout: TRunLayout\r\n"
      "  Caption = 'changed'\r\n"
      "  inherited ClientDataSet1: TClientDataSet\r\n"
      "    ProviderName = 'pvdOther'\r\n"
      "  end\r\n"
      "  inherited SQLReBuilder: TZRSQLBuilder\r\n"
      "    MaxComponentNum = 7\r\n"
      "  end\r\n"
      "  inherited QuickRep1: TQuickRep\r\n"
      "    inherited DetailBand1: TQRBand\r\n"
      "      inherited txtTA001: TQRDBText\r\n"
      "        Left = 60\r\n"
      "        OnPrint = FormDestroy\r\n"
      "      end\r\n"
      "      object lblAdded: TQRLabel\r\n"
      "        Left = 400\r\n"
      "        Caption = 'added'\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  // Inserted directly and not through Save, so that the loader gets the text exactly as written
  // above.
  Execute("INSERT INTO $$WARRANT (NT001, NT002, NT003, NT004) VALUES ('TRunLayout', 'Forged', '1', ?)",
          {Variant(AnsiToWide(text))});
  TRunLayout* layout = NewLayout("Forged");
  // Read before loading, because the check is that the caption stays the same, whatever it is.
  const AnsiString caption = layout->Caption();
  layout->LoadFormatFromDB(layout, "TRunLayout", "Forged");
  // OnPrint of this same component is refused, yet its Left is applied: properties are refused one
  // by one, not with their whole component.
  EXPECT_EQ(Text(layout, "txtTA001")->Left(), 60);
  ASSERT_NE(Text(layout, "lblAdded"), nullptr);
  EXPECT_EQ(Text(layout, "lblAdded")->Left(), 400);
  // Loading also enters the new component in DesignerComponents; a label created in code has to be
  // added there by hand, as a later test does.
  EXPECT_GE(layout->DesignerComponents->IndexOf("lblAdded"), 0);
  EXPECT_NE(layout->ClientDataSet1->ProviderName, "pvdOther");
  // The builder keeps the fields placed with the layout and their counter.
  ASSERT_NE(layout->SQLReBuilder, nullptr);
  EXPECT_EQ(layout->SQLReBuilder->MaxComponentNum, 7);
  EXPECT_EQ(layout->Caption(), caption);
  // The folder c under root_ plays the part of drive C:. The dated file name is a constant, so the
  // test relies on the log being written under that date.
  const std::string log = NativeFile(root_ + "/c/Client/Log/Alert_ZRBASE_20240115.log");
  EXPECT_TRUE(Contains(log, "refused ClientDataSet1: TClientDataSet")) << log;
  EXPECT_TRUE(Contains(log, "refused txtTA001.OnPrint")) << log;
  layout->Free();
}

namespace {
// Types each text into the input box in turn; nullptr cancels it.
void TypeNames(TTestUIDriver& driver, std::vector<const char*> texts) {
  // The lambda keeps its own copy of the list and its position in it, hence mutable: each modal
  // form takes the next text. The pointers are copied, not the characters, so pass literals or
  // strings that outlive the driver's use of them.
  driver.OnModal = [texts, next = size_t{0}](TForm& form) mutable {
    // A list that has run out acts like nullptr, so a prompt that asks once more than expected is
    // cancelled and does not loop forever.
    const char* text = next < texts.size() ? texts[next++] : nullptr;
    if (!text) return form.SetModalResult(mrCancel);
    As<TControl>(form.FindComponent("edtValue"))->SetText(text);
    form.SetModalResult(mrOk);
  };
}
}  // namespace

TEST_F(ZRBaseFmtStoredTest, TheNamePromptRefusesLongNamesAndNewAndAsksAboutAnEmptyOne) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  struct TCase {
    std::vector<const char*> Typed;
    int Answer;
    bool Confirmed;
    const char* Name;
    size_t Messages;
  };
  // The limit of 20 counts a Chinese character as two: ten of them pass and eleven are refused,
  // just as 20 letters pass and 21 do not. "<New>" is refused in any case of letters. Cancelling
  // after a refusal leaves the refused text in name, so callers must go by the answer and not by
  // the name.
  const TCase cases[] = {
      {{"ABCDEFGHIJKLMNOPQRST"}, mrOk, true, "ABCDEFGHIJKLMNOPQRST", 0},
      {{"ABCDEFGHIJKLMNOPQRSTU", "Short"}, mrOk, true, "Short", 1},
      {{"<nEw>", "Next"}, mrOk, true, "Next", 1},
      {{"工单格式一二三四五六"}, mrOk, true, "工单格式一二三四五六", 0},
      {{"工单格式一二三四五六七", nullptr}, mrOk, false, "工单格式一二三四五六七", 1},
      {{""}, mrYes, true, "", 1},
      {{"", nullptr}, mrNo, false, "", 1},
      {{nullptr}, mrOk, false, "<New>", 0},
  };
  for (const TCase& c : cases) {
    TypeNames(Driver, c.Typed);
    Driver.Dialogs.clear();
    Driver.DialogAnswer = c.Answer;
    // Handed over empty, so the "<New>" of the last case must have been filled in by AskLayoutName
    // from the layout's own name.
    AnsiString name;
    EXPECT_EQ(layout->AskLayoutName(name, "caption", "prompt"), c.Confirmed) << c.Name;
    EXPECT_EQ(name, c.Name);
    // The input box itself is not counted here: a name accepted at once gives 0, and a refusal or
    // the question about an empty name gives 1.
    EXPECT_EQ(Driver.Dialogs.size(), c.Messages) << c.Name;
  }
  layout->Free();
}

TEST_F(ZRBaseFmtStoredTest, TheDesignersSaveAsksForANameAndSaveAsStoresAnother) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  // One list serves both clicks: the save takes "First" and the save-as takes "Second".
  TypeNames(Driver, {"First", "Second"});
  Driver.DialogAnswer = mrYes;
  layout->nuSaveClick(layout);
  EXPECT_EQ(layout->LayoutName, "First");
  EXPECT_EQ(StoredVersion("First"), "1");
  ASSERT_FALSE(Driver.Dialogs.empty());
  EXPECT_TRUE(Contains(Driver.Dialogs.back().Text, "保存格式档成功，当前的格式档名称变为：First"));

  layout->nuSaveAsClick(layout);
  EXPECT_EQ(layout->LayoutName, "Second");
  EXPECT_EQ(StoredVersion("Second"), "1");
  EXPECT_TRUE(Contains(Driver.Dialogs.back().Text, "另存格式档成功，当前的格式档名称变为：Second"));

  // Declining the question saves nothing.
  Driver.DialogAnswer = mrNo;
  Driver.Dialogs.clear();
  layout->nuSaveClick(layout);
  // One dialog means the question alone, with no success message after it.
  EXPECT_EQ(Driver.Dialogs.size(), 1u);
  layout->Free();
}

TEST_F(ZRBaseFmtStoredTest, AChangedLayoutPrintsItsChangesInTheNextRun) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  auto* added = New<TQRLabel>(layout);
  added->SetName("lblAdded");
  added->SetParent(As<TWinControl>(layout->FindComponent("DetailBand1")));
  added->SetCaption("ADDEDTEXT");
  added->SetBounds(300, 4, 120, 16);
  // The label is made in code, so its name has to be entered here; the designer's list does not
  // learn of it from SetParent.
  layout->DesignerComponents->Add("lblAdded");
  Text(layout, "txtTA002")->SetEnabled(false);
  ASSERT_TRUE(Save(layout, "Changed"));
  layout->Free();

  // The save left "Changed" chosen in the form, so this run uses it without naming it.
  ASSERT_TRUE(Form->RunWithSQL(Variant("SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101'"), false));
  const std::vector<AnsiString> jobs = FindFiles(root_ + "/print/", "*.pdf");
  ASSERT_EQ(jobs.size(), 1u);
  // The smallest number lies within the rows the run selects, so it would be printed if the
  // disabled txtTA002 still were.
  const AnsiString firstOrder =
      WideToAnsi(Stored("SELECT MIN(TA002) FROM $$MOCTA WHERE TA001 = '5101'").AsWideString());
  // popen starts a shell, so a missing pdftotext is not noticed here but leaves text empty. The
  // two checks for present words then fail, while the check for the absent number would pass by
  // itself.
  FILE* pipe = popen(("pdftotext '" + root_ + "/print/" + jobs[0] + "' -").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  EXPECT_TRUE(Contains(text, "ADDEDTEXT")) << text;
  EXPECT_TRUE(Contains(text, "5101")) << text;
  EXPECT_FALSE(Contains(text, firstOrder)) << text;
}

TEST_F(ZRBaseFmtStoredTest, CharsetNamesAreStoredAsGbAndLoadedAsBig5ForATraditionalInterface) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  Text(layout, "txtTA002")->Font()->SetCharset(CHINESEBIG5_CHARSET);
  ASSERT_TRUE(Save(layout, "Big5"));
  layout->Free();
  // The raw text is read because a loaded layout would show the charset only after conversion.
  const AnsiString stored = WideToAnsi(Stored("SELECT NT004 FROM $$WARRANT WHERE NT002 = 'Big5'").AsWideString());
  EXPECT_TRUE(Contains(stored, "GB2312_CHARSET")) << stored;
  EXPECT_FALSE(Contains(stored, "CHINESEBIG5_CHARSET")) << stored;

  struct TCase {
    TCodePageChangeType ChangeType;
    TFontCharset Charset;
  };
  for (const TCase c : {TCase{0, GB2312_CHARSET}, TCase{2, CHINESEBIG5_CHARSET}}) {
    TRunLayout* loaded = NewLayout("Big5");
    // Must be set before loading, since the charset name is converted while the text is read. The
    // same row gives GB2312 for type 0 and Big5 for type 2.
    loaded->UIChangeType = c.ChangeType;
    loaded->LoadFormatFromDB(loaded, "TRunLayout", "Big5");
    EXPECT_EQ(Text(loaded, "txtTA002")->Font()->Charset(), c.Charset) << int(c.ChangeType);
    loaded->Free();
  }
}

TEST_F(ZRBaseFmtStoredTest, OverLoopbackALayoutIsSavedListedLoadedAndReplaced) {
  // Has to come before SignIn, which makes the connection.
  ServeOverLoopback();
  ASSERT_TRUE(SignIn()) << Form->TextsLog;
  EXPECT_EQ(Form->MainMidas->Address, "localhost");
  TRunLayout* layout = NewLayout("<New>");
  Text(layout, "txtTA002")->SetLeft(250);
  ASSERT_TRUE(Save(layout, "Remote"));
  Text(layout, "txtTA002")->SetLeft(260);
  ASSERT_TRUE(Save(layout, "Remote"));
  layout->Free();
  EXPECT_EQ(StoredVersion("Remote"), "2");

  Form->RefreshFormatList();
  // The layout is chosen from the refreshed list, so this also shows that the server lists it. The
  // 260 expected below is the place from the second save, not the 250 of the first.
  Form->cboFormStyleName->SetItemIndex(Form->cboFormStyleName->Items()->IndexOf("Remote"));
  TfrmZRBaseFmt* run = nullptr;
  ASSERT_EQ(Form->CreateFormatForm(Variant("SELECT TA001, TA002 FROM $$MOCTA WHERE TA001 = '5101'"), run), 1);
  EXPECT_EQ(Text(run, "txtTA002")->Left(), 260);
  run->Free();
}

TEST_F(ZRBaseFmtStoredTest, DesignReadsTheNamesLengthFromTheCatalogueAndFallsBackToTheSchemasLength) {
  ASSERT_TRUE(SignIn());
  TRunLayout* layout = NewLayout("<New>");
  struct TCase {
    const char* Stored;
    int32_t Length;
  };
  // 0 is a length the catalogue cannot give: the schema's 20 applies.
  const TCase cases[] = {{"12", 12}, {"0", 20}, {"20", 20}};
  for (const TCase& c : cases) {
    Execute("UPDATE $$ADMCC SET CC003 = " + AnsiString(c.Stored) + " WHERE CC001 = 'WARRANT' AND CC002 = 'NT002'");
    // Design mode is set again on a layout that already has it, and the length is still read anew.
    // With "0" following "12", the result 20 also shows that the earlier 12 is not kept.
    layout->SetDesignMode(true);
    EXPECT_EQ(layout->LayoutNameMaxLength, c.Length) << c.Stored;
  }
  layout->Free();
}
