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

class TField;
class TStringList;
class TStrings;

class TfrmBaseGene : public TQXForm {
  KR_CLASS(TfrmBaseGene, TQXForm)

 public:
  explicit TfrmBaseGene(TComponent* owner);
  ~TfrmBaseGene() override;
  void AfterConstruction() override;

  // The operations reports override, in their fixed order.
  virtual void LayoutSystemPage();
  virtual bool BuildReportParams();
  virtual void SetupOptions();
  virtual void ShowPhrase(TComponent* control);
  virtual void SetRequiredFields(const AnsiString& list);
  virtual bool ExecuteServerProgram(const AnsiString& command, const AnsiString& programCode, const AnsiString& arg1,
                                    const AnsiString& arg2, const AnsiString& arg3, const AnsiString& arg4,
                                    const AnsiString& kind, const AnsiString& arg5, const Variant& data, int32_t number,
                                    const AnsiString& arg6);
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
  void SetFormTitle(const AnsiString& title);
  void SetParamValues(const Variant& paramValues);
  bool CheckConditionComponents(const Variant& conditions);

  // Messages by code: "E;000036", "E;000001;" + argument, "E;-1".
  void GetMessageText(const AnsiString& msgType, const AnsiString& msgId, AnsiString& text);
  void ShowMessageCode(const AnsiString& code);
  int ShowMessageFmt(const AnsiString& msgType, const AnsiString& msgId, TMsgDlgButtons buttons,
                     const std::vector<FormatArg>& args);
  int ShowMessageDialog(const AnsiString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons);
  void LogErrorText(const AnsiString& text);

  // The host's services (BaseGeneServices.cpp).
  void GetSysInfo(const AnsiString& name, AnsiString& value);
  bool ValidatorQuery(const AnsiString& table, const AnsiString& key, bool useQueryData, Variant& answer,
                      Variant params);
  bool LookupValue(const Variant& table, const Variant& key, const Variant& params, const AnsiString& errorType,
                   int index, Variant& result);
  void GetCounter(const AnsiString& name, const Variant& params, Variant& result);
  void ParseUserRights(const Variant& powerData);
  void ConvertUIString(const Variant& value, Variant& result);
  void ConvertDataString(const Variant& value, Variant& result);
  void StrTransCode(uint8_t changeType, const Variant& value, Variant& result);
  void FieldGetText(TField* sender, AnsiString& text, bool displayText);
  void FieldSetText(TField* sender, const AnsiString& text);

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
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
  // Name=Value lines of the host's system settings, filled once by Initialize.
  TStringList* SysInfoCache = nullptr;
  std::vector<class TControl*> PageEndControls;
  TStringList* SavedFieldEvents = nullptr;
  TStringList* RequiredColors = nullptr;
  TStringList* RequiredEvents = nullptr;
  TStringList* DateRules = nullptr;
  AnsiString DateFieldList;
  // From the user's rights record (ParseUserRights).
  AnsiString RightsFlags;
  bool RightsFlag7 = false;
  bool RightsFlag8 = false;
  WideString BaseLimited;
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

  // Required fields (BaseGeneRequired.cpp) and the keys, pages and lookups (BaseGeneKeys.cpp).
  void RecordColours(TWinControl* control);
  void RestoreColours(TWinControl* control);
  void HookRunButtons();
  void RestoreRunButtons();
  void RequiredExit(TObject* sender);
  void RequiredButtonClick(TObject* sender);
  bool RequiredCheck(const AnsiString& list);
  bool IsEmptyControl(TComponent* control);
  AnsiString RequiredFieldList;
  TNotifyEvent OnRequiredExit;
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char& key);
  virtual void F2Lookup(uint16_t key, TWinControl* control);
  void ShowF2ForSelectPanel(TWinControl* control, const AnsiString& table, const AnsiString& key, const Variant& params,
                            const AnsiString& startText, bool allColumns);
  bool IsPageEndControl(TControl* control) const;
  bool CallHelp();
  void pgOptionChange(TObject* sender);
  void pgOptionChanging(TObject* sender, bool& allowChange);
  void tsOption2Show(TObject* sender);
  void WMF2Key(TMessage& message);
  void CMFocusChanged(TMessage& message);
  // Moving or sizing the form repaints the host window at once, so no stale
  // image of it stays behind the form.
  void FormResize(TObject* sender);
  void WMMove(TMessage& message);
  bool SystemPageLaidOut = false;

  // Dates in the user's style (BaseGeneDates.cpp) and report parameter arrays (BaseGeneParams.cpp).
  int32_t GetDateStyle();
  void GetDateSeparator(AnsiString& sep);
  void GetDateMask(AnsiString& mask);
  void GetBlankDate(AnsiString& text);
  void GetBlankMonth(AnsiString& text);
  void ToStandardDate(const AnsiString& text, AnsiString& result);
  void ToStandardMonth(const AnsiString& text, AnsiString& result);
  // Entering gives the date mask; leaving checks the date, shows E;000005
  // and gives the first bad edit the focus.
  bool CheckDateControl(TComponent* control, bool entering);
  void SetDateFields(const AnsiString& list);
  void HookDateFields(const AnsiString& list);
  void UnhookDateFields(const AnsiString& list);
  void DateFieldEnter(TObject* sender);
  void DateFieldExit(TObject* sender);
  void CheckDateFieldEvent(TComponent* component, const AnsiString& eventName);
  // Without the picker service, or with no date picked, the text stays as it is.
  void ShowDatePicker(const AnsiString& text, AnsiString& result);
  TNotifyEvent OnDateFieldEnter;
  TNotifyEvent OnDateFieldExit;
  // The style and separator last read from Sys001 and Sys002.
  int32_t UserDateStyle = 1;
  AnsiString UserDateSeparator = "/";

  // Condition schemes (BaseGeneSchemes.cpp): the user's saved option values of this program.
  void GetDateSaveValue(TStrings* rules, AnsiString& value, TComponent* control);
  void SetupConditionColumns();
  void btnInsertClick(TObject* sender);
  void btnOpenClick(TObject* sender);
  void btnDeleteClick(TObject* sender);
  void lstConditionEdited(TObject* sender, class TListItem* item, AnsiString& s);
  void lstConditionKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ViewIconExecute(TObject* sender);
  void ViewSmallIconExecute(TObject* sender);
  void ViewListExecute(TObject* sender);
  void ViewReportExecute(TObject* sender);
  void ToolButton1Click(TObject* sender);
  // "component.property;" entries, as the report framework builds them from the option controls.
  AnsiString SchemePropList;
  class TClientDataSet* ClientDataSet1 = nullptr;
  class TPanel* pnlCondition = nullptr;
  class TListView* lstCondition = nullptr;
  class TToolButton* btnInsert = nullptr;
  class TToolButton* btnOpen = nullptr;
  class TToolButton* btnDelete = nullptr;
  class TToolButton* ToolButton1 = nullptr;
  class TPopupMenu* PopupMenu1 = nullptr;
  class TPopupMenu* mnList = nullptr;
  class TMenuItem* N7 = nullptr;
  class TMenuItem* N8 = nullptr;
  class TMenuItem* N9 = nullptr;
  class TMenuItem* N10 = nullptr;

  void SetConditionCount(int32_t count);
  void PutDateRange(const AnsiString& fromText, const AnsiString& toText, Variant& values, int32_t index);
  // A negative index makes the value the whole of Values.
  void PutPanelCondition(class TSelectPanel* panel, Variant& values, int32_t index);
  bool IsPanelRange(const TSelectPanel* panel) const;
  int32_t ConditionCount = 0;
  int32_t EnvironmentCount = 0;
  AnsiString ProgramKind;
  // [environment, condition names, condition values]; kept when a build fails.
  Variant ReportParams;

 private:
  // Mode 1 and 2 of SetParamValues: the host's values into the named components.
  void ApplyConditionValues(const Variant& conditions);
  void CreateLists();
  void FreeLists();
  // A text of this form's language section, with its built-in default.
  AnsiString LangText(const AnsiString& name, const AnsiString& defaultText);
  // Not a library, and the module file is the program this process runs.
  bool RunsStandAlone() const;
  // The stand-alone sign-in array, or empty when its settings are missing or
  // others may change them.
  Variant StandAloneSignIn() const;

  // Messages and both logs keep still while the user is leaving through Cancel.
  bool CancelHasFocus() const;
};

// A system setting from the cache, or (empty name) the cache filled from the counter service.
void GetSysInfoValue(const AnsiString& name, const Variant& counterService, const AnsiString& companyID,
                     AnsiString& value, TStrings* cache);

// Publishes the form's handlers and fields for its resource.
void RegisterBaseGeneFClasses();

// Flag of ServiceFlags that asks for the host's pick-window service.
constexpr uint8_t sfF2Window = 4;
