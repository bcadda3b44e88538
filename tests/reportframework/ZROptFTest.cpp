// The voucher option form over a host whose lookups answer from tables the
// tests fill: voucher types (CMSMQ), the program (CMSMT) and the footer and
// sign-off lines (CMSMS).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "library/BtChkBox.h"
#include "library/ExtPage.h"
#include "library/F2Button.h"
#include "platform/automation/AutoObject.h"
#include "platform/report/QRCtrls.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRFormatF.h"
#include "reportframework/ZROptF.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

using TRow = std::vector<const char*>;

// Rows by "table|query|parameters", the parameters joined with "|".
struct THostTables {
  // Looked up by the whole key with nothing trimmed or folded, so a voucher type that differs in
  // case finds no row. Adding a key that is already there replaces its row.
  std::map<AnsiString, Variant> Rows;
  // Holds both kinds of lookup in the order they arrive. A pick starts with "F2 ", which keeps it
  // apart from a CheckValue key.
  std::vector<AnsiString> Asked;
  Variant Picked;  // what the pick window answers

  // The values go in as text, so a column the row leaves blank reads as an empty text and not as
  // unassigned.
  void Add(const AnsiString& key, const TRow& row) {
    std::vector<Variant> values;
    for (const char* value : row) values.push_back(Variant(value));
    Rows[key] = VarArrayOf(values);
  }
};

// One object answers as both the validator and the pick window. It holds a pointer to the
// fixture's tables, so rows a test adds after set-up are found, and the tables must outlive the
// form that holds the services.
class THostServices : public TAutoObject {
 public:
  explicit THostServices(THostTables* tables) {
    Property(
        "ProductID", [] { return Variant(); }, [](const Variant&) {});
    Property(
        "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
    // The table comes first, the query second and an array of parameters fourth; the third
    // argument is not looked at. CMSMQ, 38 and the parameters MO01 and 51 give "CMSMQ|38|MO01|51".
    // A found row goes back through the fifth argument, which a miss leaves untouched, so the
    // caller has to go by the returned value.
    Method("CheckValue", 5, [tables](Args& a) {
      AnsiString key = a[0].AsString() + "|" + a[1].AsString();
      const Variant params = a[3];
      // Both bounds belong to the array. An unassigned parameter gets a mark of its own, since as
      // an empty text it could not be told from a parameter that was passed blank; host runs are
      // recognised by that mark.
      for (int i = params.LowBound(); i <= params.HighBound(); ++i)
        key += "|" + (params[i].IsEmpty() ? AnsiString("<unassigned>") : params[i].AsString());
      // Noted before the search, so a lookup that finds nothing can be checked too.
      tables->Asked.push_back(key);
      const auto found = tables->Rows.find(key);
      if (found == tables->Rows.end()) return Variant(false);
      a[4].Deref() = found->second;
      return Variant(true);
    });
    // Picked is handed back whatever was asked for, so a test sets it just before the lookup. Left
    // unassigned, it means that nothing was picked.
    Method("F2GetData", 1, [tables](Args& a) {
      tables->Asked.push_back("F2 " + a[0][0].AsString() + "|" + a[0][1].AsString() + "|" + a[0][2].AsString());
      return tables->Picked;
    });
  }
};

class TVoucherForm : public TfrmZROpt {
  KR_CLASS(TVoucherForm, TfrmZROpt)

 public:
  explicit TVoucherForm(TComponent* owner) : TfrmZROpt(owner) {}
};
KR_IMPLEMENT_CLASS(TVoucherForm)

class ZROptFTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    form = New<TVoucherForm>(nullptr);
    formStyle = form->cboFormStyleName;
    // Stands in for the layout-name combo until the report option form base's resource holds it.
    if (!formStyle) {
      formStyle = New<TComboBox>(form);
      formStyle->SetName("cboFormStyleName");
      formStyle->SetParent(As<TWinControl>(form->FindComponent("tsOption2")));
      form->cboFormStyleName = formStyle;
    }
    formStyle->Items()->Clear();
    // The voucher and program rows of the tests name the other three layouts. The entry at index 0
    // is in none of them and serves as a neutral start between cases.
    for (const char* name : {"<New>", "标准", "简式", "外包"}) formStyle->Items()->Add(name);
    form->SysInfoCache = new TStringList;
    form->SysInfoCache->SetValues("Sys001", "1");
    form->SysInfoCache->SetValues("Sys002", "/");
    const Variant services(static_cast<IDispatch*>(new THostServices(&tables)));
    form->ValidatorService = services;
    form->F2WindowService = services;
    // Runs once the layout names, settings and services are in place. The program code and
    // document kind set after it return in the lookup keys, as KROP19 for CMSMT and 51 for CMSMQ.
    form->SetupOptions();
    form->ProgramCode = "KROP19";
    form->DocumentKind = "51";
    tables.Add("CMSMS|01|1|N01", {"厂内页脚", "页脚甲", "页脚乙", "页脚丙"});
    tables.Add("CMSMS|01|2|S01", {"工单签核", "核准", "审核", "制表"});
    // Drops whatever set-up itself asked, so a test sees its own lookups alone.
    tables.Asked.clear();
  }
  void TearDown() override {
    form->Free();
    LogFoldersTest::TearDown();
  }

  // Voucher-type row: 1 note id, 2 note flag, 3 sign-off id, 4 sign-off
  // flag, 7 and 8 every-page flags, 9 layout, 10 layout may change, 11
  // voucher name, 12 print total.
  static TRow Voucher(const char* noteId, const char* noteFlag, const char* signId, const char* signFlag,
                      const char* everyPage, const char* layout, const char* mayChange, const char* total) {
    // One argument fills columns 7 and 8, so footer and sign-off lines repeat on every page
    // together or not at all. The blanks at 5 and 6 hold the later columns in place: the layout
    // must land at 9 and the total at 12.
    return {"厂内工单", noteId,    noteFlag, signId,    signFlag,     "",   "",
            everyPage,  everyPage, layout,   mayChange, "厂内工单单", total};
  }
  // Program row: 0 note id, 1 note flag, 6 sign-off id, 7 sign-off flag, 12 default layout.
  static TRow Program(const char* noteId, const char* noteFlag, const char* signId, const char* signFlag,
                      const char* layout) {
    // The unused columns stay as blanks, because leaving one out would move the sign-off id away
    // from 6 and the layout away from 12.
    return {noteId, noteFlag, "", "", "", "", signId, signFlag, "", "", "", "", layout};
  }

  THostTables tables;
  TTestUIDriver driver;
  TVoucherForm* form = nullptr;
  TComboBox* formStyle = nullptr;
};

}  // namespace

TEST_F(ZROptFTest, SetUpGivesLongLinesAndNoTotalUntilAVoucherTypeIsKnown) {
  EXPECT_EQ(form->edtNote1->MaxLength, 255);
  EXPECT_EQ(form->edtSignIn3->MaxLength, 255);
  EXPECT_EQ(form->edtNoteID->MaxLength, 6);
  // The total box is both off and greyed here; loading a voucher type is what opens it, as the
  // next test checks.
  EXPECT_FALSE(form->chkTotalPrint->Checked());
  EXPECT_FALSE(form->chkTotalPrint->Enabled());
  EXPECT_EQ(form->grpNote->Parent(), form->FindComponent("tsOption2"));
  EXPECT_EQ(form->btnNote->F2Control(), form->edtNoteID);
}

TEST_F(ZROptFTest, TheVoucherTypeAndTheProgramSettleFooterSignOffLayoutAndTotal) {
  // An id on the voucher type brings the type's own flag. Without one, the program row supplies id
  // and flag, and if that has no id either, the group stays open for typing. In the fourth case
  // the type is blank and the program gives N01 with N and S01 with Y: the footer is filled but
  // locked, the sign-off filled and open. The layout also falls back to the program's. The total
  // is off for N and on for Y or a blank.
  struct TCase {
    const char* Name;
    TRow Voucher;  // empty: none
    TRow Program;  // empty: none
    const char* Layout;
    bool LayoutEnabled, EveryPage, Total;
    bool NoteOn;
    const char* NoteId;
    bool SignOn;
    const char* SignId;
  } cases[] = {
      {"ids of the type",
       Voucher("N01", "Y", "S01", "y", "Y", "简式", "Y", ""),
       {},
       "简式",
       true,
       true,
       true,
       true,
       "N01",
       true,
       "S01"},
      {"type flags off",
       Voucher("N01", "N", "S01", "N", "N", "标准", "N", "N"),
       {},
       "标准",
       false,
       false,
       false,
       false,
       "N01",
       false,
       "S01"},
      {"no ids, no program row",
       Voucher("", "", "", "N", "N", "", "Y", "Y"),
       {},
       "",
       true,
       false,
       true,
       true,
       "",
       false,
       ""},
      {"ids of the program", Voucher("", "N", "", "N", "N", "", "Y", ""), Program("N01", "N", "S01", "Y", "外包"),
       "外包", true, false, true, false, "N01", true, "S01"},
      {"program without ids", Voucher("", "N", "", "N", "N", "标准", "Y", ""), Program("", "N", "", "N", "外包"),
       "标准", true, false, true, true, "", true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both rows go first, or a case that wants no program row would find the one of the case
    // before. An empty row in the table means that the key must be missing.
    tables.Rows.erase("CMSMQ|38|MO01|51");
    tables.Rows.erase("CMSMT|01|KROP19");
    if (!c.Voucher.empty()) tables.Add("CMSMQ|38|MO01|51", c.Voucher);
    if (!c.Program.empty()) tables.Add("CMSMT|01|KROP19", c.Program);
    // Takes the combo off the layout left by the previous case, so a load that failed to set it
    // would show.
    formStyle->SetItemIndex(0);
    Variant row;
    form->LoadVoucherType("MO01", true, row);
    ASSERT_TRUE(row.IsArray());
    EXPECT_EQ(form->VoucherType, "MO01");
    EXPECT_EQ(form->VoucherName, "厂内工单单");
    EXPECT_EQ(formStyle->Text(), c.Layout);
    EXPECT_EQ(formStyle->Enabled(), c.LayoutEnabled);
    EXPECT_EQ(form->chkNoteEPPrint->Checked(), c.EveryPage);
    EXPECT_TRUE(form->chkTotalPrint->Enabled());
    EXPECT_EQ(form->chkTotalPrint->Checked(), c.Total);
    EXPECT_EQ(form->grpNote->Enabled(), c.NoteOn);
    EXPECT_EQ(form->edtNoteID->Text(), c.NoteId);
    // The first character tells whether an id is expected. N01 brings its line even where the flag
    // locks the footer, as in the second case; without an id the line is blank.
    EXPECT_EQ(form->edtNote1->Text(), *c.NoteId ? "页脚甲" : "");
    EXPECT_EQ(form->edtNote1->Enabled(), c.NoteOn);
    EXPECT_EQ(form->chkNoteEPPrint->Enabled(), c.NoteOn);
    EXPECT_EQ(form->edtNoteID->Color(), c.NoteOn ? clWindow : clBtnFace);
    EXPECT_EQ(form->grpSignIn->Enabled(), c.SignOn);
    EXPECT_EQ(form->edtSignInID->Text(), c.SignId);
    EXPECT_EQ(form->edtSignIn3->Text(), *c.SignId ? "制表" : "");
    EXPECT_EQ(form->btnSignIn->Enabled(), c.SignOn);
    // Blank ids and a missing program row are ordinary states and must log no message.
    EXPECT_EQ(form->CodesLog, "");
  }
}

TEST_F(ZROptFTest, AnUnknownTypeOrOneDifferingInCaseIsRefusedAndAnEmptyOneTakesTheProgram) {
  tables.Add("CMSMQ|38|MO01|51", Voucher("N01", "Y", "", "Y", "Y", "简式", "Y", ""));
  // Starts with a value of its own to show that a refusal clears the caller's variable and does
  // not merely leave it alone.
  Variant row = Variant("stale");
  form->LoadVoucherType("mo01", true, row);
  EXPECT_TRUE(row.IsEmpty()) << "unassigned";
  EXPECT_EQ(form->VoucherType, "mo01") << "asked as given";
  EXPECT_EQ(tables.Asked.back(), "CMSMQ|38|mo01|51");
  EXPECT_EQ(form->CodesLog, "E;100007;; ");

  form->CodesLog.clear();
  // Ticked by hand, so finding it unticked after the program row is loaded proves that the load
  // reset it.
  form->chkNoteEPPrint->SetChecked(true);
  form->LoadVoucherType("", true, row);
  // A refused type leaves the row unassigned, while a blank type without a program row gives an
  // empty text, so the caller can tell failure from having nothing to load.
  ASSERT_FALSE(row.IsEmpty());
  EXPECT_EQ(row.AsString(), "") << "no program row: an empty text";
  EXPECT_TRUE(form->grpNote->Enabled());
  EXPECT_TRUE(form->chkTotalPrint->Enabled());
  EXPECT_FALSE(form->chkTotalPrint->Checked());

  tables.Add("CMSMT|01|KROP19", Program("N01", "N", "S01", "Y", "外包"));
  form->LoadVoucherType("", true, row);
  ASSERT_TRUE(row.IsArray());
  EXPECT_EQ(row[0].AsString(), "N01") << "the program row";
  EXPECT_FALSE(form->chkNoteEPPrint->Checked());
  EXPECT_FALSE(form->grpNote->Enabled());
  EXPECT_EQ(form->edtNoteID->Text(), "N01");
  EXPECT_TRUE(form->grpSignIn->Enabled());
  EXPECT_EQ(form->edtSignIn1->Text(), "核准");
  EXPECT_EQ(formStyle->Text(), "外包");
  EXPECT_EQ(form->CodesLog, "");
}

TEST_F(ZROptFTest, LinesOfAnUnknownIdWarnOnlyWhenAsked) {
  // A blank id counts as a choice: it clears the lines and answers True even with warnings on. The
  // unwarned N99 answers True as well, so True does not prove that lines were found.
  form->edtNote1->SetText("old");
  EXPECT_TRUE(form->LoadNotes("", true));
  EXPECT_EQ(form->edtNote1->Text(), "");
  EXPECT_TRUE(form->LoadNotes("N99", false));
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_FALSE(form->LoadNotes("N99", true));
  EXPECT_FALSE(form->LoadSignIn("S99", true));
  EXPECT_EQ(form->CodesLog,
            "W;000004;Can not Get Message\rType= R, ID= 100235 ; "
            "W;000004;Can not Get Message\rType= R, ID= 100236 ; ");
  // The refused N99 was not written into the id box, whereas the S01 found next is.
  EXPECT_EQ(form->edtNoteID->Text(), "");
  EXPECT_TRUE(form->LoadSignIn("S01", true));
  EXPECT_EQ(form->edtSignInID->Text(), "S01");
  EXPECT_EQ(form->edtSignIn2->Text(), "审核");
}

TEST_F(ZROptFTest, LeavingAnIdReloadsOnlyWhenItChangedAndKeepsTheFocusOnAnUnknownOne) {
  form->Show();
  As<TPageControl>(form->FindComponent("pgOption"))->SetActivePage(As<TTabSheet>(form->FindComponent("tsOption2")));
  // Forgets anything asked while the form was being shown, so the empty list below speaks for the
  // focus change alone.
  tables.Asked.clear();
  form->edtNoteID->SetFocus();
  form->edtNote1->SetFocus();
  EXPECT_TRUE(tables.Asked.empty()) << "unchanged: nothing reloaded";

  form->edtNoteID->SetFocus();
  form->edtNoteID->SetText("N01");
  form->edtNote1->SetFocus();
  EXPECT_EQ(form->edtNote3->Text(), "页脚丙");

  form->edtSignInID->SetFocus();
  // S77 has no row, so leaving the box warns and brings the focus back to it.
  form->edtSignInID->SetText("S77");
  form->edtSignIn1->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->edtSignInID);
  EXPECT_EQ(form->CodesLog, "W;000004;Can not Get Message\rType= R, ID= 100236 ; ");
}

TEST_F(ZROptFTest, TheLookupFillsTheIdAndItsLinesFromThePickedRow) {
  // The answer is an array of rows, here a single one: id at 0, description at 1, the three lines
  // at 2 to 4. N02 has no row in CMSMS, so its lines can only have come from the pick.
  tables.Picked =
      VarArrayOf({VarArrayOf({Variant("N02"), Variant("说明"), Variant("一"), Variant("二"), Variant("三")})});
  form->F2Lookup(VK_F2, form->edtNoteID);
  EXPECT_EQ(tables.Asked.back(), "F2 CMSMS|01|1");
  EXPECT_EQ(form->edtNoteID->Text(), "N02");
  EXPECT_EQ(form->EnteredID, "N02");
  EXPECT_EQ(form->edtNote1->Text(), "一");
  EXPECT_EQ(form->edtNote3->Text(), "三");

  // With nothing picked the lines have to stay as they are, which the text set by hand shows.
  tables.Picked = Variant();
  form->edtSignIn1->SetText("kept");
  form->F2Lookup(VK_F2, form->edtSignInID);
  EXPECT_EQ(tables.Asked.back(), "F2 CMSMS|01|2");
  EXPECT_EQ(form->edtSignIn1->Text(), "kept") << "nothing picked";

  // The lookup button asks its form for the same pick.
  form->Show();
  As<TPageControl>(form->FindComponent("pgOption"))->SetActivePage(As<TTabSheet>(form->FindComponent("tsOption2")));
  tables.Picked =
      VarArrayOf({VarArrayOf({Variant("S02"), Variant("说明"), Variant("甲"), Variant("乙"), Variant("丙")})});
  form->btnSignIn->Click();
  EXPECT_EQ(form->edtSignInID->Text(), "S02");
  EXPECT_EQ(form->edtSignIn2->Text(), "乙");
}

TEST_F(ZROptFTest, HostRunsAskByTheTypeAloneAndStopWithoutAVoucherType) {
  // The type is the first host parameter. MO09 has no row under query 08, so the run is refused,
  // yet HostRun is already set by then.
  EXPECT_FALSE(form->RunReportByHost(VarArrayOf({Variant("MO09"), Variant("1")}), true));
  EXPECT_TRUE(form->HostRun);
  EXPECT_FALSE(form->ExportRun);
  EXPECT_EQ(tables.Asked.front(), "CMSMQ|08|MO09|<unassigned>");
  EXPECT_EQ(form->CodesLog, "E;100007;; ");

  form->CodesLog.clear();
  EXPECT_FALSE(form->ExportByHost(VarArrayOf({Variant("MO09")}), 3, 96, "P", ""));
  EXPECT_TRUE(form->ExportRun);

  // The flags outlast a refused run, and SetupOptions is what clears them before the form is used
  // in the ordinary way again.
  form->SetupOptions();
  EXPECT_FALSE(form->HostRun);
  EXPECT_FALSE(form->ExportRun);
}

TEST_F(ZROptFTest, TheVoucherLayoutGetsTheTypeTheLinesAndTheFlags) {
  // The blank total counts as on and the one every-page Y covers footer and sign-off, which gives
  // the three flags checked on the layout.
  tables.Add("CMSMQ|38|MO01|51", Voucher("N01", "Y", "S01", "Y", "Y", "", "Y", ""));
  Variant row;
  form->LoadVoucherType("MO01", true, row);
  auto* printDate = As<TControl>(form->FindComponent("edPrintDate"));
  printDate->SetText("2026/03/20");
  auto* layout = New<TfrmZRFormat>(form);
  // Setting the id's text does not reload its lines, so those of S01 still reach the layout in
  // both passes.
  for (const char* signOff : {"wendrx", "WENDRX"}) {
    SCOPED_TRACE(signOff);
    form->edtSignInID->SetText(signOff);
    form->SetFormatOptions(layout);
    EXPECT_EQ(layout->WorkflowSignOff, AnsiString(signOff) == "WENDRX") << "exact case only";
  }
  EXPECT_EQ(layout->WorkflowDocType, "MO01");
  EXPECT_EQ(layout->lblVoucherName->Caption(), "厂内工单单");
  EXPECT_EQ(layout->lblCreateDate1->Caption(), "20260320");
  EXPECT_TRUE(layout->NoteEveryPage);
  EXPECT_TRUE(layout->SignInEveryPage);
  EXPECT_TRUE(layout->TotalEveryPage);
  ASSERT_EQ(layout->NoteLines->Count(), 3);
  EXPECT_EQ(layout->NoteLines->Strings(2), "页脚丙");
  ASSERT_EQ(layout->SignInLines->Count(), 3);
  EXPECT_EQ(layout->SignInLines->Strings(0), "核准");
  // The form owns the layout; it is freed here, ahead of its owner.
  layout->Free();
}

TEST_F(ZROptFTest, TheUsersSavedLayoutWinsExceptInAHostDrivenPrint) {
  SetSuiteValue("ClientPath", "C:\\Client\\");
  std::filesystem::create_directories(root_ + "/c/Client");
  // The entry is named by program code, underscore and voucher type. MO02 has none and so falls
  // back to the layout of its type.
  std::ofstream(root_ + "/c/Client/UserDef.ini", std::ios::binary) << "[VoucherFormatDef]\r\nKROP19_MO01=外包\r\n";
  tables.Add("CMSMQ|38|MO01|51", Voucher("", "", "", "", "N", "简式", "Y", ""));
  // A host run asks under query 08 with an unassigned second parameter, so MO01 needs this second
  // row or the two host cases would be refused.
  tables.Add("CMSMQ|08|MO01|<unassigned>", Voucher("", "", "", "", "N", "简式", "Y", ""));
  tables.Add("CMSMQ|38|MO02|51", Voucher("", "", "", "", "N", "简式", "Y", ""));
  struct TCase {
    bool HostRun, ExportRun;
    const char* Type;
    const char* Layout;
  } cases[] = {
      {false, false, "MO01", "外包"},
      {false, false, "MO02", "简式"},
      {true, false, "MO01", "简式"},
      {true, true, "MO01", "外包"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + (c.HostRun ? " host" : "") + (c.ExportRun ? " export" : ""));
    // Set directly, in place of a real host call. The saved layout is passed over when HostRun is
    // set without ExportRun; a host export takes it again.
    form->HostRun = c.HostRun;
    form->ExportRun = c.ExportRun;
    Variant row;
    form->LoadVoucherType(c.Type, true, row);
    ASSERT_TRUE(row.IsArray());
    EXPECT_EQ(formStyle->Text(), c.Layout);
  }
}
