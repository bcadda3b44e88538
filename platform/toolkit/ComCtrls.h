#pragma once
// The common controls: page controls with their tab sheets, list views,
// status bars, progress bars, tool bars and tree views.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/toolkit/Buttons.h"
#include "platform/toolkit/StdCtrls.h"

class TPopupMenu;
class TPageControl;

enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent = TEvent<void(TPageControl* Control, int TabIndex, const TRect& Rect, bool Active)>;

// A page of a page control: a sheet becomes one when its parent is a page
// control. Only the active page is visible; a page whose tab is hidden keeps
// its place among the pages but has no tab.
class TTabSheet : public TWinControl {
  KR_CLASS(TTabSheet, TWinControl)

 public:
  explicit TTabSheet(TComponent* owner);
  void SetParent(TWinControl* parent) override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* value);
  int PageIndex() const;
  void SetPageIndex(int value);
  // The place of the page's tab among the visible tabs; -1 when its tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  int ImageIndex = 0;
  bool Highlighted = false;
  void SetVisible(bool value) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  virtual void DoShow();
  virtual void DoHide();

 private:
  friend class TPageControl;

  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

// Pages behind tabs. A user's change of tab asks OnChanging (which may
// refuse it), shows the new page and fires OnChange; ActivePage set from code
// fires neither. Ctrl+Tab and Ctrl+Shift+Tab move to the next and previous
// page while the focus is inside.
class TPageControl : public TWinControl {
  KR_CLASS(TPageControl, TWinControl)

 public:
  explicit TPageControl(TComponent* owner);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;  // raises EListError outside 0 .. PageCount() - 1
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  // The active page's place among the visible tabs; -1 when none.
  int TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }
  // The page whose tab is the tabIndex-th visible one; null when none.
  TTabSheet* PageOfTab(int tabIndex) const;
  int TabCount() const;
  // The next page after current (from the start when null), wrapping round.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  // A user's move to the next or previous page: OnChanging, then OnChange.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  // What a user's click on a tab does; false when no change happened.
  bool SelectTab(int tabIndex);
  TRect TabRect(int tabIndex);
  // The area the pages fill.
  TRect DisplayRect() const;

  bool OwnerDraw = false;
  bool MultiLine = false;
  bool HotTrack = false;
  TTabStyle Style = tsTabs;
  TTabPosition TabPosition = tpTop;
  int16_t TabHeight = 0;
  int16_t TabWidth = 0;
  // The canvas the tabs are drawn on while the control paints; null otherwise.
  TCanvas* Canvas() const { return canvas_; }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;

 protected:
  virtual bool CanChange();
  virtual void Change();
  // An owner-drawn tab: OnDrawTab when assigned, else nothing.
  virtual void DrawTab(int tabIndex, const TRect& rect, bool active);
  void AlignControls() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
  int TabStripHeight() const;

 private:
  friend class TTabSheet;

  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ChangeActivePage(TTabSheet* page);

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  TCanvas* canvas_ = nullptr;
};

// List views.

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stData, stText, stBoth };
enum TItemChange { ctText, ctImage, ctState };

class TListView;
class TListItem;
class TListColumns;

class TListColumn : public TPersistent {
  KR_CLASS(TListColumn, TPersistent)

 public:
  explicit TListColumn(TListColumns* columns = nullptr);
  void Assign(TPersistent* source) override;
  int Index() const;
  AnsiString Caption;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = false;
  int ImageIndex = -1;
  int MinWidth = 0;
  int MaxWidth = 0;
  int32_t Tag = 0;
  // -1 sizes the column to its widest entry, -2 to its caption; reading
  // such a column gives the width it takes.
  int Width() const;
  void SetWidth(int value) { width_ = value; }

 private:
  friend class TListColumns;
  TListColumns* columns_;
  int width_ = 50;
};

class TListColumns : public TPersistent {
  KR_CLASS(TListColumns, TPersistent)

 public:
  explicit TListColumns(TListView* owner = nullptr);
  ~TListColumns() override;
  void Assign(TPersistent* source) override;
  TListView* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TListColumn* Items(int index) const;
  TListColumn* Add();
  void Delete(int index);
  void Clear();
  int IndexOf(const TListColumn* column) const;

 private:
  TListView* owner_;
  std::vector<TListColumn*> items_;
};

class TListItems;

// A row of a list view: its caption (column 0) and the texts of the other columns.
class TListItem : public TPersistent {
  KR_CLASS(TListItem, TPersistent)

 public:
  explicit TListItem(TListItems* owner);
  ~TListItem() override;
  void Assign(TPersistent* source) override;
  TListItems* Owner() const { return owner_; }
  TListView* ListView() const;
  int Index() const;

  const AnsiString& Caption() const { return caption_; }
  // A change fires OnChanging and OnChange (ctText); a sorted list sorts again.
  void SetCaption(const AnsiString& value);
  TStrings* SubItems() const;
  void SetSubItems(TStrings* value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  bool Selected() const { return selected_; }
  // A change fires OnChanging, OnChange (ctState) and OnSelectItem.
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  bool Checked = false;
  int StateIndex = -1;
  void* Data = nullptr;
  void Delete();

 private:
  friend class TListItems;
  friend class TListView;
  void SubItemsChanged(TObject* sender);

  TListItems* owner_;
  AnsiString caption_;
  TStringList* subItems_;
  int imageIndex_ = -1;
  bool selected_ = false;
};

class TListItems : public TPersistent {
  KR_CLASS(TListItems, TPersistent)

 public:
  explicit TListItems(TListView* owner);
  ~TListItems() override;
  void Assign(TPersistent* source) override;
  TListView* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() { updateCount_ = updateCount_ > 0 ? updateCount_ - 1 : 0; }

 private:
  friend class TListItem;
  friend class TListView;

  TListView* owner_;
  std::vector<TListItem*> items_;
  int updateCount_ = 0;
};

using TLVCompareEvent = TEvent<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVColumnClickEvent = TEvent<void(TObject* Sender, TListColumn* Column)>;
using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVEditingEvent = TEvent<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEvent<void(TObject* Sender, TListItem* Item, AnsiString& S)>;
using TLVDeletedEvent = TEvent<void(TObject* Sender, TListItem* Item)>;
// Negative, zero or positive as item1 sorts before, with or after item2.
using TLVCompare = std::function<int(TListItem* item1, TListItem* item2, intptr_t data)>;

class TListView : public TWinControl {
  KR_CLASS(TListView, TWinControl)

 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;
  void BeforeDestruction() override;

  TListColumns* Columns() const { return columns_; }
  void SetColumns(TListColumns* value);
  TListItems* Items() const { return items_; }
  void SetItems(TListItems* value);
  TViewStyle ViewStyle = vsIcon;
  TSortType SortType() const { return sortType_; }
  // Any type but stNone sorts at once, and again on every insertion and caption change.
  void SetSortType(TSortType value);
  bool ReadOnly = false;
  bool MultiSelect = false;
  bool RowSelect = false;
  bool ShowColumnHeaders = true;
  bool HideSelection = true;
  bool ColumnClick = true;
  bool Checkboxes = false;
  bool GridLines = false;

  // The first selected item; setting selects only that one.
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int SelCount() const;
  int ItemIndex() const;
  void SetItemIndex(int value);
  TListItem* ItemFocused() const { return focused_; }
  void SetItemFocused(TListItem* item) { focused_ = item; }
  // The next selected item after start (from the top when null); null when none.
  TListItem* GetNextSelected(TListItem* start) const;
  TListItem* GetItemAt(int x, int y) const;
  // Sorts by compare, by OnCompare when compare is empty, else by caption.
  bool CustomSort(const TLVCompare& compare, intptr_t data);
  bool AlphaSort();
  void Clear() { items_->Clear(); }
  // What a user does: clicks a column header, and edits an item's caption
  // in place (OnEditing may refuse, OnEdited may change the text).
  void ClickColumn(int index);
  bool EditCaption(TListItem* item, const AnsiString& text);
  int RowHeight() const;
  int HeaderHeight() const;

  TLVCompareEvent OnCompare;
  TLVColumnClickEvent OnColumnClick;
  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;

 protected:
  virtual void ColClick(TListColumn* column);
  virtual bool CanChange(TListItem* item, TItemChange change);
  virtual void Change(TListItem* item, TItemChange change);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void Paint(TCanvas& canvas) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;

  int ColumnTextWidth(int column, bool captionOnly) const;
  void Resort();
  // A user's choice of item: only it selected, unless with Ctrl in a multi-select list.
  void UserSelect(TListItem* item, bool add);

  TListColumns* columns_;
  TListItems* items_;
  TListItem* focused_ = nullptr;
  TSortType sortType_ = stNone;
  bool sorting_ = false;
};

// Status bars.

class TStatusBar;
class TStatusPanels;

class TStatusPanel : public TPersistent {
  KR_CLASS(TStatusPanel, TPersistent)

 public:
  explicit TStatusPanel(TStatusPanels* panels = nullptr);
  void Assign(TPersistent* source) override;
  int Index() const;
  AnsiString Text;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;

 private:
  TStatusPanels* panels_;
};

class TStatusPanels : public TPersistent {
  KR_CLASS(TStatusPanels, TPersistent)

 public:
  TStatusPanels() = default;
  ~TStatusPanels() override;
  void Assign(TPersistent* source) override;
  int Count() const { return static_cast<int>(items_.size()); }
  TStatusPanel* Items(int index) const;
  TStatusPanel* Add();
  void Delete(int index);
  void Clear();
  int IndexOf(const TStatusPanel* panel) const;

 private:
  std::vector<TStatusPanel*> items_;
};

class TStatusBar : public TWinControl {
  KR_CLASS(TStatusBar, TWinControl)

 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return panels_; }
  void SetPanels(TStatusPanels* value);
  bool SimplePanel = false;
  AnsiString SimpleText;
  bool SizeGrip = true;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  TStatusPanels* panels_;
};

// Progress bars.

class TProgressBar : public TWinControl {
  KR_CLASS(TProgressBar, TWinControl)

 public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  // Kept within Min .. Max.
  void SetPosition(int value);
  int Step = 10;
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int delta) { SetPosition(position_ + delta); }
  bool Smooth = false;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

// Tool bars.

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

// A button of a tool bar. A check button stays down until clicked again; a
// grouped one releases the other grouped buttons next to it. A drop-down
// button shows its DropdownMenu when its arrow is pressed.
class TToolButton : public TControl {
  KR_CLASS(TToolButton, TControl)

 public:
  explicit TToolButton(TComponent* owner);
  TToolButtonStyle Style = tbsButton;
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool Grouped = false;
  bool AllowAllUp = false;
  bool Marked = false;
  int ImageIndex = -1;
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* value);
  void Click() override;
  // What pressing a drop-down button's arrow does: the menu pops up below the button.
  void DropDown();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint(TCanvas& canvas) override;

 private:
  bool down_ = false;
  TPopupMenu* dropdownMenu_ = nullptr;
};

class TToolBar : public TWinControl {
  KR_CLASS(TToolBar, TWinControl)

 public:
  explicit TToolBar(TComponent* owner);
  int ButtonCount() const;
  TToolButton* Buttons(int index) const;
  int ButtonHeight = 22;
  int ButtonWidth = 23;
  bool Flat = false;
  bool ShowCaptions = false;
  bool List = false;
  bool Wrapable = true;
  int Indent = 0;

 protected:
  // The buttons stand in a row in the order they came in.
  void AlignControls() override;
  void DefaultHandler(TMessage& message) override;
  void Paint(TCanvas& canvas) override;
};

// Tree views.

class TTreeNodes;
class TTreeView;

// A node of a tree view: its text and its place among all the nodes, which
// the view keeps in one list, every node followed by its descendants.
class TTreeNode : public TPersistent {
  KR_CLASS(TTreeNode, TPersistent)

 public:
  explicit TTreeNode(TTreeNodes* owner);
  void Assign(TPersistent* source) override;
  TTreeNodes* Owner() const { return owner_; }
  const AnsiString& Text() const { return text_; }
  void SetText(const AnsiString& value) { text_ = value; }
  TTreeNode* Parent() const { return parent_; }
  // 0 for a node at the top.
  int Level() const;
  // The place among all the nodes.
  int AbsoluteIndex() const;
  // The children, not the deeper descendants.
  int Count() const;
  TTreeNode* Item(int index) const;  // raises EListError outside 0 .. Count() - 1
  int ImageIndex = -1;
  int SelectedIndex = -1;
  void* Data = nullptr;

 private:
  friend class TTreeNodes;

  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;
  AnsiString text_;
};

class TTreeNodes : public TPersistent {
  KR_CLASS(TTreeNodes, TPersistent)

 public:
  explicit TTreeNodes(TTreeView* owner = nullptr);
  ~TTreeNodes() override;
  void Assign(TPersistent* source) override;
  TTreeView* Owner() const { return owner_; }
  // All the nodes, at every level.
  int Count() const { return static_cast<int>(nodes_.size()); }
  // By absolute index; raises EListError outside 0 .. Count() - 1.
  TTreeNode* Item(int index) const;
  // A node after the last of sibling's level (at the top when sibling is null).
  TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
  // A node after the last child of parent (at the top when parent is null).
  TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
  // Removes the node with its descendants.
  void Delete(TTreeNode* node);
  void Clear();
  int IndexOf(const TTreeNode* node) const;
  // One line per node, as many tabs before its text as its level.
  AnsiString Text() const;
  // Reads such lines; a line deeper by more than one level than the one
  // before it raises EListError.
  void SetText(const AnsiString& text);

 private:
  friend class TTreeNode;

  // Where the last descendant of node ends in the list.
  size_t SubtreeEnd(size_t index) const;

  TTreeView* owner_;
  std::vector<TTreeNode*> nodes_;
};

class TTreeView : public TWinControl {
  KR_CLASS(TTreeView, TWinControl)

 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return items_; }
  void SetItems(TTreeNodes* value);
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node) { selected_ = node; }
  bool HideSelection = true;
  int Indent = 19;
  bool ReadOnly = false;
  bool ShowButtons = true;
  bool ShowLines = true;
  bool ShowRoot = true;

 protected:
  void Paint(TCanvas& canvas) override;

 private:
  friend class TTreeNodes;

  TTreeNodes* items_;
  TTreeNode* selected_ = nullptr;
};

void RegisterComCtrlsClasses();
