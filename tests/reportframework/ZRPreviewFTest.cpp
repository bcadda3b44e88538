// The preview window on prepared sheets: zoom and its clamps, navigation,
// the hidden export button, the export of the page on screen with the
// half-page rule and the desktop opener, printing from the preview, and
// closing and freeing once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/report/QRBands.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRPreviewF.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t VK_F11 = 0x7A;

// Keeps each message text before the scripted answer is taken, so a test can check what was said
// as well as what was answered.
class TRecordingDriver : public TScriptedUIDriver {
 public:
  int MessageDialog(const TDialogRequest& request) override {
    Texts.push_back(request.Text);
    return TScriptedUIDriver::MessageDialog(request);
  }
  std::vector<AnsiString> Texts;
};

// Sets an environment variable for the length of a test.
class TEnvironmentValue {
 public:
  TEnvironmentValue(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before the variable is set, since the pointer from getenv may not
    // survive the change. had_ tells a variable that was empty from one that was not set, and the
    // destructor restores the two differently.
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~TEnvironmentValue() {
    if (had_)
      ::setenv(name_, saved_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Kept as a pointer and used again in the destructor, so the name must outlive the object; the
  // tests pass literals.
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

class PreviewTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    client_ = root_ + "/c/Harnor/Client/";
    fs::create_directories(client_ + "c_data");
    previousDriver_ = SetUIDriver(&driver_);
    layout_ = New<TfrmZRBaseFmt>(nullptr);
    ASSERT_NE(layout_->QuickRep1, nullptr);
    layout_->ClientPath = "C:\\Harnor\\Client\\";
    layout_->ProgramCode = "KROP19";
    layout_->UserID = "DS";
  }
  // The preview goes before the layout that owns it, and is null if a test opened none or freed it
  // itself. Pending messages run while the test's driver is still in place, and then the previous
  // driver returns.
  void TearDown() override {
    if (preview_) preview_->Free();
    layout_->Free();
    Application->ProcessMessages();
    SetUIDriver(previousDriver_);
    LogFoldersTest::TearDown();
  }

  // Sheets made as the engine makes them, then the preview as the layout opens it.
  void Open(int sheets, bool halfPages = false) {
    TQuickRep* report = layout_->QuickRep1;
    report->PageStyle = halfPages ? qrHalfPage : qrNormalPage;
    TQRPrinter* printer = report->QRPrinter();
    printer->PaperWidth = 500;
    printer->PaperLength = 500;
    printer->BeginDoc();
    for (int k = 0; k < sheets; ++k) printer->NewSheet().FillRect(0, 0, 10, 10, clBlack);
    printer->EndDoc();
    // A half-page sheet carries two pages, and the last sheet is taken as half filled: 3 sheets
    // give 2 * 3 - 1 = 5 pages.
    layout_->PageCount = halfPages ? 2 * sheets - 1 : sheets;
    ShowPreview();
  }
  // Shows whatever sheets the report's printer already holds, without making them again. The
  // printer is attached before zoom and page are set, so page 1 is looked for among its sheets.
  void ShowPreview() {
    preview_ = New<TfrmZRPreview>(layout_);
    preview_->Report = layout_->QuickRep1;
    preview_->QRPreview->SetQRPrinter(layout_->QuickRep1->QRPrinter());
    preview_->SetZoom(100);
    preview_->ShowPage(1);
  }

  AnsiString PagePanel() const { return preview_->StatusBar->Panels()->Items(0)->Text; }

  TRecordingDriver driver_;
  TUIDriver* previousDriver_ = nullptr;
  TfrmZRBaseFmt* layout_ = nullptr;
  TfrmZRPreview* preview_ = nullptr;
  std::string client_;
};

TEST_F(PreviewTest, ZoomTypedIntoTheComboIsClampedToItsList) {
  Open(2);
  struct TCase {
    const char* Typed;
    int Zoom;
    const char* Shown;
  };
  // The limits are 20 and 200. Text that is no number gives 100, and not the 20 left by the case
  // before it. 120 lies within the limits and is applied, although the list has no such item.
  for (TCase c : {TCase{"500", 200, "200"}, {"5", 20, "20"}, {"abc", 100, "100"}, {"75", 75, "75"}, {"120", 120, ""}}) {
    preview_->cboZoom->SetText(c.Typed);
    preview_->cboZoomExit(preview_->cboZoom);
    EXPECT_EQ(preview_->QRPreview->Zoom(), c.Zoom) << c.Typed;
    EXPECT_EQ(preview_->cboZoom->Text(), c.Shown) << c.Typed;
  }
  // A zoom that is no item of the list selects none, which empties the box.
  EXPECT_EQ(preview_->cboZoom->ItemIndex(), -1);
  // Choosing from the list treats unreadable text in the same way as leaving the box.
  preview_->cboZoom->SetText("abc");
  preview_->cboZoomClick(preview_->cboZoom);
  EXPECT_EQ(preview_->QRPreview->Zoom(), 100);
}

TEST_F(PreviewTest, TypedPageNumbersAreKeptWithinThePages) {
  Open(5);
  EXPECT_EQ(PagePanel(), "1 / 5");
  EXPECT_FALSE(preview_->btnFirstPage->Enabled());
  EXPECT_FALSE(preview_->btnPreviousPage->Enabled());
  EXPECT_TRUE(preview_->btnNextPage->Enabled());
  struct TCase {
    const char* Typed;
    int Page;
  };
  // The cases build on each other: 99 stops at the last page, 5, and the "x" after it keeps that
  // page. Zero and negative numbers go to page 1. The box is rewritten with the page really shown.
  for (TCase c : {TCase{"3", 3}, {"0", 1}, {"99", 5}, {"x", 5}, {"-2", 1}}) {
    preview_->edtPageNo->SetText(c.Typed);
    preview_->edtPageNoExit(preview_->edtPageNo);
    EXPECT_EQ(preview_->QRPreview->PageNumber(), c.Page) << c.Typed;
    EXPECT_EQ(preview_->edtPageNo->Text(), IntToStr(c.Page)) << c.Typed;
  }
  preview_->btnLastPageClick(nullptr);
  EXPECT_EQ(PagePanel(), "5 / 5");
  EXPECT_FALSE(preview_->btnNextPage->Enabled());
  EXPECT_FALSE(preview_->btnLastPage->Enabled());
  preview_->btnPreviousPageClick(nullptr);
  EXPECT_EQ(PagePanel(), "4 / 5");
  EXPECT_TRUE(preview_->btnFirstPage->Enabled());
  EXPECT_TRUE(preview_->btnLastPage->Enabled());
}

TEST_F(PreviewTest, WithoutPagesTheNavigationIsOffAndThePageIsZero) {
  Open(0);
  EXPECT_EQ(preview_->edtPageNo->Text(), "0");
  preview_->RefreshNavigation();
  EXPECT_EQ(PagePanel(), "");
  for (TToolButton* button :
       {preview_->btnFirstPage, preview_->btnPreviousPage, preview_->btnNextPage, preview_->btnLastPage})
    EXPECT_FALSE(button->Enabled());
}

TEST_F(PreviewTest, CtrlF11InTheZoomBoxHidesAndShowsTheExportButton) {
  Open(1);
  ASSERT_TRUE(preview_->btnSaveBMP->Visible());
  // The same key hides the button on the first press and brings it back on the second.
  for (bool visible : {false, true}) {
    uint16_t key = VK_F11;
    preview_->cboZoomKeyDown(preview_->cboZoom, key, TShiftState{ssCtrl});
    EXPECT_EQ(preview_->btnSaveBMP->Visible(), visible);
  }
  // Without Ctrl the key must leave the button as it was.
  uint16_t key = VK_F11;
  preview_->cboZoomKeyDown(preview_->cboZoom, key, TShiftState{});
  EXPECT_TRUE(preview_->btnSaveBMP->Visible());
}

TEST_F(PreviewTest, TheStatusBarNamesThePaper) {
  // The status text follows the report's page set-up and not the sheets, which Open makes 500 by
  // 500.
  layout_->QuickRep1->Page()->SetPaperSize(A4);
  Open(1);
  EXPECT_EQ(preview_->StatusBar->Panels()->Items(1)->Text, " 纸张格式 : A4 ( 297 x 210 / MM ) ");
  EXPECT_EQ(preview_->Caption(), "凭证预览");
}

TEST_F(PreviewTest, HalfPageScreenPageThreeOfFivePagesWritesOnlyPageFive) {
  Open(3, true);
  // Sheet 3 would hold pages 2 * 3 - 1 = 5 and 6, but the layout counts 5 pages, so 6 is left out.
  // The file name ends in the page number, 005, and not in the sheet number.
  preview_->ShowPage(3);
  // Answers the question whether to open the file, so no opener is started.
  driver_.Add("No");
  preview_->pmBMP->Click();
  std::vector<AnsiString> files = FindFiles("C:\\Harnor\\Client\\c_data\\DS", "*.*");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], "KROP19_20240115090507005.bmp");
  ASSERT_EQ(driver_.Texts.size(), 1u);
  EXPECT_EQ(driver_.Texts[0], "转出文件为：C:\\Harnor\\Client\\c_data\\DS\\KROP19_20240115090507\r\r是否打开文件？");
}

TEST_F(PreviewTest, ExportedFilesOpenWithTheDesktopOpenerOrTheirFolderIsNamed) {
  // Two half-page sheets count as 3 pages, and sheet 1 holds pages 1 and 2, so an export from it
  // writes two files.
  Open(2, true);
  preview_->ShowPage(1);
  // Without a display the files are not opened; the message says where they are.
  {
    // An empty value must count as no display. The block ends before the second half of the test,
    // which puts its own display in place.
    TEnvironmentValue noDisplay("DISPLAY", "");
    TEnvironmentValue noWayland("WAYLAND_DISPLAY", "");
    driver_.Add("Yes");
    preview_->pmPDF->Click();
    ASSERT_EQ(driver_.Texts.size(), 2u);
    EXPECT_EQ(driver_.Texts[1], "转出文件位于：C:\\Harnor\\Client\\c_data\\DS\\");
  }
  // An opener that notes what it was given, one argument a line.
  std::string bin = base_ + "/bin";
  fs::create_directories(bin);
  std::string log = base_ + "/opened.txt";
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << log << "'; done\n";
  // The script needs the execute right to be started as a program.
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  // The test's folder comes first, so its xdg-open is found ahead of an installed one; the system
  // folders stay for the shell commands.
  TEnvironmentValue path("PATH", bin + ":/usr/bin:/bin");
  TEnvironmentValue display("DISPLAY", ":99");
  driver_.Add("Yes");
  preview_->pmJPG->Click();  // no converter in C_QXBIN: both pages fail
  EXPECT_FALSE(fs::exists(log));
  driver_.Add("Yes");
  preview_->pmBMP->Click();
  std::ifstream opened(log);
  std::string first, second, more;
  std::getline(opened, first);
  std::getline(opened, second);
  EXPECT_EQ(first, client_ + "c_data/DS/KROP19_20240115090507001.bmp");
  EXPECT_EQ(second, client_ + "c_data/DS/KROP19_20240115090507002.bmp");
  // Exactly two lines: both pages went to the opener, in page order, as native paths.
  EXPECT_FALSE(std::getline(opened, more));
}

TEST_F(PreviewTest, AUserIdThatIsNoFolderNameExportsNothing) {
  // Taken as a folder name, this would lead two levels up, out of c_data.
  layout_->UserID = "..\\..";
  Open(1);
  preview_->pmBMP->Click();
  ASSERT_EQ(driver_.Texts.size(), 1u);
  // Seven characters of two bytes each make the 14, as the text is measured in bytes.
  EXPECT_EQ(driver_.Texts[0].substr(0, 14), "创建目录失败：");
  EXPECT_TRUE(FindFiles("C:\\Harnor\\Client\\c_data", "*.*").empty());
  // Searched from further up as well, to show that the file did not land outside c_data.
  EXPECT_TRUE(FindFiles("C:\\Harnor", "*.bmp").empty());
}

// A report whose title band notes the layout's print-count mode each time
// the pages are made, as the work-order layouts count from their bands.
struct TCountingReport {
  explicit TCountingReport(TfrmZRBaseFmt* layout) : Layout(layout) {
    TQRBand* title = New<TQRBand>(layout);
    title->SetParent(layout->QuickRep1);
    title->SetHeight(40);
    title->SetBandType(rbTitle);
    // The band keeps a pointer to this object, so the object has to exist whenever the layout
    // makes its pages.
    title->BeforePrint = TQRBandBeforePrintEvent::Bind<&TCountingReport::Before>(this);
  }
  void Before(TQRCustomBand*, bool&) { Modes.push_back(Layout->PrintCountMode); }
  TfrmZRBaseFmt* Layout;
  std::vector<int> Modes;
};

TEST_F(PreviewTest, PrintingFromThePreviewCountsWhilePreviewingDoesNot) {
  TCountingReport counting(layout_);
  layout_->PrintCountMode = 0;
  // Makes the pages once and so notes a single 0; opening the preview on them adds nothing.
  ASSERT_TRUE(layout_->QuickRep1->Prepare());
  ShowPreview();
  EXPECT_EQ(counting.Modes, std::vector<int>{0});

  driver_.Add("Cancel");  // the printer set-up dialog
  preview_->btnPrintClick(nullptr);
  EXPECT_EQ(counting.Modes, std::vector<int>{0});

  // Confirming the dialog makes the pages a second time, now with mode 1. The cancelled attempt
  // before it made none.
  driver_.Add("OK");
  preview_->btnPrintClick(nullptr);
  EXPECT_EQ(counting.Modes, (std::vector<int>{0, 1}));
  EXPECT_EQ(FindFiles(root_ + "/print", "*.pdf").size(), 1u);
  EXPECT_EQ(PagePanel(), "1 / 1");
}

TEST_F(PreviewTest, ClosingFreesTheWindowOnceWithItsLayout) {
  int components = layout_->ComponentCount();
  Open(2);
  driver_.Add("click:btnExit");
  TfrmZRPreview* preview = preview_;
  // The test takes the window over, so TearDown will not free it a second time.
  preview_ = nullptr;
  preview->ShowModal();
  // The window has already been closed by its exit button when it is freed here. The messages then
  // run whatever closing had put off, and the layout must be back to the components it had before.
  preview->Free();
  Application->ProcessMessages();
  EXPECT_EQ(layout_->ComponentCount(), components);
}

TEST_F(PreviewTest, SendButtonsReachTheLayoutAndAnEmptyFaxMenuSendsNothing) {
  Open(1);
  preview_->btnFaxClick(nullptr);
  TMenuItem* server = New<TMenuItem>(layout_);
  server->Caption = "FAX1(10.0.0.1)";
  // With a server in the menu, the handlers run once more and must find their way from the window
  // to the layout.
  preview_->PopupMenuSendFax->Items()->Add(server);
  preview_->FaxServerClick(server);
  preview_->btnFaxClick(nullptr);
  preview_->btnEmailClick(nullptr);
  SUCCEED();  // the send-out itself answers false until it is built
}

// Notes what the preview window offers when it is shown, then closes it.
class TInspectingDriver : public TDefaultUIDriver {
 public:
  // Takes its notes while the window still exists, since the layout has finished with it when
  // PreviewReport returns. Closing the form at once stands in for the user and ends the modal run.
  void RunModal(TForm& form) override {
    if (auto* preview = As<TfrmZRPreview>(&form)) {
      Email = {preview->btnEmail->Enabled(), preview->btnEmail->Visible()};
      Fax = {preview->btnFax->Enabled(), preview->btnFax->Visible()};
      Pages = preview->StatusBar->Panels()->Items(0)->Text;
      Zoom = preview->QRPreview->Zoom();
    }
    form.Close();
  }
  std::pair<bool, bool> Email, Fax;
  AnsiString Pages;
  int Zoom = 0;
};

TEST_F(PreviewTest, TheLayoutPreviewsItsPagesInThisWindowWithTheSendButtonsOfItsSendMode) {
  TCountingReport counting(layout_);
  TInspectingDriver inspecting;
  SetUIDriver(&inspecting);
  struct TCase {
    int SendMode;
    std::pair<bool, bool> Email;
  };
  // Send mode 1 offers the e-mail button, while 0 and -1 hide and disable it. Fax stays off in the
  // three cases.
  for (TCase c : {TCase{0, {false, false}}, {1, {true, true}}, {-1, {false, false}}}) {
    layout_->SendMode = c.SendMode;
    layout_->PreviewReport();
    EXPECT_EQ(inspecting.Email, c.Email) << c.SendMode;
    EXPECT_EQ(inspecting.Fax, (std::pair<bool, bool>{false, false})) << c.SendMode;
    EXPECT_EQ(inspecting.Pages, "1 / 1");
    EXPECT_EQ(inspecting.Zoom, 100);
  }
  // Three previews made the pages three times, each with mode 0.
  EXPECT_EQ(counting.Modes, (std::vector<int>{0, 0, 0}));
  Application->ProcessMessages();
  // The inspecting driver is local to this test, so it is replaced before it goes out of scope.
  SetUIDriver(&driver_);
}

}  // namespace
