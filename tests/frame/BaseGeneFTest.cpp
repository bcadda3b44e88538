/*
 * Checks how an option form starts under a host program: it derives its code from the module path,
 * takes the sign-in array, reads the host's properties and runs on values the host passes in.
 * Except in the closing test, a holder builds a probe form and gives it a stub host and a server
 * name, which must happen before Initialize. The stub hosts differ in the properties they offer,
 * so the effect of a single missing one can be seen. The probe form notes button clicks and
 * automatic runs in Calls instead of printing anything, and the tests compare that list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/BaseGeneF.h"
#include "library/SelectPnl.h"
#include "platform/automation/AutoObject.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "tests/frame/SignInEnvironment.h"

namespace {
// Offers VersionType but no ProductID, which makes the form fall back to edition 3. It is the
// default host of TFormHolder.
class THostWithoutEdition : public TAutoObject {
 public:
  THostWithoutEdition() {
    Property("VersionType", [] { return Variant(int32_t(9)); });
  }
};

class THostOfEdition5 : public THostWithoutEdition {
 public:
  THostOfEdition5() {
    Property("ProductID", [] { return Variant(int32_t(5)); });
  }
};

// Offers no property at all, so the first one the form cannot do without makes Initialize fail.
class THostWithoutVersionType : public TAutoObject {};

class TProbeForm : public TfrmBaseGene {
  KR_CLASS(TProbeForm, TfrmBaseGene)

 public:
  explicit TProbeForm(TComponent* owner) : TfrmBaseGene(owner) {}

  // Stands in for a report that compares the host's values with its own fields. A first value of
  // "fits" is accepted and anything else is refused, so a test picks the outcome by its text.
  bool LoadConditionsFromHost(const Variant& conditions) override { return conditions[0].AsString() == "fits"; }
  void AutoRun(int32_t mode) override { Calls.push_back("AutoRun " + std::to_string(mode)); }
  void OkClicked(TObject*) { Calls.push_back("btnOk"); }

  std::vector<std::string> Calls;
};
KR_IMPLEMENT_CLASS(TProbeForm)

// A control that takes a value through its published Text.
class TValueControl : public TWinControl {
  KR_CLASS(TValueControl, TWinControl)

 public:
  explicit TValueControl(TComponent* owner) : TWinControl(owner) {}
  AnsiString Value;
};
KR_IMPLEMENT_CLASS(TValueControl)

const bool valueControlPublished = [] {
  // The initialiser runs before main, so Text is already a published property when a test asks
  // whether the control can take a value.
  Publish<TValueControl>().Property("Text", &TValueControl::Value);
  return true;
}();

class BaseGeneFTest : public SignInEnvironmentTest {
 protected:
  // The name given here is the one TFormHolder sets on the form's connection. The two must stay
  // equal for the sign-in to reach the environment's server.
  BaseGeneFTest() : SignInEnvironmentTest("Test.Server") {}
};

Variant SignInArray(std::initializer_list<Variant> values) { return VarArrayOf(values); }

struct TFormHolder {
  // The default argument creates a new host for each holder, so no state passes from one form to
  // the next.
  explicit TFormHolder(IDispatch* host = new THostWithoutEdition) : Form(New<TProbeForm>(nullptr)) {
    Form->HostApp = Variant(host);
    Form->MainMidas->ServerName = "Test.Server";
  }
  ~TFormHolder() { Form->Free(); }
  TProbeForm* Form;
};
}  // namespace

TEST_F(BaseGeneFTest, ProgramCodeComesFromTheModuleFileName) {
  struct TCase {
    const char* Path;
    bool Library;
    const char* Code;
  };
  // A library loses its extension and one trailing letter, a program two letters: "KROP19C.so" and
  // "KROP19CX.exe" both give "KROP19". Case does not matter and the code comes out in capitals.
  // "A.so" has nothing to spare and stays whole as "A.SO".
  const TCase cases[] = {
      {"/opt/harnor/KROP19C.so", true, "KROP19"}, {"/opt/harnor/krop19c.SO", true, "KROP19"},
      {"/opt/harnor/KROP19CX", false, "KROP19"},  {"/opt/harnor/KROP19CX.exe", false, "KROP19"},
      {"/opt/harnor/A.so", true, "A.SO"},
  };
  // A folder longer than the old 260-character limit cuts nothing.
  const std::string deep = "/opt/" + std::string(300, 'd') + "/KROP19C.so";
  std::vector<TCase> all(std::begin(cases), std::end(cases));
  // The case stores only a pointer into deep, so that string has to outlive the loop.
  all.push_back({deep.c_str(), true, "KROP19"});
  for (const TCase& c : all) {
    TFormHolder holder;
    holder.Form->SetModulePath(c.Path);
    EXPECT_EQ(holder.Form->IsDllModule(), c.Library) << c.Path;
    AnsiString code;
    holder.Form->GetProgramCodeFromModule(code);
    holder.Form->SetProgramCode(code);
    EXPECT_EQ(holder.Form->ProgramCode, c.Code) << c.Path;
    // The server class is built from the code by adding "S.Class1", so KROP19 gives
    // "KROP19S.Class1".
    EXPECT_EQ(holder.Form->ServerClassName, std::string(c.Code) + "S.Class1");
  }
}

TEST_F(BaseGeneFTest, InitializeTakesTheSignInOnceAndTheHostWindowWhenGiven) {
  TFormHolder holder;
  TProbeForm& form = *holder.Form;
  form.SetModulePath("/opt/harnor/KROP19C.so");
  ASSERT_TRUE(form.Initialize(SignInArray({"DS", "01", "DEMO"}))) << form.TextsLog;
  EXPECT_EQ(form.UserID, "DS");
  EXPECT_EQ(form.CompanyID, "01");
  EXPECT_EQ(form.CompanyDB, "DEMO");
  EXPECT_EQ(form.HostWindow, 0u);
  EXPECT_EQ(form.LeadingEntries, 1);
  EXPECT_EQ(form.ProgramCode, "KROP19");
  // A second sign-in is refused and changes nothing. The user stays "DS", and the window 99
  // offered with it is not taken either.
  EXPECT_FALSE(form.Initialize(SignInArray({"XX", "02", "OTHER", 99})));
  EXPECT_EQ(form.UserID, "DS");
  EXPECT_EQ(form.HostWindow, 0u);

  // The fourth entry of the array is optional. Without it the host window is 0, as above; with it
  // the number is kept.
  TFormHolder withWindow;
  ASSERT_TRUE(withWindow.Form->Initialize(SignInArray({"DS", "01", "DEMO", 4711})));
  EXPECT_EQ(withWindow.Form->HostWindow, 4711u);
}

TEST_F(BaseGeneFTest, TheEditionIsThreeWhenTheHostOffersNone) {
  TFormHolder plain;
  // Both hosts answer VersionType, so the sign-in succeeds and the missing ProductID is the only
  // difference between the two forms.
  ASSERT_TRUE(plain.Form->Initialize(SignInArray({"DS", "01", "DEMO"})));
  EXPECT_EQ(plain.Form->ProductID, 3);
  TFormHolder edition5(new THostOfEdition5);
  ASSERT_TRUE(edition5.Form->Initialize(SignInArray({"DS", "01", "DEMO"})));
  EXPECT_EQ(edition5.Form->ProductID, 5);
}

TEST_F(BaseGeneFTest, AHostWithoutVersionTypeFailsTheInitialisation) {
  TFormHolder holder(new THostWithoutVersionType);
  // VersionType has no fallback, unlike ProductID, so the whole initialisation returns false.
  EXPECT_FALSE(holder.Form->Initialize(SignInArray({"DS", "01", "DEMO"})));
}

TEST_F(BaseGeneFTest, AMissingServiceStaysEmpty) {
  TFormHolder holder;
  // The three services are optional: the sign-in succeeds and each stays an empty Variant, which
  // callers must check for before use.
  ASSERT_TRUE(holder.Form->Initialize(SignInArray({"DS", "01", "DEMO"})));
  EXPECT_TRUE(holder.Form->CounterService.IsEmpty());
  EXPECT_TRUE(holder.Form->ValidatorService.IsEmpty());
  EXPECT_TRUE(holder.Form->F2WindowService.IsEmpty());
}

TEST_F(BaseGeneFTest, HostValuesRunByTheirMode) {
  struct TCase {
    int32_t Mode;
    const char* Values;
    bool Accepted;
    std::vector<std::string> Calls;
  };
  // Mode 0 runs nothing even when the values fit. Modes 1 and 2 press the OK button, and mode 3
  // goes to AutoRun with its number. Values that do not fit are not accepted, and nothing runs.
  const TCase cases[] = {
      {0, "fits", false, {}},           {1, "fits", true, {"btnOk"}},   {2, "fits", true, {"btnOk"}},
      {3, "fits", true, {"AutoRun 3"}}, {1, "does not fit", false, {}}, {3, "does not fit", false, {}},
  };
  for (const TCase& c : cases) {
    TFormHolder holder;
    auto* ok = As<TControl>(holder.Form->FindComponent("btnOk"));
    // Replaces the handler bound by the form resource, so that pressing OK is noted and the form's
    // real OK work does not start.
    ok->OnClick = TNotifyEvent::Bind<&TProbeForm::OkClicked>(holder.Form);
    const Variant request = VarArrayOf({false, VarArrayOf({c.Values})});
    // The values lie deep in the array: the second entry holds the mode and the request, and the
    // request's second entry holds the conditions. For "fits" the probe's loader therefore sees an
    // array whose first element is that text.
    holder.Form->SetParamValues(VarArrayOf({0, VarArrayOf({c.Mode, request})}));
    EXPECT_EQ(holder.Form->HostConditionsAccepted, c.Accepted) << c.Mode << " " << c.Values;
    EXPECT_EQ(holder.Form->Calls, c.Calls) << c.Mode << " " << c.Values;
  }
}

TEST_F(BaseGeneFTest, ConditionsByComponentNeedEveryComponentToTakeAValue) {
  TFormHolder holder;
  New<TValueControl>(holder.Form)->SetName("edtTA001");
  New<TControl>(holder.Form)->SetName("lblTA001");
  New<TSelectPanel>(holder.Form)->SetName("splTA001");
  New<TComboBox>(holder.Form)->SetName("cboTA030");
  // Builds the host's request: the component name is the second entry of each pair, followed by a
  // list with one value. The value list keeps its single entry even for two names, so these checks
  // depend on the names alone.
  const auto names = [](std::initializer_list<const char*> list) {
    std::vector<Variant> entries;
    for (const char* name : list) entries.push_back(VarArrayOf({"", name}));
    return VarArrayOf({VarArrayOf(entries), VarArrayOf({"1"})});
  };
  EXPECT_TRUE(holder.Form->CheckConditionComponents(names({"edtTA001"})));
  // Component names are compared without regard to case.
  EXPECT_TRUE(holder.Form->CheckConditionComponents(names({"EDTta001"})));
  EXPECT_TRUE(holder.Form->CheckConditionComponents(names({"splTA001", "cboTA030"})));
  // One unknown name is enough to refuse the whole set, although edtTA001 alone was accepted
  // above. The label below exists but takes no value, so it is refused too.
  EXPECT_FALSE(holder.Form->CheckConditionComponents(names({"edtTA001", "edtNone"})));
  EXPECT_FALSE(holder.Form->CheckConditionComponents(names({"lblTA001"})));
}

TEST_F(BaseGeneFTest, ClosingTheFormFreesIt) {
  // No holder is used here, because its destructor would free the form a second time after the
  // close.
  TProbeForm* form = New<TProbeForm>(nullptr);
  form->Show();
  bool destroyed = false;
  struct TWatch {
    bool* Flag;
    void Destroyed(TObject*) { *Flag = true; }
  } watch{&destroyed};
  form->OnDestroy = TNotifyEvent::Bind<&TWatch::Destroyed>(&watch);
  // Close only asks for the release. The form is still alive right after it and is destroyed when
  // the pending messages are processed, so code that runs during the close may still use it.
  form->Close();
  EXPECT_FALSE(destroyed);
  Application->ProcessMessages();
  EXPECT_TRUE(destroyed);
}
