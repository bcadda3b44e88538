#pragma once
// The standard voucher layout: one group per voucher on half pages, pages
// numbered within each voucher ("2" of "3"), four-digit line numbers, a
// blank-below mark under the rows, notes and sign-off lines on every page or
// on the voucher's last, and totals masked on the pages before its last.
// The voucher option form fills it once the data is open.
#include <cstdint>
#include <utility>
#include <vector>

#include "frame/Edition.h"
#include "reportframework/ZRBaseFmtF.h"

class TQRBand;
class TQRChildBand;
class TQRCustomBand;
class TQRGroup;
class TQRLabel;

class TfrmZRFormat : public TfrmZRBaseFmt {
  KR_CLASS(TfrmZRFormat, TfrmZRBaseFmt)

 public:
  explicit TfrmZRFormat(TComponent* owner);

#if KROP_EDITION != 7
  // The edition-7 layout base has no print formats to mask totals with.
  void OnAsteriskPrint(TObject* sender, AnsiString& value) override;
#endif
  void InitDataSets() override;

  // Kind 0 the voucher name, 1 the create date ("YYYYMMDD"), 2 the
  // blank-below mark, 3 the continued label; other kinds change nothing.
  void SetVoucherText(int32_t kind, const AnsiString& text);
  // Keeps a copy of the lines; the first three are shown.
  void SetSignInLines(TStrings* lines);
  // The room the stretched text of the last row took, in report units of the footer.
  int GetFooterLineHeight(double expansion);
  // Puts the workflow sign-off of the voucher the expression gives into the sign-off lines.
  void LoadSignOffLines(const AnsiString& expression);

  // Handlers bound by name in the form resource; descendants that replace
  // FormCreate, FormDestroy, QRGroupBeforePrint or QRDetailBandBeforePrint call these.
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport);
  void QuickRep1StartPage(TQuickRep* sender);
  void QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand);
  void QRDetailBandAfterPrint(TQRCustomBand* sender, bool bandPrinted);
  void QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand);
  void lblCreateDate1Print(TObject* sender, AnsiString& value);
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);

  // Components of the form resource.
  TQRGroup* QRGroup = nullptr;
  TQRLabel* lblCompany = nullptr;
  TQRLabel* lblVoucherName = nullptr;
  TQRLabel* lblCreateDate1 = nullptr;
  TQRLabel* lblPageNo = nullptr;
  TQRLabel* lblTotalPage = nullptr;
  TQRLabel* lblPrintDate1 = nullptr;
  TQRLabel* lblPrintTime1 = nullptr;
  TQRBand* QRDetailBand = nullptr;
  TQRLabel* lblSeq = nullptr;
  TQRBand* QRGroupFooter = nullptr;
  TQRLabel* lblNoData = nullptr;
  TQRChildBand* GroupFooterChildBand = nullptr;
  TQRLabel* lblNote1 = nullptr;
  TQRLabel* lblNote2 = nullptr;
  TQRLabel* lblNote3 = nullptr;
  TQRLabel* lblSignIn1 = nullptr;
  TQRLabel* lblSignIn2 = nullptr;
  TQRLabel* lblSignIn3 = nullptr;
  TQRLabel* lblCreateDate2 = nullptr;
  TQRLabel* lblNextPage = nullptr;
  TQRLabel* lblPrintDate2 = nullptr;
  TQRLabel* lblPrintTime2 = nullptr;

  // Detail rows per voucher key, in data order.
  TStringList* RowCounts = nullptr;
  AnsiString CurrentVoucher;
  int32_t VoucherPage = 0;
  int32_t LineNo = 0;
  int32_t RowsPerPage = 1;
  int32_t VoucherPages = 0;
  int32_t VoucherRows = 0;
  // The enabled states the loaded layout gives these labels.
  bool SignInEnabled1 = false;
  bool SignInEnabled2 = false;
  bool SignInEnabled3 = false;
  bool NoteEnabled1 = false;
  bool NoteEnabled2 = false;
  bool NoteEnabled3 = false;
  bool NoDataEnabled = false;
  bool NextPageEnabled = false;
  TStringList* SignInLines = nullptr;
  TStringList* NoteLines = nullptr;
  bool SignInEveryPage = false;
  bool NoteEveryPage = false;
  bool TotalEveryPage = false;
  AnsiString WorkflowDocType;
  bool WorkflowSignOff = false;
  bool WorkflowRegistered = false;
  Variant WorkflowReply;
  AnsiString WorkflowReplyXml;

 private:
  // Where a page of the current voucher drew its page count.
  struct TTotalPageMark {
    int Sheet;
    size_t FirstCommand;
  };

  AnsiString VoucherKey();
  void CountVoucherRows();
  // Corrects the page count the voucher's pages drew so far.
  void SetVoucherPages(int32_t pages);

  // Each voucher's key and rows in data order, as the report prints them.
  std::vector<std::pair<AnsiString, int32_t>> vouchers_;
  size_t nextVoucher_ = 0;
  bool voucherStarted_ = false;
  std::vector<TTotalPageMark> totalPageMarks_;
};

// Keeps a copy of lines in the layout's NoteLines (a voucher layout) and
// shows the first three in its labels lblNote1 to lblNote3.
void SetNoteLines(TfrmZRBaseFmt* layout, TStrings* lines);
// Asks the workflow for the sign-off of every voucher of the run.
#if KROP_EDITION == 7
void BuildWorkflowRequest(TfrmZRFormat* layout);
#else
void BuildWorkflowRequest(TfrmZRFormat* layout, const AnsiString& programCode);
#endif

// Publishes the voucher layout's components and handlers.
void RegisterZRFormatFClasses();
