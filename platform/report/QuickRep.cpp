/*
 * Makes a report's sheets and hands them to the preview or the printer. Prepare resets the state
 * and calls Run, which goes through the records in PrintRecords and from there into the sub
 * details. Bands pass through CallBeforePrint and FinishBand, which starts a new page when room
 * runs out. OpenPage and ClosePage print their page bands on the same path, while opening_ and
 * closing_ keep these from breaking the page again.
 */
#include "platform/report/QuickRep.h"

#include <algorithm>
#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/report/PrinterSetupDialog.h"
#include "platform/report/Printers.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRExpr.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrintExecutor.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRProgress.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"

KR_IMPLEMENT_CLASS(TQuickRep)

namespace {

// 254 tenths of a millimetre are one inch, or 96 pixels.
double TenthsToPixels(double tenths) { return tenths / 254.0 * 96.0; }

}  // namespace

TQuickRep::TQuickRep(TComponent* owner)
    : TWinControl(owner),
      page_(New<TQRPageSettings>()),
      printerSettings_(New<TQRPrinterSettings>()),
      printer_(std::make_unique<TQRPrinter>()) {
  ControlStyle.Include(csAcceptsControls);
  SetColor(clWhite);
}

TQuickRep::~TQuickRep() {
  page_->Free();
  printerSettings_->Free();
}

void TQuickRep::SetDataSet(TDataSet* value) {
  dataSet_ = value;
  if (value) value->FreeNotification(this);
}

void TQuickRep::SetPage(TQRPageSettings* value) { page_->Assign(value); }
void TQuickRep::SetPrinterSettings(TQRPrinterSettings* value) { printerSettings_->Assign(value); }

void TQuickRep::SetPageStartBand(TQRCustomBand* value) {
  // As with the data set, the band reports its end, so that Notification can clear the pointer.
  pageStart_ = value;
  if (value) value->FreeNotification(this);
}
void TQuickRep::SetPageDetailBand(TQRCustomBand* value) {
  pageDetail_ = value;
  if (value) value->FreeNotification(this);
}
void TQuickRep::SetPageAttachDetailBand(TQRCustomBand* value) {
  pageAttach_ = value;
  if (value) value->FreeNotification(this);
}
void TQuickRep::SetPageEndBand(TQRCustomBand* value) {
  pageEnd_ = value;
  if (value) value->FreeNotification(this);
}

void TQuickRep::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  // One band may hold several of these roles, so all four pointers are compared.
  for (TQRCustomBand** band : {&pageStart_, &pageDetail_, &pageAttach_, &pageEnd_})
    if (component == *band) *band = nullptr;
}

std::vector<TDataSet*> TQuickRep::AllDataSets() const {
  std::vector<TDataSet*> result;
  if (dataSet_) result.push_back(dataSet_);
  if (TComponent* owner = Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* dataSet = As<TDataSet>(owner->Components(i)); dataSet && dataSet != dataSet_) result.push_back(dataSet);
  return result;
}

double TQuickRep::PageHeightPixels() const {
  const double sheet = TenthsToPixels(page_->Length);
  return PageStyle == qrHalfPage ? sheet / 2 : sheet;
}

double TQuickRep::PageWidthPixels() const { return TenthsToPixels(page_->Width); }

std::vector<TQRCustomBand*> TQuickRep::Bands() const {
  std::vector<TQRCustomBand*> bands;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* band = As<TQRCustomBand>(Controls(i))) bands.push_back(band);
  return bands;
}

// The class must be TQRBand itself; groups and sub details are passed over whatever type they
// report.
TQRCustomBand* TQuickRep::BandOfType(int type) const {
  for (TQRCustomBand* band : Bands())
    if (band->BandType() == type && band->ClassType() == TQRBand::StaticClass()) return band;
  return nullptr;
}

bool TQuickRep::Prepare() {
  // Handlers run during the preparation and could call back here. Throwing before BeginDoc leaves
  // the sheets of the current run alone.
  if (preparing_) throw EQRError("The report is being prepared already");
  printer_->PaperWidth = page_->Width;
  printer_->PaperLength = page_->Length;
  printer_->SetUnitPixels(TenthsToPixels(UnitsToTenths(1.0, Units)));
  printer_->BeginDoc();
  // Handlers and the attach arithmetic change band heights; the designed ones are kept so that the
  // next run starts from them.
  std::vector<std::pair<TQRCustomBand*, int>> designed;
  for (TQRCustomBand* band : Bands()) designed.emplace_back(band, band->Height());
  // The pointer shows the hourglass while the pages are made.
  const TCursor cursor = Screen->Cursor;
  Screen->Cursor = crHourGlass;
  // Runs on both ways out, so the printer object leaves its busy state after an exception too.
  auto restore = [&] {
    Screen->Cursor = cursor;
    for (auto& [band, height] : designed) band->SetHeight(height);
    preparing_ = false;
    pageOpen_ = false;
    sheet_ = nullptr;
    printer_->EndDoc();
  };
  preparing_ = true;
  pageNumber_ = 0;
  recordNumber_ = 0;
  pageOpen_ = pageHasContent_ = opening_ = closing_ = false;
  designedDetail_ = pageDetail_ ? pageDetail_->Height() : 0;
  designedAttach_ = pageAttach_ ? pageAttach_->Height() : 0;
  bool printReport = true;
  try {
    BeforePrint(this, printReport);
    if (printReport) Run();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Called after the heights are back, and also when the report was refused or cancelled.
  AfterPrint(this);
  return printReport && !printer_->Cancelled();
}

void TQuickRep::Run() {
  TDataSet* data = dataSet_;
  const bool hasRows = data && data->Active() && !data->IsEmpty();
  // An empty data set ends here without a sheet unless PrintIfEmpty is set; then the page bands
  // and the summary print, but no detail.
  if (data && !hasRows && !PrintIfEmpty) return;
  if (hasRows) data->First();
  EnsurePage();
  TQRCustomBand* detail = BandOfType(rbDetail);
  if (hasRows) {
    PrintRecords(this, data, detail);
  } else if (!data) {
    // A report without data set prints its detail once.
    PrintDetail(detail, nullptr);
    PrintSubDetails(this);
  }
  if (!printer_->Cancelled()) PrintBand(BandOfType(rbSummary));
  // A cancelled run skips the summary but still ends its open page.
  ClosePage();
}

// Serves the report and sub details alike; master decides which groups take part. Group values are
// compared after moving to the next record, and a change in an outer group also restarts the
// groups inside it.
void TQuickRep::PrintRecords(TComponent* master, TDataSet* data, TQRCustomBand* detail) {
  std::vector<TQRGroup*> groups;
  std::vector<TQRCustomBand*> bands = Bands();
  for (TQRCustomBand* band : bands)
    if (auto* group = As<TQRGroup>(band); group && group->Master() == master) groups.push_back(group);
  const size_t n = groups.size();
  std::vector<std::unique_ptr<TQREvaluator>> evaluators;
  for (TQRGroup* group : groups) {
    auto evaluator = std::make_unique<TQREvaluator>();
    evaluator->DataSets = AllDataSets();
    if (auto* sub = As<TQRSubDetail>(master); sub && sub->DataSet())
      evaluator->DataSets.insert(evaluator->DataSets.begin(), sub->DataSet());
    evaluator->Report = this;
    if (!group->Expression.empty()) evaluator->Prepare(group->Expression);
    evaluators.push_back(std::move(evaluator));
  }
  auto value = [&](size_t i) { return evaluators[i]->Prepared() ? evaluators[i]->Value() : TQREvResult(); };
  std::vector<TQREvResult> last(n);
  // At least 1, so an empty or unknown count cannot divide by zero.
  const int total = std::max(1, data->RecordCount());
  // Index of the outermost group that changed, n for none. It starts at 0, so the first record
  // prints all the headers. With three groups and the middle one changed it is 1: footers 2 and 1
  // print, then headers 1 and 2.
  size_t broken = 0;
  data->First();
  while (!data->Eof() && !printer_->Cancelled()) {
    for (size_t i = broken; i < n; ++i) {
      last[i] = value(i);
      PrintGroupHeader(groups[i]);
    }
    if (master == this) {
      PrintDetail(detail, data);
      printer_->Progress = std::min(100, data->RecNo() * 100 / total);
      if (auto* progress = As<TQRProgressForm>(printer_->ProgressForm)) progress->ShowProgress(printer_->Progress);
    } else {
      PrintBand(detail);
    }
    PrintSubDetails(master);
    data->Next();
    // The last footers are printed after the loop.
    if (data->Eof()) break;
    broken = n;
    for (size_t i = 0; i < n; ++i)
      if (!(value(i) == last[i])) {
        broken = i;
        break;
      }
    if (broken < n) {
      // The change was noticed on the new group's first record; stepping back lets the footers
      // print with the old group's last record, and Next returns afterwards.
      data->Prior();
      // Counts from the innermost group outwards; testing before the decrement keeps the unsigned
      // index from passing below zero.
      for (size_t j = n; j-- > broken;) {
        PrintGroupFooter(groups[j]);
        // The page of a start band's group ends while its last record is current.
        if (groups[j] == pageStart_ && pageOpen_ && (pageHasContent_ || rowsOnPage_)) ClosePage();
      }
      data->Next();
    }
  }
  // Also reached after a cancel. The page stays open for the bands that follow.
  for (size_t j = n; j-- > 0;) PrintGroupFooter(groups[j]);
}

void TQuickRep::PrintGroupHeader(TQRGroup* group) {
  if (group == pageStart_) {
    // A new group of the start band begins a page of its own, even when the
    // rows of the page before all kept from printing.
    if (pageOpen_ && (pageHasContent_ || rowsOnPage_)) ClosePage();
    // The start band is not printed here, because OpenPage prints it.
    EnsurePage();
    return;
  }
  // Only closes a page that has content; PrintBand opens the next one.
  if (group->ForceNewPage) NewPage();
  PrintBand(group);
}

void TQuickRep::PrintGroupFooter(TQRGroup* group) {
  TQRCustomBand* footer = group->FooterBand();
  // In attach mode ClosePage prints this band at the end of the page.
  if (!footer || (IsAttachMode() && footer == pageAttach_)) return;
  PrintBand(footer);
}

void TQuickRep::PrintSubDetails(TComponent* master) {
  for (TQRCustomBand* band : Bands())
    if (auto* sub = As<TQRSubDetail>(band); sub && sub->Master() == master) PrintSubDetail(sub);
}

void TQuickRep::PrintSubDetail(TQRSubDetail* sub) {
  if (!sub->Enabled()) return;
  TDataSet* data = sub->DataSet();
  const bool hasRows = data && data->Active() && !data->IsEmpty();
  if (!hasRows && !sub->PrintIfEmpty) return;
  PrintBand(sub->HeaderBand());
  // The records go through PrintRecords with this band as master, so sub details may be nested.
  // Without rows the band prints once.
  if (hasRows)
    PrintRecords(sub, data, sub);
  else
    PrintBand(sub);
  PrintBand(sub->FooterBand());
}

// In attach mode the attach band gives up the height that rows take, so the two together keep
// their size. With designed heights of 200 and 20 a page starts at 220; after one row the attach
// band has 200, after five 120.
void TQuickRep::PrintDetail(TQRCustomBand* detail, TDataSet* data) {
  ++recordNumber_;
  if (!detail || !detail->Enabled()) return;
  if (!IsAttachMode() || detail != pageDetail_) {
    PrintBand(detail);
    return;
  }
  EnsurePage();
  // Lowered before the handler runs, so it sees the height that would be left after this row.
  pageAttach_->SetHeight(pageAttach_->Height() - detail->Height());
  const int before = data ? data->RecNo() : 0;
  const bool print = CallBeforePrint(detail);
  // A handler that refuses the row and moves the data set back ends the page. If it goes from
  // record 7 to 6, the Next in PrintRecords brings 7 again for the new page, and the count is
  // taken back so that the row counts once.
  const bool steppedBack = data && !print && data->RecNo() < before;
  FinishBand(detail, print);
  // A row that merely kept from printing still marks the page as used.
  rowsOnPage_ = rowsOnPage_ || !steppedBack;
  if (steppedBack) {
    --recordNumber_;
    ClosePage();
  }
}

bool TQuickRep::PrintBand(TQRCustomBand* band) {
  if (!band || !band->Enabled()) return false;
  return FinishBand(band, CallBeforePrint(band));
}

bool TQuickRep::CallBeforePrint(TQRCustomBand* band) {
  bool print = true;
  band->BeforePrint(band, print);
  return print;
}

bool TQuickRep::FinishBand(TQRCustomBand* band, bool print) {
  if (print) {
    // Comes before the test for room, since it yields the height to be tested.
    const int height = band->PrepareControls();
    // Bands printed while a page opens or closes skip the test; a footer lies below pageBottom_
    // and would otherwise try to close the page again.
    if (!opening_ && !closing_) {
      EnsurePage();
      double needed = std::max(0, height);
      // The link band must fit as well: 20 with a link of 30 needs 50.
      if (TQRCustomBand* link = band->LinkBand(); link && link->Enabled()) needed += std::max(0, link->Height());
      // A band too tall for an empty page is printed there anyway, as another page would give no
      // more room.
      if (!Fits(needed) && pageHasContent_) {
        ClosePage();
        EnsurePage();
      }
      pageHasContent_ = true;
    }
    // Only growth beyond the band's height counts, converted to report units.
    band->SetExpanded(TenthsToUnits(UnitsToTenths(std::max(0, height - band->Height()), Pixels), Units));
    DrawBand(band, height);
  } else {
    band->SetExpanded(0);
  }
  // Fires for refused bands too, while a child band follows only a printed one.
  band->AfterPrint(band, print);
  if (print && band->ChildBand()) PrintBand(band->ChildBand());
  return print;
}

void TQuickRep::DrawBand(TQRCustomBand* band, int height) {
  const int h = std::max(0, height);
  band->Draw(*sheet_, TenthsToPixels(page_->LeftMargin), y_, h);
  y_ += h;
}

// The small tolerance absorbs rounding in the summed heights, so a band that fills the page
// exactly still fits.
bool TQuickRep::Fits(double height) const { return y_ + height <= pageBottom_ + 1e-6; }

void TQuickRep::EnsurePage() {
  if (!pageOpen_ && !opening_) OpenPage();
}

void TQuickRep::OpenPage() {
  ++pageNumber_;
  double offset = 0;
  // In the half-page style even pages take the lower half of the last sheet: with a length of
  // 2970, page 2 starts about 561 pixels down.
  if (PageStyle == qrHalfPage && pageNumber_ % 2 == 0 && printer_->PageCount() > 0) {
    sheet_ = &printer_->Sheet(printer_->PageCount());
    offset = PageHeightPixels();
  } else {
    sheet_ = &printer_->NewSheet();
  }
  pageTop_ = offset + TenthsToPixels(page_->TopMargin);
  y_ = pageTop_;
  pageBottom_ = offset + PageHeightPixels() - TenthsToPixels(page_->BottomMargin);
  // Keeps a strip free for the footer, which ClosePage prints from pageBottom_ on.
  if (TQRCustomBand* footer = BandOfType(rbPageFooter); footer && footer->Enabled()) pageBottom_ -= footer->Height();
  pageOpen_ = true;
  pageHasContent_ = false;
  rowsOnPage_ = false;
  headersPrinted_ = false;
  // Set while the page bands print, so that EnsurePage does not open a page within this one.
  opening_ = true;
  try {
    OnStartPage(this);
    if (IsAttachMode()) pageAttach_->SetHeight(designedAttach_ + designedDetail_);
    if (pageStart_ && pageStart_->Enabled()) {
      // The start band's handler runs before the headers and may call NewPage, which prints them
      // at that moment. Otherwise they print next; either way they stand above the band.
      const bool print = CallBeforePrint(pageStart_);
      PrintPageHeaders();
      FinishBand(pageStart_, print);
    } else {
      PrintPageHeaders();
    }
  } catch (...) {
    opening_ = false;
    throw;
  }
  opening_ = false;
}

void TQuickRep::PrintPageHeaders() {
  if (headersPrinted_) return;
  headersPrinted_ = true;
  PrintBand(BandOfType(rbPageHeader));
  if (pageNumber_ == 1) PrintBand(BandOfType(rbTitle));
  PrintBand(BandOfType(rbColumnHeader));
}

void TQuickRep::ClosePage() {
  if (!pageOpen_) return;
  closing_ = true;
  try {
    if (IsAttachMode()) {
      PrintBand(pageAttach_);
      bool endInChain = false;
      // An end band that hangs below the attach band as a child has its turn through FinishBand,
      // so it is not printed again.
      for (TQRCustomBand* b = pageAttach_->ChildBand(); b; b = b->ChildBand()) endInChain = endInChain || b == pageEnd_;
      if (!endInChain) PrintBand(pageEnd_);
    } else if (IsPageBandMode()) {
      PrintBand(pageEnd_);
    }
    if (TQRCustomBand* footer = BandOfType(rbPageFooter)) {
      y_ = pageBottom_;
      PrintBand(footer);
    }
    OnEndPage(this);
  } catch (...) {
    closing_ = false;
    // Cleared on failure too, so no half-closed page stays open.
    pageOpen_ = false;
    throw;
  }
  closing_ = false;
  pageOpen_ = false;
}

// While a page opens this means printing its headers now. Otherwise it closes a page only if
// something is on it, so repeated calls make no blank pages; the next band opens the new one.
void TQuickRep::NewPage() {
  if (!preparing_) return;
  if (opening_) {
    PrintPageHeaders();
    return;
  }
  if (pageOpen_ && pageHasContent_ && !closing_) ClosePage();
}

void TQuickRep::Preview() {
  if (OnPreview) {
    // The handler runs before the sheets are made, so on entry it finds only what an earlier run
    // left.
    OnPreview(this);
    Prepare();
    return;
  }
  if (!Prepare()) return;
  // Without an owner the window must be freed here on both ways out. The preview reads printer_
  // directly, so the sheets have to last until ShowModal returns.
  TForm* window = New<TForm>(nullptr);
  try {
    window->SetCaption(ReportTitle);
    auto* preview = New<TQRPreview>(window);
    preview->SetParent(window);
    preview->SetAlign(alClient);
    preview->SetQRPrinter(printer_.get());
    window->ShowModal();
  } catch (...) {
    window->Free();
    throw;
  }
  window->Free();
}

void TQuickRep::Print() {
  if (!Prepare()) return;
  TQRPrintExecutor executor;
  // The size comes from the printer object, because the sheets were made for it.
  executor.PaperWidth = printer_->PaperWidth;
  executor.PaperLength = printer_->PaperLength;
  executor.Title = ReportTitle;
  TPrinter& printer = Printer();
  printer.PrinterIndex = printerSettings_->PrinterIndex;
  printer.Title = ReportTitle;
  printer.PrintDocument(executor.Render(printer_->Sheets()), printerSettings_->Copies);
}

bool TQuickRep::PrinterSetup() {
  // The dialog works on a copy, so the settings stay as they were when it returns false.
  int index = printerSettings_->PrinterIndex;
  if (!ExecutePrinterSetup(index)) return false;
  printerSettings_->PrinterIndex = index;
  return true;
}
