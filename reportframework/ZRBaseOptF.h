#pragma once
// The base of every report option form: what every report needs around the
// user's conditions (sign-in with the report's main table, rights on the
// report buttons, the stored layouts, printer and paper, send-out, and the
// run itself: SQL parts, layout creation, preview, print and design).
// The edition-7 base has no SQL builder, keeps no join part and lists every
// stored layout of the layout class.
#include <cstdint>

#include "frame/BaseGeneF.h"
#include "frame/Edition.h"

class TBitBtn;
class TComboBox;
class TDBLabel;
class TEdit;
class TF2Button;
class TLabel;
class TMemo;
class TQxRadioGroup;
class TStringList;
class TTabSheet;
class TfrmZRBaseFmt;

class TfrmZRBaseOpt : public TfrmBaseGene {
  KR_CLASS(TfrmZRBaseOpt, TfrmBaseGene)

 public:
  explicit TfrmZRBaseOpt(TComponent* owner);
  ~TfrmZRBaseOpt() override;

  // The operations reports override, in their fixed order after those of
  // the option form base.
  virtual void LoadFormatDefaults();
  virtual bool RunReport(bool preview);
  virtual bool RunReportByHost(const Variant& keys, bool preview);
  virtual void BuildOptionList();
  // Mode 0: params are the condition values of ReportParams; mode 1: the host's keys.
  virtual void GetReportSQL(int32_t mode, const Variant& params, Variant& sql);
  virtual void SetFormatOptions(TfrmZRBaseFmt* layout);
  virtual void ApplySQLFilters(Variant& sql);
  virtual int32_t BuildReportSQL();
  virtual bool ExportByHost(const Variant& keys, int32_t pictureType, int32_t dpi, const AnsiString& prefix,
                            const AnsiString& extra);

  // Overrides of the option form base.
  void SetupOptions() override;
  bool Initialize(const Variant& initParams) override;
  bool GetConditionValues(Variant& values, int32_t count) override;
  bool GetConditionNames(Variant& names, int32_t count) override;
  void ApplyRights() override;

  // Layout class and the stored-layout list.
  void SetFormatClass(TClass layoutClass);
  void GetFormatClassName(AnsiString& name) const;
#if KROP_EDITION != 7
  void SetUseSQLBuilder(bool value);
#endif
  void RefreshFormatList();
  void ListStoredFormats();
#if KROP_EDITION != 7
  bool CheckFormatCondition(const AnsiString& text);
#endif

  // The report SQL's parts, each trimmed, behind its keyword, with a blank appended.
  void SetSelectSQL(const AnsiString& text);
  void SetFromSQL(const AnsiString& text);
  void SetWhereSQL(const AnsiString& text);
  void SetGroupBySQL(const AnsiString& text);
  void SetOrderBySQL(const AnsiString& text);
#if KROP_EDITION != 7
  void SetExtraSQL(const AnsiString& text);
#endif
  // Appends "(" + field + condition + ")" to where with " and " when both are given.
  void AndCondition(AnsiString& where, const AnsiString& field, AnsiString& part, const AnsiString& condition);
  void MergePowerFilter(const AnsiString& where, const AnsiString& mainTable);
  void ApplyPowerFilter(const AnsiString& sql, AnsiString& result);

  // The run: 1 rows, 0 none, -1 an error; layout is set only on 1.
  int32_t CreateFormatForm(const Variant& sql, TfrmZRBaseFmt*& layout);
  bool RunWithSQL(const Variant& sql, bool preview);
  bool ExportWithSQL(const Variant& sql, int32_t pictureType, int32_t dpi, const AnsiString& prefix);
  void GetUserFormatName(const AnsiString& key, AnsiString& name);
  void OpenDesignForm();
  // Ends a layout design session and gives the form back to the user.
  void CloseDesignForm();

  // Handlers bound by name in the form resource.
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormShow(TObject* sender);
  void btnPreviewClick(TObject* sender);
  void btnOkClick(TObject* sender);
  void btnDesignClick(TObject* sender);
  void btnPrintSetupClick(TObject* sender);
  void btnPaperSizeClick(TObject* sender);
  void btnDelFormStypeClick(TObject* sender);
  void btnInsertClick(TObject* sender);
  void cboFormStyleNameKeyPress(TObject* sender, char& key);
#if KROP_EDITION != 7
  void cboFormStyleNameDropDown(TObject* sender);
#endif
  void rgSendTypeClick(TObject* sender);
  void cboSendWayChange(TObject* sender);
  void tsOption2Show(TObject* sender);
  void pgOptionChange(TObject* sender);

  // Components of the form resource.
  TBitBtn* btnPreview = nullptr;
  TBitBtn* btnDesign = nullptr;
  TBitBtn* btnPrintSetup = nullptr;
  TBitBtn* btnPaperSize = nullptr;
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;
  TTabSheet* tsFEP = nullptr;
  TQxRadioGroup* rgSendType = nullptr;
  TComboBox* cboSendStatus = nullptr;
  TComboBox* cboSendWay = nullptr;
  TEdit* edtFaxEmailData = nullptr;
  TDBLabel* lblSendStatus = nullptr;
  TDBLabel* lblSendWay = nullptr;
  TDBLabel* lblFaxEmail = nullptr;
  TLabel* lblFormStyleName = nullptr;
  TComboBox* cboFormStyleName = nullptr;
  TF2Button* btnDelFormStype = nullptr;
  TLabel* lblDateType = nullptr;
  TComboBox* cboDateType = nullptr;

  // Layout form class of the next run and of design; null until a report sets it.
  TClass LayoutClass = nullptr;
  // The layout form open in design mode.
  TfrmZRBaseFmt* DesignForm = nullptr;
  // The user's company row, one value a line; line 1 is the company's name.
  TStringList* CompanyList = nullptr;
  AnsiString MainTable;
  // -1 is the default printer.
  int32_t PrinterIndex = -1;
  AnsiString SelectPart;
  AnsiString FromPart;
  AnsiString WherePart;
  AnsiString GroupByPart;
  AnsiString OrderByPart;
#if KROP_EDITION != 7
  AnsiString ExtraPart;
  bool SQLBuilderEnabled = true;
#endif
  // The application server's SQL dialect.
  uint8_t SQLKind = 0;
  // The application server's rights record: 0 main-table condition, 4 "Y"
  // when per-table rights apply, 5 the rights list.
  Variant PowerData;
  bool PowerRewrite = true;
  bool SkipLeftMargin = false;
  bool SkipTopMargin = false;
#if KROP_EDITION != 7
  bool UseSQLBuilder = false;
  AnsiString OptionConditionList;
#endif
  // Folder of the local layout files, always ending in "\".
  AnsiString RTBuilderDataPath;
  // "KIND,keyField,addressField;" per item of cboSendWay.
  AnsiString SendWaySpec;
  // 0 print, 1 e-mail, 2 fax.
  int32_t SendMode = 0;
  AnsiString SendKeyField;
  AnsiString SendAddressField;
  AnsiString SendStatusColumn;
  AnsiString SendStatusCondition;
  AnsiString HostLayoutName;

  // False until the application server accepted this form's sign-in; no run,
  // design or deletion is offered without it.
  bool SignedIn = false;

 protected:
  // The rights a run, a design or a deletion needs; the user is told when missing.
  bool MayRun();
  bool MayDesign();
  bool MayDelete();
  bool RefuseWithoutRight(bool granted);
  // A fixed text of this form converted for the interface.
  AnsiString FixedText(const AnsiString& text);

 private:
  // The SQL of a host-driven run from the host's keys, and the layout the user chose for them.
  void PrepareHostRun(const Variant& keys, Variant& sql);
  // The run's context handed to a new layout form, in its fixed order.
  void CopyRunContext(TfrmZRBaseFmt* layout);
  // The layout's data opened; a raised error answers -1 and leaves its text in error.
  int32_t OpenLayoutData(TfrmZRBaseFmt* layout, const Variant& sql, AnsiString& error);
  // The per-table rights added to every table list of sql, sub-selects included.
  AnsiString PowerFilterStatement(const AnsiString& sql);
  AnsiString PowerFilterNested(const AnsiString& text);
  // The stored layouts of LayoutClass whose conditions this form meets, added to the layout list.
  void AddStoredFormats();
};

// Publishes the form's components and handlers for its resource.
void RegisterZRBaseOptFClasses();
