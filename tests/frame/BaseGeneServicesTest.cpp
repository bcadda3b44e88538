// The option form's host services and the parts of its initialisation that
// depend on them, against scripted host objects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/BaseGeneF.h"
#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Publish.h"
#include "tests/frame/SignInEnvironment.h"

namespace {
// Settings answered by GetSysInfo, and every validator call made.
class TScriptedHost : public TAutoObject {
 public:
  // The closures read Edition, Settings and Answer through this at each call, so a test may change
  // them after the form already holds the host.
  TScriptedHost() {
    Property("VersionType", [] { return Variant(int32_t(9)); });
    Property("ProductID", [this] { return Variant(Edition); });
    // The two arguments run together and "[%s]" follows, so a logged text such as I000008[%s]
    // shows which message was asked for.
    Method("GetMessage", 2, [](Args& a) { return Variant(a[0].AsString() + a[1].AsString() + "[%s]"); });
    // Both services are made once and kept, so each read of Com_Counter or Com_Validator hands out
    // the same object. They point back to this host without holding a reference and must not be
    // called after it is gone.
    counter_ = Variant(static_cast<IDispatch*>(new TCounter(this)));
    validator_ = Variant(static_cast<IDispatch*>(new TValidator(this)));
    Property("Com_Counter", [this] { return counter_; });
    Property("Com_Validator", [this] { return validator_; });
  }

  int32_t Edition = 1;
  std::vector<std::pair<AnsiString, AnsiString>> Settings;
  Variant Answer;        // what the validator answers, false when empty
  std::string LastCall;  // "CheckValue ADMMB 01 DB"

 private:
  struct TCounter : TAutoObject {
    explicit TCounter(TScriptedHost* host) {
      Method("GetSysInfo", 1, [host](Args&) {
        // Row 0 of the first dimension holds the names and row 1 the values. Bounds are inclusive:
        // five settings give columns 0 to 4.
        Variant answer = Variant::CreateArray({{0, 1}, {0, static_cast<int>(host->Settings.size()) - 1}});
        for (size_t i = 0; i < host->Settings.size(); ++i) {
          answer.At(0, int(i)) = Variant(host->Settings[i].first);
          answer.At(1, int(i)) = Variant(host->Settings[i].second);
        }
        return answer;
      });
    }
  };
  struct TValidator : TAutoObject {
    explicit TValidator(TScriptedHost* host) {
      // Writes are accepted and dropped, so a caller can assign the property without an error, and
      // a read stays empty.
      Property(
          "ProductID", [] { return Variant(); }, [](const Variant&) {});
      Property(
          "BaseLimited", [] { return Variant(); }, [](const Variant&) {});
      // Both names share one handler. It captures name by value, because the loop variable is gone
      // by the time the handler runs.
      for (const char* name : {"CheckValue", "QueryData"})
        Method(name, 5, [host, name](Args& a) {
          host->LastCall = std::string(name) + " " + a[0].AsString() + " " + a[1].AsString() + " " + a[2].AsString();
          // The fifth argument is by reference and carries the row back, while the return value
          // only says whether there was one. An empty Answer therefore clears the argument and
          // returns false.
          a[4].Deref() = host->Answer;
          return Variant(!host->Answer.IsEmpty());
        });
    }
  };
  Variant counter_;
  Variant validator_;
};

class TServicesForm : public TfrmBaseGene {
  KR_CLASS(TServicesForm, TfrmBaseGene)

 public:
  explicit TServicesForm(TComponent* owner) : TfrmBaseGene(owner) {}
  void OkClicked(TObject*);
  void ApplyRights() override { ++RightsApplied; }
  // The starting text tells a click that never came from one that copied an empty value.
  AnsiString OkText = "not clicked";
  int RightsApplied = 0;
};
KR_IMPLEMENT_CLASS(TServicesForm)

class TTextControl : public TWinControl {
  KR_CLASS(TTextControl, TWinControl)

 public:
  explicit TTextControl(TComponent* owner) : TWinControl(owner) {}
  AnsiString Value;
};
KR_IMPLEMENT_CLASS(TTextControl)

const bool textControlPublished = [] {
  // Publishing makes Value reachable by the property name "Text", for code that knows a component
  // only by its name. It runs with the program's static initialisation, ahead of the tests.
  Publish<TTextControl>().Property("Text", &TTextControl::Value);
  return true;
}();

// Reads the edit at the moment of the click, so OkText shows whether the value was written before
// or after OK ran. The cast is unchecked: edtTA001 must exist and be a TTextControl.
void TServicesForm::OkClicked(TObject*) { OkText = static_cast<TTextControl*>(FindComponent("edtTA001"))->Value; }

class BaseGeneServicesTest : public SignInEnvironmentTest {
 protected:
  BaseGeneServicesTest() : SignInEnvironmentTest("Test.Server") {}

  void SetUp() override {
    SignInEnvironmentTest::SetUp();
    host_ = new TScriptedHost;
    // host_ is only a plain pointer for scripting. This reference keeps the host alive even while
    // a test puts another object into HostApp.
    hostRef_ = Variant(static_cast<IDispatch*>(host_));
    form_ = New<TServicesForm>(nullptr);
    form_->HostApp = hostRef_;
    form_->MainMidas->ServerName = "Test.Server";
    form_->SetModulePath("/opt/harnor/KROP19C.so");
  }
  void TearDown() override {
    // The form goes before the host reference and the environment it was set up with. A test whose
    // form destroys itself must set form_ to null first.
    if (form_) form_->Free();
    hostRef_ = Variant();
    SignInEnvironmentTest::TearDown();
  }
  // The first element becomes UserID, and the third is the database that the validator calls name.
  bool SignIn() { return form_->Initialize(VarArrayOf({"DS", "RJ01", "RJDEMO"})); }

  TScriptedHost* host_ = nullptr;
  Variant hostRef_;
  TServicesForm* form_ = nullptr;
};
}  // namespace

TEST_F(BaseGeneServicesTest, SettingsComeFromTheCacheWithCategoryCaptionsForEmptyOnes) {
  host_->Settings = {{"Sys001", "1"}, {"QXR002", "Demo"}, {"Sys036", "Y"}, {"Sys036", ""}, {"Sys008", "B"}};
  ASSERT_TRUE(SignIn()) << form_->TextsLog;
  EXPECT_EQ(form_->CaptionSuffix, "Demo");
  AnsiString value;
  // Names match without regard to case. A setting that was not supplied gives its category caption
  // if it has one, as sys007 does, and otherwise an empty text, as Sys999 does.
  const std::pair<const char*, const char*> cases[] = {
      {"sys001", "1"},
      {"Sys036", ""},  // a later empty value removes the earlier one
      {"sys007", "商品分类方式一"},
      {"SYS008", "B"},
      {"Sys999", ""},
  };
  for (const auto& [name, expected] : cases) {
    // value is reused from case to case, so the empty result for Sys036 also shows that the "1" of
    // the case before is overwritten.
    form_->GetSysInfo(name, value);
    EXPECT_EQ(value, expected) << name;
  }
  // Without a counter service every setting is empty but the captions remain.
  form_->CounterService = Variant();
  // Drops what sign-in loaded, so that the next answers cannot come from the cached settings.
  form_->SysInfoCache->Clear();
  form_->GetSysInfo("", value);
  form_->GetSysInfo("Sys010", value);
  EXPECT_EQ(value, "商品分类方式四");
}

TEST_F(BaseGeneServicesTest, LookupValueAnswersByIndexAndReportsMissingRowsByErrorType) {
  ASSERT_TRUE(SignIn());
  host_->Answer = VarArrayOf({"苏州总厂", "address"});
  struct TCase {
    int Index;
    const char* Call;
    int High;  // of the result; -1 for a single value
  };
  // Index 0 picks one element of the row. Both -1 and 5, which lies past the last index 1, give
  // the whole row, and -2 gives the whole row too but asks through QueryData instead of
  // CheckValue.
  for (const TCase c : {TCase{-1, "CheckValue CMSMB 01 RJDEMO", 1}, TCase{0, "CheckValue CMSMB 01 RJDEMO", -1},
                        TCase{-2, "QueryData CMSMB 01 RJDEMO", 1}, TCase{5, "CheckValue CMSMB 01 RJDEMO", 1}}) {
    Variant result;
    ASSERT_TRUE(form_->LookupValue("CMSMB", "01", VarArrayOf({"01"}), "E", c.Index, result));
    EXPECT_EQ(host_->LastCall, c.Call);
    if (c.High < 0)
      EXPECT_EQ(result.AsString(), "苏州总厂");
    else
      EXPECT_EQ(result.HighBound(), c.High) << c.Index;
  }

  host_->Answer = Variant();
  const std::pair<const char*, const char*> errors[] = {
      {"E", "E;000001;I000008[%s]; "}, {"W", "W;000004;I000008[%s]; "}, {"I", ""}};
  for (const auto& [type, codes] : errors) {
    // CodesLog is compared whole below, so entries of the case before must be gone first.
    form_->LogErrorText("");
    Variant result("kept");
    EXPECT_FALSE(form_->LookupValue("CMSMB", "01", VarArrayOf({"99"}), type, 0, result));
    EXPECT_EQ(result.AsString(), "kept");
    EXPECT_EQ(form_->CodesLog, codes) << type;
  }
  // Empty parameters ask nothing and find nothing to fault.
  Variant result("kept");
  // Cleared so that any validator call would show. Unlike a missing row, empty parameters count as
  // success and do overwrite the result with an empty one.
  host_->LastCall.clear();
  EXPECT_TRUE(form_->LookupValue("CMSMB", "01", Variant(), "E", 0, result));
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(host_->LastCall, "");
}

TEST_F(BaseGeneServicesTest, RightsGrantOnlyWhatTheRecordSpellsOut) {
  struct TCase {
    Variant Record;
    bool Flag7, Flag8;
  };
  // The flags are the seventh and eighth characters of the fourth comma-separated item in element
  // 1. In "a,b,c,YYYYYYNY,e" the fourth item is YYYYYYNY, so flag 7 is N and flag 8 is Y; the
  // fifth item plays no part.
  const TCase cases[] = {
      {VarArrayOf({"", "a,b,c,YYYYYYYY"}), true, true},
      {VarArrayOf({"", "a,b,c,YYYYYYNN"}), false, false},
      {VarArrayOf({"", "a,b,c,YYYYYYNY,e"}), false, true},
      // Shorter than eight characters, three items, or no record: nothing granted.
      {VarArrayOf({"", "a,b,c,YYYYYY"}), false, false},
      {VarArrayOf({"", "a,b,YYYYYYYY"}), false, false},
      {Variant(), false, false},
  };
  for (const TCase& c : cases) {
    // One form serves all the cases, so a refusal after a grant also shows that old flags are
    // reset.
    form_->ParseUserRights(c.Record);
    EXPECT_EQ(form_->RightsFlag7, c.Flag7) << c.Record.AsString();
    EXPECT_EQ(form_->RightsFlag8, c.Flag8);
  }
  // One call for each of the six records, the empty one included. No sign-in happens in this test,
  // so the count starts at zero.
  EXPECT_EQ(form_->RightsApplied, 6);
}

TEST_F(BaseGeneServicesTest, TheTitleComesFromTheProgramRowAndTheCaptionShowsTheEdition) {
  host_->Edition = 5;
  host_->Settings = {{"QXR002", "RJ01"}};
  // The title is element 0, and the "Y" at index 4 is the row's only flag, which WantLog is
  // expected to follow. The English text at index 7 does not replace the title.
  host_->Answer = VarArrayOf({"工单打印", "", "", "", "Y", "", "", "Work Order Print"});
  ASSERT_TRUE(SignIn());
  // Nineteen characters cover "CheckValue ADMMB 01" exactly and leave the database out of the
  // comparison.
  EXPECT_EQ(host_->LastCall.substr(0, 19), "CheckValue ADMMB 01");
  EXPECT_EQ(form_->ProgramTitle, "工单打印");
  EXPECT_EQ(form_->ProgramName, "工单打印");
  EXPECT_TRUE(form_->WantLog);
  form_->FormShow(form_);
  // The caption is the title, a dash and the name of edition 5, then the QXR002 setting in
  // brackets.
  EXPECT_EQ(form_->Caption(), "工单打印-普及版[RJ01]");
}

TEST_F(BaseGeneServicesTest, AFailedInitializeStillRefusesASecondOne) {
  // A host without members cannot answer VersionType, which makes the first sign-in fail.
  struct TNoVersion : TAutoObject {};
  form_->HostApp = Variant(static_cast<IDispatch*>(new TNoVersion));
  EXPECT_FALSE(SignIn());
  EXPECT_FALSE(form_->TextsLog.empty());
  form_->HostApp = hostRef_;
  // The working host is back, so only the earlier attempt can cause this refusal. UserID still
  // being "DS" shows that the first parameters were kept and the second ones never read in.
  EXPECT_FALSE(form_->Initialize(VarArrayOf({"XX", "02", "OTHER"})));
  EXPECT_EQ(form_->UserID, "DS");
}

TEST_F(BaseGeneServicesTest, AFormOfAnotherProgramReportsE000036AndClosesItself) {
  form_->SetName("frmABC123");
  bool destroyed = false;
  struct TWatch {
    bool* Flag;
    void Destroyed(TObject*) { *Flag = true; }
  } watch{&destroyed};
  form_->OnDestroy = TNotifyEvent::Bind<&TWatch::Destroyed>(&watch);
  // The name does not fit the module KROP19C, yet Initialize still answers true; the mismatch
  // shows only in the log and in the closing that follows.
  EXPECT_TRUE(SignIn());
  EXPECT_EQ(form_->CodesLog, "E;000036; ");
  // The form is destroyed while messages are processed, not inside Initialize, so the caller can
  // still read CodesLog above.
  Application->ProcessMessages();
  EXPECT_TRUE(destroyed);
  // The form has already freed itself; without this TearDown would free it a second time.
  form_ = nullptr;
}

TEST_F(BaseGeneServicesTest, HostValuesByComponentAreWrittenBeforeOkRuns) {
  auto* edit = New<TTextControl>(form_);
  edit->SetName("edtTA001");
  auto* ok = As<TControl>(form_->FindComponent("btnOk"));
  ok->OnClick = TNotifyEvent::Bind<&TServicesForm::OkClicked>(form_);
  // Builds {0, {mode, {true, {names, values}}}}, where each name sits at index 1 of its own pair
  // and the value list runs parallel to the names. Mode 0 leaves OK alone; mode 1 writes the
  // values and then clicks it.
  const auto request = [](int mode, const char* name) {
    const Variant conditions = VarArrayOf({VarArrayOf({VarArrayOf({"", name})}), VarArrayOf({"5101"})});
    return VarArrayOf({0, VarArrayOf({mode, VarArrayOf({true, conditions})})});
  };
  form_->SetParamValues(request(0, "edtTA001"));
  EXPECT_EQ(form_->OkText, "not clicked");
  EXPECT_FALSE(form_->HostConditionsAccepted);
  // An unknown component logs a warning and holds back the click, so OK never runs on values that
  // were only partly written.
  form_->SetParamValues(request(1, "edtNone"));
  EXPECT_EQ(form_->OkText, "not clicked");
  EXPECT_EQ(form_->CodesLog, "W;000014; ");
  form_->SetParamValues(request(1, "edtTA001"));
  EXPECT_EQ(form_->OkText, "5101");
}

TEST_F(BaseGeneServicesTest, TheStandAloneSignInNeedsTheRunningProgramAndAnOwnersOnlyFile) {
  RegisterAutomationClass("BrennixWorkCenter.Manager", [] { return new TScriptedHost; });
  const std::string settings = root_ + "/c/Client/HarnorShell.ini";
  std::ofstream(settings)
      << "[Stand-alone]\nStandAloneUserID=U001\nStandAloneCompanyID=RJ01\nStandAloneCompanyDB=RJDEMO\n";
  // The link resolves to the test executable, the one path that counts as the running program
  // here.
  const AnsiString program = std::filesystem::read_symlink("/proc/self/exe").string();
  struct TCase {
    AnsiString Path;
    mode_t Mode;
    const char* Company;
  };
  const TCase cases[] = {
      {program, 0600, "RJ01"},
      {program, 0620, ""},                 // others may change who signs in
      {"/opt/harnor/KROP19CX", 0600, ""},  // a file without the suffix, not this program
  };
  for (const TCase& c : cases) {
    ::chmod(settings.c_str(), c.Mode);
    TServicesForm* form = New<TServicesForm>(nullptr);
    form->MainMidas->ServerName = "Test.Server";
    // Setting the path is what triggers the stand-alone sign-in: the test neither calls Initialize
    // nor assigns HostApp, and the form gets its host from the class registered above.
    form->SetModulePath(c.Path);
    EXPECT_EQ(form->CompanyID, c.Company) << c.Path << " " << c.Mode;
    if (*c.Company) {
      EXPECT_EQ(form->UserID, "U001");
      EXPECT_FALSE(form->HostApp.IsEmpty());
    }
    form->Free();
  }
  // The registration outlives the test body, so it is removed before other tests can pick it up.
  UnregisterAutomationClass("BrennixWorkCenter.Manager");
}
