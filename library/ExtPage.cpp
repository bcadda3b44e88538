/*
 * Paints the tabs of a page control from code: unless a handler is assigned, each call picks font
 * and brush by the active state, fills the tab, then writes the page's caption over it.
 */
#include "library/ExtPage.h"

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TExtPageControl)

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) { OwnerDraw = true; }

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
  if (OnDrawTab) return TPageControl::DrawTab(tabIndex, rect, active);
  TCanvas* canvas = Canvas();
  TTabSheet* page = PageOfTab(tabIndex);
  if (!canvas || !page) return;
  TRect r = rect;
  if (active) {
    r = InflateRect(r, -2, -2);
    canvas->Font()->SetStyle({fsBold});
    canvas->Font()->SetColor(clCaptionText);
    canvas->Brush()->SetColor(clActiveCaption);
  } else {
    canvas->Font()->SetStyle({});
    canvas->Font()->SetColor(clInactiveCaptionText);
    canvas->Brush()->SetColor(clInactiveCaption);
  }
  canvas->FillRect(r);
  // The fill is done, so only the text moves: with Top 0 and Bottom 24 its centre goes from 12 to
  // 13.
  if (!active) r.Top += 2;
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(page->Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // Solid again for the next fill on this canvas.
  canvas->Brush()->SetStyle(bsSolid);
}

void RegisterExtPageClasses() { Publish<TExtPageControl>().Property("OwnerDraw", &TPageControl::OwnerDraw, true); }
