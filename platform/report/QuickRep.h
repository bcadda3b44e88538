#pragma once
// TQuickRep: the banded report engine. Prepare runs the report over its
// data set into the printer object (one display list per sheet); Preview
// and Print prepare and then show or print the sheets.
//
// The order of events: BeforePrint(PrintReport) once; then per page
// OnStartPage, the page header, the title (first page), the column header;
// per record the group headers whose value changed (outer first), the
// detail, the sub-details of the report, and after a group's last record
// its footer (inner first); at the end the summary; the page footer closes
// each page. A band's own order: BeforePrint, its controls' OnPrint, the
// page change when it does not fit, the drawing, AfterPrint, its child.
//
// Page-band mode (PageStartBand set): every page begins with the start band,
// whose BeforePrint runs before the page header prints; a NewPage asked
// there prints the page header at once. With PageDetailBand and
// PageAttachDetailBand set too, at each detail row's BeforePrint the
// attached band's height is the room left below the page's rows if the row
// prints: the designed detail and attached heights less the heights of the
// page's rows including this one. A detail row refused while the data set
// was stepped back ends the page, so the row prints first on the next; the
// page ends with the attached band at the height left, then PageEndBand.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/report/QRPageSettings.h"
#include "platform/runtime/Event.h"
#include "platform/toolkit/Controls.h"

class TDataSet;
class TQRPage;
class TQRPrinter;
class TQRCustomBand;
class TQRGroup;
class TQRSubDetail;
class TQREvaluator;

enum TQRPageStyle { qrNormalPage, qrFullPage, qrHalfPage };

class TQuickRep;
using TQRReportBeforePrintEvent = TEvent<void(TQuickRep* Sender, bool& PrintReport)>;
using TQRNotifyOperationEvent = TEvent<void(TQuickRep* Sender)>;

class EQRError : public Exception {
  using Exception::Exception;
};

class TQuickRep : public TWinControl {
  KR_CLASS(TQuickRep, TWinControl)

 public:
  explicit TQuickRep(TComponent* owner);
  ~TQuickRep() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);
  TQRPageSettings* Page() const { return page_; }
  void SetPage(TQRPageSettings* value);
  TQRPrinterSettings* PrinterSettings() const { return printerSettings_; }
  void SetPrinterSettings(TQRPrinterSettings* value);
  TQRUnit Units = MM;
  int32_t Zoom = 100;
  bool PrintIfEmpty = true;
  TQRPageStyle PageStyle = qrNormalPage;
  AnsiString ReportTitle;

  TQRCustomBand* PageStartBand() const { return pageStart_; }
  void SetPageStartBand(TQRCustomBand* value);
  TQRCustomBand* PageDetailBand() const { return pageDetail_; }
  void SetPageDetailBand(TQRCustomBand* value);
  TQRCustomBand* PageAttachDetailBand() const { return pageAttach_; }
  void SetPageAttachDetailBand(TQRCustomBand* value);
  TQRCustomBand* PageEndBand() const { return pageEnd_; }
  void SetPageEndBand(TQRCustomBand* value);

  TQRReportBeforePrintEvent BeforePrint;
  TQRNotifyOperationEvent OnStartPage;
  TQRNotifyOperationEvent OnEndPage;
  TQRNotifyOperationEvent AfterPrint;
  // Called by Preview in place of the engine's own preview window.
  TNotifyEvent OnPreview;

  TQRPrinter* QRPrinter() const { return printer_.get(); }
  // Report pages made so far in this preparation (1 while the first is made).
  int PageNumber() const { return pageNumber_; }
  // Detail records printed so far.
  int RecordNumber() const { return recordNumber_; }
  bool Printing() const { return preparing_; }

  // Makes every page into the printer object; true unless BeforePrint refused
  // the run or the printer object was cancelled.
  bool Prepare();
  // OnPreview when assigned, then the pages; without OnPreview the pages are
  // made and shown in a modal preview window.
  void Preview();
  // Makes the pages and prints them on the printer of PrinterSettings.
  void Print();
  // Asks the printer set-up dialog; true when a printer was chosen.
  bool PrinterSetup();
  // Ends the page being made (not a page still empty); inside the page-start
  // band's BeforePrint it prints the page header at once.
  void NewPage();

  // The data set and the data sets owned by the report's owner, which
  // expressions may name.
  std::vector<TDataSet*> AllDataSets() const;
  // Printable height of a report page in pixels at zoom 100 (half the sheet
  // in the half-page style).
  double PageHeightPixels() const;
  double PageWidthPixels() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TQRCustomBand*> Bands() const;
  TQRCustomBand* BandOfType(int type) const;
  void Run();
  void PrintRecords(TComponent* master, TDataSet* dataSet, TQRCustomBand* detail);
  void PrintSubDetails(TComponent* master);
  void PrintSubDetail(TQRSubDetail* subDetail);
  void PrintDetail(TQRCustomBand* detail, TDataSet* dataSet);
  // Prints the band and its children; false when the band did not print.
  bool PrintBand(TQRCustomBand* band);
  bool CallBeforePrint(TQRCustomBand* band);
  bool FinishBand(TQRCustomBand* band, bool print);
  void PrintGroupHeader(TQRGroup* group);
  void PrintGroupFooter(TQRGroup* group);
  void EnsurePage();
  void OpenPage();
  void PrintPageHeaders();
  void ClosePage();
  void DrawBand(TQRCustomBand* band, int height);
  bool Fits(double height) const;
  bool IsPageBandMode() const { return pageStart_ != nullptr; }
  bool IsAttachMode() const { return pageStart_ && pageDetail_ && pageAttach_; }

  TDataSet* dataSet_ = nullptr;
  TQRPageSettings* page_;
  TQRPrinterSettings* printerSettings_;
  TQRCustomBand* pageStart_ = nullptr;
  TQRCustomBand* pageDetail_ = nullptr;
  TQRCustomBand* pageAttach_ = nullptr;
  TQRCustomBand* pageEnd_ = nullptr;
  std::unique_ptr<TQRPrinter> printer_;

  // Preparation state.
  bool preparing_ = false;
  bool pageOpen_ = false;
  bool pageHasContent_ = false;
  // A detail row of the page was handled, printed or kept from printing.
  bool rowsOnPage_ = false;
  bool opening_ = false;
  bool headersPrinted_ = false;
  bool closing_ = false;
  int pageNumber_ = 0;
  int recordNumber_ = 0;
  double y_ = 0;
  double pageTop_ = 0;
  double pageBottom_ = 0;
  TQRPage* sheet_ = nullptr;
  int designedDetail_ = 0;
  int designedAttach_ = 0;
};
