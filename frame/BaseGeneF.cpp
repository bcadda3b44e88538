/*
 * Runs an option form from sign-in to teardown, whether a host opens it or it starts as its own
 * program. FormCreate clears the state, so Initialize has to come after it; Initialize takes user,
 * company and database, collects the host's services through InitServices and then connects the
 * application server. SetParamValues takes the host's conditions, checks them and starts the
 * report through AutoRun or the OK button. The service variants all come from HostApp, while
 * ProgramCode determines the title, the server class and the name check. Reports join in by
 * overriding virtual methods, several of which do nothing here.
 */
#include "frame/BaseGeneF.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "library/CodeConverter.h"
#include "library/F2Button.h"
#include "library/SelectPnl.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/SysInfo.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "platform/toolkit/TypInfo.h"

KR_IMPLEMENT_CLASS(TfrmBaseGene)

namespace {
constexpr const char* LanguageSection = "TfrmBaseGene";
constexpr const char* HostClassName = "BrennixWorkCenter.Manager";
constexpr const char* SuiteKey = "Software\\QXR\\Dravello";
constexpr const char* ShellSettingsName = "HarnorShell.ini";
constexpr const char* StandAloneSection = "Stand-alone";

// The short-date separator of the thread's locale; "/" when it names none.
char LocaleDateSeparator() {
  // A percent sign and the character after it are skipped as a pair, so the first other character
  // that is no letter or digit wins: "%d.%m.%Y" gives "." and "%m/%d/%y" gives "/".
  const AnsiString format = nl_langinfo(D_FMT);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%') {
      ++i;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(format[i]))) return format[i];
  }
  return '/';
}

// A settings file that others may change could sign anybody in.
bool OnlyOwnerMayWrite(const AnsiString& fileName) {
  struct stat info {};
  if (::stat(MapPath(fileName).c_str(), &info) != 0) return false;
  // Only a regular file owned by the effective user, without write permission for group or others,
  // passes: mode 0644 does, 0664 does not. A file that cannot be examined was already refused
  // above.
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_uid == ::geteuid();
}
}  // namespace

TfrmBaseGene::TfrmBaseGene(TComponent* owner) : TQXForm(owner) {}

void TfrmBaseGene::AfterConstruction() {
  TQXForm::AfterConstruction();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = As<TF2Button>(Components(i))) button->Flat = true;
}

// The order matters to overrides. The host's services come before SetupOptions, so a title lookup
// there can use the validator, and ConnectF2Window comes last, so SetupOptions can still set
// sfF2Window in ServiceFlags.
void TfrmBaseGene::InitServices() {
  RecordColours(this);
  ConnectHostServices();
  // The host must offer its version type; the value itself is not used.
  HostApp.Get("VersionType").AsInteger();
  // An unreadable ProductID falls back to 3, whereas an exception from the VersionType read above
  // leaves this method and stops the sign-in.
  try {
    ProductID = HostApp.Get("ProductID").AsInteger();
  } catch (const std::exception&) {
    ProductID = 3;
  }
  SetupOptions();
  ConnectF2Window();
}

bool TfrmBaseGene::Initialize(const Variant& initParams) {
  // A filled CompanyID marks a form that has already been signed in, so a second call changes
  // nothing and reports false. FormCreate empties it again.
  if (!CompanyID.empty()) return false;
  try {
    // The lists must exist before InitServices, because ConnectHostServices already reads system
    // settings through the cache.
    CreateLists();
    F2WindowService = Variant();
    ValidatorService = Variant();
    CounterService = Variant();
    LeadingEntries = 1;
    LogErrorText("");
    if (auto* printDate = As<TControl>(FindComponent("edPrintDate"))) printDate->SetText("");
    HostConditionsAccepted = false;
    // The window handle is an optional fourth entry. The array from StandAloneSignIn has three, so
    // its high bound is 2 and HostWindow becomes 0.
    HostWindow = initParams.HighBound() >= 3 ? static_cast<HWND>(initParams[3].AsInteger()) : 0;
    Hide();
    UserID = initParams[0].AsString();
    CompanyID = initParams[1].AsString();
    CompanyDB = initParams[2].AsString();
    InitServices();
    // Characters 4 to 6 of the form name must equal the first three of the program code, ignoring
    // case: a form "frmABC010" fits the code "ABC010". ProgramCode must therefore be set by the
    // time InitServices returns.
    if (!SameText(Copy(Name(), 4, 3), Copy(ProgramCode, 1, 3))) {
      ShowMessageCode("E;000036");
      // The close is posted, not called, because FormClose lets the form be freed and this method
      // is still running on it.
      Application->PostMessage(Handle(), WM_CLOSE, 0, 0);
      return true;
    }
    MainMidas->Close();
    bool connected = SetupServerConnection(MainMidas, ObjBroker);
    if (connected) {
      // The hook runs between setup and connecting, so an override can still adjust the
      // connection; the server name is tested only afterwards.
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
    // Fields assigned before the exception keep their values; only the message is logged and false
    // returned.
    LogErrorText(e.Message);
    return false;
  }
}

// Keeps its place in the fixed order of virtual methods; removing it would shift the ones declared
// after it.
void TfrmBaseGene::Reserved1() {}

// Conditions that are not given by component name are refused unless a report overrides this.
bool TfrmBaseGene::LoadConditionsFromHost(const Variant&) { return false; }

void TfrmBaseGene::Reserved2() {}

void TfrmBaseGene::ApplyRights() {}

void TfrmBaseGene::AfterConnectionSetup(TComponent*) {}

// SetParamValues comes here for modes above 2; without an override such a call runs nothing.
void TfrmBaseGene::AutoRun(int32_t) {}

void TfrmBaseGene::ConnectHostServices() {
  // A host that handed itself in is kept; the stand-alone program has none yet.
  if (RunsStandAlone() && HostApp.IsEmpty()) {
    try {
      HostApp = CreateOleObject(HostClassName);
    } catch (const std::exception&) {
      HostApp = Variant();
    }
  }
  try {
    CounterService = HostApp.Get("Com_Counter");
    AnsiString unused;
    // The first call fills the cache and its result is dropped; the second reads the text shown in
    // brackets at the end of the caption. An exception in either one also discards the counter
    // service.
    GetSysInfo("", unused);
    GetSysInfo("QXR002", CaptionSuffix);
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
  // Tests a single bit: flags of 6 (4 + 2) ask for the service, flags of 3 do not, and
  // F2WindowService then stays as Initialize emptied it.
  if (!(ServiceFlags & sfF2Window)) return;
  try {
    F2WindowService = HostApp.Get("Com_F2Window");
  } catch (const std::exception&) {
    F2WindowService = Variant();
  }
}

void TfrmBaseGene::SetModulePath(const AnsiString& path) {
  // Must be stored first, since RunsStandAlone judges by this field. A hosted form stops after
  // that and waits for its host to call Initialize.
  ModulePath = path;
  if (!RunsStandAlone()) return;
  const Variant signIn = StandAloneSignIn();
  if (!signIn.IsEmpty()) Initialize(signIn);
}

bool TfrmBaseGene::RunsStandAlone() const {
  // Only the program built for the stand-alone start counts: a library that
  // merely lacks the module suffix is not that program.
  std::error_code error;
  // The comparison is by file identity, not by spelling, so a link to the running program also
  // counts. With the error argument, a missing module file yields false instead of an exception.
  return !IsDllModule() && !ModulePath.empty() &&
         std::filesystem::equivalent(MapPath(ModulePath), "/proc/self/exe", error);
}

// An empty result means no sign-in at all: SetModulePath then skips Initialize.
Variant TfrmBaseGene::StandAloneSignIn() const {
  AnsiString clientPath = ReadRegistryString(HKEY_LOCAL_MACHINE, SuiteKey, "ClientPath");
  if (clientPath.empty()) return Variant();
  if (clientPath.back() != '\\' && clientPath.back() != '/') clientPath += '\\';
  const AnsiString fileName = clientPath + ShellSettingsName;
  // Has to precede the reading below, so that no value is taken from a refused file.
  if (!OnlyOwnerMayWrite(fileName)) return Variant();
  TIniFile settings(fileName);
  const AnsiString user = settings.ReadString(StandAloneSection, "StandAloneUserID", "");
  const AnsiString company = settings.ReadString(StandAloneSection, "StandAloneCompanyID", "");
  const AnsiString companyDB = settings.ReadString(StandAloneSection, "StandAloneCompanyDB", "");
  if (user.empty() || company.empty() || companyDB.empty()) return Variant();
  // The order is the one Initialize reads by index: user at 0, company at 1, database at 2.
  return VarArrayOf({Variant(user), Variant(company), Variant(companyDB)});
}

bool TfrmBaseGene::IsDllModule() const { return SameText(ExtractFileExt(ModulePath), ".so"); }

void TfrmBaseGene::GetProgramCodeFromModule(AnsiString& code) const {
  AnsiString name = ExtractFileName(ModulePath);
  // Drops the extension plus one trailing character for a library or two for a program:
  // "ABC010P.so" gives 10 - 3 - 1 = 6, hence "ABC010". The sizes are made signed because a very
  // short name would take the result below zero; the minimum of six then applies.
  int length = static_cast<int>(name.size()) - static_cast<int>(ExtractFileExt(name).size()) - (IsDllModule() ? 1 : 2);
  if (length < 6) length = 6;
  code = Copy(name, 1, length);
}

void TfrmBaseGene::SetProgramCode(const AnsiString& code) {
  // The upper-case code has to be in place before LoadProgramTitle, which sends it as the query
  // parameter. For "abc010" the server class becomes "ABC010S.Class1".
  ProgramCode = UpperCase(code);
  ServerClassName = ProgramCode + "S.Class1";
  AnsiString title;
  LoadProgramTitle(title);
  ProgramTitle = title;
}

// A query that answers false leaves the title empty and WantLog as it was; an exception puts the
// program code in place of the title and turns WantLog off.
void TfrmBaseGene::LoadProgramTitle(AnsiString& title) {
  title.clear();
  try {
    Variant answer;
    if (ValidatorQuery("ADMMB", "01", false, answer, VarArrayOf({Variant(ProgramCode)}))) {
      title = answer[0].AsString();
      WantLog = answer[4].AsString() == "Y";
      // Entry 7 replaces the title only for code page 437, and only if the answer is long enough
      // to have it.
      if (answer.HighBound() >= 7 && QxConverter->UICodePage == "437") title = answer[7].AsString();
    }
  } catch (const std::exception&) {
    title = ProgramCode;
    WantLog = false;
  }
  ProgramName = title;
}

void TfrmBaseGene::SetFormTitle(const AnsiString& title) {
  ProgramTitle = title;
  // The note goes into ProgramTitle itself, so it survives when FormShow builds the caption anew.
  if (RunsStandAlone()) ProgramTitle += LangText("sExeVer", "[您现在运行的是Exe版本!]");
  SetCaption(ProgramTitle + "[" + CaptionSuffix + "]");
}

AnsiString TfrmBaseGene::LangText(const AnsiString& name, const AnsiString& defaultText) {
  AnsiString text;
  GetLangMessage(LanguageSection, name, text, true, defaultText);
  return text;
}

// Entry 1 of the argument is [mode, [byComponent, conditions]], and with byComponent set the
// conditions are [names, values]. Anything but an array there is ignored; an empty request counts
// as not accepted.
void TfrmBaseGene::SetParamValues(const Variant& paramValues) {
  const Variant p = paramValues[1];
  if (!p.IsArray()) return;
  const int32_t mode = p[0].AsInteger();
  bool accepted = false;
  bool byComponent = false;
  Variant conditions;
  const Variant& request = p[1];
  if (request.IsArray() && request.HighBound() >= request.LowBound()) {
    byComponent = request[0].AsBoolean();
    conditions = request[1];
    if (conditions.IsArray() && conditions.HighBound() >= conditions.LowBound())
      accepted = byComponent ? CheckConditionComponents(conditions) : LoadConditionsFromHost(conditions);
  }
  // Mode 0 still has its conditions checked, but they do not count as accepted, so nothing is
  // written or run.
  HostConditionsAccepted = accepted && mode != 0;
  if (!Translated) {
    TranslateForm();
    AnsiString sysCodePage;
    GetSysCodePage(sysCodePage);
    // Code page 950 is Big5, so the title is converted before it is shown.
    if (sysCodePage == "950") {
      Variant big5;
      StrTransCode(2, Variant(ProgramTitle), big5);
      SetFormTitle(big5.AsString());
    }
  }
  // The printout must show what the host asked for, so the values are
  // written into the components before OK runs the report.
  if (byComponent && HostConditionsAccepted && (mode == 1 || mode == 2)) ApplyConditionValues(conditions);
  // Accepted conditions in mode 1 or 2 press OK, after the values were written if they came by
  // component. Mode 3 and above go to AutoRun with the components unwritten. Refused conditions
  // reach neither branch.
  if (mode > 2 && accepted) {
    AutoRun(mode);
  } else if (HostConditionsAccepted) {
    if (auto* ok = As<TControl>(FindComponent("btnOk"))) ok->Click();
  }
}

// Checks every name before ApplyConditionValues writes anything, so one bad entry rejects the
// whole list and leaves the form unchanged. The component name is at index 1 of each entry.
bool TfrmBaseGene::CheckConditionComponents(const Variant& conditions) {
  static const char* const valueProperties[] = {"ItemIndex", "Checked", "Text", "Lines"};
  const Variant& names = conditions[0];
  for (int i = names.LowBound(); i <= names.HighBound(); ++i) {
    bool passes = false;
    try {
      if (TComponent* component = FindComponent(names[i][1].AsString())) {
        passes = component->Is<TSelectPanel>() || component->Is<TCustomComboBox>();
        for (const char* property : valueProperties) passes = passes || GetPropInfo(component, property) != nullptr;
      }
    } catch (const Exception&) {
      passes = false;
    }
    if (!passes) {
      ShowMessageCode("W;000014");
      return false;
    }
  }
  return true;
}

// Call only with conditions that CheckConditionComponents accepted: the found component is used
// without a null test. Names and values are paired by the same index.
void TfrmBaseGene::ApplyConditionValues(const Variant& conditions) {
  const Variant& names = conditions[0];
  const Variant& values = conditions[1];
  for (int i = names.LowBound(); i <= names.HighBound(); ++i) {
    TComponent* component = FindComponent(names[i][1].AsString());
    const Variant& value = values[i];
    // The first property found wins, so a component having both ItemIndex and Text is set by
    // index. One with none of the four keeps its state.
    if (GetPropInfo(component, "ItemIndex"))
      SetPropValue(component, "ItemIndex", Variant(value.AsInteger()));
    else if (GetPropInfo(component, "Checked"))
      SetPropValue(component, "Checked", Variant(value.AsBoolean()));
    else if (GetPropInfo(component, "Text"))
      SetPropValue(component, "Text", Variant(value.AsString()));
    else if (GetPropInfo(component, "Lines"))
      SetPropValue(component, "Lines", Variant(value.AsString()));
  }
}

void TfrmBaseGene::FormCreate(TObject* sender) {
  TQXForm::FormCreate(sender);
  AnsiString sysCodePage;
  GetSysCodePage(sysCodePage);
  if (sysCodePage == "950") DateSeparator = LocaleDateSeparator();
  Application->HintHidePause = 500000;
  VersionStamp = "870401-0.00.00";
  SetParent(nullptr);
  // Emptying CompanyID opens the way for Initialize. A program code set before this point is lost.
  CompanyID.clear();
  ProgramCode.clear();
  ProgramName.clear();
  DateFieldList.clear();
  OnDateFieldEnter = TNotifyEvent::Bind<&TfrmBaseGene::DateFieldEnter>(this);
  OnDateFieldExit = TNotifyEvent::Bind<&TfrmBaseGene::DateFieldExit>(this);
  OnRequiredExit = TNotifyEvent::Bind<&TfrmBaseGene::RequiredExit>(this);
  CheckFailed = false;
  Silent = false;
  LastFocused = this;
  TranslateDataSets();
  // Deleting first keeps a repeated FormCreate from leaking the old list; on the first run the
  // pointer is null and nothing happens.
  delete DateRules;
  DateRules = new TStringList;
  for (int i = 0; i < ComponentCount(); ++i)
    if (GetPropInfo(Components(i), "ImeName")) SetPropValue(Components(i), "ImeName", Variant(""));
}

void TfrmBaseGene::FormShow(TObject* sender) {
  TQXForm::FormShow(sender);
  AnsiString caption = ProgramTitle;
  // The suffix is added to a local copy, so showing the form again does not pile it up in
  // ProgramTitle.
  if (ProductID == 5) caption += LangText("sPublicVer", "-普及版");
  SetCaption(caption + "[" + CaptionSuffix + "]");
  if (auto* pages = As<TPageControl>(FindComponent("pgOption")); pages && pages->PageCount() > 0) {
    pages->SetActivePageIndex(0);
    // Called directly so that the first page gets its change handling on each show; a form without
    // a handler is passed over.
    if (pages->OnChange) pages->OnChange(pages);
  }
  TranslateForm();
  SetupConditionColumns();
  RefreshConditionList();
}

// Closing frees the form instead of hiding it, so a pointer to it must not be used after the
// close.
void TfrmBaseGene::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TfrmBaseGene::FormDestroy(TObject*) {
  FreeLists();
  F2WindowService = Variant();
  ValidatorService = Variant();
  CounterService = Variant();
  // A local server leaves the socket connection alone; otherwise it is closed before the server
  // and host references are dropped.
  if (!LocalServer) MainMidas->Close();
  AppServer = Variant();
  HostApp = Variant();
  delete DateRules;
  // The destructor deletes DateRules as well, so a pointer left standing here would be freed
  // twice.
  DateRules = nullptr;
}

TfrmBaseGene::~TfrmBaseGene() {
  // Repeats part of FormDestroy to cover a form destroyed without that event. After it, the
  // pointers are null and both steps do nothing.
  FreeLists();
  delete DateRules;
}

void TfrmBaseGene::CreateLists() {
  // The form owns these lists through plain pointers, so a previous set has to go before new ones
  // are assigned.
  FreeLists();
  SysInfoCache = new TStringList;
  SavedFieldEvents = new TStringList;
  RequiredColors = new TStringList;
  RequiredEvents = new TStringList;
  PageEndControls.clear();
}

void TfrmBaseGene::FreeLists() {
  // Loops over the addresses of the fields, so that the fields themselves become null and not
  // copies of them.
  for (TStringList** list : {&SysInfoCache, &SavedFieldEvents, &RequiredColors, &RequiredEvents}) {
    delete *list;
    *list = nullptr;
  }
  // The controls in this vector are not owned by it: the entries are dropped, not deleted.
  PageEndControls.clear();
}

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }

void RegisterBaseGeneFClasses() {
  // The quoted names are the link to the form resource, so renaming a component or handler there
  // means changing its string here too.
  Publish<TfrmBaseGene>()
      // The components of the form resource (BaseGeneF.form) that the code holds.
      .Field("MainMidas", &TfrmBaseGene::MainMidas)
      .Field("ObjBroker", &TfrmBaseGene::ObjBroker)
      .Field("ClientDataSet1", &TfrmBaseGene::ClientDataSet1)
      .Field("pnlCondition", &TfrmBaseGene::pnlCondition)
      .Field("lstCondition", &TfrmBaseGene::lstCondition)
      .Field("btnInsert", &TfrmBaseGene::btnInsert)
      .Field("btnOpen", &TfrmBaseGene::btnOpen)
      .Field("btnDelete", &TfrmBaseGene::btnDelete)
      .Field("ToolButton1", &TfrmBaseGene::ToolButton1)
      .Field("PopupMenu1", &TfrmBaseGene::PopupMenu1)
      .Field("mnList", &TfrmBaseGene::mnList)
      .Field("N7", &TfrmBaseGene::N7)
      .Field("N8", &TfrmBaseGene::N8)
      .Field("N9", &TfrmBaseGene::N9)
      .Field("N10", &TfrmBaseGene::N10)
      // The form's own events and its two buttons.
      .Method<&TfrmBaseGene::FormCreate>("FormCreate")
      .Method<&TfrmBaseGene::FormShow>("FormShow")
      .Method<&TfrmBaseGene::FormClose>("FormClose")
      .Method<&TfrmBaseGene::FormDestroy>("FormDestroy")
      .Method<&TfrmBaseGene::btnOkClick>("btnOkClick")
      .Method<&TfrmBaseGene::btnCancelClick>("btnCancelClick")
      // Keys, pages and lookups; moving or sizing repaints the host window.
      .Method<&TfrmBaseGene::FormKeyDown>("FormKeyDown")
      .Method<&TfrmBaseGene::FormKeyPress>("FormKeyPress")
      .Method<&TfrmBaseGene::pgOptionChange>("pgOptionChange")
      .Method<&TfrmBaseGene::pgOptionChanging>("pgOptionChanging")
      .Method<&TfrmBaseGene::tsOption2Show>("tsOption2Show")
      .Method<&TfrmBaseGene::FormResize>("FormResize")
      .Message<&TfrmBaseGene::WMF2Key>(WM_F2KEY)
      .Message<&TfrmBaseGene::WMMove>(WM_MOVE)
      .Message<&TfrmBaseGene::CMFocusChanged>(CM_FOCUSCHANGED)
      // Date fields; a report may put its own handlers in place of these.
      .Event("OnDateFieldEnter", &TfrmBaseGene::OnDateFieldEnter)
      .Event("OnDateFieldExit", &TfrmBaseGene::OnDateFieldExit)
      .Method<&TfrmBaseGene::DateFieldEnter>("DateFieldEnter")
      .Method<&TfrmBaseGene::DateFieldExit>("DateFieldExit")
      // Required fields.
      .Event("OnRequiredExit", &TfrmBaseGene::OnRequiredExit)
      .Method<&TfrmBaseGene::RequiredExit>("RequiredExit")
      // The condition-scheme list and its tool bar.
      .Method<&TfrmBaseGene::btnInsertClick>("btnInsertClick")
      .Method<&TfrmBaseGene::btnOpenClick>("btnOpenClick")
      .Method<&TfrmBaseGene::btnDeleteClick>("btnDeleteClick")
      .Method<&TfrmBaseGene::lstConditionEdited>("lstConditionEdited")
      .Method<&TfrmBaseGene::lstConditionKeyDown>("lstConditionKeyDown")
      .Method<&TfrmBaseGene::ViewIconExecute>("ViewIconExecute")
      .Method<&TfrmBaseGene::ViewSmallIconExecute>("ViewSmallIconExecute")
      .Method<&TfrmBaseGene::ViewListExecute>("ViewListExecute")
      .Method<&TfrmBaseGene::ViewReportExecute>("ViewReportExecute")
      .Method<&TfrmBaseGene::ToolButton1Click>("ToolButton1Click");
}
