#pragma once
// The base of every report layout form: one report (QuickRep1) over the
// report's data sets, filled by the option form that owns the layout for
// one run. It opens the data through the option form's application server,
// prepares, previews and prints the pages, counts prints, exports pages,
// sends them out, keeps stored layouts and offers the print formats.
// The edition-7 base is the older one: no SQL builder, no designer-added
// fields, no capital-amount words and only three operations to override.
#include <array>
#include <cstdint>

#include "frame/Edition.h"
#include "frame/QXFormF.h"
#include "platform/runtime/Variant.h"

class TClientDataSet;
class TDataSource;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TQRDBText;
class TQRLabel;
class TQuickRep;
class TStringList;
class TStrings;
class TQXQRDBText;
class TQxQRDBBarcode;
class TDreamDesigner;
class TZRSQLBuilder;
class TfrmBaseGene;
class TfrmEmailSubject;
class TfrmZRConvPic;
class TfrmZRSendOut;
class TLayoutPreview;

// Posted by a new layout to itself: the stored layout is applied once the
// option form has named it and lets pending messages run.
constexpr uint32_t WM_LOADLAYOUT = 0x0400 + 0x120;

class TfrmZRBaseFmt : public TQXForm {
  KR_CLASS(TfrmZRBaseFmt, TQXForm)

 public:
  explicit TfrmZRBaseFmt(TComponent* owner);

  // The operations layouts override, in their fixed order.
#if KROP_EDITION != 7
  virtual void OnAsteriskPrint(TObject* sender, AnsiString& value);
#endif
  virtual void InitDataSets();
  // 1 rows were fetched, 0 none, -1 an error.
  virtual int32_t OpenReportData(const Variant& sql);
  virtual void ConvertPrintText(TObject* sender, AnsiString& value);
#if KROP_EDITION != 7
  virtual void AmountToChinese(const AnsiString& amount, AnsiString& words);
  virtual void DigitsToChinese(const AnsiString& group, AnsiString& words);
  virtual void GetOptionValues(AnsiString& text);
  virtual void BeforeDesign();
  virtual bool CheckBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, const AnsiString& orderPart,
                            const AnsiString& groupPart, const AnsiString& wherePart, const AnsiString& extraPart);
  virtual bool IsSQLNull();
  virtual void SetBaseSQL(const AnsiString& selectPart, const AnsiString& fromPart, bool designFlag,
                          const AnsiString& orderPart, const AnsiString& groupPart, const AnsiString& wherePart,
                          const AnsiString& extraPart);
  virtual void InitZRInfo(const AnsiString& programCode, const AnsiString& userID, const AnsiString& mainTable,
                          const AnsiString& companyDB, const AnsiString& companyID);
  virtual void RunJoinsmith();
  virtual void InitNewBarcode(const AnsiString& field, const AnsiString& caption, AnsiString& name,
                              TQxQRDBBarcode* barcode);
  virtual void InitNewDBText(const AnsiString& field, const AnsiString& caption, AnsiString& name, TQXQRDBText* dbText);
  virtual void InitNewLabel(const AnsiString& field, const AnsiString& caption, AnsiString& name, TQRLabel* label);
  virtual void GetDBFieldList(TComponent* container, AnsiString& text);
  virtual void ApplyExtendedSQL(const Variant& sql, Variant& extended);
  virtual void BindOnPrint(TQXQRDBText* dbText);
#endif

  // Data, preparation, preview, print and print count.
  void PreviewReport();
  void PrintReport();
  // Every page with a progress window; true when finished and not cancelled.
  bool PrepareReport();
  // Counts a print of [table, column, key condition] unless the output is a preview.
  int32_t UpdatePrintCount(const Variant& keys);
  int32_t RunFreeSQL(const AnsiString& sql);
  void RunNamedQuery(const AnsiString& name, const Variant& params, Variant& result);
  void GetSysOption(const AnsiString& name, AnsiString& value);
  void ConvertUIString(const Variant& value, Variant& result);
  void StrTransCode(TCodePageChangeType changeType, const Variant& value, Variant& result);
  void RecoverUIString(const Variant& value, Variant& result);
  // Every report text without a handler of its own prints database text converted.
  void HookDBTextPrint();
  // The option form that owns the layout; null without one.
  TfrmBaseGene* OptionForm() const;
  // The option form's application server; raises without an option form.
  Variant ApplicationServer() const;
  AnsiString ConvertedUIText(const AnsiString& text);

  // Page export.
  bool ExportPage(AnsiString& fileName, int32_t pictureType, int32_t page);
  bool ExportPages(const AnsiString& prefix, int32_t pictureType);
  int32_t CallBmpToFile(uintptr_t bitmap, int32_t pictureType, AnsiString& fileName);
  void TempBaseName(AnsiString& base);
  void CancelExport();

  // E-mail and fax send-out.
  bool SendOut(int32_t kind, int32_t pictureType, const AnsiString& serverText);
  void SendEmail(int32_t pictureType);
  void SendFax(int32_t pictureType, const AnsiString& server);
  bool MakeAttachments(const AnsiString& pageSpecs, const AnsiString& base, int32_t pictureType, TStrings* files);
  void LogSendResult(const AnsiString& text);

  // Stored layouts and local layout copies.
  int32_t GetFormatBlob(const AnsiString& className, const AnsiString& layoutName, AnsiString& version,
                        AnsiString& text);
  int32_t RunUpdFlagSQL(const Variant& keys);
  int32_t RunInsUpdSQL(bool update, Variant& lines, int32_t sizeKB, const Variant& header);
  void SaveFormatToDB(TForm* form, const AnsiString& className, const AnsiString& layoutName);
  void LoadFormatFromDB(TForm* form, const AnsiString& className, const AnsiString& layoutName);
  void SaveLocalCopy(const AnsiString& layoutName);
  void LocalFileName(const AnsiString& layoutName, AnsiString& fileName);
  bool AskLayoutName(AnsiString& name, const AnsiString& caption, const AnsiString& prompt);
  AnsiString GetLayoutClassName() const;
  // LayoutNameMaxLength from the database, the schema's length when it cannot tell.
  void ReadLayoutNameMaxLength();

  // Run-time designer.
  void SetDesignMode(bool active);
  void BackgroundFileName(AnsiString& fileName);

  // Handlers bound by name in the form resource.
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport);
  void QuickRep1Preview(TObject* sender);
  void QuickRep1StartPage(TQuickRep* sender);
  void OnPercentPrint(TObject* sender, AnsiString& value);
#if KROP_EDITION != 7
  void OnDatePrint(TObject* sender, AnsiString& value);
  void OnChinesePrint(TObject* sender, AnsiString& value);
  void OnDictionaryPrint(TObject* sender, AnsiString& value);
#endif
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);
  void DreamDesigner1SaveChanges(TObject* sender, bool& handled);
  void DreamDesigner1ActiveChanged(TObject* sender);
  void DreamDesigner1DragOver(TObject* sender, TObject* source, int x, int y, TObject* target, bool& accept);
  void DreamDesigner1DragDrop(TObject* sender, TObject* source, TObject* target, int x, int y);
#if KROP_EDITION != 7
  void DreamDesigner1DeleteComponent(TObject* sender, TComponent* component);
  void DreamDesigner1ShowProperty(TObject* sender, TComponent* component);
  void PopupMenu1Popup(TObject* sender);
  void miDelClick(TObject* sender);
#endif
  void mnuDOCtoEMFClick(TObject* sender);
  void nuSaveClick(TObject* sender);
  void nuSaveAsClick(TObject* sender);
  void nuSaveLocClick(TObject* sender);
  void nuLoadLocClick(TObject* sender);
  void ShowObjectInsp1Click(TObject* sender);
  void nuAlignToGridClick(TObject* sender);
  void nuBringToFrontClick(TObject* sender);
  void nuSendToBackClick(TObject* sender);
  void nuAlignSelectedClick(TObject* sender);
  void nuSizeClick(TObject* sender);
  void sss1Click(TObject* sender);
#if KROP_EDITION != 7
  void OnBarCodeInvalidChar(TObject* barcode, AnsiString& replacement);
#endif
  // Raises the load event: the published DreamDesigner1LoadChanges of the layout's own class.
  void WMLoadLayout(TMessage& message);

  // Components of the form resource.
  TQuickRep* QuickRep1 = nullptr;
  TClientDataSet* ClientDataSet1 = nullptr;
  TClientDataSet* ClientDataSet2 = nullptr;
#if KROP_EDITION != 7
  TDataSource* dsBarCode = nullptr;
#endif
  TDreamDesigner* DreamDesigner1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
#if KROP_EDITION != 7
  TZRSQLBuilder* SQLReBuilder = nullptr;
  TMemo* memoChCapital = nullptr;
#endif

  // The run's context, set by the option form.
  AnsiString ProgramCode;
  AnsiString CompanyID;
  AnsiString CompanyDB;
  AnsiString UserID;
  int32_t DateType = 1;
  AnsiString DateSeparator;
  // The option form's system settings (Name=Value); not owned.
  TStrings* SysInfo = nullptr;
  Variant ValidatorService;
  Variant CounterService;
  // The option form's company row; not owned.
  TStrings* CompanyList = nullptr;
  // Exists only while PrepareReport runs.
  TForm* ProgressForm = nullptr;
  // Receivers collected while the report is generated, one Name=Value line each.
  TStringList* SendReceiverList = nullptr;
  AnsiString ClientPath;
  AnsiString LayoutName;
  TfrmEmailSubject* SubjectDialog = nullptr;
  bool SaveOK = false;
  bool SaveReported = false;
  int32_t LayoutNameMaxLength = 0;
  // Pages generated by the last preparation.
  int32_t PageCount = 0;
  bool SendError = false;
  // 0 print only, 1 e-mail, 2 fax; the bits say which send buttons the preview offers.
  int32_t SendMode = 0;
  int32_t ExportDPI = 96;
  TfrmZRConvPic* ConvPicDialog = nullptr;
  TfrmZRSendOut* SendOutDialog = nullptr;
  bool CancelRequested = false;
  // 0 preview, 1 print, 2 send-out: only 1 and 2 count prints.
  int32_t PrintCountMode = 0;
  AnsiString BackgroundFile;
  TCodePageChangeType UIChangeType = 0;
  TCodePageChangeType DataChangeType = 0;
  bool SkipLeftMargin = true;
  bool SkipTopMargin = true;
#if KROP_EDITION != 7
  std::array<AnsiString, 20> CapitalWords;
  // Names of the components added in the designer.
  TStringList* DesignerComponents = nullptr;
#endif

 private:
  void ListFaxServers(TLayoutPreview& preview);
#if KROP_EDITION != 7
  // The designer's drag sources: the extension fields and the label button.
  void PrepareDesignSources();
  // The builder's MaxComponentNum, counted up; raises without a builder.
  int TakeComponentNumber();
  bool IsDesignerAdded(const TComponent* component) const;
  // Only components added in the designer may be deleted.
  bool SelectionDeletable() const;
#endif
};

// Records the current record of layout's main data set as the receiver of
// the page being generated.
void AddSendReceiver(TfrmZRBaseFmt* layout, const AnsiString& table, const AnsiString& condition);
#if KROP_EDITION != 7
// Keeps the designer-added components of layout from printing.
void DisableDesignFields(TfrmZRBaseFmt* layout);
#endif

// Publishes the layout base's components and handlers.
void RegisterZRBaseFmtFClasses();
