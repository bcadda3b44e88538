/*
 * Drives the plug-in controller as a host would, with a recording form in place of the real option
 * form. Initialize creates that form, the host's calls then go through the controller to it, and
 * FreeForm or the form's own close ends it. The form's handlers and the host's notification
 * handler write to one shared trace, so the tests can check the order between the two sides and
 * not merely that both were called. The fixture empties the trace and names the form class before
 * a test signs in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/AutoObject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/toolkit/Forms.h"
#include "reportframework/ZRBaseOptF.h"
#include "reportframework/ZRCtrller.h"
#include "tests/frame/SignInEnvironment.h"
#include "tests/support/ExpectRaises.h"

namespace {
std::vector<std::string> trace;

// The host side: its application object and its notification handler.
class TTestHostApp : public TAutoObject {
 public:
  TTestHostApp() {
    Property("VersionType", [] { return Variant(int32_t(9)); });
  }
};

struct THost {
  std::vector<TPluginController*> Senders;
  // The code is written in hexadecimal, so 0x100 becomes $100. At most eight digits, the sign and
  // the closing zero take 10 of the 16 characters.
  void Notify(int32_t code, TPluginController* sender) {
    char text[16];
    std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(code));
    trace.push_back(text);
    Senders.push_back(sender);
  }
};

// An option form that records what the controller asks of it.
class TRecordingOptionForm : public TfrmZRBaseOpt {
  KR_CLASS(TRecordingOptionForm, TfrmZRBaseOpt)

 public:
  explicit TRecordingOptionForm(TComponent* owner) : TfrmZRBaseOpt(owner) {}
  // The form resources name the form and bind its events; this form's own come after them.
  void AfterConstruction() override {
    TfrmZRBaseOpt::AfterConstruction();
    // Characters 4 to 6 match the program code of the test program, reportframework_tests.
    SetName("frmReportTest");
    // The controller hooks these events during Initialize and calls the handler it finds there
    // before it tells the host, so they have to be bound by the end of construction.
    OnShow = TNotifyEvent::Bind<&TRecordingOptionForm::OwnShow>(this);
    OnHide = TNotifyEvent::Bind<&TRecordingOptionForm::OwnHide>(this);
    OnDestroy = TNotifyEvent::Bind<&TRecordingOptionForm::OwnDestroy>(this);
  }

  bool RunReport(bool preview) override {
    trace.push_back(std::string("RunReport ") + (preview ? "preview" : "print"));
    return Answer;
  }
  bool RunReportByHost(const Variant& keys, bool preview) override {
    trace.push_back("RunReportByHost " + keys.AsString() + (preview ? " preview" : " print"));
    return Answer;
  }
  bool ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                    const AnsiString& extra) override {
    // The brackets make an empty extra text visible as [].
    trace.push_back("ExportByHost " + keys.AsString() + " " + std::to_string(pictureType) + " " + std::to_string(dpi) +
                    " " + prefix + " [" + extra + "]");
    return Answer;
  }
  bool LoadConditionsFromHost(const Variant&) override { throw Exception("the host's values do not fit"); }

  void OwnShow(TObject*) { trace.push_back("form OnShow"); }
  void OwnHide(TObject*) { trace.push_back("form OnHide"); }
  void OwnDestroy(TObject* sender) {
    trace.push_back("form OnDestroy");
    // This handler occupies the form's OnDestroy event, so the form's own clean-up is called from
    // here; otherwise it would be skipped.
    FormDestroy(sender);
  }

  // ExecuteCommand turns true into 0 and false into -1.
  bool Answer = true;
};
KR_IMPLEMENT_CLASS(TRecordingOptionForm)

class ZRCtrllerTest : public SignInEnvironmentTest {
 protected:
  ZRCtrllerTest() : SignInEnvironmentTest("Karvesto.Class1") {}
  void SetUp() override {
    SignInEnvironmentTest::SetUp();
    trace.clear();
    InitializeZRCtrller();
    // Read when Initialize creates the form, not when the controller is made, so a test may still
    // clear it before signing in.
    frmZRBaseOptClass = TRecordingOptionForm::StaticClass();
    controller = GetController();
    controller->HostApp = Variant(static_cast<IDispatch*>(new TTestHostApp));
    controller->OnNotify = TDLLNotifyEvent::Bind<&THost::Notify>(&host);
  }
  void TearDown() override {
    if (controller) controller->Free();
    // Lets messages left in the queue run while the sign-in environment still exists.
    Application->ProcessMessages();
    SignInEnvironmentTest::TearDown();
  }

  // The casts are unchecked. Use the result only between a successful SignIn and the end of the
  // form, and do not keep the pointer past FreeForm.
  TRecordingOptionForm* Form() const {
    return static_cast<TRecordingOptionForm*>(static_cast<TDLLZRCtrller*>(controller)->OptionForm);
  }
  int32_t SignIn() { return controller->Initialize(VarArrayOf({"DS", "01", "DEMO"})); }

  THost host;
  TPluginController* controller = nullptr;
};
}  // namespace

TEST_F(ZRCtrllerTest, GetControllerMakesIndependentReportControllers) {
  TPluginController* second = GetController();
  EXPECT_NE(second, controller);
  EXPECT_TRUE(second->Is<TDLLZRCtrller>());
  EXPECT_TRUE(second->HostApp.IsEmpty());
  EXPECT_EQ(second->ResultCode, 0);
  EXPECT_FALSE(second->OnNotify);
  ASSERT_EQ(SignIn(), 0);
  // The sign-in went to the first controller; had the two shared their form, the second would no
  // longer be empty.
  EXPECT_TRUE(second->IsEmpty());
  second->Free();
}

TEST_F(ZRCtrllerTest, WithoutAFormEveryOperationAnswersItsFixedValue) {
  EXPECT_TRUE(controller->GetVersion().empty());
  EXPECT_EQ(controller->GetVisible(), 0);
  EXPECT_EQ(controller->GetHandle(), 0u);
  EXPECT_EQ(controller->ShowModal().AsInteger(), mrCancel);
  // A value set beforehand shows that a refused query leaves the host's variable alone.
  Variant info("untouched");
  EXPECT_EQ(controller->GetLoginInfo(info), -1);
  EXPECT_EQ(info.AsString(), "untouched");
  EXPECT_TRUE(controller->IsEmpty());
  EXPECT_EQ(controller->SetParamValues(VarArrayOf({0, 0})), -1);
  EXPECT_EQ(controller->ExecuteCommand(5, 0, VarArrayOf({true})), -1);
  controller->SetVisible(-1);
  controller->FreeForm();
  controller->CloseDesignForm();
  EXPECT_TRUE(trace.empty());
}

TEST_F(ZRCtrllerTest, WithoutAnOptionFormClassInitializeRaises) {
  frmZRBaseOptClass = nullptr;
  ExpectRaises<Exception>([&] { SignIn(); }, "QXR DLL Internal Error :\rNot Assign \"frmZRBaseOptClass\" varible");
  EXPECT_TRUE(controller->IsEmpty());
}

TEST_F(ZRCtrllerTest, TheFormsOwnHandlersRunBeforeTheHostHearsOfIt) {
  ASSERT_EQ(SignIn(), 0);
  controller->SetVisible(-1);
  EXPECT_EQ(controller->GetVisible(), -1);
  controller->SetVisible(0);
  Form()->ResultCode = 7;
  Form()->ResultData = "result";
  controller->FreeForm();
  // Each form handler is followed by its code: $110 after showing, $120 after hiding, $130 after
  // destruction. $100 stands alone at the start and comes from Initialize.
  const std::vector<std::string> expected = {"$100", "form OnShow",    "$110", "form OnHide",
                                             "$120", "form OnDestroy", "$130"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(controller->ResultCode, 7);
  EXPECT_EQ(controller->ResultData.AsString(), "result");
  EXPECT_TRUE(controller->IsEmpty());
  for (TPluginController* sender : host.Senders) EXPECT_EQ(sender, controller);
}

TEST_F(ZRCtrllerTest, TheResultsAreSetBeforeTheHostHearsOfTheDestruction) {
  ASSERT_EQ(SignIn(), 0);
  struct TResultReader {
    TPluginController* Controller;
    // Starts at -1, so neither a missed notification nor a ResultCode still at 0 can pass for the
    // 42 set below.
    int32_t SeenCode = -1;
    void Notify(int32_t code, TPluginController*) {
      if (code == ncFormDestroyed) SeenCode = Controller->ResultCode;
    }
  } reader{controller};
  controller->OnNotify = TDLLNotifyEvent::Bind<&TResultReader::Notify>(&reader);
  Form()->ResultCode = 42;
  controller->FreeForm();
  EXPECT_EQ(reader.SeenCode, 42);
}

TEST_F(ZRCtrllerTest, ClosingTheFormByItsOwnButtonEndsItAndTellsTheHost) {
  ASSERT_EQ(SignIn(), 0);
  controller->SetVisible(-1);
  trace.clear();
  Form()->btnCancelClick(Form());
  // A form cannot be destroyed while its own click handler is still running, so the destruction
  // waits in the message queue and happens here.
  Application->ProcessMessages();
  const std::vector<std::string> expected = {"form OnHide", "$120", "form OnDestroy", "$130"};
  EXPECT_EQ(trace, expected);
  EXPECT_TRUE(controller->IsEmpty());
  EXPECT_EQ(controller->ResultCode, 0);
  EXPECT_TRUE(controller->ResultData.IsEmpty());
}

TEST_F(ZRCtrllerTest, WithoutAHandlerTheHostGetsNoCallback) {
  // Cleared before SignIn, since Initialize would already report $100.
  controller->OnNotify = TDLLNotifyEvent();
  ASSERT_EQ(SignIn(), 0);
  controller->SetVisible(-1);
  controller->SetVisible(0);
  controller->FreeForm();
  EXPECT_EQ(trace, (std::vector<std::string>{"form OnShow", "form OnHide", "form OnDestroy"}));
}

TEST_F(ZRCtrllerTest, ASecondInitializeIsRefusedAndTheHooksStayOnce) {
  ASSERT_EQ(controller->Initialize(VarArrayOf({"DS", "01", "DEMO"})), 0);
  EXPECT_EQ(controller->Initialize(VarArrayOf({"XX", "02", "OTHER"})), -1);
  EXPECT_EQ(Form()->UserID, "DS");
  EXPECT_EQ(Form()->CompanyID, "01");
  trace.clear();
  controller->SetVisible(-1);
  // A single $110 is the point: had the refused call hooked the events again, the host would be
  // told twice.
  EXPECT_EQ(trace, (std::vector<std::string>{"form OnShow", "$110"}));
}

TEST_F(ZRCtrllerTest, AFormDestroyedByTheHostIsCreatedAfreshByTheNextInitialize) {
  ASSERT_EQ(SignIn(), 0);
  controller->FreeForm();
  trace.clear();
  ASSERT_EQ(SignIn(), 0);
  EXPECT_FALSE(controller->IsEmpty());
  EXPECT_EQ(trace, (std::vector<std::string>{"$100"}));
}

TEST_F(ZRCtrllerTest, ShowingAMinimizedFormRestoresItAndBringsItToTheFront) {
  ASSERT_EQ(SignIn(), 0);
  Form()->SetWindowState(wsMinimized);
  controller->SetVisible(1);
  EXPECT_EQ(Form()->WindowState(), wsNormal);
  EXPECT_TRUE(Form()->Visible());
  EXPECT_EQ(GetForegroundWindow(), controller->GetHandle());
  // Without this check two zero handles would satisfy the comparison above.
  EXPECT_NE(controller->GetHandle(), 0u);
}

TEST_F(ZRCtrllerTest, AnsweredQueriesComeFromTheForm) {
  ASSERT_EQ(SignIn(), 0);
  Form()->ProgramName = "work orders";
  EXPECT_EQ(controller->GetVersion(), u"870401-0.00.00");
  Variant info;
  ASSERT_EQ(controller->GetLoginInfo(info), 0);
  EXPECT_EQ(info.LowBound(), 0);
  EXPECT_EQ(info.HighBound(), 3);
  EXPECT_EQ(info[0].VarType(), varOleStr);
  EXPECT_EQ(info[0].AsString(), "DS");
  EXPECT_EQ(info[1].AsString(), "01");
  EXPECT_EQ(info[3].AsString(), "work orders");
}

TEST_F(ZRCtrllerTest, CommandsReachTheFormWithTheirArguments) {
  ASSERT_EQ(SignIn(), 0);
  struct TCase {
    int32_t Command;
    Variant Params;
    const char* Call;
  };
  // Command 6 takes the preview flag before the keys, the reverse of RunReportByHost. Command 11
  // needs its first three parameters; the rest are optional. A resolution that is missing or not a
  // number becomes 96, and a missing last text becomes empty.
  const TCase cases[] = {
      {5, VarArrayOf({true}), "RunReport preview"},
      {5, VarArrayOf({false}), "RunReport print"},
      {6, VarArrayOf({true, "K1"}), "RunReportByHost K1 preview"},
      {11, VarArrayOf({"K", 3, "p"}), "ExportByHost K 3 96 p []"},
      {11, VarArrayOf({"K", 0, "p", 150}), "ExportByHost K 0 150 p []"},
      {11, VarArrayOf({"K", 1, "p", "not a number"}), "ExportByHost K 1 96 p []"},
      {11, VarArrayOf({"K", 2, "p", 200, "extra"}), "ExportByHost K 2 200 p [extra]"},
  };
  for (const TCase& c : cases) {
    trace.clear();
    EXPECT_EQ(controller->ExecuteCommand(c.Command, 12345, c.Params), 0);
    EXPECT_EQ(trace, std::vector<std::string>{c.Call});
  }
  Form()->Answer = false;
  EXPECT_EQ(controller->ExecuteCommand(5, 0, VarArrayOf({true})), -1);
  trace.clear();
  // An unknown command answers -1 without reaching the form, while too few parameters raise an
  // exception instead of giving an answer.
  EXPECT_EQ(controller->ExecuteCommand(7, 0, VarArrayOf({true})), -1);
  EXPECT_TRUE(trace.empty());
  EXPECT_THROW(controller->ExecuteCommand(11, 0, VarArrayOf({"K", 1})), Exception);
  EXPECT_THROW(controller->ExecuteCommand(5, 0, Variant()), Exception);
}

TEST_F(ZRCtrllerTest, SetParamValuesSwallowsWhatTheFormRaises) {
  ASSERT_EQ(SignIn(), 0);
  const Variant hostValues = VarArrayOf({0, VarArrayOf({1, VarArrayOf({false, VarArrayOf({"x"})})})});
  EXPECT_EQ(controller->SetParamValues(hostValues), -1);
  EXPECT_EQ(controller->SetParamValues(Variant::Null()), -1);
  // LoadConditionsFromHost raises on any call here, so the 0 shows that an unset second element
  // does not reach it.
  EXPECT_EQ(controller->SetParamValues(VarArrayOf({0, Variant()})), 0);
}
