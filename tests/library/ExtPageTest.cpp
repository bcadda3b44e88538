/*
 * Checks how a page control that paints its own tabs numbers and colours them. The fixture hides
 * the middle one of three pages, so page numbers and tab numbers differ. Paint renders the control
 * into a bitmap and returns one pixel, which also makes the control raise OnDrawTab.
 */
#include <gtest/gtest.h>

#include "library/ExtPage.h"
#include "platform/toolkit/Graphics.h"

namespace {

class ExtPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = New<TForm>(nullptr);
    pages = New<TExtPageControl>(form);
    pages->SetParent(form);
    pages->SetBounds(0, 0, 300, 150);
    for (const char* caption : {"One", "Two", "Three"}) {
      TTabSheet* page = New<TTabSheet>(form);
      page->SetCaption(caption);
      page->SetPageControl(pages);
      sheets.push_back(page);
    }
    // The third page is sheets[2] but becomes tab 1, since hidden tabs are not counted.
    sheets[1]->SetTabVisible(false);
  }
  // The form was passed as owner of the page control and the sheets, so freeing it ends them too.
  void TearDown() override { form->Free(); }

  TColor Paint(TPoint at) {
    TBitmap image;
    image.SetSize(pages->Width(), pages->Height());
    pages->PaintTo(*image.Canvas(), 0, 0);
    return image.Canvas()->Pixels(at.X, at.Y);
  }

  TForm* form = nullptr;
  TExtPageControl* pages = nullptr;
  std::vector<TTabSheet*> sheets;
};

struct TDrawn {
  std::vector<std::pair<int, bool>> Tabs;
  void Draw(TPageControl*, int tabIndex, const TRect&, bool active) { Tabs.push_back({tabIndex, active}); }
};

TEST_F(ExtPageTest, TabIndexesCountTheVisibleTabsOnly) {
  EXPECT_TRUE(pages->OwnerDraw);
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(pages->PageOfTab(1), sheets[2]);  // tab 1 shows the third page's caption
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(pages->TabIndex(), 1);
  TDrawn drawn;
  pages->OnDrawTab = TDrawTabEvent::Bind<&TDrawn::Draw>(&drawn);
  Paint({0, 0});
  EXPECT_EQ(drawn.Tabs, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
}

TEST_F(ExtPageTest, TheActiveTabIsDrawnInTheActiveCaptionColours) {
  TRect first = pages->TabRect(0);
  TRect second = pages->TabRect(1);
  // Offset 3 lies inside the fill, which is inset by 2; offset 1 still shows the control's own
  // colour.
  EXPECT_EQ(Paint({first.Left + 3, first.Top + 3}), ColorToRGB(clActiveCaption));
  EXPECT_EQ(Paint({first.Left + 1, first.Top + 1}), ColorToRGB(pages->Color()));  // 2 smaller on each side
  EXPECT_EQ(Paint({second.Left + 1, second.Top + 1}), ColorToRGB(clInactiveCaption));
}

}  // namespace
