#pragma once
// What the daily-production layouts share: every work order on pages of its
// own with its daily production plan and its material lines, fetched while
// the order prints, its pages numbered per order, one print counted on its
// first page and its sign-off lines from the workflow. The in-house and the
// outsourced layout differ only in their resources and a few steps.
#include <array>
#include <cstdint>

#include "reportframework/ZRBaseFmtF.h"
#include "reports/krop19/Krop19DailyLayout.h"

class TClientDataSet;
class TQRChildBand;
class TQRCustomBand;
class TQRGroup;
class TQRImage;
class TQRLabel;
class TQRSubDetail;
class TQRBand;
class TStringList;

class TfrmKrop19DailyFmt : public TfrmZRBaseFmt, public TKrop19DailyLayout {
  KR_CLASS(TfrmKrop19DailyFmt, TfrmZRBaseFmt)

 public:
  explicit TfrmKrop19DailyFmt(TComponent* owner);

  void InitDataSets() override;
  int32_t OpenReportData(const Variant& sql) override;

  void SetNoteLines(TStrings* lines) override;
  void SetSignInLines(TStrings* lines) override;
  void BuildWorkflowRequest(const AnsiString& programCode) override;
  // The current order's sign-off lines into SignOffLines and the sign-in labels.
  void LoadSignOffLines(const AnsiString& expression);

  // Runs Query with the current order's keys as :TA001 and :TA002 and keeps
  // a standalone copy of its rows in Target.
  void FetchInto(TClientDataSet* target, const AnsiString& query);

  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport);
  void QRBand4BeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRGroup1BeforePrint(TQRCustomBand* sender, bool& printBand);
  void ChildBand1BeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRSubDetail1BeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRSubDetail4BeforePrint(TQRCustomBand* sender, bool& printBand);
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);
  void lblPAGENOPrint(TObject* sender, AnsiString& value);
  void lblVoucherNamePrint(TObject* sender, AnsiString& value);
  void txtDatePrint(TObject* sender, AnsiString& value);
  void lblWeekdayPrint(TObject* sender, AnsiString& value);
  void txtTA040Print(TObject* sender, AnsiString& value);
  void txtTA072Print(TObject* sender, AnsiString& value);
  void lblTY003Print(TObject* sender, AnsiString& value);
  void lblDate5Print(TObject* sender, AnsiString& value);
  void DailyFieldPrint(TObject* sender, AnsiString& value);
  void LineFieldPrint(TObject* sender, AnsiString& value);
  void lblTB011Print(TObject* sender, AnsiString& value);
  void lblTBC03Print(TObject* sender, AnsiString& value);
  void lblNotePrint(TObject* sender, AnsiString& value);
  void lblSignInPrint(TObject* sender, AnsiString& value);

  TClientDataSet* ClientDataSet3 = nullptr;
  TClientDataSet* ClientDataSet4 = nullptr;
  TClientDataSet* ClientDataSet5 = nullptr;
  TClientDataSet* ClientDataSet6 = nullptr;
  TQRBand* QRBand4 = nullptr;
  TQRGroup* QRGroup1 = nullptr;
  TQRChildBand* ChildBand1 = nullptr;
  TQRSubDetail* QRSubDetail1 = nullptr;
  TQRGroup* QRBand5 = nullptr;
  TQRSubDetail* QRSubDetail2 = nullptr;
  TQRGroup* GroupHeaderBand1 = nullptr;
  TQRSubDetail* QRSubDetail3 = nullptr;
  TQRGroup* QRBand6 = nullptr;
  TQRSubDetail* QRSubDetail4 = nullptr;
  TQRLabel* lblCompany = nullptr;
  TQRLabel* lblVoucherName = nullptr;
  TQRLabel* lblCreateDate1 = nullptr;
  TQRLabel* lblPageNo = nullptr;
  TQRLabel* lblTotalPage = nullptr;
  TQRImage* imgMOCTA001T = nullptr;
  TQRLabel* lblDate1 = nullptr;
  TQRLabel* lblDate2 = nullptr;
  TQRLabel* lblDate3 = nullptr;
  TQRLabel* lblDate4 = nullptr;
  TQRLabel* lblSeq = nullptr;
  // In-house only; absent from the outsourced resource.
  TQRLabel* lblNoData = nullptr;
  TQRLabel* lblNextPage = nullptr;
  std::array<TQRLabel*, 3> NoteLabels{};
  std::array<TQRLabel*, 3> SignInLabels{};

  TStringList* RowCounts = nullptr;
  TStringList* NoteLines = nullptr;
  TStringList* SignInLines = nullptr;
  TStringList* SignOffLines = nullptr;

  // Paging of the order being printed.
  AnsiString CurrentGroupValue;
  int32_t PageInOrder = 0;
  int32_t DailyHeaderCount = 0;
  int32_t RowsOfOrder = 0;
  int32_t GroupRowCount = 0;
  int32_t LastPageOfOrder = 0;
  int32_t OrderPageCount = 0;
  int32_t PageNumber = 0;
  AnsiString NumberedType, NumberedNumber;
  bool NotesPending = false;
  std::array<bool, 3> SignInEnabled{};
  std::array<bool, 3> NoteEnabled{};
  bool NextPageEnabled = false;
  bool NoDataEnabled = false;

 protected:
  AnsiString ReportField(const char* name) const;
  // Whether the notes band prints now; it has just taken NotesPending.
  virtual bool NotesBandPrints(bool notesPending) = 0;
  // Whether the hidden release date is converted for display.
  virtual bool ConvertsTA040() const = 0;

 private:
  void ShowSignInLines(TStrings* lines);
  // The packaging controls print only with sys024 "3".
  void ApplyPackagingSetting();
};

void RegisterKrop19DailyFmtFClasses();
