/*
 * Draws three small logos and returns each as PNG bytes beside its mark text. DrawnPng prepares a
 * fresh white bitmap with a black frame, lets one of the mark functions paint on it, and then
 * passes the picture through a temporary file to get its bytes. Nothing is kept between calls.
 */
#include "peers/appserver/DemoMarkPictures.h"

#include <functional>
#include <memory>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/toolkit/Graphics.h"

namespace {

constexpr int Width = 240;
constexpr int Height = 120;

// Leaves the brush clear so that the letters get no background box. The mark functions therefore
// fill their shapes first and write their captions last.
void Caption(TCanvas* canvas, int x, int y, int size, const AnsiString& text) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetSize(size);
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  canvas->Font()->SetColor(clBlack);
  canvas->TextOut(x, y, text);
}

void FrontMarkDS(TCanvas* canvas) {
  canvas->Pen()->SetColor(clNavy);
  canvas->Brush()->SetColor(clRed);
  canvas->Polygon({{40, 10}, {70, 60}, {40, 110}, {10, 60}});
  Caption(canvas, 90, 25, 20, "DS");
  Caption(canvas, 90, 70, 10, "MADE IN CHINA");
}

void FrontMarkHomewell(TCanvas* canvas) {
  canvas->Pen()->SetColor(0x006400);
  canvas->Brush()->SetColor(0x90EE90);
  canvas->Ellipse(10, 15, 110, 105);
  Caption(canvas, 30, 45, 12, "HW");
  Caption(canvas, 120, 30, 12, "HOMEWELL");
  Caption(canvas, 120, 65, 10, "HAMBURG");
}

void SideMarkNordic(TCanvas* canvas) {
  canvas->Pen()->SetColor(clNavy);
  canvas->Brush()->SetColor(0xFFCC66);
  canvas->Polygon({{30, 10}, {55, 50}, {40, 50}, {40, 110}, {20, 110}, {20, 50}, {5, 50}});
  Caption(canvas, 75, 25, 14, "NORDIC");
  Caption(canvas, 75, 65, 10, "THIS SIDE UP");
}

AnsiString DrawnPng(const std::function<void(TCanvas*)>& draw) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Width, Height);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect({0, 0, Width, Height});
  canvas->Pen()->SetColor(clBlack);
  // A clear brush makes Rectangle draw just the outline, one pixel in from the edge, and keeps the
  // white ground.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(1, 1, Width - 1, Height - 1);
  // The mark functions set a brush colour but no style, so they count on a solid brush here.
  canvas->Brush()->SetStyle(bsSolid);
  draw(canvas);
  const AnsiString file = MakeTempFileName("mark", ".png");
  AnsiString bytes;
  // The steps stop at the first failure, and an empty file name counts as one.
  const bool encoded = !file.empty() && bitmap->SaveToPNG(file) && ReadFileBytes(file, bytes);
  // Deleted before the exception below, so a failed encoding leaves no file behind.
  if (!file.empty()) DeleteFile(file);
  if (!encoded) throw Exception("Demo data: a mark picture could not be encoded");
  return bytes;
}

}  // namespace

std::vector<TDemoMarkPicture> DemoMarkPictures() {
  return {{"MARK-DS", "PNG", DrawnPng(FrontMarkDS)},
          {"MARK-HOMEWELL", "PNG", DrawnPng(FrontMarkHomewell)},
          {"MARK-NORDIC-SIDE", "PNG", DrawnPng(SideMarkNordic)}};
}
