#pragma once
// Unit Tabs: the tab set, a strip of tabs named by a list of texts, one of
// them current.
#include "platform/toolkit/Controls.h"

class TStringList;
class TStrings;

using TTabChangeEvent = TEvent<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabSet : public TWinControl {
  KR_CLASS(TTabSet, TWinControl)

 public:
  explicit TTabSet(TComponent* owner);
  ~TTabSet() override;

  // Clearing the tabs leaves no tab current; deleting one keeps the current
  // tab where it can, else the last.
  TStrings* Tabs() const;
  void SetTabs(TStrings* value);
  int TabIndex() const { return tabIndex_; }
  // -1 .. Tabs.Count - 1; anything else is refused. OnChange may refuse the
  // change, then OnClick follows.
  void SetTabIndex(int value);
  int StartMargin = 5;
  int EndMargin = 5;
  int TabHeight = 20;
  TColor SelectedColor = clBtnFace;
  TColor UnselectedColor = clWindow;

  TTabChangeEvent OnChange;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  friend class TTabList;

  TStringList* tabs_;
  int tabIndex_ = -1;
};

void RegisterTabsClasses();
