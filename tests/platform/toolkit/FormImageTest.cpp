#include <gtest/gtest.h>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/SysInfo.h"
#include "platform/toolkit/ComCtrls.h"
#include "platform/toolkit/ExtCtrls.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/StdCtrls.h"

namespace {

// A small option form drawn to a PNG file: HARNOR_FORM_IMAGE names a file
// to keep it for a person to look at; the test reads its pixels back.
TEST(FormImageTest, ASmallFormIsDrawnToAPngFile) {
  TForm* form = New<TForm>(nullptr);
  form->SetCaption(ConvertCodePage("工单打印", CP_UTF8, CP_ACP));
  form->SetBounds(0, 0, 240, 120);
  auto* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(8, 8, 224, 60);
  panel->SetColor(clYellow);
  auto* label = New<TLabel>(form);
  label->SetParent(panel);
  label->SetBounds(8, 8, 60, 17);
  label->SetCaption(ConvertCodePage("工单单别", CP_UTF8, CP_ACP));
  auto* edit = New<TEdit>(form);
  edit->SetParent(panel);
  edit->SetBounds(80, 6, 100, 21);
  edit->SetText("A511");
  auto* ok = New<TButton>(form);
  ok->SetParent(form);
  ok->SetBounds(150, 80, 75, 25);
  ok->SetCaption("OK");
  auto* bar = New<TProgressBar>(form);
  bar->SetParent(form);
  bar->SetBounds(8, 80, 120, 16);
  bar->SetPosition(100);

  AnsiString kept = GetEnvironmentVariable("HARNOR_FORM_IMAGE");
  AnsiString file = kept.empty() ? ConvertCodePage(GetTempFolder(), CP_UTF8, CP_ACP) + "form.png" : kept;
  if (!kept.empty()) AddWritableRoot(kept.substr(0, kept.find_last_of('/') + 1));
  ASSERT_TRUE(PaintToPNG(*form, file));
  TPicture picture;
  picture.LoadFromFile(file);
  ASSERT_EQ(picture.Width(), 240 + 6);  // the frame of 3 pixels on each side
  ASSERT_EQ(picture.Height(), 120 + 3 + 22 + 3);
  TCanvas& canvas = *picture.Bitmap()->Canvas();
  int top = 3 + 22;
  EXPECT_EQ(canvas.Pixels(3 + 12, top + 50), clYellow);                 // the panel
  EXPECT_EQ(canvas.Pixels(3 + 80 + 50, top + 8 + 17), clWhite);         // inside the edit
  EXPECT_EQ(canvas.Pixels(3 + 60, top + 88), ColorToRGB(clHighlight));  // the full progress bar
  EXPECT_EQ(canvas.Pixels(240, 5), ColorToRGB(clActiveCaption));        // the caption bar
  int dark = 0;
  for (int x = 3 + 8 + 8; x < 3 + 8 + 68; ++x)
    for (int y = top + 8 + 8; y < top + 8 + 25; ++y)
      if (GetRValue(canvas.Pixels(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 30);  // the label's Chinese caption
  form->Free();
}

}  // namespace
