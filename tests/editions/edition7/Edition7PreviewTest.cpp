// The edition-7 preview: hidden picture export without PDF, one picture of
// the page on screen a click, never overwriting an earlier one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "library/CodeConverter.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/UIDriver.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRPreviewF.h"
#include "tests/support/LogFolders.h"

namespace {

// Notes the text of each message and then lets the scripted driver answer it, so a test can check
// both what was said and in which order.
class TRecordingDriver : public TScriptedUIDriver {
 public:
  int MessageDialog(const TDialogRequest& request) override {
    Texts.push_back(request.Text);
    return TScriptedUIDriver::MessageDialog(request);
  }
  std::vector<AnsiString> Texts;
};

// A report of three finished pages shown in a preview, with the driver in place before any form
// exists. Files and the driver's Texts are the two results the tests read.
class Edition7PreviewTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    // Drive C: is the folder c under root_. Only c_data is made here, not the user's folder DS in
    // which Files looks.
    std::filesystem::create_directories(root_ + "/c/Harnor/Client/c_data");
    previousDriver_ = SetUIDriver(&driver_);
    layout_ = New<TfrmZRBaseFmt>(nullptr);
    // These three settings make up the picture's path: the client folder, then c_data and the user
    // DS, then a file name that starts with KROP19.
    layout_->ClientPath = "C:\\Harnor\\Client\\";
    layout_->ProgramCode = "KROP19";
    layout_->UserID = "DS";
    TQRPrinter* printer = layout_->QuickRep1->QRPrinter();
    printer->PaperWidth = 500;
    printer->PaperLength = 500;
    printer->BeginDoc();
    // Pages can be added only between BeginDoc and EndDoc. There are three, so that page 3 on
    // screen can be told from page 1.
    for (int k = 0; k < 3; ++k) printer->NewSheet().FillRect(0, 0, 10, 10, clBlack);
    printer->EndDoc();
    layout_->PageCount = 3;
    preview_ = New<TfrmZRPreview>(layout_);
    preview_->Report = layout_->QuickRep1;
    preview_->QRPreview->SetQRPrinter(printer);
  }
  void TearDown() override {
    // The preview goes before the layout that owns it and whose printer it shows. The old driver
    // is put back last, so that messages during the clean-up still reach driver_ while it exists.
    preview_->Free();
    layout_->Free();
    SetUIDriver(previousDriver_);
    LogFoldersTest::TearDown();
  }
  std::vector<AnsiString> Files() const {
    std::vector<AnsiString> files = FindFiles("C:\\Harnor\\Client\\c_data\\DS", "*.*");
    // Sorted because the order of a folder search is not fixed. A name ending in 003.bmp comes
    // before 003_2.bmp, since the dot sorts before the underscore.
    std::sort(files.begin(), files.end());
    return files;
  }

  TRecordingDriver driver_;
  TUIDriver* previousDriver_ = nullptr;
  TfrmZRBaseFmt* layout_ = nullptr;
  TfrmZRPreview* preview_ = nullptr;
};

TEST_F(Edition7PreviewTest, TheExportButtonStartsHiddenAndThereIsNoPDF) {
  EXPECT_FALSE(preview_->btnSaveBMP->Visible());  // edition 9: shown
  // Edition 9: pmBMP, pmGIF, pmJPG and pmPDF.
  TMenuItem* items = preview_->pmuSaveBMP->Items();
  std::vector<AnsiString> names;
  for (int i = 0; i < items->Count(); ++i) names.push_back(items->Items(i)->Name());
  EXPECT_EQ(names, (std::vector<AnsiString>{"pmBMP", "pmGIF", "pmJPG"}));
  EXPECT_EQ(preview_->FindComponent("pmPDF"), nullptr);
}

TEST_F(Edition7PreviewTest, TheExportButtonIsTheToolBarsLastAndHasNoHint) {
  TToolBar* bar = preview_->ToolBar1;
  // Without this stop an empty bar would make the index below -1.
  ASSERT_GT(bar->ControlCount(), 0);
  // Edition 9: after edtPageNo, with the hint "导出图片".
  EXPECT_EQ(bar->Controls(bar->ControlCount() - 1), preview_->btnSaveBMP);
  EXPECT_EQ(preview_->btnSaveBMP->Hint, "");
}

TEST_F(Edition7PreviewTest, EachExportWritesThePageOnScreenUnderANewName) {
  // The page shows in the last three digits of the name: 003 here, 002 in the failing export
  // below. Both clicks fall on the same time stamp, so the second finds its name taken and gets
  // _2.
  preview_->ShowPage(3);
  preview_->pmBMP->Click();
  preview_->pmBMP->Click();
  // Written as asked, page 1 would go to C:\ZRPreviewF2Pic.bmp both times.
  const std::vector<AnsiString> expected = {"KROP19_20240115090507003.bmp", "KROP19_20240115090507003_2.bmp"};
  EXPECT_EQ(Files(), expected);
  const std::vector<AnsiString> texts = {"转出图为：C:\\Harnor\\Client\\c_data\\DS\\KROP19_20240115090507003.bmp",
                                         "转出图为：C:\\Harnor\\Client\\c_data\\DS\\KROP19_20240115090507003_2.bmp"};
  EXPECT_EQ(driver_.Texts, texts);  // edition 9 asks whether to open the files
}

TEST_F(Edition7PreviewTest, AFailedExportSaysSo) {
  preview_->ShowPage(2);
  preview_->pmJPG->Click();  // no converter library in the client's folder
  EXPECT_TRUE(Files().empty());
  // A failed click gives two messages in this order: first the reason, the missing library, then
  // the picture that could not be written.
  ASSERT_EQ(driver_.Texts.size(), 2u);
  EXPECT_EQ(driver_.Texts[0], "Can't found DLL file C:\\Harnor\\Client\\C_QXBIN\\QXBmpToFile.dll");
  EXPECT_EQ(driver_.Texts[1], "转出图失败：C:\\Harnor\\Client\\c_data\\DS\\KROP19_20240115090507002.jpg");
}

TEST_F(Edition7PreviewTest, APDFPageGoesToTheConverterLibraryAsEveryPictureButABitmap) {
  AnsiString fileName = "C:\\Harnor\\Client\\c_data\\DS\\page";
  // Edition 9: the PDF writer writes page.pdf and the export answers true.
  EXPECT_FALSE(layout_->ExportPage(fileName, 3, 1));
  EXPECT_TRUE(Files().empty());
  // Called directly, the export reports just the missing library and answers false; the second
  // message seen after a menu click does not appear here.
  ASSERT_EQ(driver_.Texts.size(), 1u);
  EXPECT_EQ(driver_.Texts[0], "Can't found DLL file C:\\Harnor\\Client\\C_QXBIN\\QXBmpToFile.dll");
}
}  // namespace

namespace {
class Edition7PrintTitleTest : public LogFoldersTest {};

TEST_F(Edition7PrintTitleTest, ADirectPrintKeepsTheTitleAsTheOptionFormSetIt) {
  TfrmZRBaseFmt* layout = New<TfrmZRBaseFmt>(nullptr);
  // The converter is set for a conversion to code page 950, so the unchanged title below shows
  // that printing leaves it alone, not that there was nothing to convert.
  layout->QxConverter->UICodePage = "950";
  layout->QxConverter->UIChangeType = 2;
  layout->QuickRep1->ReportTitle = "苏州总厂 - 工单";
  layout->PrintReport();
  EXPECT_EQ(layout->QuickRep1->ReportTitle, "苏州总厂 - 工单");  // edition 9: converted to BIG5
  layout->Free();
}
}  // namespace
