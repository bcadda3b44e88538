#include "frame/BaseGeneF.h"

#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/TypInfo.h"

KR_IMPLEMENT_CLASS(TfrmBaseGene)

TfrmBaseGene::TfrmBaseGene(TComponent* owner) : TQXForm(owner) {
  OnCreate = TNotifyEvent::Bind<&TfrmBaseGene::FormCreate>(this);
  OnClose = TCloseEvent::Bind<&TfrmBaseGene::FormClose>(this);
  OnDestroy = TNotifyEvent::Bind<&TfrmBaseGene::FormDestroy>(this);
  MainMidas = New<TSocketConnection>(this);
  MainMidas->SetName("MainMidas");
  MainMidas->SupportCallbacks = false;
  ObjBroker = New<TSimpleObjectBroker>(this);
  ObjBroker->SetName("ObjBroker");
}

void TfrmBaseGene::LayoutSystemPage() {}

bool TfrmBaseGene::BuildReportParams() { return false; }

void TfrmBaseGene::SetupOptions() {
  AnsiString code;
  GetProgramCodeFromModule(code);
  SetProgramCode(code);
}

void TfrmBaseGene::ShowPhrase(TComponent*) {}

void TfrmBaseGene::SetRequiredFields(const AnsiString&) {}

void TfrmBaseGene::TranslateDataSets() {}

void TfrmBaseGene::InitServices() {
  ConnectHostServices();
  // The host must offer its version type; the value itself is not used.
  HostApp.Get("VersionType").AsInteger();
  try {
    ProductID = HostApp.Get("ProductID").AsInteger();
  } catch (const std::exception&) {
    ProductID = 3;
  }
  SetupOptions();
  ConnectF2Window();
}

bool TfrmBaseGene::Initialize(const Variant& initParams) {
  if (!CompanyID.empty()) return false;
  try {
    F2WindowService = Variant();
    ValidatorService = Variant();
    CounterService = Variant();
    LeadingEntries = 1;
    LogErrorText("");
    HostConditionsAccepted = false;
    HostWindow = initParams.HighBound() >= 3 ? static_cast<HWND>(initParams[3].AsInteger()) : 0;
    Hide();
    UserID = initParams[0].AsString();
    CompanyID = initParams[1].AsString();
    CompanyDB = initParams[2].AsString();
    InitServices();
    if (!SameText(Copy(Name(), 4, 3), Copy(ProgramCode, 1, 3))) {
      ShowMessageCode("E;000036");
      Application->PostMessage(Handle(), WM_CLOSE, 0, 0);
      return true;
    }
    MainMidas->Close();
    bool connected = SetupServerConnection(MainMidas, ObjBroker);
    if (connected) {
      AfterConnectionSetup(MainMidas);
      connected = !MainMidas->ServerName.empty() && ConnectAppServer();
    }
    if (!connected) {
      ShowMessageCode("E;000006");
      Application->PostMessage(Handle(), WM_CLOSE, 0, 0);
      return false;
    }
    return true;
  } catch (const Exception& e) {
    LogErrorText(e.Message);
    return false;
  }
}

void TfrmBaseGene::Reserved1() {}

bool TfrmBaseGene::GetConditionValues(Variant&, int32_t) { return true; }

bool TfrmBaseGene::LoadConditionsFromHost(const Variant&) { return false; }

void TfrmBaseGene::Reserved2() {}

bool TfrmBaseGene::GetEnvironmentParams(Variant&, int32_t) { return true; }

bool TfrmBaseGene::GetConditionNames(Variant&, int32_t) { return true; }

void TfrmBaseGene::ApplyRights() {}

void TfrmBaseGene::F2GetData(const AnsiString&, const AnsiString&, const Variant&, const AnsiString&, bool,
                             Variant& result) {
  result = Variant();
}

void TfrmBaseGene::AfterConnectionSetup(TComponent*) {}

bool TfrmBaseGene::SaveConditionScheme(const AnsiString&, const AnsiString&, bool) { return false; }

bool TfrmBaseGene::LoadConditionScheme(const AnsiString&, const AnsiString&) { return false; }

bool TfrmBaseGene::RefreshConditionList() { return false; }

bool TfrmBaseGene::AfterSchemeLoaded() { return true; }

void TfrmBaseGene::AutoRun(int32_t) {}

void TfrmBaseGene::BeforeRestoreValue(TComponent*, const AnsiString&) {}

void TfrmBaseGene::AfterRestoreValue(TComponent*, const AnsiString&) {}

void TfrmBaseGene::ConnectHostServices() {
  try {
    CounterService = HostApp.Get("Com_Counter");
  } catch (const std::exception&) {
    CounterService = Variant();
  }
  try {
    ValidatorService = HostApp.Get("Com_Validator");
  } catch (const std::exception&) {
    ValidatorService = Variant();
  }
}

void TfrmBaseGene::ConnectF2Window() {
  if (!(ServiceFlags & sfF2Window)) return;
  try {
    F2WindowService = HostApp.Get("Com_F2Window");
  } catch (const std::exception&) {
    F2WindowService = Variant();
  }
}

void TfrmBaseGene::SetModulePath(const AnsiString& path) { ModulePath = path; }

bool TfrmBaseGene::IsDllModule() const { return SameText(ExtractFileExt(ModulePath), ".so"); }

void TfrmBaseGene::GetProgramCodeFromModule(AnsiString& code) const {
  AnsiString name = ExtractFileName(ModulePath);
  int length = static_cast<int>(name.size()) - static_cast<int>(ExtractFileExt(name).size()) -
               (IsDllModule() ? 1 : 2);
  if (length < 6) length = 6;
  code = Copy(name, 1, length);
}

void TfrmBaseGene::SetProgramCode(const AnsiString& code) {
  ProgramCode = UpperCase(code);
  ServerClassName = ProgramCode + "S.Class1";
  AnsiString title;
  LoadProgramTitle(title);
  ProgramTitle = title;
}

void TfrmBaseGene::LoadProgramTitle(AnsiString& title) {
  title.clear();
  ProgramName = title;
}

void TfrmBaseGene::SetParamValues(const Variant& paramValues) {
  const Variant p = paramValues[1];
  if (!p.IsArray()) return;
  const int32_t mode = p[0].AsInteger();
  bool accepted = false;
  const Variant& request = p[1];
  if (request.IsArray() && request.HighBound() >= request.LowBound()) {
    const bool byComponent = request[0].AsBoolean();
    const Variant& conditions = request[1];
    if (conditions.IsArray() && conditions.HighBound() >= conditions.LowBound())
      accepted = byComponent ? CheckConditionComponents(conditions) : LoadConditionsFromHost(conditions);
  }
  HostConditionsAccepted = accepted && mode != 0;
  if (mode > 2 && accepted) {
    AutoRun(mode);
  } else if (HostConditionsAccepted) {
    if (auto* ok = As<TControl>(FindComponent("btnOk"))) ok->Click();
  }
}

bool TfrmBaseGene::CheckConditionComponents(const Variant& conditions) {
  static const char* const valueProperties[] = {"ItemIndex", "Checked", "Text", "Lines"};
  const Variant& names = conditions[0];
  for (int i = names.LowBound(); i <= names.HighBound(); ++i) {
    bool passes = false;
    try {
      if (TComponent* component = FindComponent(names[i][1].AsString()))
        for (const char* property : valueProperties)
          passes = passes || GetPropInfo(component, property) != nullptr;
    } catch (const Exception&) {
      passes = false;
    }
    if (!passes) return false;
  }
  return true;
}

void TfrmBaseGene::FormCreate(TObject* sender) {
  TQXForm::FormCreate(sender);
  VersionStamp = "870401-0.00.00";
  CompanyID.clear();
  ProgramCode.clear();
  ProgramName.clear();
  CheckFailed = false;
  Silent = false;
  LastFocused = this;
}

void TfrmBaseGene::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TfrmBaseGene::FormDestroy(TObject*) {
  F2WindowService = Variant();
  ValidatorService = Variant();
  CounterService = Variant();
  if (!LocalServer) MainMidas->Close();
  AppServer = Variant();
  HostApp = Variant();
}

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }
