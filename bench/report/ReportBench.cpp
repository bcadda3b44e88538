// Prepares 1,000 generated vouchers of 10 rows each and renders every page
// at 96 pixels per inch; then draws the same display lists straight with
// cairo and pango, without the engine, and reports both rates.
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/report/QRBands.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRDisplayList.h"
#include "platform/report/QRPrinter.h"
#include "platform/report/QRRasterExecutor.h"
#include "platform/report/QuickRep.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Graphics.h"

namespace {

using TClock = std::chrono::steady_clock;

// Builds by hand the packet the dataset loads: a leading 1, the column descriptions and the
// records. Each record's values follow the order of the columns, so both lists change together.
// The rows of one voucher lie next to each other, so the group in main breaks once per voucher;
// 1,000 vouchers of 10 rows make 10,000 records.
Variant Vouchers(int vouchers, int rows) {
  auto list = [](const std::vector<Variant>& items) {
    // The second bound is the last index, not the count: four columns give 0 to 3.
    Variant array = Variant::CreateArray({{0, static_cast<int>(items.size()) - 1}});
    for (size_t i = 0; i < items.size(); ++i) array[static_cast<int>(i)] = items[i];
    return array;
  };
  std::vector<Variant> columns;
  for (const char16_t* name : {u"TA001", u"TA002", u"TB003", u"TB012"})
    columns.push_back(VarArrayOf({Variant(name), Variant(static_cast<int32_t>(ftWideString)), Variant(int32_t{30}),
                                  Variant(int32_t{0}), Variant(int32_t{0})}));
  std::vector<Variant> records;
  for (int v = 0; v < vouchers; ++v)
    for (int r = 0; r < rows; ++r) {
      // Counting from 100000 keeps the numbers six digits wide, 100000 to 100999 for 1,000
      // vouchers, so they sort alike as texts and as numbers.
      const std::u16string number = AnsiToWide(std::to_string(100000 + v));
      const std::u16string item = u"M-" + AnsiToWide(std::to_string(r));
      records.push_back(VarArrayOf({Variant(u"5101"), Variant(number), Variant(item), Variant(u"钢板 材料")}));
    }
  return VarArrayOf({Variant(int32_t{1}), list(columns), list(records)});
}

// The root is passed as the owner and the band as the parent; main frees only the root at the end.
// A text spans 4 to 24 from the band's top, which fits the detail band of 28 and leaves its bottom
// line free.
TQRDBText* Text(TComponent* root, TQRCustomBand* band, TDataSet* data, const char* field, int left) {
  auto* text = New<TQRDBText>(root);
  text->SetParent(band);
  text->SetDataSet(data);
  text->DataField = field;
  text->SetBounds(left, 4, 150, 20);
  // The font name is handed over in code page 936, the encoding DrawRaw also assumes for the texts
  // of the display list.
  text->Font()->SetName(WideToAnsi(u"宋体", 936));
  return text;
}

// Draws a display list with cairo and pango only: the floor under the engine.
void DrawRaw(const TQRPage& page, cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  // One surface serves all pages, so the white paint also wipes the page drawn before.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The layout is shared by the texts of the page; each text command sets its own font and content
  // before it is shown.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  for (const TQRCommand& c : page.Commands) {
    cairo_set_source_rgb(cr, GetRValue(c.Color) / 255.0, GetGValue(c.Color) / 255.0, GetBValue(c.Color) / 255.0);
    switch (c.Kind) {
      case qcFillRect:
        cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
        cairo_fill(cr);
        break;
      case qcFrameRect:
      case qcEllipse:
        // Both kinds stroke the bounding rectangle; an ellipse is not traced as a curve here. The
        // path runs through pixel centres: X 10 with Width 5 goes from 10.5 to 14.5.
        cairo_rectangle(cr, c.X + 0.5, c.Y + 0.5, c.Width - 1, c.Height - 1);
        cairo_stroke(cr);
        break;
      case qcLine:
        cairo_move_to(cr, c.X + 0.5, c.Y + 0.5);
        cairo_line_to(cr, c.X2 + 0.5, c.Y2 + 0.5);
        cairo_stroke(cr);
        break;
      case qcText: {
        // The command holds code page 936 bytes while pango takes UTF-8, so the length passed
        // below is the byte count of the converted text.
        const std::string utf8 = WideToUtf8(AnsiToWide(c.Text, 936));
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "WenQuanYi Zen Hei");
        // Points become pixels at 96 per inch and then pango units: 9 points are 12 pixels, or
        // 12288 units. An absolute size is not scaled again by a font map resolution.
        pango_font_description_set_absolute_size(font, c.FontSize * 96.0 / 72.0 * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        // The layout has taken its own copy, so the description can go at once.
        pango_font_description_free(font);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        cairo_move_to(cr, c.X, c.Y);
        pango_cairo_show_layout(cr, layout);
        break;
      }
      // Images are skipped, so the comparison holds only for reports without them, as the one
      // built in main.
      case qcImage:
        break;
    }
  }
  g_object_unref(layout);
  cairo_destroy(cr);
}

double Seconds(TClock::time_point since) { return std::chrono::duration<double>(TClock::now() - since).count(); }

}  // namespace

int main() {
  TComponent* root = New<TComponent>(nullptr);
  auto* data = New<TClientDataSet>(root);
  // The group expression below refers to the dataset by this name; the two must agree.
  data->SetName("ClientDataSet1");
  data->SetData(Vouchers(1000, 10));
  auto* report = New<TQuickRep>(root);
  report->SetDataSet(data);
  auto* group = New<TQRGroup>(root);
  group->SetParent(report);
  group->SetHeight(80);
  group->SetWidth(700);
  // The joined key is "5101100000" for the first voucher and changes after ten records; with
  // ForceNewPage each change starts a page.
  group->Expression = "ClientDataSet1.TA001+ClientDataSet1.TA002";
  group->SetMaster(report);
  group->ForceNewPage = true;
  Text(root, group, data, "TA001", 10);
  Text(root, group, data, "TA002", 200);
  auto* detail = New<TQRBand>(root);
  detail->SetParent(report);
  detail->SetBandType(rbDetail);
  detail->SetBounds(0, 0, 700, 28);
  detail->Frame()->DrawBottom = true;
  Text(root, detail, data, "TB003", 10);
  Text(root, detail, data, "TB012", 200);

  // Building the report and loading its data are left out of the times. Prepare makes the display
  // lists, which both drawing loops then read.
  const auto start = TClock::now();
  report->Prepare();
  const double prepare = Seconds(start);
  TQRPrinter* printer = report->QRPrinter();
  const int pages = printer->PageCount();
  TQRRasterExecutor executor;
  // The bitmap has no owner and is freed by hand below; it is reused for all pages.
  TBitmap* bitmap = New<TBitmap>();
  const auto renderStart = TClock::now();
  for (int i = 1; i <= pages; ++i) executor.Render(printer->Page(i), *bitmap);
  const double render = Seconds(renderStart);

  // The surface takes its size from page 1 and is used for the others too, so the pages must share
  // one size and there must be at least one.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, executor.PixelWidth(printer->Page(1)),
                                                        executor.PixelHeight(printer->Page(1)));
  const auto rawStart = TClock::now();
  for (int i = 1; i <= pages; ++i) DrawRaw(printer->Page(i), surface);
  const double raw = Seconds(rawStart);
  cairo_surface_destroy(surface);

  std::printf("pages: %d\n", pages);
  std::printf("prepare: %.3f s, render at 96 DPI: %.3f s, together %.1f pages/s\n", prepare, render,
              pages / (prepare + render));
  std::printf("cairo alone on the same display lists: %.3f s, %.1f pages/s\n", raw, pages / raw);
  // Preparation counts on the engine's side only, since DrawRaw starts from finished lists: 2 s to
  // prepare, 3 s to render and 4 s raw give 1.25.
  std::printf("engine time / cairo-only time: %.2f\n", (prepare + render) / raw);
  bitmap->Free();
  root->Free();
  return 0;
}
