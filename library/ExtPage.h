#pragma once
// Unit ExtPage: the option forms' page control, whose tabs it draws itself
// with the active tab highlighted.
#include "platform/toolkit/ComCtrls.h"

class TExtPageControl : public TPageControl {
  KR_CLASS(TExtPageControl, TPageControl)

 public:
  explicit TExtPageControl(TComponent* owner);

 protected:
  // With OnDrawTab assigned it alone draws. Otherwise the tab of the
  // (tabIndex + 1)-th page whose tab is visible: the active one smaller by 2
  // on each side in bold caption-text colour on the active-caption colour,
  // the others regular in the inactive colours, their text 2 lower.
  void DrawTab(int tabIndex, const TRect& rect, bool active) override;
};

void RegisterExtPageClasses();
