/*
 * Shows a layout's prepared pages and lets the user page, zoom, print, export and send them.
 * TZRPreviewWindow adapts the form to the TLayoutPreview interface, and RegisterZRPreviewFClasses
 * installs the factory that makes it. The form is owned by its layout, which is how Layout() finds
 * the object that exports and sends. Page changes go through ShowPage, which limits the number and
 * calls RefreshNavigation to bring buttons, page number and status bar into line. The report and
 * its printer are bound after the form is constructed, so code that runs earlier must cope without
 * them.
 */
#include "reportframework/ZRPreviewF.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/Edition.h"
#include "library/CodeConverter.h"
#include "library/LanguageController.h"
#include "library/LibStrs.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Publish.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/DesktopOpener.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRExportNames.h"
#include "reportframework/ZRLayoutPreview.h"

KR_IMPLEMENT_CLASS(TfrmZRPreview)

namespace {

constexpr uint16_t VK_F11 = 0x7A;
constexpr int DefaultZoom = 100;

// The line of moPaperSize that names each of the engine's paper sizes.
int PaperSizeLine(TQRPaperSize size) {
  switch (size) {
    case Letter:
      return 1;
    case Legal:
      return 5;
    case A3:
      return 8;
    case A4:
      return 9;
    case A5:
      return 11;
    case B5:
      return 13;
    default:
      return 27;
  }
}

AnsiString LineOf(const TMemo* memo, int index) {
  TStrings* lines = memo->Lines();
  // An index outside the memo gives empty text, so a shorter list costs a name in the status bar
  // and nothing more.
  return index >= 0 && index < lines->Count() ? lines->Strings(index) : AnsiString();
}

// The preview window as the layout base drives it: owned by the layout,
// bound to its report, and freed with the fax menu's items once shown.
class TZRPreviewWindow : public TLayoutPreview {
 public:
  explicit TZRPreviewWindow(TfrmZRBaseFmt& layout) : layout_(layout), window_(New<TfrmZRPreview>(&layout)) {
    window_->Report = layout.QuickRep1;
    // Must come before ShowPage: without a printer PageTotal is 0, and ShowPage would write "0"
    // instead of showing page 1.
    window_->QRPreview->SetQRPrinter(layout.QuickRep1->QRPrinter());
    window_->SetZoom(DefaultZoom);
    window_->ShowPage(1);
    SetForegroundWindow(window_->Handle());
  }
  ~TZRPreviewWindow() override {
    // The items are owned by the layout, not by the window, so freeing the window alone would
    // leave them on the layout after each preview. They go first, while the menu that holds them
    // still exists.
    for (TMenuItem* item : faxItems_) item->Free();
    window_->Free();
  }

  void SetSendButton(TSendButton button, bool enabled, bool visible) override {
    TToolButton* control = Button(button);
    control->SetEnabled(enabled);
    control->SetVisible(visible);
  }
  bool SendButtonEnabled(TSendButton button) const override { return Button(button)->Enabled(); }
  void AddFaxServer(const AnsiString& caption) override {
    TMenuItem* item = New<TMenuItem>(&layout_);
    item->Caption = caption;
    // One handler serves all servers; it tells them apart by the caption of the clicked item.
    item->OnClick = TNotifyEvent::Bind<&TfrmZRPreview::FaxServerClick>(window_);
    window_->PopupMenuSendFax->Items()->Add(item);
    faxItems_.push_back(item);
  }
  void Translate() override { window_->TranslateForm(); }
  void ShowModal() override { window_->ShowModal(); }

 private:
  TToolButton* Button(TSendButton button) const { return button == sbEmail ? window_->btnEmail : window_->btnFax; }

  TfrmZRBaseFmt& layout_;
  TfrmZRPreview* window_;
  std::vector<TMenuItem*> faxItems_;
};

}  // namespace

// Null when the owner is not a TfrmZRBaseFmt, which is why callers test the result before using
// it.
TfrmZRBaseFmt* TfrmZRPreview::Layout() const { return As<TfrmZRBaseFmt>(Owner()); }

int32_t TfrmZRPreview::CurrentPage() const { return QRPreview->PageNumber(); }

int32_t TfrmZRPreview::PageTotal() const {
  TQRPrinter* printer = QRPreview->QRPrinter();
  return printer ? printer->PageCount() : 0;
}

void TfrmZRPreview::SelectZoomItem(int32_t percent) {
  // The list must hold bare numbers such as "100" for this to match. A percentage not listed gives
  // index -1, which clears the selection.
  cboZoom->SetItemIndex(cboZoom->Items()->IndexOf(IntToStr(percent)));
}

void TfrmZRPreview::SetZoom(int32_t percent) {
  // Done before the early return, so the combo shows the current zoom again even when nothing
  // changes.
  SelectZoomItem(percent);
  // An unchanged zoom also keeps the scroll position, which a real change resets.
  if (percent == QRPreview->Zoom()) return;
  QRPreview->HorzScrollBar.Position = 0;
  QRPreview->VertScrollBar.Position = 0;
  QRPreview->SetZoom(percent);
}

void TfrmZRPreview::ShowPage(int32_t page) {
  // Also protects the clamp below, whose result is undefined when the upper bound is less than 1.
  if (PageTotal() < 1) {
    edtPageNo->SetText("0");
    return;
  }
  // With 5 pages, 0 becomes 1 and 9 becomes 5. The previous and next buttons rely on this and pass
  // their number unchecked.
  QRPreview->SetPageNumber(std::clamp(page, 1, PageTotal()));
  RefreshNavigation();
}

// Derives the whole navigation state from the preview control instead of keeping its own copy, so
// it can be called after any change of page or page count. On page 1 of 3 the panel reads "1 / 3",
// the first and previous buttons are off, and the next and last buttons are on. It also scrolls
// back to the top left corner.
void TfrmZRPreview::RefreshNavigation() {
  QRPreview->HorzScrollBar.Position = 0;
  QRPreview->VertScrollBar.Position = 0;
  TStatusPanel* pagePanel = StatusBar->Panels()->Items(0);
  int total = PageTotal();
  if (total < 1) {
    for (TToolButton* button : {btnFirstPage, btnPreviousPage, btnNextPage, btnLastPage}) button->SetEnabled(false);
    pagePanel->Text = "";
    return;
  }
  int page = CurrentPage();
  pagePanel->Text = IntToStr(page) + " / " + IntToStr(total);
  edtPageNo->SetText(IntToStr(page));
  SelectZoomItem(QRPreview->Zoom());
  btnFirstPage->SetEnabled(page > 1);
  btnPreviousPage->SetEnabled(page > 1);
  btnNextPage->SetEnabled(page < total);
  btnLastPage->SetEnabled(page < total);
}

void TfrmZRPreview::ShowPaperInfo() {
  TfrmZRBaseFmt* layout = Layout();
  // FormCreate calls this before the adapter has set Report, so the layout's own report stands in.
  TQuickRep* report = Report ? Report : layout ? layout->QuickRep1 : nullptr;
  if (!report) return;
  const TQRPageSettings& page = *report->Page();
  TStatusPanel* paperPanel = StatusBar->Panels()->Items(1);
  // Appends to the text already in the panel, so a second call would repeat the paper description.
  paperPanel->Text = paperPanel->Text + LineOf(moPaperSize, PaperSizeLine(page.PaperSize())) + " ( " +
                     FloatToStr(TenthsToUnits(page.Length, report->Units)) + " x " +
                     FloatToStr(TenthsToUnits(page.Width, report->Units)) + " / " +
                     LineOf(moUnits, static_cast<int>(report->Units)) + " ) ";
}

// Exports what is on screen, not the whole report. The folder is created when absent, and a
// failure there ends the export with a message. Outside edition 7 the pages are written one file
// each, and the user is then asked whether to open them.
void TfrmZRPreview::ExportShownPages(int32_t pictureType) {
  TfrmZRBaseFmt* layout = Layout();
  if (!layout || !layout->QuickRep1) return;
  AnsiString folder = PreviewExportFolder(layout->ClientPath, layout->UserID);
  if (folder.empty() || (!DirectoryExists(folder) && !CreateDir(folder))) {
    Variant text;
    layout->ConvertUIString(GetMessage(dtClient, "TdmSingle", "sCreateDirError", "创建目录失败：") + folder, text);
    MessageDlg(text.AsString(), mtError, {mbOK});
    return;
  }
  AnsiString base = folder + PreviewExportBase(layout->ProgramCode, Now());

  int first = CurrentPage();
  int last = first;
  // In half-page style one page on screen stands for two report pages: page 3 on screen covers
  // report pages 5 and 6.
  if (layout->QuickRep1->PageStyle == qrHalfPage) {
    first = 2 * first - 1;
    last = 2 * last;
  }
#if KROP_EDITION == 7
  ExportOnePicture(layout, base, first, pictureType);
  return;
#endif
  // The last screen page may be half filled: with 5 report pages, the range 5 to 6 is cut to 5.
  last = std::min(last, layout->PageCount);
  std::vector<AnsiString> written;
  for (int page = first; page <= last; ++page) {
    AnsiString fileName = base + ZeroATfirst(page, 3);
    // Pages that failed are left out of the list, so no attempt is made to open them.
    if (layout->ExportPage(fileName, pictureType, page)) written.push_back(fileName);
  }

  Variant question;
  // The question names the common start of the file names, since a half-page export may write two
  // files.
  layout->ConvertUIString(GetMessageFmt(dtClient, "TdmSingle", "sOpenDoc", "转出文件为：%s\r\r是否打开文件？", {base}),
                          question);
  if (MessageDlg(question.AsString(), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  // Without a desktop there is nothing to open the files with: say where they are.
  if (!HasDesktopOpener()) {
    Variant where;
    layout->ConvertUIString("转出文件位于：" + folder, where);
    MessageDlg(where.AsString(), mtInformation, {mbOK});
    return;
  }
  for (const AnsiString& fileName : written) OpenWithDesktop(fileName);
}

#if KROP_EDITION == 7
// Edition 7 writes one picture, of the first report page on screen, under a
// name no earlier export holds, and says where it went or that it failed.
void TfrmZRPreview::ExportOnePicture(TfrmZRBaseFmt* layout, const AnsiString& base, int32_t page, int32_t pictureType) {
  static const char* const extensions[] = {".bmp", ".jpg", ".gif"};
  // A picture type outside 0 to 2 gets no extension instead of reading past the table.
  const AnsiString extension = pictureType >= 0 && pictureType <= 2 ? extensions[pictureType] : "";
  const AnsiString pageName = base + ZeroATfirst(page, 3);
  AnsiString fileName = pageName;
  // The name is checked with its extension but passed on without it. Each try starts again from
  // pageName, so if both the plain name and "_2" are taken the next is "_3", not "_2_3".
  for (int copy = 2; FileExists(fileName + extension); ++copy) fileName = pageName + "_" + IntToStr(copy);
  const bool written = layout->ExportPage(fileName, pictureType, page);
  // Changes the message text alone; the picture has been written by now.
  if (pictureType != 0) fileName += extension;
  Variant text;
  if (written)
    layout->ConvertUIString(GetMessage(dtClient, "TfrmZRPreview", "sDefine0", "转出图为：") + fileName, text);
  else
    layout->ConvertUIString("转出图失败：" + fileName, text);
  MessageDlg(text.AsString(), written ? mtInformation : mtError, {mbOK});
}
#endif

void TfrmZRPreview::FaxServerClick(TObject* sender) {
  auto* item = As<TMenuItem>(sender);
  // The caption is the server's name, passed on as the destination.
  if (TfrmZRBaseFmt* layout = Layout(); layout && item) layout->SendOut(2, 1, item->Caption);
}

void TfrmZRPreview::FormCreate(TObject* sender) {
  TQXForm::FormCreate(sender);
  SetZoom(DefaultZoom);
  // With no printer bound yet this puts "0" in the page edit; the adapter asks for page 1 once the
  // printer is set.
  ShowPage(0);
  SetWindowState(wsMaximized);
  ShowPaperInfo();
  // Edition 7 keeps the picture export hidden until Ctrl+F11.
  btnSaveBMP->SetVisible(!Edition7);
}

void TfrmZRPreview::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TfrmZRPreview::FormDestroy(TObject*) {
  // The printer object belongs to the report side and is only unbound here. The test covers a form
  // destroyed before its preview control was assigned.
  if (QRPreview) QRPreview->SetQRPrinter(nullptr);
}

// The page total can grow while the window is open, so the "1 / 3" text and the next and last
// buttons are worked out afresh.
void TfrmZRPreview::QRPreviewPageAvailable(TObject*, int) { RefreshNavigation(); }

void TfrmZRPreview::btnZoomToPageClick(TObject*) {
  // Waiting messages, such as a resize, are handled first, so the fit is measured on the window's
  // current size.
  Application->ProcessMessages();
  QRPreview->ZoomToFit();
  // A fitted zoom is often a value the list does not hold; the combo then shows no selected item.
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmZRPreview::btnZoomToWidthClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToWidth();
  SelectZoomItem(QRPreview->Zoom());
}

void TfrmZRPreview::cboZoomClick(TObject*) { SetZoom(StrToIntDef(cboZoom->Text(), DefaultZoom)); }

// Applies a typed zoom when the combo loses the focus. The first and last list items serve as
// limits, so the list must run from largest to smallest: with 200 at the top, a typed 500 becomes
// 200.
void TfrmZRPreview::cboZoomExit(TObject*) {
  int32_t zoom = DefaultZoom;
  if (TryStrToInt(cboZoom->Text(), zoom)) {
    TStrings* items = cboZoom->Items();
    int32_t largest = StrToIntDef(items->Strings(0), zoom);
    int32_t smallest = StrToIntDef(items->Strings(items->Count() - 1), zoom);
    zoom = std::clamp(zoom, smallest, largest);
  }
  SetZoom(zoom);
}

void TfrmZRPreview::cboZoomKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  // Swallows the Enter key. Moving the focus on then triggers the exit handler, which applies the
  // zoom, so Enter and Tab take the same path.
  key = 0;
  SelectNext(cboZoom, true, true);
}

void TfrmZRPreview::cboZoomKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  // The shift state must be Ctrl alone; Ctrl+Shift+F11 does nothing. Each press toggles, so a
  // second one hides the button again.
  if (key == VK_F11 && shift == TShiftState{ssCtrl}) btnSaveBMP->SetVisible(!btnSaveBMP->Visible());
}

void TfrmZRPreview::edtPageNoKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  key = 0;
  // As with the zoom combo, leaving the edit is what applies the number.
  SelectNext(edtPageNo, true, true);
}

void TfrmZRPreview::edtPageNoExit(TObject*) {
  int32_t page = 0;
  // Text that is no number asks for the current page, which writes the valid number back into the
  // edit.
  ShowPage(TryStrToInt(edtPageNo->Text(), page) ? page : CurrentPage());
}

void TfrmZRPreview::btnFirstPageClick(TObject*) { ShowPage(1); }
void TfrmZRPreview::btnPreviousPageClick(TObject*) { ShowPage(CurrentPage() - 1); }
void TfrmZRPreview::btnNextPageClick(TObject*) { ShowPage(CurrentPage() + 1); }
void TfrmZRPreview::btnLastPageClick(TObject*) { ShowPage(PageTotal()); }

// Prints from the preview after the set-up dialog. PrintCountMode is set on the layout beforehand,
// so it is in place when Print runs.
void TfrmZRPreview::btnPrintClick(TObject*) {
  if (!Report) return;
  if (TfrmZRBaseFmt* layout = Layout()) layout->PrintCountMode = 1;
  SetForegroundWindow(Handle());
  // A set-up dialog left with Cancel prints nothing.
  if (!Report->PrinterSetup()) return;
  // Tag is read after the dialog has closed, and a value other than 0 there skips the printing.
  if (Report->Tag == 0) Report->Print();
  RefreshNavigation();
}

// The numbers are the picture types given to ExportPage; 0 to 2 also index the extension table of
// ExportOnePicture, so both must keep the same order.
void TfrmZRPreview::pmBMPClick(TObject*) { ExportShownPages(0); }
void TfrmZRPreview::pmJPGClick(TObject*) { ExportShownPages(1); }
void TfrmZRPreview::pmGIFClick(TObject*) { ExportShownPages(2); }
#if KROP_EDITION != 7
// Type 3 has no entry in that table, in line with edition 7 lacking this menu item.
void TfrmZRPreview::pmPDFClick(TObject*) { ExportShownPages(3); }
#endif

void TfrmZRPreview::btnExitClick(TObject*) { Close(); }

void TfrmZRPreview::btnEmailClick(TObject*) {
  // Mail needs no server, so the last argument is empty.
  if (TfrmZRBaseFmt* layout = Layout()) layout->SendOut(1, 2, "");
}

void TfrmZRPreview::btnFaxClick(TObject*) {
  TfrmZRBaseFmt* layout = Layout();
  // Without a fax server in the menu there is no one to send to.
  if (!layout || PopupMenuSendFax->Items()->Count() == 0) return;
  // A click on the button itself uses the first server in the menu; the others are reached through
  // their own items.
  layout->SendOut(2, 1, PopupMenuSendFax->Items()->Items(0)->Caption);
}

// Must run before a layout asks CreateLayoutPreview for a window, or that layout opens in the
// engine's plain preview. The factory makes a new adapter, and with it a new form, for each
// request.
void RegisterZRPreviewFClasses() {
  SetLayoutPreviewFactory([](TfrmZRBaseFmt& layout) -> std::unique_ptr<TLayoutPreview> {
    return std::make_unique<TZRPreviewWindow>(layout);
  });
  // Held in a variable so that the PDF item can be added below for the editions that have it.
  auto published = Publish<TfrmZRPreview>();
  published.Field("ToolBar1", &TfrmZRPreview::ToolBar1)
      .Field("btnZoomToPage", &TfrmZRPreview::btnZoomToPage)
      .Field("btnZoomToWidth", &TfrmZRPreview::btnZoomToWidth)
      .Field("lblScale", &TfrmZRPreview::lblScale)
      .Field("cboZoom", &TfrmZRPreview::cboZoom)
      .Field("btnPrint", &TfrmZRPreview::btnPrint)
      .Field("btnFirstPage", &TfrmZRPreview::btnFirstPage)
      .Field("btnPreviousPage", &TfrmZRPreview::btnPreviousPage)
      .Field("btnNextPage", &TfrmZRPreview::btnNextPage)
      .Field("btnLastPage", &TfrmZRPreview::btnLastPage)
      .Field("lblPageNo", &TfrmZRPreview::lblPageNo)
      .Field("edtPageNo", &TfrmZRPreview::edtPageNo)
      .Field("btnSaveBMP", &TfrmZRPreview::btnSaveBMP)
      .Field("pmuSaveBMP", &TfrmZRPreview::pmuSaveBMP)
      .Field("pmBMP", &TfrmZRPreview::pmBMP)
      .Field("pmGIF", &TfrmZRPreview::pmGIF)
      .Field("pmJPG", &TfrmZRPreview::pmJPG)
      .Field("btnEmail", &TfrmZRPreview::btnEmail)
      .Field("btnFax", &TfrmZRPreview::btnFax)
      .Field("PopupMenuSendFax", &TfrmZRPreview::PopupMenuSendFax)
      .Field("btnExit", &TfrmZRPreview::btnExit)
      .Field("QRPreview", &TfrmZRPreview::QRPreview)
      .Field("StatusBar", &TfrmZRPreview::StatusBar)
      .Field("moPaperSize", &TfrmZRPreview::moPaperSize)
      .Field("moUnits", &TfrmZRPreview::moUnits)
      .Method<&TfrmZRPreview::FormCreate>("FormCreate")
      .Method<&TfrmZRPreview::FormClose>("FormClose")
      .Method<&TfrmZRPreview::FormDestroy>("FormDestroy")
      .Method<&TfrmZRPreview::QRPreviewPageAvailable>("QRPreviewPageAvailable")
      .Method<&TfrmZRPreview::btnZoomToPageClick>("btnZoomToPageClick")
      .Method<&TfrmZRPreview::btnZoomToWidthClick>("btnZoomToWidthClick")
      .Method<&TfrmZRPreview::cboZoomClick>("cboZoomClick")
      .Method<&TfrmZRPreview::cboZoomExit>("cboZoomExit")
      .Method<&TfrmZRPreview::cboZoomKeyPress>("cboZoomKeyPress")
      .Method<&TfrmZRPreview::cboZoomKeyDown>("cboZoomKeyDown")
      .Method<&TfrmZRPreview::edtPageNoKeyPress>("edtPageNoKeyPress")
      .Method<&TfrmZRPreview::edtPageNoExit>("edtPageNoExit")
      .Method<&TfrmZRPreview::btnFirstPageClick>("btnFirstPageClick")
      .Method<&TfrmZRPreview::btnPreviousPageClick>("btnPreviousPageClick")
      .Method<&TfrmZRPreview::btnNextPageClick>("btnNextPageClick")
      .Method<&TfrmZRPreview::btnLastPageClick>("btnLastPageClick")
      .Method<&TfrmZRPreview::btnPrintClick>("btnPrintClick")
      .Method<&TfrmZRPreview::pmBMPClick>("pmBMPClick")
      .Method<&TfrmZRPreview::pmJPGClick>("pmJPGClick")
      .Method<&TfrmZRPreview::pmGIFClick>("pmGIFClick")
      .Method<&TfrmZRPreview::btnExitClick>("btnExitClick")
      .Method<&TfrmZRPreview::btnEmailClick>("btnEmailClick")
      .Method<&TfrmZRPreview::btnFaxClick>("btnFaxClick")
      .Method<&TfrmZRPreview::FaxServerClick>("FaxServerClick");
#if KROP_EDITION != 7
  published.Field("pmPDF", &TfrmZRPreview::pmPDF).Method<&TfrmZRPreview::pmPDFClick>("pmPDFClick");
#endif
}
