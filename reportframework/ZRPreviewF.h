#pragma once
// The modal window in which the user looks at a prepared report: zoom,
// page by page navigation, the paper in use, printing from the preview,
// export of the page on screen and the send-out buttons. The owner layout
// creates it after preparing the pages, sets Report and hands the preview
// control the report's printer, shows it modally and frees it.
#include <cstdint>

#include "frame/QXFormF.h"

class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TQRPreview;
class TQuickRep;
class TStatusBar;
class TToolBar;
class TToolButton;
class TfrmZRBaseFmt;

class TfrmZRPreview : public TQXForm {
  KR_CLASS(TfrmZRPreview, TQXForm)

 public:
  explicit TfrmZRPreview(TComponent* owner) : TQXForm(owner) {}

  // Selects the zoom's item in cboZoom (none when it is not listed) and
  // zooms the preview control.
  void SetZoom(int32_t percent);
  // The page within 1 .. the page count; "0" in edtPageNo without pages.
  void ShowPage(int32_t page);
  void RefreshNavigation();
  void ShowPaperInfo();
  // Writes the report pages of the page on screen as files of pictureType
  // in the user's export folder, then offers to open them.
  void ExportShownPages(int32_t pictureType);
#if KROP_EDITION == 7
  void ExportOnePicture(TfrmZRBaseFmt* layout, const AnsiString& base, int32_t page, int32_t pictureType);
#endif
  void FaxServerClick(TObject* sender);

  // Handlers bound by name in the form resource.
  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  void QRPreviewPageAvailable(TObject* sender, int pageNum);
  void btnZoomToPageClick(TObject* sender);
  void btnZoomToWidthClick(TObject* sender);
  void cboZoomClick(TObject* sender);
  void cboZoomExit(TObject* sender);
  void cboZoomKeyPress(TObject* sender, char& key);
  void cboZoomKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void edtPageNoKeyPress(TObject* sender, char& key);
  void edtPageNoExit(TObject* sender);
  void btnFirstPageClick(TObject* sender);
  void btnPreviousPageClick(TObject* sender);
  void btnNextPageClick(TObject* sender);
  void btnLastPageClick(TObject* sender);
  void btnPrintClick(TObject* sender);
  void pmBMPClick(TObject* sender);
  void pmJPGClick(TObject* sender);
  void pmGIFClick(TObject* sender);
#if KROP_EDITION != 7
  void pmPDFClick(TObject* sender);
#endif
  void btnExitClick(TObject* sender);
  void btnEmailClick(TObject* sender);
  void btnFaxClick(TObject* sender);

  // The owner layout's report.
  TQuickRep* Report = nullptr;

  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnZoomToPage = nullptr;
  TToolButton* btnZoomToWidth = nullptr;
  TLabel* lblScale = nullptr;
  TComboBox* cboZoom = nullptr;
  TToolButton* btnPrint = nullptr;
  TToolButton* btnFirstPage = nullptr;
  TToolButton* btnPreviousPage = nullptr;
  TToolButton* btnNextPage = nullptr;
  TToolButton* btnLastPage = nullptr;
  TLabel* lblPageNo = nullptr;
  TEdit* edtPageNo = nullptr;
  TToolButton* btnSaveBMP = nullptr;
  TPopupMenu* pmuSaveBMP = nullptr;
  TMenuItem* pmBMP = nullptr;
  TMenuItem* pmGIF = nullptr;
  TMenuItem* pmJPG = nullptr;
#if KROP_EDITION != 7
  TMenuItem* pmPDF = nullptr;
#endif
  TToolButton* btnEmail = nullptr;
  TToolButton* btnFax = nullptr;
  TPopupMenu* PopupMenuSendFax = nullptr;
  TToolButton* btnExit = nullptr;
  TQRPreview* QRPreview = nullptr;
  TStatusBar* StatusBar = nullptr;
  TMemo* moPaperSize = nullptr;
  TMemo* moUnits = nullptr;

 private:
  TfrmZRBaseFmt* Layout() const;
  int32_t CurrentPage() const;
  int32_t PageTotal() const;
  void SelectZoomItem(int32_t percent);
};

// Publishes the preview window's components and handlers.
void RegisterZRPreviewFClasses();
