/*
 * Checks the PDF writer by what ends up on disk: bitmaps are built pixel by pixel, drawn into a
 * document, and the finished file is read back as bytes. One test compares a whole file; others
 * look for fragments, follow the cross-reference table or compare the image streams. Two tests
 * also run qpdf on the file, and one of these runs pdftoppm, so both tools must be installed. The
 * fixtures share a temporary folder and a fixed clock, because the creation time is part of the
 * file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "reportframework/libPDF.h"

namespace {
// Lets unique_ptr release objects made by New through Free instead of delete, also when a failed
// ASSERT leaves a test early.
struct TFreer {
  void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreer>;

// The last line gets its CR LF too, so each line takes two bytes more than its characters when
// offsets are counted.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TOwned<TBitmap> MakeBitmap(int width, int height, const std::function<TColor(int x, int y)>& color) {
  TOwned<TBitmap> bitmap(New<TBitmap>());
  // The format comes before any row is touched, since the loop below addresses three bytes per
  // pixel.
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const TColor c = color(x, y);
      // A row holds blue, green, red, the reverse of the order in the PDF: RGB(0x11, 0x22, 0x33)
      // is stored here as 33 22 11 and expected in the file as 11 22 33.
      row[3 * x] = static_cast<uint8_t>(GetBValue(c));
      row[3 * x + 1] = static_cast<uint8_t>(GetGValue(c));
      row[3 * x + 2] = static_cast<uint8_t>(GetRValue(c));
    }
  }
  return bitmap;
}

// A failed read is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value; the caller then goes on with whatever bytes holds.
std::string ReadAll(const std::string& fileName) {
  AnsiString bytes;
  EXPECT_TRUE(ReadFileBytes(fileName, bytes)) << fileName;
  return bytes;
}

// Runs a command and answers its exit status; its output goes to output.
int RunTool(const std::string& command, std::string& output) {
  output.clear();
  // Standard error is merged in so that a tool's complaints reach the caller's failure message.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // This is the wait status, not the bare exit code: on Linux an exit code of 3 arrives as 768.
  // Compare it with 0 only.
  return pclose(pipe);
}

class TPrintPDFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Gives the creation date D:20240105130405 in the golden file, and keeps two documents written
    // one after the other comparable byte for byte.
    SetClock([] { return EncodeDate(2024, 1, 5) + EncodeTime(13, 4, 5, 0); });
    folder_ = GetTempFolder();
  }
  // The clock is set through a free function and not owned by the fixture, so it has to be put
  // back before other tests run.
  void TearDown() override { ResetClock(); }

  // Joins without a separator, so folder_ must already end in one for the file to land inside the
  // folder.
  std::string Path(const std::string& name) const { return folder_ + name; }

  // A document of the given bitmaps, each drawn at (0, 0), as the file holds it.
  std::string Write(const std::string& name, int pageWidth, int pageHeight, const std::vector<TBitmap*>& bitmaps) {
    // The bitmaps stay the caller's. Their order in the list decides their names in the file, /Im1
    // for the first and /Im2 for the second.
    TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
    pdf->FileName = Path(name);
    pdf->PageWidth = pageWidth;
    pdf->PageHeight = pageHeight;
    pdf->BeginDoc();
    for (TBitmap* bitmap : bitmaps) pdf->DrawBitmap(0, 0, bitmap);
    pdf->EndDoc();
    return ReadAll(pdf->FileName);
  }

  std::string folder_;
};

// Compares every byte, so any change in the writer's object order, spacing or line breaks shows
// here and shifts the offsets listed further down.
TEST_F(TPrintPDFTest, WritesTheGoldenFileOfOneSmallBitmap) {
  auto bitmap = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? RGB(0x11, 0x22, 0x33) : RGB(0x44, 0x55, 0x66); });
  TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
  pdf->FileName = Path("golden.pdf");
  pdf->TITLE = "Page 1";
  pdf->PageWidth = 2;
  pdf->PageHeight = 1;
  pdf->BeginDoc();
  EXPECT_EQ(pdf->PageNumber(), 1);
  pdf->DrawBitmap(0, 0, bitmap.get());
  pdf->EndDoc();

  // Object 3 holds the length of the stream in object 2, line breaks included: 3 bytes for q, 16
  // for the cm line, 9 for /Im1 Do and 3 for Q make 31.
  std::vector<std::string> lines = {"%PDF-1.4",
                                    "1 0 obj",
                                    "<<",
                                    "/Producer (Harnor libPDF)",
                                    "/Author (Harnor libPDF)",
                                    "/CreationDate (D:20240105130405)",
                                    "/Creator (Harnor libPDF)",
                                    "/Keywords ()",
                                    "/Subject ()",
                                    "/Title (Page 1)",
                                    "/ModDate ()",
                                    ">>",
                                    "endobj",
                                    "2 0 obj",
                                    "<< /Length 3 0 R",
                                    " >>",
                                    "stream",
                                    "q",
                                    "2 0 0 1 0 0 cm",
                                    "/Im1 Do",
                                    "Q",
                                    "endstream",
                                    "endobj",
                                    "3 0 obj",
                                    "31",
                                    "endobj",
                                    "4 0 obj",
                                    "<< /Type /Outlines",
                                    "/Count 0",
                                    ">>",
                                    "endobj"};
  const char* fonts[] = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                         "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                         "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                         "Symbol",      "ZapfDingbats"};
  // The fonts take objects 5 to 18, right after the outlines in object 4: /F1 is object 5 and /F14
  // is object 18.
  for (int i = 1; i <= 14; ++i) {
    // The plain literals are wrapped in std::string because all elements of the braced list must
    // have one type for the loop to accept it.
    for (const std::string& line :
         {std::to_string(4 + i) + " 0 obj", std::string("<< /Type /Font"), std::string("/Subtype /Type1"),
          "/Name /F" + std::to_string(i), std::string("/BaseFont /") + fonts[i - 1],
          std::string("/Encoding /WinAnsiEncoding"), std::string(">>"), std::string("endobj")})
      lines.push_back(line);
  }
  for (const char* line :
       {"19 0 obj", "<< /Type /Pages", "/Kids [", "22 0 R", "]", "/Count 1", ">>", "endobj", "20 0 obj",
        "<< /ProcSet [ /PDF /Text /ImageC]", "/XObject << ", "/Im1 21 0 R", ">>", "/Font << "})
    lines.push_back(line);
  // The space at the end of each of these lines is part of the file and counts in the offsets.
  for (int i = 1; i <= 14; ++i) lines.push_back("/F" + std::to_string(i) + " " + std::to_string(4 + i) + " 0 R ");
  // The image bytes pass through a const char*, where a zero byte would end the line early; the
  // two colours contain none. Their length is 2 pixels * 3 bytes = 6.
  for (const char* line : {">>",
                           ">>",
                           "endobj",
                           "21 0 obj",
                           "<< /Type /XObject",
                           "/Subtype /Image",
                           "/Width 2",
                           "/Height 1",
                           "/ColorSpace /DeviceRGB",
                           "/BitsPerComponent 8",
                           "/Length 6",
                           "/Name /Im1",
                           ">>",
                           "stream",
                           "\x11\x22\x33\x44\x55\x66",
                           "endstream",
                           "endobj",
                           "22 0 obj",
                           "<< /Type /Page",
                           "/Parent 19 0 R",
                           "/MediaBox [ 0 0 2 1]",
                           "/Contents 2 0 R",
                           "/Resources 20 0 R",
                           ">>",
                           "endobj",
                           "23 0 obj",
                           "<< /Type /Catalog",
                           "/Pages 19 0 R",
                           "/Outlines 4 0 R",
                           ">>",
                           "endobj",
                           "xref",
                           "0 24",
                           "0000000000 65535 f"})
    lines.push_back(line);
  // The start of each object, counted by hand from the lines above.
  for (int offset : {10,   204,  294,  315,  366,  481,  601,  724,  851,  964,  1083, 1205,
                     1331, 1449, 1567, 1687, 1811, 1925, 2045, 2114, 2399, 2573, 2685}) {
    char entry[32];
    // Ten digits, five zeros, the letter and two spaces make 18 characters; Crlf adds the two that
    // complete a 20-byte entry.
    std::snprintf(entry, sizeof entry, "%010d 00000 n", offset);
    lines.push_back(entry);
  }
  // The table starts where the last object ends: 2685 + 73 bytes = 2758. Size counts entry 0 as
  // well, hence 24 for 23 objects.
  for (const char* line : {"trailer", "<< /Size 24", "/Root 23 0 R", "/Info 1 0 R", ">>", "startxref", "2758", "%%EOF"})
    lines.push_back(line);

  EXPECT_EQ(ReadAll(pdf->FileName), Crlf(lines));
}

// A document of two images whose rows are 15 and 3 bytes long.
class TTwoImagesTest : public TPrintPDFTest {
 protected:
  // The base SetUp has to run first, since Write needs the folder and the clock.
  void SetUp() override {
    TPrintPDFTest::SetUp();
    // No two pixels share a colour and the three channels have separate ranges, so swapped rows,
    // columns or channels cannot go unnoticed. The last pixel, (4, 2), is RGB(40, 102, 200).
    wide_ = MakeBitmap(5, 3, [](int x, int y) { return RGB(10 * x, 100 + y, 200); });
    narrow_ = MakeBitmap(1, 2, [](int, int y) { return y == 0 ? clRed : clBlue; });
    file_ = Write("two.pdf", 40, 30, {wide_.get(), narrow_.get()});
  }

  TOwned<TBitmap> wide_;
  TOwned<TBitmap> narrow_;
  std::string file_;
};

TEST_F(TTwoImagesTest, CrossReferenceLinesAre20BytesAndPointAtTheirObjects) {
  // The search runs from the end because the pointer to the table stands in the last lines; 11 is
  // the length of the word with its CR LF.
  const size_t startxref = file_.rfind("startxref\r\n");
  ASSERT_NE(startxref, std::string::npos);
  const size_t xref = std::stoul(file_.substr(startxref + 11));
  ASSERT_EQ(file_.compare(xref, 6, "xref\r\n"), 0);
  // 21 and 22 are the images, 23 the page and 24 the catalog.
  ASSERT_EQ(file_.compare(xref + 6, 6, "0 25\r\n"), 0);
  const size_t entries = xref + 12;
  EXPECT_EQ(file_.substr(entries, 20), "0000000000 65535 f\r\n");
  // Entry 0 is the free one, so object n is found at entries + 20 * n, without any search.
  for (int object = 1; object <= 24; ++object) {
    const std::string entry = file_.substr(entries + 20 * object, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << entry;
    const size_t offset = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(object) + " 0 obj\r\n";
    EXPECT_EQ(file_.compare(offset, head.size(), head), 0) << "object " << object;
  }
  EXPECT_EQ(file_.compare(entries + 20 * 25, 8, "trailer\r"), 0);
  EXPECT_NE(file_.find("\r\n/Im1 21 0 R\r\n/Im2 22 0 R\r\n"), std::string::npos);
  EXPECT_NE(file_.find("<< /Size 25\r\n/Root 24 0 R\r\n"), std::string::npos);
  EXPECT_NE(file_.find("/Kids [\r\n23 0 R\r\n]"), std::string::npos);
}

TEST_F(TTwoImagesTest, ImageStreamsHoldTheRowsTopFirstInRedGreenBlueWithoutPadding) {
  struct TCase {
    std::string Name;
    TBitmap* Bitmap;
  };
  // The expected lengths are 5 * 3 * 3 = 45 and 1 * 3 * 2 = 6 bytes. Neither row length, 15 or 3,
  // is a multiple of four, so rows copied with padding to four bytes would be too long.
  for (const TCase& c : {TCase{"/Im1", wide_.get()}, TCase{"/Im2", narrow_.get()}}) {
    SCOPED_TRACE(c.Name);
    const int width = c.Bitmap->Width();
    const int height = c.Bitmap->Height();
    const std::string length = std::to_string(width * 3 * height);
    const size_t dictionary = file_.find("/Length " + length + "\r\n/Name " + c.Name + "\r\n>>\r\nstream\r\n");
    ASSERT_NE(dictionary, std::string::npos);
    const size_t data = file_.find("stream\r\n", dictionary) + 8;
    std::string expected;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = c.Bitmap->ScanLine(y);
      // Turns the blue, green, red of the bitmap row into the order of the file.
      for (int x = 0; x < width; ++x) expected += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
    }
    EXPECT_EQ(file_.substr(data, expected.size()), expected);
    EXPECT_EQ(file_.compare(data + expected.size(), 13, "\r\nendstream\r\n"), 0);
  }
  // Both drawn at (0, 0) at one unit per pixel, their lower edges measured from the page's foot.
  EXPECT_NE(file_.find("q\r\n5 0 0 3 0 27 cm\r\n/Im1 Do\r\nQ\r\nq\r\n1 0 0 2 0 28 cm\r\n/Im2 Do\r\nQ\r\nendstream"),
            std::string::npos);
}

TEST_F(TTwoImagesTest, BeginDocTwiceStartsAFreshDocument) {
  auto small = MakeBitmap(1, 1, [](int, int) { return clGreen; });
  TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
  pdf->FileName = Path("again.pdf");
  pdf->PageWidth = 40;
  pdf->PageHeight = 30;
  pdf->BeginDoc();
  pdf->DrawBitmap(0, 0, wide_.get());
  pdf->DrawBitmap(0, 0, narrow_.get());
  // Drops both images drawn so far, while the file name and page size set before the first call
  // stay in force. A leftover image would show as extra objects and other numbers in the
  // comparison.
  pdf->BeginDoc();
  pdf->DrawBitmap(0, 0, small.get());
  pdf->EndDoc();
  EXPECT_EQ(ReadAll(pdf->FileName), Write("fresh.pdf", 40, 30, {small.get()}));
}

// Page export's case: a page bitmap on a page of its own size in pixels.
TEST_F(TPrintPDFTest, PageBitmapCoversItsPageAndOutsideToolsReadTheFile) {
  // The red block lies off centre, so a mirrored or upside-down page would fail the probes.
  auto page = MakeBitmap(794, 1123, [](int x, int y) {
    if (x >= 100 && x < 300 && y >= 50 && y < 90) return clRed;
    if (y < 4 || y >= 1119) return clBlue;
    return clWhite;
  });
  const std::string file = Write("page.pdf", 794, 1123, {page.get()});
  EXPECT_NE(file.find("\r\nq\r\n794 0 0 1123 0 0 cm\r\n"), std::string::npos);
  EXPECT_NE(file.find("/MediaBox [ 0 0 794 1123]"), std::string::npos);

  std::string output;
  // Both checks are needed to insist on a file that qpdf reads without an error and without a
  // warning.
  EXPECT_EQ(RunTool("qpdf --check '" + Path("page.pdf") + "'", output), 0) << output;
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

  // At 72 pixels per inch one PDF unit is one pixel; the renderer smooths
  // the image's edges, so the probes keep two pixels off them.
  ASSERT_EQ(RunTool("pdftoppm -r 72 -singlefile '" + Path("page.pdf") + "' '" + Path("page") + "'", output), 0)
      << output;
  const std::string ppm = ReadAll(Path("page.ppm"));
  const std::string header = "P6\n794 1123\n255\n";
  ASSERT_EQ(ppm.compare(0, header.size(), header), 0);
  auto pixel = [&](int x, int y) {
    // PPM rows run from the top without padding: pixel (0, 1) starts 794 * 3 = 2382 bytes after
    // the header.
    const size_t at = header.size() + (static_cast<size_t>(y) * 794 + x) * 3;
    return RGB(static_cast<uint8_t>(ppm[at]), static_cast<uint8_t>(ppm[at + 1]), static_cast<uint8_t>(ppm[at + 2]));
  };
  struct TProbe {
    int X, Y;
    TColor Color;
  };
  // Red covers x 100 to 299 and y 50 to 89, so 102 and 297 lie two pixels inside, 97 and 302
  // outside. The blue bands end at y 3 and begin again at 1119.
  for (const TProbe& probe :
       {TProbe{0, 1, clBlue}, TProbe{793, 1, clBlue}, TProbe{0, 1121, clBlue}, TProbe{793, 1121, clBlue},
        TProbe{400, 6, clWhite}, TProbe{400, 1116, clWhite}, TProbe{102, 52, clRed}, TProbe{297, 87, clRed},
        TProbe{97, 52, clWhite}, TProbe{302, 87, clWhite}, TProbe{102, 47, clWhite}, TProbe{297, 92, clWhite}})
    EXPECT_EQ(pixel(probe.X, probe.Y), probe.Color) << probe.X << "," << probe.Y;
}

TEST_F(TPrintPDFTest, DocumentInformationTextsAreEscaped) {
  auto bitmap = MakeBitmap(1, 1, [](int, int) { return clBlack; });
  TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
  pdf->FileName = Path("info.pdf");
  pdf->TITLE = "Plan (A) \\ B\r\n";
  pdf->Author = "x)";
  pdf->Subject = "工单";
  pdf->BeginDoc();
  pdf->DrawBitmap(0, 0, bitmap.get());
  pdf->EndDoc();
  const std::string file = ReadAll(pdf->FileName);
  // Parentheses and the backslash get a backslash in front, CR and LF become octal 015 and 012;
  // the Chinese subject below keeps its bytes.
  EXPECT_NE(file.find("\r\n/Title (Plan \\(A\\) \\\\ B\\015\\012)\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n/Author (x\\))\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n/Subject (" + std::string("工单") + ")\r\n"), std::string::npos);
  std::string output;
  EXPECT_EQ(RunTool("qpdf --check '" + pdf->FileName + "'", output), 0) << output;
}

TEST_F(TPrintPDFTest, RefusesCallsOutOfOrderAndReportsAnUnwritableFile) {
  auto bitmap = MakeBitmap(3, 3, [](int, int) { return clBlack; });
  TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
  EXPECT_THROW(pdf->DrawBitmap(0, 0, bitmap.get()), Exception);
  EXPECT_THROW(pdf->EndDoc(), Exception);

  // Neither BeginDoc nor DrawBitmap touches the target, so a bad path comes to light only in
  // EndDoc.
  pdf->FileName = "/nonexistent-folder/out.pdf";
  pdf->BeginDoc();
  pdf->DrawBitmap(0, 0, bitmap.get());
  // The images wait in memory, not in files of the current folder.
  EXPECT_TRUE(FindFiles(".", "~tmpim*").empty());
  EXPECT_THROW(pdf->EndDoc(), EInOutError);
  // The failed attempt leaves nothing that a second EndDoc could complete; it throws as well.
  EXPECT_THROW(pdf->EndDoc(), Exception);
}

TEST_F(TPrintPDFTest, CornersFarOffThePageKeepTheirPlace) {
  auto bitmap = MakeBitmap(3, 2, [](int, int) { return clBlack; });
  TOwned<TPrintPDF> pdf(New<TPrintPDF>(nullptr));
  pdf->FileName = Path("far.pdf");
  pdf->PageHeight = INT32_MAX;
  pdf->BeginDoc();
  pdf->DrawBitmap(INT32_MAX, INT32_MIN, bitmap.get());
  pdf->DrawBitmap(INT32_MIN, INT32_MAX, bitmap.get());
  pdf->EndDoc();
  const std::string file = ReadAll(pdf->FileName);
  // The results need more than 32 bits: 2147483647 + 2147483648 - 2 = 4294967293. For the other
  // corner, 2147483647 - 2147483647 - 2 = -2.
  EXPECT_NE(file.find("3 0 0 2 2147483647 4294967293 cm"), std::string::npos);
  EXPECT_NE(file.find("3 0 0 2 -2147483648 -2 cm"), std::string::npos);
}
}  // namespace
