// A prepared page replayed by the raster executor (pixels at known places)
// and by the print executor (read back with pdftotext), and a print job
// written into the print folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ReportFixture.h"
#include "platform/report/Printers.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrintExecutor.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRRasterExecutor.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"

namespace {

// Runs a shell command and returns what it writes to standard output, read in blocks until the
// end. The exit status is not looked at, so a command that prints nothing shows up as an empty
// string in the caller's check.
std::string Capture(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

// One page: a ruled box at (100, 100) - (300, 200) of the paper (margins
// 0) and a label in Chinese inside it.
struct TBoxReport : TReportFixture {
  TBoxReport() {
    // Without these margins a position on the band is also the position on the paper, which lets
    // the tests name pixels by the bounds given below.
    for (double* margin : {&Report->Page()->LeftMargin, &Report->Page()->TopMargin}) *margin = 0;
    auto* title = Band<TQRBand>("TT", 300, rbTitle);
    auto* box = New<TQRShape>(Root);
    box->SetParent(title);
    box->SetBounds(100, 100, 200, 100);
    Label = New<TQRLabel>(Root);
    Label->SetParent(title);
    Label->SetBounds(120, 130, 160, 40);
    // Font name and caption are converted to code page 936 bytes, as the source text itself is
    // Unicode.
    Label->Font()->SetName(WideToAnsi(u"宋体", 936));
    Label->Font()->SetSize(16);
    Label->SetCaption(WideToAnsi(u"工单 KA01", 936));
  }
  TQRLabel* Label;
};

// All three channels must lie in the lower half, so light grey pixels at the edge of smoothed
// glyphs do not count as ink.
bool Dark(TColor c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

int InkIn(TBitmap& bitmap, const TRect& r) {
  int ink = 0;
  // Right and bottom are exclusive, so neighbouring rectangles share no pixel.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) ink += Dark(bitmap.Canvas()->Pixels(x, y));
  return ink;
}

TEST(RenderTest, RasterPageShowsTheRuledBoxAndTheTextInsideItsBox) {
  TBoxReport f;
  ASSERT_TRUE(f.Report->Prepare());
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    // Bounds are in 96 dpi pixels, so at 192 dpi each coordinate doubles: the top edge at (200,
    // 100) is looked for at (400, 200).
    const int s = dpi / 96;
    TQRRasterExecutor executor;
    executor.DPI = dpi;
    TBitmap* bitmap = New<TBitmap>();
    executor.Render(f.Report->QRPrinter()->Page(1), *bitmap);
    EXPECT_EQ(bitmap->Width(), executor.PixelWidth(f.Report->QRPrinter()->Page(1)));
    // The box's edges are black, inside and outside is paper.
    EXPECT_TRUE(Dark(bitmap->Canvas()->Pixels(200 * s, 100 * s)));
    EXPECT_TRUE(Dark(bitmap->Canvas()->Pixels(100 * s, 150 * s)));
    // The box spans 100 to 300, so 299 is its last column.
    EXPECT_TRUE(Dark(bitmap->Canvas()->Pixels(299 * s, 150 * s)));
    EXPECT_EQ(bitmap->Canvas()->Pixels(110 * s, 110 * s), clWhite);
    EXPECT_EQ(bitmap->Canvas()->Pixels(50 * s, 50 * s), clWhite);
    // The text has ink inside the label's box and none between it and the box's edges.
    EXPECT_GT(InkIn(*bitmap, Rect(120 * s, 130 * s, 280 * s, 170 * s)), 20);
    // The strips start and end 2 units away from the box's edges and the label's bounds, so the
    // ruled line itself is not counted. This one lies left of the label, the next one below it.
    EXPECT_EQ(InkIn(*bitmap, Rect(102 * s, 102 * s, 118 * s, 198 * s)), 0);
    EXPECT_EQ(InkIn(*bitmap, Rect(102 * s, 172 * s, 298 * s, 198 * s)), 0);
    bitmap->Free();
  }
  TQRRasterExecutor sixteen;
  sixteen.PixelFormat = pf16bit;
  TBitmap* bitmap = New<TBitmap>();
  sixteen.Render(f.Report->QRPrinter()->Page(1), *bitmap);
  EXPECT_EQ(bitmap->PixelFormat(), pf16bit);
  // No DPI is set on this executor, and the edge is found at its unscaled place.
  EXPECT_TRUE(Dark(bitmap->Canvas()->Pixels(200, 100)));
  bitmap->Free();
}

TEST(RenderTest, PrintedPdfCarriesTheTextIncludingChinese) {
  TBoxReport f;
  ASSERT_TRUE(f.Report->Prepare());
  TQRPrintExecutor executor;
  executor.PaperWidth = f.Report->QRPrinter()->PaperWidth;
  executor.PaperLength = f.Report->QRPrinter()->PaperLength;
  const AnsiString file = GetTempFolder() + "box.pdf";
  ASSERT_TRUE(executor.WriteFile(f.Report->QRPrinter()->Sheets(), file));
  // The path is mapped for the shell, and the final dash sends the text to standard output.
  const std::string text = Capture("pdftotext -layout '" + MapPath(file) + "' -");
  EXPECT_NE(text.find("工单 KA01"), std::string::npos) << text;
  const std::string info = Capture("pdfinfo '" + MapPath(file) + "'");
  // The page size is in points, 72 to the inch: 210 mm / 25.4 * 72 is 595.276 and 297 mm gives
  // 841.89.
  EXPECT_NE(info.find("595.276 x 841.89"), std::string::npos) << info;
}

TEST(RenderTest, PrintWithoutCupsPrinterWritesOnePdfPerJobIntoThePrintFolder) {
  const AnsiString folder = GetTempFolder() + "print";
  setenv("HARNOR_PRINT_FOLDER", folder.c_str(), 1);
  Printer().ProgramCode = "KROP19";
  if (!Printer().Printers().empty()) GTEST_SKIP() << "a CUPS printer is configured";
  TBoxReport f;
  f.Report->Print();
  const AnsiString first = Printer().LastDestination();
  f.Report->Print();
  const AnsiString second = Printer().LastDestination();
  // Two jobs of the same report must not share a file, or the second would overwrite the first.
  EXPECT_NE(first, second);
  const std::vector<AnsiString> files = FindFiles(folder, "KROP19_*_*_*.pdf");
  // The exact count holds only if the folder has no matching files from before.
  EXPECT_EQ(files.size(), 2u);
  EXPECT_NE(Capture("pdftotext '" + MapPath(second) + "' -").find("KA01"), std::string::npos);
  unsetenv("HARNOR_PRINT_FOLDER");
}

}  // namespace
