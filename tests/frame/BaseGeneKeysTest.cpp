/*
 * Runs a small form derived from TfrmBaseGene through key presses, window messages and direct
 * calls, then checks where focus, page and grid cell end up and what reached the host. The fixture
 * builds a new host and a new shown form for every test, so settings such as PageEndControls or
 * ProgramCode do not carry over between tests. A test sets form fields, focuses a control and
 * sends a key; the form's own handlers do the rest. Calls that leave the form land in TKeysHost,
 * which keeps the arguments for comparison.
 */
#include <gtest/gtest.h>

#include "frame/BaseGeneF.h"
#include "library/F2Button.h"
#include "library/LibStrs.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Grids.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {
// A host that records help requests and answers picks with a fixed value.
class TKeysHost : public TAutoObject {
 public:
  TKeysHost() {
    // The single argument is itself an array. Its first two elements are joined with a space, so
    // one string such as "ABC 12120000" checks both.
    Method("CallHelp", 1, [this](Args& a) {
      Help.push_back(a[0][0].AsString() + " " + a[0][1].AsString());
      return Variant(true);
    });
    // The whole argument array is kept, so a test can check its bounds as well as its elements.
    Method("F2GetData", 1, [this](Args& a) {
      Request = a[0];
      return Answer;
    });
  }
  std::vector<AnsiString> Help;
  Variant Request;
  Variant Answer;
};

// Three pages: an edit, a memo and a grid on the first; a date field, a
// panel and an edit on the second; one edit on the last. The first two are
// the pages of the form resource, the system page without its own fields.
class TKeysForm : public TfrmBaseGene {
  KR_CLASS(TKeysForm, TfrmBaseGene)

 public:
  explicit TKeysForm(TComponent* owner) : TfrmBaseGene(owner) {}
  // The base call has to come first, because the lookups below need the components that exist once
  // it has run.
  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetBounds(0, 0, 400, 300);
    pages = As<TPageControl>(FindComponent("pgOption"));
    pages->SetBounds(0, 0, 400, 300);
    // With these three gone, edDate is the first control on the second page, which the Enter and
    // date tests rely on.
    for (const char* name : {"lblToday", "edPrintDate", "btnPrintDate"}) FindComponent(name)->Free();
    sheets[0] = As<TTabSheet>(FindComponent("tsOption1"));
    sheets[1] = As<TTabSheet>(FindComponent("tsOption2"));
    sheets[2] = Make<TTabSheet>("tsOption3", pages);
    sheets[2]->SetPageControl(pages);
    edit1 = Make<TEdit>("edit1", sheets[0]);
    memo = Make<TMemo>("memo", sheets[0]);
    grid = Make<TStringGrid>("grid", sheets[0]);
    // Three columns and two rows with one of each fixed leave just the data cells (1,1) and (2,1),
    // so the second Enter in the grid test already stands at the end.
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    edDate = Make<TEdit>("edDate", sheets[1]);
    edDate->OnExit = TNotifyEvent::Bind<&TKeysForm::DateExit>(this);
    panel = Make<TSelectPanel>("pnlRange", sheets[1]);
    edit2 = Make<TEdit>("edit2", sheets[1]);
    edit3 = Make<TEdit>("edit3", sheets[2]);
  }

  // A date check in the way the date fields do it: a warning, which the
  // page change keeps silent, and CheckFailed.
  void DateExit(TObject*) {
    ++DateExits;
    // Silent is copied here because the test can look at it only after the page change, when it is
    // expected to be false again.
    SilentDuringCheck = Silent;
    // The slashes are taken out before the check, so "2003/02/30" is tested as "20030230". This
    // handler sets CheckFailed but never clears it; the date test expects it false after a valid
    // date, so clearing it is the form's part.
    if (!CheckDate(SwapStr(edDate->Text(), "/", "", false))) CheckFailed = true;
  }

  // The form owns the new control and frees it, while the parent decides the page it sits on. The
  // parent is set before the bounds are computed, so the control counts itself: on an empty page
  // the first one gets top 40, the second 70.
  template <class C>
  C* Make(const AnsiString& name, TWinControl* parent) {
    C* control = New<C>(this);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(10, 10 + 30 * parent->ControlCount(), 120, 24);
    return control;
  }

  // These pointers are set in AfterConstruction and have no value before that. The controls belong
  // to the form, so nothing here frees them.
  TPageControl* pages;
  TTabSheet* sheets[3];
  TEdit* edit1;
  TMemo* memo;
  TStringGrid* grid;
  TEdit* edDate;
  TSelectPanel* panel;
  TEdit* edit2;
  TEdit* edit3;
  int DateExits = 0;
  bool SilentDuringCheck = false;
};
KR_IMPLEMENT_CLASS(TKeysForm)

class BaseGeneKeysTest : public ::testing::Test {
 protected:
  // The host is attached before the form is shown, and the form is shown because the tests then
  // move the focus inside it.
  void SetUp() override {
    host = new TKeysHost;
    form = New<TKeysForm>(nullptr);
    form->HostApp = Variant(static_cast<IDispatch*>(host));
    form->Show();
  }
  void TearDown() override { form->Free(); }

  int Page() const { return form->pages->ActivePageIndex(); }

  TKeysHost* host = nullptr;
  TKeysForm* form = nullptr;
  // As a member it is constructed before SetUp creates the form and destroyed after TearDown has
  // freed it.
  TTestUIDriver driver;
};
}  // namespace

TEST_F(BaseGeneKeysTest, EnterMovesOnByControlAndPlace) {
  struct TCase {
    const char* Start;
    // Counted from zero. The caret is put in column 0, so a typed break comes before the text of
    // that line.
    int CaretLine;  // for the memo
    bool PageEnd;
    const char* Expected;
    int ExpectedPage;
    const char* MemoText;
  };
  const TCase cases[] = {
      {"edit1", 0, false, "memo", 0, "a\r\nb\r\nc"},
      // The memo types a line break on its first two lines, page end or not.
      {"memo", 0, false, "memo", 0, "\r\na\r\nb\r\nc"},
      {"memo", 1, true, "memo", 0, "a\r\n\r\nb\r\nc"},
      {"memo", 2, false, "grid", 0, "a\r\nb\r\nc"},
      {"memo", 2, true, "edDate", 1, "a\r\nb\r\nc"},
      {"edit1", 0, true, "edDate", 1, "a\r\nb\r\nc"},
      // The last page has no next one.
      {"edit3", 0, true, "edit3", 2, "a\r\nb\r\nc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + " line " + std::to_string(c.CaretLine) + (c.PageEnd ? " page end" : ""));
    auto* start = As<TWinControl>(form->FindComponent(c.Start));
    // The rows share one form, so the text is restored before the caret is placed; an earlier row
    // may have added a line.
    form->memo->SetText("a\r\nb\r\nc");
    form->memo->SetCaretPos({0, c.CaretLine});
    form->PageEndControls.clear();
    if (c.PageEnd) form->PageEndControls.push_back(start);
    // The page must be active before the focus is set, since a control on a hidden page cannot
    // take it.
    form->pages->SetActivePage(As<TTabSheet>(start->Parent()));
    FocusControl(*start);
    PressKey(VK_RETURN);
    EXPECT_EQ(FocusedControl(), form->FindComponent(c.Expected)) << FocusedControl()->Name();
    EXPECT_EQ(Page(), c.ExpectedPage);
    EXPECT_EQ(form->memo->Text(), c.MemoText);
  }
}

TEST_F(BaseGeneKeysTest, EnterInAGridWalksTheCellsAndAddsARowAtTheEnd) {
  FocusControl(*form->grid);
  // From (1,1) the first Enter goes to column 2. The second finds no further cell, so the grid
  // grows from two rows to three and the cursor goes to (1,2), with the focus still in the grid.
  form->grid->MoveTo(1, 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(form->grid->Col(), 2);
  EXPECT_EQ(form->grid->Row(), 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(form->grid->RowCount(), 3);
  EXPECT_EQ(form->grid->Col(), 1);
  EXPECT_EQ(form->grid->Row(), 2);
  EXPECT_EQ(FocusedControl(), form->grid);
}

TEST_F(BaseGeneKeysTest, PartsOfPanelsAndGroupsCountAsTheirPanel) {
  // Just the panel is listed. Its final edit and its list box count as the page end, its begin
  // edit does not, and a null control gives false.
  form->PageEndControls = {form->panel};
  EXPECT_TRUE(form->IsPageEndControl(form->panel->edFinal));
  EXPECT_TRUE(form->IsPageEndControl(form->panel->ListBox));
  EXPECT_FALSE(form->IsPageEndControl(form->panel->edBegin));
  EXPECT_FALSE(form->IsPageEndControl(nullptr));
}

TEST_F(BaseGeneKeysTest, CtrlTabAndCtrlPageKeysWrapRoundThePages) {
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    int From;
    int To;
  };
  const TCase cases[] = {
      {VK_TAB, {ssCtrl}, 2, 0},   {VK_TAB, {ssCtrl, ssShift}, 0, 2}, {VK_NEXT, {ssCtrl}, 2, 0},
      {VK_PRIOR, {ssCtrl}, 0, 2}, {VK_NEXT, {ssCtrl}, 0, 1},         {VK_NEXT, {}, 0, 0},
  };
  // From a control outside the pages too, where only the form sees the key.
  auto* outside = New<TEdit>(form);
  outside->SetParent(form);
  // A null start stands for the first control of the page the row begins on.
  for (TWinControl* start : {static_cast<TWinControl*>(nullptr), static_cast<TWinControl*>(outside)})
    for (const TCase& c : cases) {
      // The page is set first because the control to focus is looked up on the active page.
      form->pages->SetActivePageIndex(c.From);
      FocusControl(start ? *start : *As<TWinControl>(form->pages->ActivePage()->Controls(0)));
      PressKey(c.Key, c.Shift);
      EXPECT_EQ(Page(), c.To) << c.Key << " from " << c.From;
    }
}

// A help id is built from the six-character code: the first three stay as the module, the fourth
// picks two digits, the last two follow, then four zeros. "ABCR12" gives 12 for R, then 12, then
// 0000. For A and M the fifth character counts too: AR gives 62 and AB gives 63. Letters without a
// mapping and codes that are too short give no help.
TEST_F(BaseGeneKeysTest, HelpIdsFollowTheProgramCode) {
  struct TCase {
    const char* Code;
    const char* Help;  // null: no help
  };
  const TCase cases[] = {
      {"ABCR12", "ABC 12120000"}, {"ABCB07", "ABC 13070000"}, {"MOCAB1", "MOC 63B10000"},
      {"MOCAR9", "MOC 62R90000"}, {"ABCMB5", "ABC 83B50000"}, {"ABCMX5", nullptr},
      {"ABCX12", nullptr},        {"ABC", nullptr},           {"ABCA", nullptr},
  };
  for (const TCase& c : cases) {
    host->Help.clear();
    form->ProgramCode = c.Code;
    EXPECT_EQ(form->CallHelp(), c.Help != nullptr) << c.Code;
    // An empty list shows that the host is not called at all when there is no help id.
    EXPECT_EQ(host->Help, c.Help ? std::vector<AnsiString>{c.Help} : std::vector<AnsiString>{}) << c.Code;
  }
  form->ProgramCode = "ABCR12";
  host->Help.clear();
  FocusControl(*form->edit1);
  // F1 in a focused edit must lead to the same request as the direct call.
  PressKey(VK_F1);
  EXPECT_EQ(host->Help, std::vector<AnsiString>{"ABC 12120000"});
}

TEST_F(BaseGeneKeysTest, ThePickGetsItsNineteenElements) {
  // Starts with a value so that the check can tell an emptied result from an untouched one.
  Variant result = Variant("stale");
  form->F2GetData("CMSMB", "01", Variant("x"), "start", true, result);
  EXPECT_TRUE(result.IsEmpty()) << "no pick service";

  form->F2WindowService = Variant(static_cast<IDispatch*>(host));
  form->CompanyID = "01";
  form->CompanyDB = "DEMO";
  form->UserID = "DS";
  form->ProductID = 9;
  form->BaseLimited = u"TA001>'A'";
  form->RightsFlag8 = true;
  host->Answer = VarArrayOf({Variant("MO-1"), Variant("Shaft")});
  form->F2GetData("MOCTA", "60", VarArrayOf({Variant("p")}), "MO", false, result);
  // The ASSERT stops the test here, so the indexing below never runs on a result that is no array.
  ASSERT_TRUE(result.IsArray());
  EXPECT_EQ(result[1].AsString(), "Shaft");
  const Variant& r = host->Request;
  ASSERT_EQ(r.LowBound(), 0);
  ASSERT_EQ(r.HighBound(), 18);
  EXPECT_EQ(r[0].AsString(), "MOCTA");
  // The second argument is "60" while CompanyID is "01", so elements 1 and 5 cannot be mixed up
  // unnoticed.
  EXPECT_EQ(r[1].AsString(), "60");
  EXPECT_EQ(r[2][0].AsString(), "p");
  EXPECT_FALSE(r[3].AsBoolean());
  EXPECT_EQ(r[4].AsString(), "MO");
  EXPECT_EQ(r[5].AsString(), "01");
  EXPECT_EQ(r[6].AsString(), "DEMO");
  // The window handle travels as a 32-bit integer, hence the cast.
  EXPECT_EQ(r[7].AsInteger(), static_cast<int32_t>(form->Handle()));
  EXPECT_EQ(r[8].AsInteger(), 1);
  EXPECT_FALSE(r[9].AsBoolean());
  EXPECT_EQ(r[10].AsInteger(), 9);
  for (int i = 11; i <= 13; ++i) EXPECT_EQ(r[i].AsString(), "") << i;
  EXPECT_EQ(r[14].AsWideString(), u"TA001>'A'");
  EXPECT_TRUE(r[15].AsBoolean());
  EXPECT_FALSE(r[16].AsBoolean());
  EXPECT_EQ(r[17].AsDispatch(), static_cast<IDispatch*>(host));
  EXPECT_EQ(r[18].AsString(), "DS");
}

TEST_F(BaseGeneKeysTest, PicksFillAPanelAndRefuseOtherControls) {
  form->F2WindowService = Variant(static_cast<IDispatch*>(host));
  const Variant wide = VarArrayOf({Variant("A"), Variant("B"), Variant("C"), Variant("D"), Variant("E")});
  // Two picked rows, one with five values and one with a single value. The first becomes a caption
  // and three sub-items, A to D, and E is dropped.
  host->Answer = VarArrayOf({wide, VarArrayOf({Variant("X")})});
  form->panel->SetStyle(sp_Discrete);
  form->ShowF2ForSelectPanel(form->panel->ListBox, "T", "01", Variant(), "", false);
  ASSERT_EQ(form->panel->Items()->Count(), 2);
  EXPECT_EQ(form->panel->Items()->Item(0)->SubItems()->Count(), 3) << "four values without AllColumns";
  EXPECT_EQ(form->panel->Items()->Item(1)->Caption(), "X");

  form->panel->SetStyle(sp_Range);
  // For a range edit the answer is one flat row. Without UseDiscard its first value is taken; with
  // it the values are joined by Discard, giving "A-B-C-D-E".
  host->Answer = wide;
  form->ShowF2ForSelectPanel(form->panel->edBegin, "T", "01", Variant(), "", true);
  EXPECT_EQ(form->panel->edBegin->Text(), "A");
  form->panel->UseDiscard = true;
  form->panel->Discard = "-";
  form->ShowF2ForSelectPanel(form->panel->edFinal, "T", "01", Variant(), "", true);
  EXPECT_EQ(form->panel->edFinal->Text(), "A-B-C-D-E");
  host->Answer = Variant();
  form->ShowF2ForSelectPanel(form->panel->edFinal, "T", "01", Variant(), "", true);
  EXPECT_EQ(form->panel->edFinal->Text(), "A-B-C-D-E") << "nothing picked";

  form->ShowF2ForSelectPanel(form->edit1, "T", "01", Variant(), "", true);
  // Exactly one dialog also shows that the panel calls above raised none.
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
}

TEST_F(BaseGeneKeysTest, APageIsNotLeftFromAnInvalidDate) {
  form->pages->SetActivePageIndex(1);
  FocusControl(*form->edDate);
  // February has no 30th, so the key must leave page, focus and text where they are. The exit
  // check has to run once, not once for the key and again for the focus.
  form->edDate->SetText("2003/02/30");
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(FocusedControl(), form->edDate);
  EXPECT_EQ(form->DateExits, 1);
  EXPECT_TRUE(form->SilentDuringCheck);
  EXPECT_FALSE(form->Silent);

  form->DateExits = 0;
  form->edDate->SetText("2003/02/28");
  PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(FocusedControl(), form->edit3) << "the new page's first control";
  EXPECT_EQ(form->DateExits, 1);
  EXPECT_FALSE(form->CheckFailed);
}

TEST_F(BaseGeneKeysTest, APageChangeFocusesTheFirstEnabledControlOrAPanelsPart) {
  form->edDate->SetEnabled(false);
  // Keeps edit2 behind the panel, so with edDate disabled the panel is the first control that can
  // take the focus. It passes the focus on to its begin edit, or to its list box in the discrete
  // style.
  form->edit2->SetTabOrder(2);
  FocusControl(*form->edit1);
  form->pages->SelectNextPage(true);
  EXPECT_EQ(FocusedControl(), form->panel->edBegin);
  form->pages->SelectNextPage(false);
  form->panel->SetStyle(sp_Discrete);
  form->pages->SelectNextPage(true);
  EXPECT_EQ(FocusedControl(), form->panel->ListBox);
}

TEST_F(BaseGeneKeysTest, F2RequestsForAnotherFormsControlAreIgnored) {
  TKeysForm* other = New<TKeysForm>(nullptr);
  FocusControl(*form->edit1);
  // The message carries the control as a pointer. The other form has the same class and the same
  // control names, so only the control's real form can tell the two apart.
  Application->SendMessage(form->Handle(), WM_F2KEY, 0, reinterpret_cast<intptr_t>(other->edit2));
  EXPECT_EQ(FocusedControl(), form->edit1);
  Application->SendMessage(form->Handle(), WM_F2KEY, 0, reinterpret_cast<intptr_t>(form->memo));
  EXPECT_EQ(FocusedControl(), form->memo);
  EXPECT_EQ(form->LastFocused, form->memo);
  other->Free();
}

namespace {
// The host's own window, counting how often it is painted.
class THostWindow : public TForm {
  KR_CLASS(THostWindow, TForm)

 public:
  explicit THostWindow(TComponent* owner) : TForm(owner) {}
  // Counts the message and does no drawing.
  void WMPaint(TMessage&) { ++Paints; }
  int Paints = 0;
};
KR_IMPLEMENT_CLASS(THostWindow)

[[maybe_unused]] const bool hostWindowPublished = [] {
  Publish<THostWindow>().Message<&THostWindow::WMPaint>(WM_PAINT);
  return true;
}();
}  // namespace

// No messages are processed between SetBounds and the check, so a count that has already risen
// means the paint was carried out within the call.
TEST_F(BaseGeneKeysTest, MovingOrSizingTheFormRepaintsTheHostWindowAtOnce) {
  THostWindow* window = New<THostWindow>(nullptr);
  form->HostWindow = window->Handle();
  form->SetBounds(form->Left() + 10, form->Top(), form->Width(), form->Height());
  EXPECT_EQ(window->Paints, 1);
  form->SetBounds(form->Left(), form->Top(), form->Width() + 20, form->Height());
  EXPECT_EQ(window->Paints, 2);
  // A zero handle means no host window, so the count stays at 2. It also leaves the form without a
  // handle to the window freed below.
  form->HostWindow = 0;
  form->SetBounds(form->Left() + 10, form->Top(), form->Width(), form->Height());
  EXPECT_EQ(window->Paints, 2);
  window->Free();
}
