/*
 * Draws a row of tabs and tracks which one is current. The texts live in a list class of this file
 * that holds a pointer back to its tab set, so clearing or deleting texts corrects the index at
 * once. A change through SetTabIndex takes the longer way: range check, OnChange, then repaint and
 * click. Paint works from the same list and index each time and stores no tab positions. The last
 * function registers the class's properties with their defaults.
 */
#include "platform/toolkit/Tabs.h"

#include "platform/runtime/StringList.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TTabSet)

// The tab texts, which keep the set's current tab in step with them.
class TTabList : public TStringList {
 public:
  // Only the pointer is stored, so it does no harm that the tab set is still being constructed
  // when it creates this list.
  explicit TTabList(TTabSet* tabSet) : tabSet_(tabSet) {}

  void Clear() override {
    TStringList::Clear();
    // The index is written directly, so neither OnChange nor OnClick fires and no handler can
    // refuse.
    tabSet_->tabIndex_ = -1;
  }
  void Delete(int index) override {
    TStringList::Delete(index);
    // Count() is already the new count here. With three tabs and index 2, a deletion leaves two
    // and the index becomes 1; deleting the only tab gives -1.
    if (tabSet_->tabIndex_ >= Count()) tabSet_->tabIndex_ = Count() - 1;
  }

 private:
  TTabSet* tabSet_;
};

TTabSet::TTabSet(TComponent* owner) : TWinControl(owner), tabs_(new TTabList(this)) {
  SetBounds(0, 0, 185, 21);
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
}

// The set owns its list. Tabs() lends the pointer out, so callers must not free it or keep it
// longer than the set.
TTabSet::~TTabSet() { delete tabs_; }

TStrings* TTabSet::Tabs() const { return tabs_; }

void TTabSet::SetTabs(TStrings* value) {
  // The list object itself is never replaced, since another kind of list would not keep tabIndex_
  // in step. Null is ignored.
  if (value) tabs_->Assign(value);
}

void TTabSet::SetTabIndex(int value) {
  if (value == tabIndex_ || value < -1 || value >= tabs_->Count()) return;
  bool allowChange = true;
  // The handler runs before tabIndex_ changes, so TabIndex() still gives the old tab while NewTab
  // holds the proposed one. allowChange starts true, so a handler that leaves it alone agrees.
  OnChange(this, value, allowChange);
  if (!allowChange) return;
  tabIndex_ = value;
  Invalidate();
  Click();
}

void TTabSet::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.Font()->Assign(Font());
  int left = StartMargin;
  for (int i = 0; i < tabs_->Count(); ++i) {
    // The extra 12 pixels leave 6 on each side of the centred text. With StartMargin 5 and texts
    // 20 and 30 wide, the tabs begin at 5 and 37 and the second ends at 79.
    int width = canvas.TextWidth(tabs_->Strings(i)) + 12;
    TRect tab = Bounds(left, 0, width, TabHeight);
    canvas.Brush()->SetColor(i == tabIndex_ ? SelectedColor : UnselectedColor);
    canvas.FillRect(tab);
    canvas.Frame3D(tab, clBtnHighlight, clBtnShadow, 1);
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand as it
    // is instead of underlining the next letter.
    canvas.DrawText(tabs_->Strings(i), tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    left += width;
  }
}

void RegisterTabsClasses() {
  RegisterMethodType<TTabChangeEvent>("TTabChangeEvent");
  // The defaults repeat the initialisers in the class and must change with them, or
  // IsDefaultPropValue would judge a new tab set wrongly. Tabs stands before TabIndex because
  // SetTabIndex refuses an index beyond the texts present, so code that sets properties in this
  // order needs the texts first. OfType applies to the property just before it.
  ColorMembers(WinControlMembers(ControlMembers(Publish<TTabSet>()), true), clBtnFace, true)
      .Property("EndMargin", &TTabSet::EndMargin, 5)
      .Property("SelectedColor", &TTabSet::SelectedColor, clBtnFace)
      .OfType("TColor")
      .Property("StartMargin", &TTabSet::StartMargin, 5)
      .Property("TabHeight", &TTabSet::TabHeight, 20)
      .Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs)
      .Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex, -1)
      .Property("UnselectedColor", &TTabSet::UnselectedColor, clWindow)
      .OfType("TColor")
      .Event("OnChange", &TTabSet::OnChange);
}
