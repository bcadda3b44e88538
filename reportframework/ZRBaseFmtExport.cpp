// Page export of the layout base: one prepared page to a BMP, JPG, GIF or
// PDF file at the export resolution, and every page to numbered files.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "frame/Edition.h"
#include "platform/libs/qxbmptofile/QXBmpToFile.h"
#include "platform/report/QRPageSettings.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRRasterExecutor.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"
#include "reportframework/ZRConvPicF.h"
#include "reportframework/ZRExportNames.h"
#if KROP_EDITION != 7
#include "reportframework/libPDF.h"
#endif

namespace {

constexpr int DefaultDPI = 96;
// A name of up to 250 bytes leaves five bytes of the 256-byte buffer for the converter to lengthen
// it, and one for the closing null.
constexpr size_t MaxConverterName = 250;
constexpr int ConverterBufferSize = 256;

// An inch has 254 tenths of a millimetre, so a width of 2100 at 96 dpi gives 2100 / 254 * 96 =
// 793.7, rounded to 794 pixels.
int TenthsToPixels(double tenths, int dpi) { return static_cast<int>(std::lround(tenths / 254.0 * dpi)); }

// Where one logical page lies on its sheet, in pixels at the export resolution.
struct TPagePlacement {
  int Sheet = 0;
  int Left = 0;  // the part of the paper cut off on the left
  int Width = 0;
  // Can come out below 1 for an upper half page whose top margin is larger than half the paper;
  // ExportPage refuses such a placement.
  int Height = 0;
  int Top = 0;  // where the sheet's top lands in the bitmap
};

// Pages and sheets count from 1. A skip flag that is true gives an offset of 0 and so keeps that
// margin in the picture; false shifts the sheet so that the margin falls outside the bitmap.
TPagePlacement PlacePage(const TQuickRep& report, int page, int dpi, bool skipLeftMargin, bool skipTopMargin) {
  const TQRPageSettings& settings = *report.Page();
  const TQRPrinter& printer = *report.QRPrinter();
  TPagePlacement placement;
  placement.Left = skipLeftMargin ? 0 : TenthsToPixels(settings.LeftMargin, dpi);
  int top = skipTopMargin ? 0 : TenthsToPixels(settings.TopMargin, dpi);
  placement.Width = TenthsToPixels(printer.PaperWidth, dpi);
  int paperHeight = TenthsToPixels(printer.PaperLength, dpi);
  if (report.PageStyle == qrHalfPage) {
    // Two logical pages share a sheet: pages 3 and 4 both give sheet 2, the odd one being the
    // upper half.
    placement.Sheet = (page + 1) / 2;
    if (page % 2 == 1) {
      // The height shrinks by the cut margin, or the picture would run into the lower half. A
      // paper height of 1123 and a margin of 38 give a height of 561 - 38 = 523 and a top of -38.
      placement.Height = paperHeight / 2 - top;
      placement.Top = -top;
    } else {
      // The lower half begins in the middle of the sheet, so the top margin plays no part here:
      // with 1123 pixels the height is 561 and the top -561.
      placement.Height = paperHeight / 2;
      placement.Top = -(paperHeight / 2);
    }
  } else {
    placement.Sheet = page;
    placement.Height = paperHeight;
    placement.Top = -top;
  }
  return placement;
}

void RenderPage(const TQRPrinter& printer, const TPagePlacement& placement, int dpi, TBitmap& bitmap) {
  bitmap.SetPixelFormat(pf16bit);
  bitmap.SetSize(placement.Width, placement.Height);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  // Whatever the report leaves unprinted shows this fill, so it has to come before the executor
  // draws.
  canvas->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
  TQRRasterExecutor executor;
  executor.DPI = dpi;
  // The offsets are zero or negative: they push the sheet left and up, and the edges of the bitmap
  // do the cutting.
  executor.Draw(printer.Page(placement.Sheet), bitmap, -placement.Left, placement.Top);
}

#if KROP_EDITION != 7
// The PDF page gets the pixel size of the bitmap, so the picture drawn at 0, 0 covers it. On an
// exception the writer is freed first and the exception goes on to ExportPage, which deletes the
// partial file.
void WritePDF(TComponent* owner, const TBitmap& bitmap, const AnsiString& fileName) {
  TPrintPDF* pdf = New<TPrintPDF>(owner);
  try {
    pdf->TITLE = "";
    pdf->Compress = true;
    pdf->PageWidth = bitmap.Width();
    pdf->PageHeight = bitmap.Height();
    pdf->FileName = fileName;
    pdf->BeginDoc();
    pdf->DrawBitmap(0, 0, const_cast<TBitmap*>(&bitmap));
    pdf->EndDoc();
  } catch (...) {
    pdf->Free();
    throw;
  }
  pdf->Free();
}
#endif

void ShowError(const AnsiString& text) { MessageDlg(text, mtError, {mbOK}); }

// The folder the send-out's attachments go to: the run's private temporary
// folder, else a folder under the client path that only its owner may enter.
AnsiString AttachmentFolder(const AnsiString& clientPath) {
  AnsiString folder = GetTempFolder();
  if (!folder.empty()) return folder;
  folder = clientPath + "C_DATA\\C_TEMP\\";
  // The mode is set on every call, so a folder that already existed is narrowed to its owner as
  // well. If either step fails, the caller gets an exception and no path.
  if (!ForceDirectories(folder) || ::chmod(MapPath(folder).c_str(), S_IRWXU) != 0)
    throw Exception("Can not create directory :" + folder);
  return folder;
}

}  // namespace

// Takes fileName without an extension. After a BMP or PDF is written it holds the full name; if
// that fails it is left as it came in.
bool TfrmZRBaseFmt::ExportPage(AnsiString& fileName, int32_t pictureType, int32_t page) {
  if (ExportDPI < 1) ExportDPI = DefaultDPI;
  if (!QuickRep1 || page < 1) return false;
  const TQRPrinter& printer = *QuickRep1->QRPrinter();
  TPagePlacement placement = PlacePage(*QuickRep1, page, ExportDPI, SkipLeftMargin, SkipTopMargin);
  // The sheet is compared, not the page: with half pages, 3 prepared sheets allow pages up to 6.
  if (printer.PageCount() < placement.Sheet || placement.Width < 1 || placement.Height < 1) return false;

  TBitmap bitmap;
  // Stays empty until a file is about to be written, so a failure while drawing deletes nothing.
  AnsiString written;
  try {
    RenderPage(printer, placement, ExportDPI, bitmap);
    switch (pictureType) {
      case 0:
        written = fileName + ".bmp";
        bitmap.SaveToFile(written);
        break;
#if KROP_EDITION != 7
      case 3:
        written = fileName + ".pdf";
        WritePDF(this, bitmap, written);
        break;
#endif
      default:
        // Edition 7 has no PDF writer: a PDF goes to the converter library too.
        // The converter removes what it could not write completely.
        if (CallBmpToFile(reinterpret_cast<uintptr_t>(&bitmap), pictureType, fileName) != 0) return false;
        // Returns here because CallBmpToFile has already put the library's name into fileName; the
        // assignment below would replace it with the empty written.
        return true;
    }
  } catch (...) {
    // What a failed write left is not a picture of the page.
    if (!written.empty()) DeleteFile(written);
    return false;
  }
  fileName = written;
  return true;
}

// Relies on PageCount, which the report's start-page event counts up, so the pages must have been
// prepared first. Stops at the first page that fails and returns the outcome of the last page
// tried.
bool TfrmZRBaseFmt::ExportPages(const AnsiString& prefix, int32_t pictureType) {
  if (PageCount < 1 || !IsSafeExportPrefix(prefix)) return false;
  bool wasEnabled = Enabled();
  // ProcessMessages runs inside the loop, so the form is disabled to keep the user from starting
  // something else on it meanwhile.
  SetEnabled(false);
  CancelRequested = false;
  bool result = false;
  try {
    ConvPicDialog = New<TfrmZRConvPic>(this);
    ConvPicDialog->TranslateForm();
    ConvPicDialog->Show();
    ConvPicDialog->ProgressBar->SetMin(1);
    ConvPicDialog->ProgressBar->SetMax(PageCount);
    for (int page = 1; page <= PageCount; ++page) {
      ConvPicDialog->ProgressBar->SetPosition(page);
      ConvPicDialog->lblState->SetCaption(Format("%d/%d", {page, PageCount}));
      // Paints the new state at once, since no messages are handled while ExportPage works.
      UpdateWindow(ConvPicDialog->Handle());
      AnsiString fileName = NumberedPageName(prefix, page, PageCount);
      result = ExportPage(fileName, pictureType, page);
      if (!result) {
        Variant text;
        ConvertUIString(Format("第 %d 页转出失败：", {page}), text);
        ShowError(text.AsString() + fileName);
        break;
      }
      // Lets a click reach CancelExport. The flag is tested between pages, so a page already begun
      // is still finished.
      Application->ProcessMessages();
      if (CancelRequested) break;
    }
  } catch (...) {
    // The pointer is still null if creating the dialog itself failed.
    if (ConvPicDialog) ConvPicDialog->Free();
    ConvPicDialog = nullptr;
    SetEnabled(wasEnabled);
    throw;
  }
  ConvPicDialog->Free();
  ConvPicDialog = nullptr;
  SetEnabled(wasEnabled);
  return result;
}

// Returns 0 on success. The library may rewrite the name in the buffer, and fileName takes over
// the result.
int32_t TfrmZRBaseFmt::CallBmpToFile(uintptr_t bitmap, int32_t pictureType, AnsiString& fileName) {
  AnsiString libraryPath = ClientPath + "C_QXBIN\\QXBmpToFile.dll";
  if (fileName.size() > MaxConverterName) return -1;
  if (!FileExists(libraryPath)) {
    ShowError("Can't found DLL file " + libraryPath);
    return -1;
  }
  // Cleared so that a value found after LoadLibrary comes from that call and not from an earlier
  // one.
  errno = 0;
  HMODULE module = LoadLibrary(libraryPath);
  if (!module) {
    // A file that is there but does not load is taken as one of a foreign format.
    int code = errno != 0 ? errno : ENOEXEC;
    ShowError(Format("Load DLL Error %d", {code}));
    return code;
  }
  // Remains the result when the library loads but has no BMPToFile entry.
  int32_t result = -1;
  if (auto convert = reinterpret_cast<TBMPToFileProc>(GetProcAddress(module, "BMPToFile"))) {
    char buffer[ConverterBufferSize] = {};
    std::memcpy(buffer, fileName.data(), fileName.size());
    result = convert(reinterpret_cast<HBITMAP>(bitmap), pictureType, buffer, ConverterBufferSize);
    buffer[ConverterBufferSize - 1] = '\0';
    fileName = buffer;
  }
  FreeLibrary(module);
  return result;
}

// Builds the common start of the attachment names: folder, program code, date and time. The clock
// is read once, so both parts belong to the same moment even around midnight; 9:05:07 becomes
// "090507".
void TfrmZRBaseFmt::TempBaseName(AnsiString& base) {
  AnsiString folder = AttachmentFolder(ClientPath);
  int year, month, day, hour, minute, second, millisecond;
  TDateTime now = Now();
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, second, millisecond);
  base = folder + ProgramCode + "_" + Format("%.4d%.2d%.2d", {year, month, day}) +
         Format("%.2d%.2d%.2d", {hour, minute, second}) + "_";
}

void TfrmZRBaseFmt::CancelExport() { CancelRequested = true; }
