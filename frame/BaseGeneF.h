#pragma once
// The generic base of every option form: the sign-in data from the host, the
// host's services, the program code and title, and the hooks through which a
// report declares itself.
#include <cstdint>

#include <vector>

#include "frame/QXFormF.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/UIDriver.h"

class TfrmBaseGene : public TQXForm {
  KR_CLASS(TfrmBaseGene, TQXForm)

 public:
  explicit TfrmBaseGene(TComponent* owner);

  // The operations reports override, in their fixed order.
  virtual void LayoutSystemPage();
  virtual bool BuildReportParams();
  virtual void SetupOptions();
  virtual void ShowPhrase(TComponent* control);
  virtual void SetRequiredFields(const AnsiString& list);
  virtual bool ExecuteServerProgram(const AnsiString& command, const AnsiString& programCode,
                                    const AnsiString& arg1, const AnsiString& arg2, const AnsiString& arg3,
                                    const AnsiString& arg4, const AnsiString& kind, const AnsiString& arg5,
                                    const Variant& data, int32_t number, const AnsiString& arg6);
  virtual void TranslateDataSets();
  virtual void InitServices();
  virtual bool Initialize(const Variant& initParams);
  virtual void Reserved1();
  virtual bool GetConditionValues(Variant& values, int32_t count);
  virtual bool LoadConditionsFromHost(const Variant& conditions);
  virtual void Reserved2();
  virtual bool GetEnvironmentParams(Variant& env, int32_t count);
  virtual bool GetConditionNames(Variant& names, int32_t count);
  virtual void ApplyRights();
  virtual void F2GetData(const AnsiString& table, const AnsiString& key, const Variant& params,
                         const AnsiString& startText, bool multi, Variant& result);
  virtual void AfterConnectionSetup(TComponent* connection);
  virtual bool SaveConditionScheme(const AnsiString& propList, const AnsiString& name, bool overwrite);
  virtual bool LoadConditionScheme(const AnsiString& propList, const AnsiString& values);
  virtual bool RefreshConditionList();
  virtual bool AfterSchemeLoaded();
  virtual void AutoRun(int32_t mode);
  virtual void BeforeRestoreValue(TComponent* control, const AnsiString& value);
  virtual void AfterRestoreValue(TComponent* control, const AnsiString& value);

  virtual void ConnectHostServices();
  virtual void ConnectF2Window();

  void SetModulePath(const AnsiString& path);
  bool IsDllModule() const;
  void GetProgramCodeFromModule(AnsiString& code) const;
  void SetProgramCode(const AnsiString& code);
  void LoadProgramTitle(AnsiString& title);
  void SetParamValues(const Variant& paramValues);
  bool CheckConditionComponents(const Variant& conditions);

  // Messages by code: "E;000036", "E;000001;" + argument, "E;-1".
  void GetMessageText(const AnsiString& msgType, const AnsiString& msgId, AnsiString& text);
  void ShowMessageCode(const AnsiString& code);
  int ShowMessageFmt(const AnsiString& msgType, const AnsiString& msgId, TMsgDlgButtons buttons,
                     const std::vector<FormatArg>& args);
  int ShowMessageDialog(const AnsiString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons);
  void LogErrorText(const AnsiString& text);

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  void btnOkClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  Variant HostApp;
  Variant CounterService;
  Variant ValidatorService;
  Variant F2WindowService;
  Variant AppServer;
  AnsiString UserID;
  AnsiString CompanyID;
  AnsiString CompanyDB;
  HWND HostWindow = 0;
  AnsiString ModulePath;
  AnsiString ProgramCode;
  AnsiString ServerClassName;
  AnsiString ProgramTitle;
  AnsiString ProgramName;
  AnsiString VersionStamp;
  AnsiString CaptionSuffix;
  bool WantLog = false;
  int32_t ProductID = 3;
  uint8_t ServiceFlags = 0;
  int32_t LeadingEntries = 0;
  bool HostConditionsAccepted = false;
  int32_t ResultCode = 0;
  Variant ResultData;
  // Every message code issued and every resulting text, each followed by "; ".
  AnsiString CodesLog;
  AnsiString TextsLog;
  // Set while a page change checks the field being left: only errors are shown.
  bool Silent = false;
  bool CheckFailed = false;
  // The control that last had the focus; an error dialog gives it back.
  TWinControl* LastFocused = nullptr;

  // The application-server connection and the server-side program library (BaseGeneServer.cpp).
  class TSocketConnection* MainMidas = nullptr;
  class TSimpleObjectBroker* ObjBroker = nullptr;
  bool LocalServer = false;
  bool ConditionNamesBuilt = false;
  bool SetupServerConnection(TSocketConnection* connection, TSimpleObjectBroker* broker);
  bool ConnectAppServer();
  class TServerController {
   public:
    virtual ~TServerController() = default;
    virtual void GetErrorText(WideString& text) = 0;
    virtual void Execute(const Variant& params) = 0;
  };
  static bool LocateServerLibrary(const AnsiString& programCode, class TStrings* folders, AnsiString& libraryPath,
                                  TfrmBaseGene* form);

 private:
  // Messages and both logs keep still while the user is leaving through Cancel.
  bool CancelHasFocus() const;
};

// Flag of ServiceFlags that asks for the host's pick-window service.
constexpr uint8_t sfF2Window = 4;
