/*
 * Drives forms through creation, showing, closing, modal runs, release and destruction, and
 * compares the order of events with a recorded trace. Each TTraceForm writes into the fixture's
 * tracer, while the fixture's driver takes the user's part whenever a form runs modally and
 * collects the dialogs shown. Posted work such as a release or a close request waits until
 * ProcessMessages runs, so many tests check the state on both sides of that call. Forms refer to
 * the tracer and must be gone before the fixture's members are destroyed.
 */
#include <gtest/gtest.h>

#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Publish.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/platform/toolkit/Tracer.h"

namespace {

using Lines = std::vector<std::string>;

// A form with a field of its own and an OK button that ends a modal run
// with mrOk; it writes its create and destroy events into the trace.
class TTraceForm : public TForm {
  KR_CLASS(TTraceForm, TForm)

 public:
  // The events are bound while the constructor still runs, yet creation must be reported after the
  // line "constructed", which is pushed last.
  TTraceForm(TComponent* owner, TTracer& tracer, const char* name) : TForm(owner), tracer_(tracer) {
    SetName(name);
    Secret = "kept";
    OnCreate = TNotifyEvent::Bind<&TTraceForm::FormCreate>(this);
    OnDestroy = TNotifyEvent::Bind<&TTraceForm::FormDestroy>(this);
    tracer.HookForm(*this);
    btnOk = New<TWinControl>(this);
    btnOk->SetName("btnOk");
    btnOk->SetParent(this);
    btnOk->OnClick = TNotifyEvent::Bind<&TTraceForm::OkClick>(this);
    tracer.Lines.push_back("constructed");
  }

  // Secret belongs to the derived class, so printing it shows that this part of the object exists
  // when the event fires.
  void FormCreate(TObject*) { tracer_.Lines.push_back("create " + Secret); }
  void FormDestroy(TObject*) {
    // The suffix appears only while the form still finds its button by name, so the trace also
    // tells whether owned components outlive the start of destruction.
    tracer_.Lines.push_back("destroy " + Secret + (FindComponent("btnOk") == btnOk ? " with button" : ""));
  }
  void OkClick(TObject* sender) {
    tracer_.Click(sender);
    SetModalResult(mrOk);
  }

  std::string Secret;
  TWinControl* btnOk;

 private:
  TTracer& tracer_;
};

KR_IMPLEMENT_CLASS(TTraceForm)

class FormsTest : public ::testing::Test {
 protected:
  // Pending releases run first, then whatever is left is freed. The loop relies on Free taking the
  // form off the screen's list; otherwise it would not end.
  void TearDown() override {
    Application->ProcessMessages();
    while (Screen->FormCount() > 0) Screen->Forms(0)->Free();
  }

  TTraceForm* MakeForm(const char* name = "frm") { return New<TTraceForm>(nullptr, tracer, name); }
  // Matches a line that starts with "destroy", from whichever form, so tests clear the trace
  // before they rely on it again.
  bool Destroyed() const {
    for (const std::string& line : tracer.Lines)
      if (line.rfind("destroy", 0) == 0) return true;
    return false;
  }

  TTracer tracer;
  TTestUIDriver driver;
};

TEST_F(FormsTest, OnCreateFiresOnceTheWholeFormExists) {
  TTraceForm* form = MakeForm();
  EXPECT_EQ(tracer.Lines, (Lines{"constructed", "create kept"}));
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->FormState().Contains(fsCreating));
  // The newest form stands last in the screen's list.
  EXPECT_EQ(Screen->Forms(Screen->FormCount() - 1), form);
}

TEST_F(FormsTest, ShowAndHideFireOnlyOnARealChange) {
  TTraceForm* first = MakeForm("first");
  TTraceForm* second = MakeForm("second");
  tracer.Lines.clear();
  first->Show();
  // Neither this second Show nor SetVisible(true) may add a line; the trace below holds a single
  // "show first".
  first->Show();
  first->SetVisible(true);
  EXPECT_TRUE(first->Active());
  EXPECT_EQ(GetForegroundWindow(), first->Handle());

  second->Show();
  EXPECT_EQ(Screen->ActiveForm(), second);
  second->Hide();
  second->Hide();
  EXPECT_EQ(Screen->ActiveForm(), first);  // the form shown before takes over
  first->Hide();
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), 0u);
  EXPECT_EQ(tracer.Lines, (Lines{"show first", "show second", "hide second", "hide first"}));

  EXPECT_TRUE(SetForegroundWindow(first->btnOk->Handle()));  // activates nothing while hidden
  first->Show();
  second->Show();
  // The handle is the button's, but the form around it becomes active and its own handle is
  // reported as the foreground window.
  EXPECT_TRUE(SetForegroundWindow(first->btnOk->Handle()));
  EXPECT_EQ(Screen->ActiveForm(), first);
  EXPECT_EQ(GetForegroundWindow(), first->Handle());
}

// Each case closes a shown form with one action, then checks the trace, the visibility and the
// window state before messages run, and destruction after.
TEST_F(FormsTest, CloseTakesTheActionThatOnCloseChose) {
  struct TCase {
    TCloseAction Action;
    bool VisibleAfter;
    TWindowState State;
    Lines Trace;
  };
  const TCase cases[] = {
      {caHide, false, wsNormal, {"query frm", "close frm", "hide frm"}},
      {caMinimize, true, wsMinimized, {"query frm", "close frm"}},
      {caNone, true, wsNormal, {"query frm", "close frm"}},
      {caFree, true, wsNormal, {"query frm", "close frm"}},
  };
  for (const TCase& c : cases) {
    // Removes the last case's lines, or an earlier "destroy" would satisfy Destroyed. The second
    // clear drops the lines from creating and showing the form.
    tracer.Lines.clear();
    TTraceForm* form = MakeForm();
    form->Show();
    tracer.Lines.clear();
    tracer.CloseAction = c.Action;
    form->Close();
    EXPECT_EQ(tracer.Lines, c.Trace) << c.Action;
    // Reading the form is still valid after caFree, since it lives until ProcessMessages below.
    EXPECT_EQ(form->Visible(), c.VisibleAfter) << c.Action;
    EXPECT_EQ(form->WindowState(), c.State) << c.Action;
    Application->ProcessMessages();
    EXPECT_EQ(Destroyed(), c.Action == caFree) << c.Action;
    // With caFree the form is already gone here, and a second Free would touch a dead object.
    if (c.Action != caFree) form->Free();
  }

  tracer.Lines.clear();
  TTraceForm* refusing = MakeForm();
  refusing->Show();
  tracer.CanClose = false;
  refusing->Close();
  // The query being the last line shows that a refusal stops the close before OnClose fires.
  EXPECT_EQ(tracer.Lines.back(), "query frm");
  EXPECT_TRUE(refusing->Visible());
}

TEST_F(FormsTest, ReleaseFreesTheFormOnlyWhenMessagesRun) {
  TTraceForm* form = MakeForm();
  form->Release();
  // A repeated Release must not free the form twice; the count of 1 below checks this.
  form->Release();
  EXPECT_FALSE(Destroyed());
  EXPECT_EQ(form->Secret, "kept");
  Application->ProcessMessages();
  EXPECT_EQ(std::count(tracer.Lines.begin(), tracer.Lines.end(), "destroy kept with button"), 1);

  // A close request posted to the window: OnClose frees the form, and the
  // release it posts runs in the same ProcessMessages.
  tracer.Lines.clear();
  tracer.CloseAction = caFree;
  TTraceForm* closing = MakeForm();
  Application->PostMessage(closing->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Destroyed());
  Application->ProcessMessages();
  EXPECT_TRUE(Destroyed());
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(FormsTest, FreeingAShownFormHidesItThenFiresOnDestroyWhileItCanBeRead) {
  TTraceForm* form = MakeForm();
  form->Show();
  tracer.Lines.clear();
  form->Free();
  // Freeing directly asks nobody: no query or close line appears, only the hide and then the
  // destroy event.
  EXPECT_EQ(tracer.Lines, (Lines{"hide frm", "destroy kept with button"}));
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

// Both actions give the same trace and hide the form before ShowModal returns. They differ only
// once messages run, when caFree destroys the form, so its state can still be read before that.
TEST_F(FormsTest, ShowModalEndsWithTheResultTheDriverClicked) {
  for (TCloseAction action : {caHide, caFree}) {
    tracer.Lines.clear();
    tracer.CloseAction = action;
    TTraceForm* form = MakeForm();
    tracer.Lines.clear();
    driver.OnModal = [](TForm& shown) {
      EXPECT_TRUE(shown.Visible());
      EXPECT_TRUE(shown.FormState().Contains(fsModal));
      // The click reaches OkClick, which sets mrOk; the modal run sees the result and starts the
      // close.
      As<TControl>(shown.FindComponent("btnOk"))->Click();
    };
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(tracer.Lines, (Lines{"show frm", "click btnOk", "query frm", "close frm", "hide frm"}));
    EXPECT_FALSE(form->FormState().Contains(fsModal));
    Application->ProcessMessages();
    EXPECT_EQ(Destroyed(), action == caFree);
    if (action == caHide) form->Free();
  }
}

TEST_F(FormsTest, ShowModalEndsCancelledWhenTheDriverDecidesNothingOrCloses) {
  struct TCase {
    const char* Name;
    std::function<void(TForm&)> Act;
    TModalResult Result;
  };
  const TCase cases[] = {
      {"nothing", nullptr, mrCancel},
      {"close", [](TForm& f) { f.Close(); }, mrCancel},
      {"retry", [](TForm& f) { f.SetModalResult(mrRetry); }, mrRetry},
  };
  for (const TCase& c : cases) {
    TTraceForm* form = MakeForm();
    tracer.Lines.clear();
    driver.OnModal = c.Act;
    EXPECT_EQ(form->ShowModal(), c.Result) << c.Name;
    // OnClose fires once, whoever ended the run.
    EXPECT_EQ(tracer.Lines, (Lines{"show frm", "query frm", "close frm", "hide frm"})) << c.Name;
    form->Free();
  }
}

TEST_F(FormsTest, ARefusedCloseGivesTheDriverAnotherTurn) {
  TTraceForm* form = MakeForm();
  int turns = 0;
  tracer.CanClose = false;
  driver.OnModal = [&](TForm& shown) {
    // Turn 1 sets mrOk but the close is refused, so the run goes on. Turn 2 allows closing before
    // it sets mrOk again, and the run ends with turns at 2.
    if (++turns == 2) tracer.CanClose = true;
    shown.SetModalResult(mrOk);
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(turns, 2);

  // Left undecided and refused, the run still ends.
  tracer.CanClose = false;
  driver.OnModal = nullptr;
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(form->Visible());
}

// The outer form's button runs the inner form modally.
struct TNested {
  TForm* Outer;
  TForm* Inner;
  TModalResult InnerResult = mrNone;
  TForm* ActiveAfterInner = nullptr;
  // Runs inside the outer form's modal run, so the inner ShowModal must return before the outer
  // result is set.
  void Click(TObject*) {
    InnerResult = Inner->ShowModal();
    ActiveAfterInner = Screen->ActiveForm();
    Outer->SetModalResult(mrOk);
  }
};

TEST_F(FormsTest, ModalFormsNest) {
  TTraceForm* outer = MakeForm("outer");
  TTraceForm* inner = MakeForm("inner");
  TNested nested{outer, inner};
  // This replaces OkClick, which is why the expected trace has no click line.
  outer->btnOk->OnClick = TNotifyEvent::Bind<&TNested::Click>(&nested);
  TForm* activeInInner = nullptr;
  // The driver is called once for each modal form. For outer it clicks the button, which starts
  // the inner run and so enters this function again; for inner it answers mrYes.
  driver.OnModal = [&](TForm& shown) {
    if (&shown == outer) return outer->btnOk->Click();
    activeInInner = Screen->ActiveForm();
    shown.SetModalResult(mrYes);
  };
  tracer.Lines.clear();
  EXPECT_EQ(outer->ShowModal(), mrOk);
  EXPECT_EQ(nested.InnerResult, mrYes);
  EXPECT_EQ(activeInInner, inner);
  EXPECT_EQ(nested.ActiveAfterInner, outer);
  // The four inner lines stand complete between the showing and the closing of the outer form.
  Lines expected{"show outer", "show inner",  "query inner", "close inner",
                 "hide inner", "query outer", "close outer", "hide outer"};
  EXPECT_EQ(tracer.Lines, expected);
}

// Unlike a close with caFree, the form is destroyed before ShowModal returns, and neither query
// nor close fires. The result must therefore outlive the form, which may not be touched
// afterwards.
TEST_F(FormsTest, AFormFreedWhileModalEndsTheRunWithItsResult) {
  TTraceForm* form = MakeForm();
  driver.OnModal = [](TForm& shown) {
    shown.SetModalResult(mrAbort);
    shown.Release();
  };
  tracer.Lines.clear();
  EXPECT_EQ(form->ShowModal(), mrAbort);
  EXPECT_EQ(tracer.Lines, (Lines{"show frm", "hide frm", "destroy kept with button"}));
}

// Throws from a posted message: EAbort when WParam is 1, else an Exception.
class TThrowingForm : public TForm {
  KR_CLASS(TThrowingForm, TForm)

 public:
  explicit TThrowingForm(TComponent* owner) : TForm(owner) {}
  void WMUser(TMessage& message) {
    if (message.WParam == 1) Abort();
    if (message.WParam == 2) throw Exception("boom");
    ++Handled;
  }
  int Handled = 0;
};

KR_IMPLEMENT_CLASS(TThrowingForm)

TEST_F(FormsTest, ExceptionsInPostedMessagesAreReportedAndTheLoopGoesOn) {
  // Ties WM_USER to the handler; this has to be in place before the messages are delivered.
  Publish<TThrowingForm>().Message<&TThrowingForm::WMUser>(WM_USER);
  auto* form = New<TThrowingForm>(nullptr);
  Application->Title = "Report";
  // The harmless 0 comes last, so Handled reaches 1 only if the loop survives both throws before
  // it.
  for (uintptr_t kind : {2, 1, 0}) Application->PostMessage(form->Handle(), WM_USER, kind, 0);
  Application->ProcessMessages();
  EXPECT_EQ(form->Handled, 1);
  ASSERT_EQ(driver.Dialogs.size(), 1u);  // EAbort is silent
  EXPECT_EQ(driver.Dialogs[0].Kind, mtError);
  EXPECT_EQ(driver.Dialogs[0].Text, "boom");
  EXPECT_EQ(driver.Dialogs[0].Caption, "Report");

  struct TCatcher {
    std::string Message;
    void Caught(TObject*, Exception* e) { Message = e->Message; }
  } catcher;
  Application->OnException = TExceptionEvent::Bind<&TCatcher::Caught>(&catcher);
  // With a handler set, the exception goes there instead of to a dialog, so the dialog count stays
  // at 1.
  Application->SendMessage(form->Handle(), WM_USER, 2, 0);
  // The catcher is local while Application lives on, so the binding must be cleared before the
  // test ends.
  Application->OnException = TExceptionEvent();
  EXPECT_EQ(catcher.Message, "boom");
  EXPECT_EQ(driver.Dialogs.size(), 1u);
  form->Free();
}

TEST_F(FormsTest, PublishedFormMembersAreReachableByName) {
  TTraceForm* form = MakeForm();
  // The lower-case name shows that properties are found without regard to case.
  SetStrProp(form, "caption", "Work orders");
  EXPECT_EQ(form->Caption(), "Work orders");
  SetEnumProp(form, "WindowState", "wsMaximized");
  EXPECT_EQ(form->WindowState(), wsMaximized);
  SetPropValue(form, "KeyPreview", Variant(true));
  EXPECT_TRUE(form->KeyPreview);
  EXPECT_EQ(GetPropInfo(form, "OnClose")->PropType->Name, "TCloseEvent");
  EXPECT_EQ(GetPropInfo(form, "Color")->PropType->Name, "TColor");
  // Text is not published for forms, so the lookup answers null instead of throwing.
  EXPECT_EQ(GetPropInfo(form, "Text"), nullptr);
  EXPECT_THROW(SetObjectProp(form, "ActiveControl", form), EInvalidOperation);  // the setter's own check
  EXPECT_EQ(GetClass("TForm"), TForm::StaticClass());
}

}  // namespace
