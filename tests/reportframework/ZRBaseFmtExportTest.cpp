// Page export of the layout base on prepared sheets: sizes at the export
// resolution, margins, half pages, numbered files, cancel, the converter
// library's failures, and every written file read back by outside tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/EmailSubjectF.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRConvPicF.h"
#include "reportframework/ZRExportNames.h"
#include "reportframework/ZRSendOutF.h"
#include "tests/platform/libs/OutsideTool.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// Remembers the text of every dialog and answers it with its default.
class TRecordingDriver : public TDefaultUIDriver {
 public:
  // The text is stored before the default driver answers, so the exporting code gets an ordinary
  // reply and the test can still read what was said.
  int MessageDialog(const TDialogRequest& request) override {
    Texts.push_back(request.Text);
    return TDefaultUIDriver::MessageDialog(request);
  }
  // One entry per dialog, in order. Tests compare the count too, so a surplus message fails them
  // as well as a missing one.
  std::vector<AnsiString> Texts;
};

// The colours of the upper and lower half of sheet k (from 1): exact in 16 bits.
const TColor HalfColours[] = {clRed, clBlue, clLime, clBlack, clFuchsia, clAqua};
// Sheet 1 is red over blue, sheet 2 lime over black, sheet 3 fuchsia over aqua, and sheet 4 starts
// again with red. Sheets must count from 1, because sheet 0 would give index -2, which lies before
// the array.
TColor UpperColour(int sheet) { return HalfColours[(2 * sheet - 2) % 6]; }
TColor LowerColour(int sheet) { return HalfColours[(2 * sheet - 1) % 6]; }

// Exports sheets painted by the test instead of a real report, so the expected size and colour of
// each pixel can be worked out beforehand. Prepare fills the report's printer, ExportPage or
// ExportPages writes files below the client folder, and the test reads those files back. The
// folder has two spellings: client_ for the native file system and ClientPath for the layout.
class ExportTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    client_ = root_ + "/c/Harnor/Client/";
    fs::create_directories(client_);
    // The recording driver is in place before the layout exists, so no dialog of the layout can
    // escape it.
    previousDriver_ = SetUIDriver(&driver_);
    layout_ = New<TfrmZRBaseFmt>(nullptr);
    ASSERT_NE(layout_->QuickRep1, nullptr);
    layout_->ClientPath = "C:\\Harnor\\Client\\";
    layout_->ProgramCode = "KROP19";
    layout_->UserID = "DS";
  }
  void TearDown() override {
    layout_->Free();
    // The driver is a member of the fixture and dies with it. The old one is put back only after
    // the layout is freed, so messages raised while freeing still reach a living driver.
    SetUIDriver(previousDriver_);
    LogFoldersTest::TearDown();
  }

  // The converter the layout finds in the client's C_QXBIN folder.
  void UseConverter(const std::string& library) {
    fs::create_directories(client_ + "C_QXBIN");
    // Creating the link throws if the name is already taken, so a test that changes the converter
    // has to remove the old file first.
    fs::create_symlink(library, client_ + "C_QXBIN/QXBmpToFile.dll");
  }
  static std::string RealConverter() {
    // The link /proc/self/exe leads to the running test program, and the converter library is
    // expected in the same folder. The working directory therefore does not matter.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "libQXBmpToFile.so").string();
  }

  // Sheets of paper of the given size (tenths of a millimetre), each half
  // filled with its colour; PageCount as the engine would count the pages.
  void Prepare(int sheets, double paperWidth = 2100, double paperLength = 2970, bool halfPages = false) {
    TQuickRep* report = layout_->QuickRep1;
    // Page style and paper size are set before BeginDoc, so the sheets made afterwards have the
    // size the test asked for.
    report->PageStyle = halfPages ? qrHalfPage : qrNormalPage;
    TQRPrinter* printer = report->QRPrinter();
    printer->PaperWidth = paperWidth;
    printer->PaperLength = paperLength;
    printer->BeginDoc();
    for (int k = 1; k <= sheets; ++k) {
      TQRPage& sheet = printer->NewSheet();
      sheet.FillRect(0, 0, sheet.Width, sheet.Height / 2, UpperColour(k));
      sheet.FillRect(0, sheet.Height / 2, sheet.Width, sheet.Height / 2, LowerColour(k));
    }
    printer->EndDoc();
    // Each sheet carries two half pages, so 2 sheets count as 4 pages. The export checks its page
    // numbers against such pages, not against sheets.
    layout_->PageCount = halfPages ? 2 * sheets : sheets;
  }

  std::string Native(const AnsiString& name) const { return MapPath(name); }
  AnsiString Base(const std::string& name) const { return "C:\\Harnor\\Client\\" + name; }

  TRecordingDriver driver_;
  TUIDriver* previousDriver_ = nullptr;
  TfrmZRBaseFmt* layout_ = nullptr;
  std::string client_;
};

// A field of what pdfinfo says of a file: "Pages" gives "1".
std::string PdfInfo(const std::string& name, const std::string& field) {
  std::string output;
  if (RunTool("pdfinfo '" + name + "'", output) != 0) return {};
  // The line break in front ties the match to the start of a line, so a field name inside another
  // value is not taken for the field.
  size_t at = output.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  // The 2 steps over the line break and the colon. For Pages that is 5 + 2 characters, after which
  // the padding blanks are skipped.
  size_t start = output.find_first_not_of(' ', at + field.size() + 2);
  return output.substr(start, output.find('\n', start) - start);
}

// The exit status is not looked at: if the tool fails, its output lacks the expected text and the
// test shows what it printed.
std::string FileType(const std::string& name) {
  std::string output;
  RunTool("file -b '" + name + "'", output);
  return output;
}

// A sheet of 210 by 297 mm at 96 DPI is 793.7 by 1122.5 pixels, rounded to 794 by 1123. At 200 DPI
// it is 1653.5 by 2338.6, rounded to 1654 by 2339.
TEST_F(ExportTest, BitmapsShowThePaperAtTheExportResolutionIn16Bits) {
  struct TCase {
    int DPI;
    const char* Size;
    int DPIAfter;
  };
  Prepare(1);
  for (TCase c :
       {TCase{96, "794 x 1123", 96}, {200, "1654 x 2339", 200}, {0, "794 x 1123", 96}, {-5, "794 x 1123", 96}}) {
    layout_->ExportDPI = c.DPI;
    AnsiString name = Base("dpi" + std::to_string(c.DPI));
    ASSERT_TRUE(layout_->ExportPage(name, 0, 1)) << c.DPI;
    EXPECT_EQ(name, Base("dpi" + std::to_string(c.DPI)) + ".bmp");
    EXPECT_NE(FileType(Native(name)).find(std::string(c.Size) + " x 16"), std::string::npos)
        << c.DPI << ": " << FileType(Native(name));
    // Zero and negative resolutions are replaced by 96 in the property itself, so later exports of
    // the same layout use the corrected value.
    EXPECT_EQ(layout_->ExportDPI, c.DPIAfter);
  }
}

// Cutting margins shifts the picture 38 pixels left and 76 up but keeps the bitmap's size. The
// strips uncovered at the right and the bottom become white.
TEST_F(ExportTest, MarginsAreCutOnlyWhenTheirSkipFlagsAreOff) {
  Prepare(1);
  layout_->QuickRep1->Page()->LeftMargin = 100;  // 10 mm: 38 pixels at 96 DPI
  layout_->QuickRep1->Page()->TopMargin = 200;   // 20 mm: 76 pixels
  struct TCase {
    bool Skip;
    TColor TopLeft, RightEdge, BottomEdge;
  };
  for (TCase c : {TCase{true, clRed, clRed, clBlue}, {false, clRed, clWhite, clWhite}}) {
    layout_->SkipLeftMargin = layout_->SkipTopMargin = c.Skip;
    AnsiString name = Base(c.Skip ? "kept" : "cut");
    ASSERT_TRUE(layout_->ExportPage(name, 0, 1));
    TBitmap bitmap;
    bitmap.LoadFromFile(name);
    ASSERT_EQ(bitmap.Width(), 794);
    ASSERT_EQ(bitmap.Height(), 1123);
    TCanvas* canvas = bitmap.Canvas();
    EXPECT_EQ(canvas->Pixels(0, 0), c.TopLeft) << c.Skip;
    EXPECT_EQ(canvas->Pixels(793, 5), c.RightEdge) << c.Skip;
    EXPECT_EQ(canvas->Pixels(5, 1122), c.BottomEdge) << c.Skip;
    // The sheet's halves meet 76 pixels higher when the top margin is cut.
    EXPECT_EQ(canvas->Pixels(400, 561 - 76 + 2), c.Skip ? clRed : clBlue) << c.Skip;
    // After the cut the painted area ends at column 756 and row 1047. This point is still inside
    // it, which shows that only the uncovered strips are white.
    EXPECT_EQ(canvas->Pixels(750, 1000), clBlue) << c.Skip;
  }
}

// Page 3 is the upper half of sheet 2 and page 4 the lower half. The top margin exists only on the
// upper half, so cutting it shortens page 3 to 561 - 38 = 523 rows and leaves page 4 at 561.
TEST_F(ExportTest, HalfPagesAreTheHalvesOfTheirSheet) {
  Prepare(2, 2100, 2970, true);
  layout_->QuickRep1->Page()->TopMargin = 100;  // 38 pixels
  struct TCase {
    int Page;
    bool SkipTop;
    int Height;
    TColor Colour;
  };
  for (TCase c : {TCase{3, true, 561, UpperColour(2)},
                  {4, true, 561, LowerColour(2)},
                  {3, false, 561 - 38, UpperColour(2)},
                  {4, false, 561, LowerColour(2)},
                  {1, true, 561, UpperColour(1)}}) {
    layout_->SkipTopMargin = c.SkipTop;
    AnsiString name = Base("half" + std::to_string(c.Page) + (c.SkipTop ? "kept" : "cut"));
    ASSERT_TRUE(layout_->ExportPage(name, 0, c.Page)) << c.Page;
    TBitmap bitmap;
    bitmap.LoadFromFile(name);
    EXPECT_EQ(bitmap.Width(), 794);
    EXPECT_EQ(bitmap.Height(), c.Height) << c.Page << c.SkipTop;
    EXPECT_EQ(bitmap.Canvas()->Pixels(400, 2), c.Colour) << c.Page;
    // With the sample near the top, this one near the bottom shows that no rows of the other half
    // slipped in. Staying a few pixels inside leaves room for rounding at the edge.
    EXPECT_EQ(bitmap.Canvas()->Pixels(400, c.Height - 3), c.Colour) << c.Page;
  }
}

TEST_F(ExportTest, APageBeyondTheSheetsWritesNothing) {
  Prepare(2);
  for (int page : {3, 0, -1}) {
    AnsiString name = Base("beyond");
    EXPECT_FALSE(layout_->ExportPage(name, 0, page)) << page;
  }
  Prepare(2, 2100, 2970, true);
  AnsiString name = Base("beyond");
  // Two sheets of half pages end at page 4, so 5 is the first page beyond them. This call asks for
  // a PDF, so both kinds of output are covered by the checks below.
  EXPECT_FALSE(layout_->ExportPage(name, 3, 5));
  EXPECT_FALSE(fs::exists(client_ + "beyond.bmp"));
  EXPECT_FALSE(fs::exists(client_ + "beyond.pdf"));
}

TEST_F(ExportTest, JpgGifAndPdfFilesOpenInOutsideToolsAtTheBitmapsSize) {
  UseConverter(RealConverter());
  Prepare(1);
  layout_->ExportDPI = 200;
  // All three start from the same name. Each format adds its own ending, so the files do not
  // overwrite each other.
  AnsiString jpg = Base("page"), gif = Base("page"), pdf = Base("page");
  ASSERT_TRUE(layout_->ExportPage(jpg, 1, 1));
  ASSERT_TRUE(layout_->ExportPage(gif, 2, 1));
  ASSERT_TRUE(layout_->ExportPage(pdf, 3, 1));
  EXPECT_EQ(jpg, Base("page.jpg"));
  EXPECT_EQ(gif, Base("page.gif"));
  EXPECT_EQ(pdf, Base("page.pdf"));
  EXPECT_EQ(IdentifyPicture(Native(jpg)), "JPEG 1654x2339");
  EXPECT_EQ(IdentifyPicture(Native(gif)), "GIF 1654x2339");
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check '" + Native(pdf) + "'", output), 0) << output;
  EXPECT_EQ(PdfInfo(Native(pdf), "Pages"), "1");
  // The PDF page takes one point for each pixel, so its size in points repeats the bitmap's size
  // and grows with the resolution.
  EXPECT_EQ(PdfInfo(Native(pdf), "Page size"), "1654 x 2339 pts");
}

// The numbers are padded to the width of the page count, so sorting by name keeps the page order:
// 9 pages start with p1, 10 with p01 and 100 with p001.
TEST_F(ExportTest, ExportPagesNumbersTheFilesToThePageCountsDigits) {
  struct TCase {
    int Pages;
    const char* First;
    const char* Last;
  };
  for (TCase c : {TCase{9, "p1.bmp", "p9.bmp"}, {10, "p01.bmp", "p10.bmp"}, {100, "p001.bmp", "p100.bmp"}}) {
    std::string folder = "n" + std::to_string(c.Pages);
    fs::create_directories(client_ + folder);
    Prepare(c.Pages, 100, 100);  // one centimetre square: small files
    ASSERT_TRUE(layout_->ExportPages(Base(folder + "\\p"), 0)) << c.Pages;
    EXPECT_EQ(FindFiles(Base(folder), "*.bmp").size(), static_cast<size_t>(c.Pages));
    EXPECT_TRUE(fs::exists(client_ + folder + "/" + c.First)) << c.First;
    EXPECT_TRUE(fs::exists(client_ + folder + "/" + c.Last)) << c.Last;
    // The progress dialog exists only during the run, and the layout is usable again afterwards.
    // Both have to hold after each run, since the next one starts on the same layout.
    EXPECT_EQ(layout_->ConvPicDialog, nullptr);
    EXPECT_TRUE(layout_->Enabled());
  }
}

// No converter is set up here, so PDF pages must be written without one. The 50 mm square is
// 188.98 pixels at 96 DPI, hence 189 points.
TEST_F(ExportTest, ExportPagesOfPdfWritesOnePdfPerPage) {
  Prepare(3, 500, 500);
  ASSERT_TRUE(layout_->ExportPages(Base("doc"), 3));
  for (int page = 1; page <= 3; ++page) {
    std::string output;
    std::string name = client_ + "doc" + std::to_string(page) + ".pdf";
    EXPECT_EQ(RunTool("qpdf --check '" + name + "'", output), 0) << output;
    EXPECT_EQ(PdfInfo(name, "Pages"), "1");
    EXPECT_EQ(PdfInfo(name, "Page size"), "189 x 189 pts");
  }
}

TEST_F(ExportTest, ExportPagesRefusesNoPagesAndPrefixesThatLeaveTheirFolder) {
  Prepare(0);
  EXPECT_FALSE(layout_->ExportPages(Base("none"), 0));
  Prepare(1, 100, 100);
  // A step up is refused wherever it stands in the prefix: at the start, in the middle or as the
  // last folder.
  for (const char* prefix : {"..\\..\\escape", "C:\\Harnor\\Client\\..\\..\\x", "C:\\Harnor\\Client\\..\\"})
    EXPECT_FALSE(layout_->ExportPages(prefix, 0)) << prefix;
  EXPECT_TRUE(FindFiles(Base(""), "*.bmp").empty());
  // A refusal must not leave the layout switched off as it is during a run.
  EXPECT_TRUE(layout_->Enabled());
}

TEST_F(ExportTest, AFailedPageStopsTheRunAndSaysWhichPage) {
  Prepare(3, 100, 100);
  fs::create_directories(client_ + "full");
  // The second page's name is taken by a folder, so it cannot be written.
  fs::create_directories(client_ + "full/p2.bmp");
  EXPECT_FALSE(layout_->ExportPages(Base("full\\p"), 0));
  EXPECT_TRUE(fs::exists(client_ + "full/p1.bmp"));
  EXPECT_FALSE(fs::exists(client_ + "full/p3.bmp"));
  // One message for the whole run: the export stops at page 2 and reports it once. Page 1 keeps
  // its file.
  ASSERT_EQ(driver_.Texts.size(), 1u);
  EXPECT_NE(driver_.Texts[0].find("第 2 页"), AnsiString::npos) << driver_.Texts[0];
}

// The layout whose Cancel button the converter stub presses on its second call.
TfrmZRBaseFmt* cancelledLayout = nullptr;

// Runs inside the converter's call and only posts the mouse messages. The click is handled once
// the export processes its messages, so the second page is still finished before the run stops.
void PressCancelOnSecondCall(int call) {
  if (call != 2) return;
  HWND button = cancelledLayout->ConvPicDialog->btnCancel->Handle();
  Application->PostMessage(button, WM_LBUTTONDOWN, 0, MakeLParam(5, 5));
  Application->PostMessage(button, WM_LBUTTONUP, 0, MakeLParam(5, 5));
}

// Replaces the converter by a stub that counts its calls and can call back into the test. The test
// loads the same file that the layout reaches through the link, so both work with one loaded
// library and share its counter and hook.
class ConverterStubTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    UseConverter(BMPTOFILE_STUB);
    stub_ = LoadLibrary(BMPTOFILE_STUB);
    ASSERT_NE(stub_, nullptr);
    setHook_ = reinterpret_cast<void (*)(void (*)(int))>(GetProcAddress(stub_, "SetBmpToFileHook"));
    calls_ = reinterpret_cast<int (*)()>(GetProcAddress(stub_, "BmpToFileCalls"));
    setHook_(nullptr);
  }
  void TearDown() override {
    // The hook goes first: it points into the test and uses a layout that is about to be freed, so
    // the library must not keep it.
    setHook_(nullptr);
    FreeLibrary(stub_);
    ExportTest::TearDown();
  }
  HMODULE stub_ = nullptr;
  void (*setHook_)(void (*)(int)) = nullptr;
  int (*calls_)() = nullptr;
};

TEST_F(ConverterStubTest, CancelAfterPageTwoOfFiveLeavesTwoFiles) {
  Prepare(5, 100, 100);
  cancelledLayout = layout_;
  setHook_(&PressCancelOnSecondCall);
  // A cancelled run still counts as a success. The caller can tell it from a complete one only by
  // CancelRequested.
  EXPECT_TRUE(layout_->ExportPages(Base("c"), 1));
  EXPECT_EQ(calls_(), 2);
  EXPECT_EQ(FindFiles(Base(""), "c*.jpg"), (std::vector<AnsiString>{"c1.jpg", "c2.jpg"}));
  EXPECT_TRUE(layout_->CancelRequested);
}

TEST_F(ConverterStubTest, NamesLongerThan250CharactersNeverReachTheConverter) {
  Prepare(1, 100, 100);
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  // The folder takes 17 characters, so the filler brings the whole name to exactly 250, the
  // longest one accepted.
  AnsiString longest = "C:\\Harnor\\Client\\" + AnsiString(250 - 17, 'n');
  AnsiString tooLong(251, 'n');
  // A name that is too long is refused before the library is called. It comes back unchanged, so
  // the caller cannot mistake it for the name of a written file.
  EXPECT_EQ(layout_->CallBmpToFile(reinterpret_cast<uintptr_t>(&bitmap), 1, tooLong), -1);
  EXPECT_EQ(tooLong, AnsiString(251, 'n'));
  EXPECT_EQ(calls_(), 0);
  // The same limit seen from ExportPage: with 251 characters the page fails, and as the last check
  // shows, no dialog appears.
  AnsiString jpg = "C:\\Harnor\\Client\\" + AnsiString(251 - 17, 'j');
  EXPECT_FALSE(layout_->ExportPage(jpg, 1, 1));
  EXPECT_EQ(calls_(), 0);
  ASSERT_EQ(longest.size(), 250u);
  EXPECT_EQ(layout_->CallBmpToFile(reinterpret_cast<uintptr_t>(&bitmap), 1, longest), 0);
  EXPECT_EQ(calls_(), 1);
  // The limit applies to the name passed in. With .jpg added, the returned name has 250 + 4
  // characters.
  EXPECT_EQ(longest.size(), 254u);  // the written file's name comes back
  EXPECT_TRUE(driver_.Texts.empty());
}

TEST_F(ExportTest, AMissingBrokenOrForeignConverterFailsAsItShould) {
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  auto call = [&] {
    AnsiString name = Base("x");
    return layout_->CallBmpToFile(reinterpret_cast<uintptr_t>(&bitmap), 2, name);
  };
  EXPECT_EQ(call(), -1);
  ASSERT_EQ(driver_.Texts.size(), 1u);
  EXPECT_EQ(driver_.Texts[0], "Can't found DLL file C:\\Harnor\\Client\\C_QXBIN\\QXBmpToFile.dll");

  fs::create_directories(client_ + "C_QXBIN");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the converter is loaded.
  std::ofstream(client_ + "C_QXBIN/QXBmpToFile.dll") << "not a library";
  int code = call();
  // The number comes from the failed load and may vary, so only its sign is fixed here. The dialog
  // must show the same number.
  EXPECT_GT(code, 0);
  ASSERT_EQ(driver_.Texts.size(), 2u);
  EXPECT_EQ(driver_.Texts[1], "Load DLL Error " + std::to_string(code));

  fs::remove(client_ + "C_QXBIN/QXBmpToFile.dll");
  UseConverter(BMPTOFILE_WITHOUT_ENTRY);
  EXPECT_EQ(call(), -1);
  // A library that loads but lacks the entry point fails silently: the result is -1 and the
  // dialogs stay at the two raised before.
  EXPECT_EQ(driver_.Texts.size(), 2u);
}

TEST_F(ExportTest, AttachmentsGoToAFolderOnlyTheOwnerMayEnter) {
  AnsiString base;
  layout_->TempBaseName(base);
  AnsiString folder = GetTempFolder();
  // The base name joins the temp folder, the program code and the time to the second, and ends in
  // an underscore so that page numbers can follow.
  EXPECT_EQ(base, folder + "KROP19_20240115090507_");
  struct stat info {};
  ASSERT_EQ(::stat(MapPath(folder).c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: everything for the owner, nothing
  // for the group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ExportTest, TheProgressDialogsComeFromTheirResourcesAndCancelTheirLayout) {
  TfrmZRConvPic* pictures = New<TfrmZRConvPic>(layout_);
  EXPECT_EQ(pictures->Caption(), "转图档中");
  EXPECT_EQ(pictures->btnCancel->Caption(), "取消");
  pictures->btnCancel->Click();
  EXPECT_TRUE(layout_->CancelRequested);
  pictures->Free();

  // Reset between the two dialogs, otherwise the flag set by the first would hide a second Cancel
  // button that does nothing.
  layout_->CancelRequested = false;
  TfrmZRSendOut* sending = New<TfrmZRSendOut>(layout_);
  EXPECT_EQ(sending->Caption(), "传送");
  EXPECT_EQ(sending->Label1->Caption(), "转换页数:");
  sending->btnCancel->Click();
  EXPECT_TRUE(layout_->CancelRequested);
  sending->Free();

  TfrmEmailSubject* subject = New<TfrmEmailSubject>(layout_);
  subject->SetSubject("Harnor-ERP 工单");
  // The form is never shown. Clicking its button by code must still copy the text into Subject and
  // set the modal result a caller would wait for.
  subject->BitBtn1->Click();
  EXPECT_EQ(subject->Subject, "Harnor-ERP 工单");
  EXPECT_EQ(subject->ModalResult(), mrOk);
  subject->Free();
}

// A plain name must be one non-empty path part without separators or a drive. A prefix may hold
// folders and may even be empty, but a part that is .. rules it out, and so does a bare drive such
// as C:.
TEST(ExportNames, UserIdsAndPrefixesStayInsideTheirFolders) {
  struct TCase {
    const char* Text;
    bool Plain;
    bool SafePrefix;
  };
  for (TCase c : {TCase{"DS", true, true},
                  {"", false, true},
                  {"..", false, false},
                  {".", false, true},
                  {"a\\b", false, true},
                  {"a/b", false, true},
                  {"C:", false, false},
                  {"C:\\out\\KROP", false, true},
                  {"..\\KROP", false, false},
                  {"C:\\out\\..\\KROP", false, false},
                  {"C:\\out\\", false, true},
                  {"KROP", true, true}}) {
    EXPECT_EQ(IsPlainName(c.Text), c.Plain) << c.Text;
    EXPECT_EQ(IsSafeExportPrefix(c.Text), c.SafePrefix) << c.Text;
  }
  EXPECT_EQ(PreviewExportFolder("C:\\Harnor\\Client", "DS"), "C:\\Harnor\\Client\\c_data\\DS\\");
  EXPECT_EQ(PreviewExportFolder("C:\\Harnor\\Client\\", "DS"), "C:\\Harnor\\Client\\c_data\\DS\\");
  // A user id that is no plain name gives no folder at all, so callers have to check for an empty
  // result before adding a file name to it.
  EXPECT_EQ(PreviewExportFolder("C:\\Harnor\\Client\\", "..\\x"), "");
  EXPECT_EQ(NumberedPageName("p", 7, 100), "p007");
}

}  // namespace
