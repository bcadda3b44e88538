// The edition-7 base forms: no generated disabled images, bitmap buttons
// that carry their own, no built-in captions for empty category settings.
#include <gtest/gtest.h>

#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/Graphics.h"

namespace {

TEST(Edition7BaseFormsTest, AOneImageGlyphKeepsItsOneImage) {
  TQXForm* form = New<TQXForm>(nullptr);
  TBitmap* glyph = New<TBitmap>();
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(16, 16);
  TBitBtn* button = New<TBitBtn>(form);
  button->SetGlyph(glyph);
  form->FormCreate(form);
  // Edition 9: NumGlyphs 2 and a glyph twice as wide.
  EXPECT_EQ(button->NumGlyphs(), 1);
  EXPECT_EQ(button->Glyph()->Width(), 16);
  glyph->Free();
  form->Free();
}

TEST(Edition7BaseFormsTest, AnEmptyCategorySettingReadsAsEmptyUnderEveryCodePage) {
  TfrmBaseGene* form = New<TfrmBaseGene>(nullptr);
  struct {
    const char* CodePage;
    const char* Edition9;
  } cases[] = {{"936", "商品分类方式一"}, {"950", "商品分类方式一"}, {"437", "Inv.Cate.1"}};
  for (const auto& c : cases) {
    form->QxConverter->UICodePage = c.CodePage;
    AnsiString value = "before";
    form->GetSysInfo("SYS007", value);
    EXPECT_EQ(value, "") << c.CodePage << " (edition 9: " << c.Edition9 << ")";
  }
  form->Free();
}

TEST(Edition7BaseFormsTest, TheOptionFormsButtonsAreBitmapButtonsOfTheirOwn) {
  TfrmBaseGene* form = New<TfrmBaseGene>(nullptr);
  // Edition 9: plain buttons; its base form gives glyph buttons their disabled images.
  auto* ok = As<TBitBtn>(form->FindComponent("btnOk"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->NumGlyphs(), 2);
  EXPECT_EQ(ok->Glyph()->Width(), 2 * ok->Glyph()->Height());
  auto* cancel = As<TBitBtn>(form->FindComponent("btnCancel"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->Kind(), bkCancel);
  EXPECT_EQ(cancel->NumGlyphs(), 2);  // the kind's standard image, normal and disabled
  EXPECT_TRUE(cancel->Cancel);
  EXPECT_EQ(cancel->ModalResult, mrCancel);
  EXPECT_EQ(cancel->Caption(), "取消");
  EXPECT_TRUE(cancel->OnClick);
  form->Free();
}
}  // namespace
