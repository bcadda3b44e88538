// Prints 1,000 generated work orders of the demo company with the in-house
// work-order layout, from the layout's data request to the finished PDF in
// the print folder; then draws the same display lists into a PDF straight
// with cairo and pango, without the engine, and reports both rates.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/FrameRegistration.h"
#include "library/LibraryRegistration.h"
#include "peers/appserver/AppServer.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ClientDataSet.h"
#include "platform/report/Printers.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"
#include "reportframework/ReportFrameworkRegistration.h"
#include "reportframework/ZRBaseOptF.h"
#include "reports/krop19/Krop19FmtF_1.h"
#include "reports/krop19/Krop19Registration.h"
#include "reports/krop19/Krop19SQL.h"

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

Variant Range() { return VarArrayOf({Variant("\x04"), Variant(""), Variant("")}); }

// Every in-house order, one row per material line.
AnsiString InHouseOrders() {
  // The values are read by position, twelve of them from index 0 to 11, so one added or dropped in
  // the middle shifts the meaning of the rest. Index 1 carries the comparison text.
  const Variant values = VarArrayOf({Variant(), Variant("='1'"), Variant(""), Range(), Range(), Variant(""), Range(),
                                     Range(), Variant(""), Variant(""), Variant(""), Range()});
  return BuildKrop19SQL(TKrop19SQLChoices(), 0, values).Statement();
}

// Draws a display list with cairo and pango only: the floor under the engine.
void DrawRaw(const TQRPage& page, cairo_t* cr, PangoLayout* layout) {
  // Coordinates stay in units of 1/96 inch; the caller has already scaled the context to PDF
  // points. The context and the layout are the caller's and serve all sheets.
  for (const TQRCommand& c : page.Commands) {
    cairo_set_source_rgb(cr, GetRValue(c.Color) / 255.0, GetGValue(c.Color) / 255.0, GetBValue(c.Color) / 255.0);
    switch (c.Kind) {
      case qcFillRect:
        cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
        cairo_fill(cr);
        break;
      case qcFrameRect:
      case qcEllipse:
        // No half-unit shift here, as a PDF has no pixel grid to meet. An ellipse is drawn as its
        // bounding rectangle.
        cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
        cairo_stroke(cr);
        break;
      case qcLine:
        cairo_move_to(cr, c.X, c.Y);
        cairo_line_to(cr, c.X2, c.Y2);
        cairo_stroke(cr);
        break;
      case qcText: {
        const std::string utf8 = WideToUtf8(AnsiToWide(c.Text, 936));
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "WenQuanYi Zen Hei");
        // The size is in the page's 1/96 inch units: 9 points become 12 units, and the caller's
        // scale of 0.75 brings them back to 9 points on paper.
        pango_font_description_set_absolute_size(font, c.FontSize * 96.0 / 72.0 * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        cairo_move_to(cr, c.X, c.Y);
        pango_cairo_show_layout(cr, layout);
        break;
      }
      case qcImage:
        // Moving before scaling keeps X and Y in page units; the scale then stretches the image's
        // own pixels to Width by Height. Save and restore confine both to this image, or the next
        // commands would be drawn displaced.
        cairo_save(cr);
        cairo_translate(cr, c.X, c.Y);
        cairo_scale(cr, c.Width / cairo_image_surface_get_width(c.Image.Get()),
                    c.Height / cairo_image_surface_get_height(c.Image.Get()));
        // Set only after the transformation, because cairo ties a source to the coordinates in
        // force at the moment it is set.
        cairo_set_source_surface(cr, c.Image.Get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        break;
    }
  }
}

// Returns the seconds for the whole file, from creating the surface to finishing it, so that
// writing the PDF is counted as it is in the engine's print.
double DrawRawPdf(const TQRPrinter& printer, const AnsiString& file) {
  // The paper size is in tenths of a millimetre, 254 to the inch, and cairo wants points, 72 to
  // the inch: 2100 gives about 595.3.
  const double width = printer.PaperWidth / 254.0 * 72.0;
  const double height = printer.PaperLength / 254.0 * 72.0;
  const auto start = TClock::now();
  cairo_surface_t* surface = cairo_pdf_surface_create(MapPath(file).c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  for (const TQRPage* sheet : printer.Sheets()) {
    // Without the save and restore the scales would multiply from sheet to sheet: 0.75 on the
    // first, 0.5625 on the second.
    cairo_save(cr);
    cairo_scale(cr, 72.0 / 96.0, 72.0 / 96.0);
    DrawRaw(*sheet, cr, layout);
    cairo_restore(cr);
    // Ends this sheet; what is drawn next lands on a new one.
    cairo_show_page(cr);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  // Finishing writes out the rest of the PDF, so it has to come before the clock is read.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return Seconds(start);
}

}  // namespace

int main() {
  RegisterLibraryClasses();
  RegisterFrameClasses();
  RegisterReportFrameworkClasses();
  RegisterKrop19Classes();
  const AnsiString folder = GetTempFolder();
  // Set before main first calls Printer(); the last argument replaces a value inherited from the
  // shell.
  setenv("HARNOR_PRINT_FOLDER", (folder + "print").c_str(), 1);
  // With a real printer configured the run could put 1,000 orders on paper, so it stops before any
  // data is generated.
  if (!Printer().Printers().empty()) {
    std::printf("a CUPS printer is configured: the bench prints only into the print folder\n");
    return 1;
  }

  TServerSettings settings;
  settings.DataFolder = folder + "storage/";
  {
    // The block closes this storage before the application server is registered on the same
    // folder.
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings, true);
    TDemoOptions options;
    options.Orders = 1000;
    GenerateDemoCompany(*storage, options);
  }
  // Registration comes before CreateOleObject below, which asks for the server by its class name.
  RegisterAppServer(settings);
  // Has no owner and is freed at the end; it owns the layout and holds the connected server for
  // it.
  auto* optionForm = New<TfrmZRBaseOpt>(nullptr);
  optionForm->UserID = "U001";
  optionForm->AppServer = CreateOleObject(AppServerClassName);
  optionForm->AppServer.Call("Connect", {VarArrayOf({Variant(u"KROP19"), Variant("U001"), Variant(DemoCompanyID),
                                                     Variant(DemoCompanyDB), Variant("MOCTA")})});

  // The clock starts after the demo data and the sign-in, so the first figure covers creating the
  // layout, the request and opening the rows.
  const auto start = TClock::now();
  auto* layout = New<TfrmKrop19Fmt_1>(optionForm);
  // Handles the messages queued while the form was created before the layout is set up.
  Application->ProcessMessages();
  layout->ProgramCode = "KROP19";
  layout->InitDataSets();
  // Any answer but 1 ends the run, as there would be nothing to print and no rate to report.
  if (layout->OpenReportData(Variant(InHouseOrders())) != 1) {
    std::printf("the demo company gave no in-house orders\n");
    return 1;
  }
  const double open = Seconds(start);
  const int rows = layout->ClientDataSet1->RecordCount();
  // The pages alone once, counting nothing, to tell preparation from drawing.
  const auto prepareStart = TClock::now();
  layout->PrintCountMode = 0;
  layout->PrepareReport();
  const double prepare = Seconds(prepareStart);
  // This span contains preparing the pages once more, so the separate preparation time must not be
  // added to it.
  const auto printStart = TClock::now();
  layout->PrintCountMode = 1;
  layout->PrintReport();
  const double print = Seconds(printStart);
  // The reference belongs to the layout's report, so the raw drawing has to finish before the
  // layout is freed.
  const TQRPrinter& printer = *layout->QuickRep1->QRPrinter();
  // Sheets and report pages are counted apart, since a sheet may carry more than one page. The
  // engine's rate is in pages and the raw one in sheets; only the times compare directly.
  const int sheets = printer.PageCount();
  const double raw = DrawRawPdf(printer, folder + "raw.pdf");

  std::printf("work orders: 1000 generated; in-house rows printed: %d; report pages: %d on %d sheets\n", rows,
              layout->PageCount, sheets);
  std::printf("data request and open: %.3f s\n", open);
  std::printf("pages alone (bands, texts, barcodes, display lists): %.3f s\n", prepare);
  std::printf("prepare and print into %s: %.3f s, %.1f report pages/s\n", Printer().LastDestination().c_str(), print,
              layout->PageCount / print);
  std::printf("cairo and pango alone on the same display lists into a PDF: %.3f s, %.1f sheets/s\n", raw, sheets / raw);
  std::printf("engine print time / cairo-only time: %.2f\n", print / raw);
  // The layout goes before the form that owns it.
  layout->Free();
  optionForm->Free();
  return 0;
}
