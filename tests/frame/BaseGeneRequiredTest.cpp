/*
 * Drives the option form's required-field list from declaration to run: which controls get marked,
 * what counts as empty, where a press of OK stops, and how a new list undoes the old one. A test
 * form adds its own edits and panels on the second page and counts the runs that get through the
 * check. SignIn has to come first in a test, since it creates the form, stores the list and only
 * then initializes and shows it. After that the outcome is read from the codes log, the driver's
 * dialogs, the colours and the focus.
 */
#include <gtest/gtest.h>

#include "frame/BaseGeneF.h"
#include "library/LibVCLs.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/data/SocketConnection.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/ScriptedInput.h"
#include "tests/frame/SignInEnvironment.h"
#include "tests/platform/toolkit/TestUIDriver.h"

namespace {
class TRequiredHost : public TAutoObject {
 public:
  TRequiredHost() {
    Property("VersionType", [] { return Variant(int32_t(9)); });
    Method("GetMessage", 2, [](Args& a) { return Variant(a[0].AsString() + a[1].AsString()); });
  }
};

// Fields start out in Designed, so a mark that is taken back can be told from a colour merely
// reset to some default.
constexpr TColor Marked = 0xAFFFFF;
constexpr TColor Designed = 0x123456;

// The report's required fields sit on the second page, behind the first.
class TRequiredForm : public TfrmBaseGene {
  KR_CLASS(TRequiredForm, TfrmBaseGene)

 public:
  explicit TRequiredForm(TComponent* owner) : TfrmBaseGene(owner) {}
  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmKROP19");
    SetBounds(0, 0, 400, 300);
    As<TControl>(FindComponent("pgOption"))->SetBounds(0, 0, 400, 260);
    auto* sheet = As<TTabSheet>(FindComponent("tsOption2"));
    edtTA001 = Make<TEdit>("edtTA001", sheet);
    edDate = Make<TMaskEdit>("edDate", sheet);
    // The 1 keeps the slashes in the text, so an untouched field reads as blanks and slashes and
    // not as an empty string.
    edDate->SetEditMask("!9999/99/99;1;_");
    pnlRange = Make<TSelectPanel>("pnlRange", sheet);
    pnlList = Make<TSelectPanel>("pnlList", sheet);
    pnlList->SetStyle(sp_Discrete);
    edtMark = Make<TEdit>("edtMark", sheet);
    for (TControl* c : std::initializer_list<TControl*>{edtTA001, pnlRange->edBegin, pnlRange->edFinal})
      c->SetColor(Designed);
    btnOk = As<TButton>(FindComponent("btnOk"));
    // Bound before the list is declared: declaring replaces OnClick, so Runs grows only when the
    // check lets the click through to this handler.
    btnOk->OnClick = TNotifyEvent::Bind<&TRequiredForm::OkClick>(this);
    MainMidas->ServerName = "Test.Server";
  }

  void SetupOptions() override {
    SetProgramCode("KROP19");
    SetRequiredFields(Required);
  }
  void OkClick(TObject*) { ++Runs; }

  // SetParent comes before SetBounds because ControlCount has to include the new control; on an
  // empty parent the tops are 50, 90, 130, so rows of height 30 do not overlap.
  template <class C>
  C* Make(const AnsiString& name, TWinControl* parent) {
    C* control = New<C>(this);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(10, 10 + 40 * parent->ControlCount(), 200, 30);
    return control;
  }

  AnsiString Required;
  int Runs = 0;
  TEdit* edtTA001;
  TMaskEdit* edDate;
  TSelectPanel* pnlRange;
  TSelectPanel* pnlList;
  TEdit* edtMark;
  TButton* btnOk;
};
KR_IMPLEMENT_CLASS(TRequiredForm)

class BaseGeneRequiredTest : public SignInEnvironmentTest {
 protected:
  BaseGeneRequiredTest() : SignInEnvironmentTest("Test.Server") {}

  // Signed in with the report's list declared, shown on its first page.
  TRequiredForm* SignIn(const AnsiString& required) {
    form = New<TRequiredForm>(nullptr);
    // Has to be filled before Initialize and Show, because SetupOptions reads it when the form
    // calls it.
    form->Required = required;
    form->HostApp = Variant(static_cast<IDispatch*>(new TRequiredHost));
    EXPECT_TRUE(form->Initialize(VarArrayOf({Variant("DS"), Variant("01"), Variant("DEMO")}))) << form->TextsLog;
    form->Show();
    form->CodesLog.clear();
    return form;
  }
  void TearDown() override {
    if (form) form->Free();
    SignInEnvironmentTest::TearDown();
  }

  // Presses OK; true when the report ran.
  bool PressOk() {
    // Runs keeps adding up over a test, so the press is judged by the difference; the log is
    // emptied first so that it holds this press alone.
    const int before = form->Runs;
    form->CodesLog.clear();
    form->btnOk->Click();
    return form->Runs > before;
  }

  TRequiredForm* form = nullptr;
  TTestUIDriver driver;
};
}  // namespace

// Focus begins on btnOk with page 0 in front, so the new page and focus can only come from the
// failed check.
TEST_F(BaseGeneRequiredTest, AnEmptyFieldStopsTheRunOnItsPageWithE000037) {
  SignIn("edtTA001");
  EXPECT_EQ(form->edtTA001->Color(), Marked);
  auto* pages = As<TPageControl>(form->FindComponent("pgOption"));
  ASSERT_EQ(pages->ActivePageIndex(), 0);
  FocusControl(*form->btnOk);

  EXPECT_FALSE(PressOk());
  EXPECT_EQ(form->CodesLog, "E;000037; ");
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(FocusedControl(), form->edtTA001);
  EXPECT_TRUE(form->CheckFailed);

  form->edtTA001->SetText("  ");
  EXPECT_FALSE(PressOk()) << "blanks are no value";
  form->edtTA001->SetText("MO-1");
  EXPECT_TRUE(PressOk());
  EXPECT_EQ(form->CodesLog, "");
  EXPECT_FALSE(form->CheckFailed);
}

// Entries are parted by commas, their parts by semicolons: N or 1 in the second place marks
// without checking, 2 in the third narrows the marking but not the checking, and a name with no
// control is passed over.
TEST_F(BaseGeneRequiredTest, EntriesChooseWhatIsMarkedAndWhatIsChecked) {
  SignIn("pnlRange;;2, edtMark;N, edtTA001;1, noSuchField, pnlList, edDate");
  EXPECT_EQ(form->pnlRange->edFinal->Color(), Marked);
  EXPECT_NE(form->pnlRange->edBegin->Color(), Marked) << "part 2 marks edFinal alone";
  EXPECT_NE(form->pnlRange->ListBox->Color(), Marked);
  EXPECT_EQ(form->edtMark->Color(), Marked);
  EXPECT_EQ(form->edtTA001->Color(), Marked);
  EXPECT_EQ(form->pnlList->edBegin->Color(), Marked);
  EXPECT_EQ(form->pnlList->ListBox->Color(), Marked);

  // The range panel is checked on both edits, edBegin first.
  form->pnlRange->edFinal->SetText("B");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(FocusedControl(), form->pnlRange->edBegin);
  form->pnlRange->edBegin->SetText("A");
  // A list panel needs a row; then the date field showing its separators only counts as empty.
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(FocusedControl(), form->pnlList->ListBox);
  // One row is enough: the panel's edBegin is marked as well but stays empty.
  form->pnlList->ListBox->AddItem({"MO-1"});
  ASSERT_EQ(form->edDate->Text(), "    /  /  ");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(FocusedControl(), form->edDate);
  // Mark-only fields (edtMark, edtTA001) stay empty and the report runs.
  form->edDate->SetText("2003/02/28");
  EXPECT_TRUE(PressOk());
}

TEST_F(BaseGeneRequiredTest, EmptinessIsReadWithoutChangingTheControl) {
  SignIn("");
  struct TCase {
    const char* Mask;
    const char* Text;
    bool Empty;
  };
  const TCase cases[] = {
      {"!9999/99/99;1;_", "", true},
      {"!9999/99/99;1;_", "2003/  /  ", false},
      {"!9999/99/99;0;_", "", true},
      {"!9999/99/99;0;_", "20030228", false},
      {"", "", true},
      {"", " x ", false},
  };
  for (const TCase& c : cases) {
    form->edDate->SetEditMask(c.Mask);
    form->edDate->SetText(c.Text);
    FocusControl(*form->edDate);
    form->edDate->SetSelStart(3);
    // Read back instead of taken as 3, since a field without mask or text has no position 3.
    const int caret = form->edDate->SelStart();
    int changes = 0;
    form->edDate->OnChange = TNotifyEvent([](void* count, TObject*) { ++*static_cast<int*>(count); }, &changes);
    const AnsiString before = form->edDate->MaskedEditText();
    EXPECT_EQ(form->IsEmptyControl(form->edDate), c.Empty) << c.Mask << " [" << c.Text << "]";
    EXPECT_EQ(form->edDate->MaskedEditText(), before);
    EXPECT_EQ(form->edDate->EditMask(), c.Mask);
    EXPECT_EQ(form->edDate->SelStart(), caret);
    EXPECT_EQ(changes, 0);
    // The handler points at the local changes, so it must go before the next pass sets a new mask
    // and text.
    form->edDate->OnChange = TNotifyEvent();
  }
  EXPECT_FALSE(form->IsEmptyControl(form->FindComponent("pgOption"))) << "a control without Text holds a value";
}

TEST_F(BaseGeneRequiredTest, ADisabledEmptyFieldIsReportedButNotFocused) {
  SignIn("edtTA001");
  form->edtTA001->SetEnabled(false);
  FocusControl(*form->btnOk);
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(form->CodesLog, "E;000037; ");
  EXPECT_EQ(FocusedControl(), form->btnOk);
}

TEST_F(BaseGeneRequiredTest, ANewListUndoesTheMarksAndGivesTheButtonsBack) {
  SignIn("edtTA001, pnlRange");
  const TMethod own = TNotifyEvent::Bind<&TRequiredForm::OkClick>(form).Method();
  EXPECT_NE(GetObjectMethod(form->btnOk, "OnClick"), own);
  // Declaring again hooks again; the button keeps its own handler all the same.
  form->SetRequiredFields("edtTA001, pnlRange");
  // Clearing after a double declaration would bring back the hook, or the mark colour, if the
  // second call had saved those as the originals.
  form->SetRequiredFields("");
  EXPECT_EQ(form->edtTA001->Color(), Designed);
  EXPECT_EQ(form->pnlRange->edFinal->Color(), Designed);
  EXPECT_EQ(form->pnlRange->edBegin->Color(), Designed);
  EXPECT_EQ(GetObjectMethod(form->btnOk, "OnClick"), own);
  EXPECT_TRUE(PressOk());
  EXPECT_TRUE(driver.Dialogs.empty());
}
