/*
 * Implements page controls, list views, status and progress bars, tool bars and tree views, which
 * draw themselves on a TCanvas. A list-like control owns a collection object, which holds plain
 * pointers to its items and frees them, while the items point back to the collection and through
 * it reach the control. List item setters ask the view for permission, store the value and then
 * report the change. Deleting goes through the collection, so that the control's focused or
 * selected pointer is cleared with the item. The registration at the end describes the classes and
 * lists to the form resource code.
 */
#include "platform/toolkit/ComCtrls.h"

#include <algorithm>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/ControlMessages.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/PublishControls.h"

KR_IMPLEMENT_CLASS(TTabSheet)
KR_IMPLEMENT_CLASS(TPageControl)
KR_IMPLEMENT_CLASS(TListColumn)
KR_IMPLEMENT_CLASS(TListColumns)
KR_IMPLEMENT_CLASS(TListItem)
KR_IMPLEMENT_CLASS(TListItems)
KR_IMPLEMENT_CLASS(TListView)
KR_IMPLEMENT_CLASS(TStatusPanel)
KR_IMPLEMENT_CLASS(TStatusPanels)
KR_IMPLEMENT_CLASS(TStatusBar)
KR_IMPLEMENT_CLASS(TProgressBar)
KR_IMPLEMENT_CLASS(TToolButton)
KR_IMPLEMENT_CLASS(TToolBar)
KR_IMPLEMENT_CLASS(TTreeNode)
KR_IMPLEMENT_CLASS(TTreeNodes)
KR_IMPLEMENT_CLASS(TTreeView)

namespace {
// Marked noreturn so that functions such as TToolBar::Buttons can end with it and need no return
// value.
[[noreturn]] void IndexError(int index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }

// A linear search, so each Index() call costs a pass over the list. An item that is not there
// gives -1, as does null, since the lists hold no null entries.
template <class T>
int IndexIn(const std::vector<T*>& list, const T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// The text is drawn with a clear brush over a background the caller has already filled. The brush
// is solid again on return, because callers go on with FillRect.
void CaptionIn(TCanvas& canvas, const AnsiString& text, TRect r, uint32_t flags) {
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(text, r, flags | DT_SINGLELINE | DT_VCENTER);
  canvas.Brush()->SetStyle(bsSolid);
}
}  // namespace

// TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  ControlStyle.Include(csAcceptsControls);
  // A sheet starts hidden; ChangeActivePage shows it when its turn comes.
  SetVisible(false);
}

void TTabSheet::SetParent(TWinControl* parent) {
  TPageControl* before = pageControl_;
  TWinControl::SetParent(parent);
  auto* after = As<TPageControl>(parent);
  // Setting the same page control again must not take the page out and append it at the end.
  if (before == after) return;
  // Leave first, then join: RemovePage clears pageControl_ and InsertPage sets it, so the other
  // order would leave the page without its control.
  if (before) before->RemovePage(this);
  if (after) after->InsertPage(this);
}

// The parent and the page control are one relation; going through SetParent keeps the two from
// drifting apart.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

int TTabSheet::PageIndex() const { return pageControl_ ? IndexIn(pageControl_->pages_, this) : -1; }

void TTabSheet::SetPageIndex(int value) {
  if (!pageControl_) return;
  auto& pages = pageControl_->pages_;
  // Relies on the page being in pages_ whenever pageControl_ is set, which InsertPage and
  // RemovePage ensure.
  pages.erase(std::find(pages.begin(), pages.end(), this));
  // The size is read after the page was taken out: with 4 pages it is 3, so an index of 9 becomes
  // 3 and the page goes last.
  pages.insert(pages.begin() + std::clamp(value, 0, static_cast<int>(pages.size())), this);
}

// Counts only pages whose tab shows. With pages A, B and C and B's tab hidden, C has page index 2
// but tab index 1. A page without a tab answers -1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) return index;
    if (page->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == tabVisible_) return;
  // Must be read before the flag changes, because a hidden tab has index -1.
  int tab = TabIndex();
  tabVisible_ = value;
  // Hiding the active page's tab shows the page of the tab that takes its place.
  if (value || !pageControl_ || pageControl_->activePage_ != this) return;
  // The count no longer includes the hidden tab. Hiding the last of 3 tabs gives tab 2 and count
  // 2, so tab 1 is shown; hiding the first gives tab 0, the former second. With no tab left the
  // page stays active.
  int count = pageControl_->TabCount();
  if (count > 0) pageControl_->ChangeActivePage(pageControl_->PageOfTab(std::min(tab, count - 1)));
}

void TTabSheet::SetVisible(bool value) {
  if (value == Visible()) return;
  TWinControl::SetVisible(value);
  // While the form loads, or the sheet is being destroyed, the visibility changes without OnShow
  // or OnHide.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) ||
      ComponentState().Contains(csDestroying))
    return;
  if (value)
    DoShow();
  else
    DoHide();
}

void TTabSheet::DoShow() { OnShow(this); }

void TTabSheet::DoHide() { OnHide(this); }

// TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  TabStop = true;
  ControlStyle.Include(csFocusOnClick);
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) IndexError(index);
  return pages_[static_cast<size_t>(index)];
}

// New pages go to the end and are fitted to the display area even while hidden. The back pointer
// is set before activation, and only the first page becomes active by being inserted.
void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  page->pageControl_ = this;
  TRect display = DisplayRect();
  page->SetBounds(display.Left, display.Top, display.Width(), display.Height());
  if (!activePage_) ChangeActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  // The successor is looked up while the page is still in the list, since the search needs its
  // position. With A, B and C, removing the active B gives C and removing the active C wraps to A.
  TTabSheet* next = activePage_ == page ? FindNextPage(page, true, true) : activePage_;
  // The search comes back to the page itself when no other page has a visible tab.
  if (next == page) next = nullptr;
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  page->pageControl_ = nullptr;
  // Cleared here so that ChangeActivePage does not try to hide or focus the page that has left.
  // When another page was active, next equals activePage_ and the call below does nothing.
  if (activePage_ == page) activePage_ = nullptr;
  if (!ComponentState().Contains(csDestroying)) ChangeActivePage(next);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another control is ignored. Null is allowed and leaves no page active. Neither
  // OnChanging nor OnChange is raised on this path; SelectTab and SelectNextPage raise them.
  if (page && page->pageControl_ != this) return;
  ChangeActivePage(page);
}

// Switches pages in a fixed order: focus off the old page's fields, new page shown, focus moved
// over, old page hidden, activePage_ updated. OnShow and OnHide of the sheets therefore run while
// ActivePage still answers the old page.
void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (page == activePage_) return;
  TForm* form = GetParentForm(this);
  // A control that cannot take the focus raises EInvalidOperation; it is swallowed, and the
  // callers judge by the form's ActiveControl instead.
  auto focusTo = [form](TWinControl* control) {
    try {
      form->SetActiveControl(control);
    } catch (const EInvalidOperation&) {
    }
  };
  // The focus leaves the old page first; a field that keeps it keeps the page too.
  if (form && activePage_ && form->ActiveControl() && activePage_->ContainsControl(form->ActiveControl())) {
    // Focusing the page itself makes the field in it lose the focus, which is the moment it can
    // object. If the focus did not arrive, the switch is given up before anything has changed.
    focusTo(activePage_);
    if (form->ActiveControl() != activePage_) return;
  }
  if (page) {
    page->BringToFront();
    page->SetVisible(true);
    // The focus must move before the old page is hidden. If the new page cannot take it, the page
    // control itself does.
    if (form && activePage_ && form->ActiveControl() == activePage_)
      focusTo(page->CanFocus() ? static_cast<TWinControl*>(page) : this);
  }
  if (activePage_) activePage_->SetVisible(false);
  activePage_ = page;
  // Once the focus rests on the new page, it goes on to the first control there that takes part in
  // tabbing.
  if (form && activePage_ && form->ActiveControl() == activePage_) activePage_->SelectNext(nullptr, true, true);
}

int TPageControl::ActivePageIndex() const { return IndexIn(pages_, activePage_); }

void TPageControl::SetActivePageIndex(int value) {
  // An index out of range, such as -1, deactivates the current page.
  SetActivePage(value >= 0 && value < PageCount() ? pages_[static_cast<size_t>(value)] : nullptr);
}

TTabSheet* TPageControl::PageOfTab(int tabIndex) const {
  if (tabIndex < 0) return nullptr;
  for (TTabSheet* page : pages_)
    if (page->tabVisible_ && tabIndex-- == 0) return page;
  return nullptr;
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->tabVisible_; }));
}

// Walks the pages as a ring and tests the starting page last, so it can answer current itself when
// no other page qualifies. Null means there are no pages, or none with a visible tab when that is
// required.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  int count = PageCount();
  if (count == 0) return nullptr;
  int start = IndexIn(pages_, current);
  // For a page not in the list the start is chosen so that the first step lands on the first page
  // going forward and on the last going back.
  if (start < 0) start = goForward ? count - 1 : 0;
  int i = start;
  do {
    // Adding count before subtracting keeps the index from going negative: from 0 of 3 pages, back
    // gives (0 + 3 - 1) % 3 = 2.
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || page->tabVisible_) return page;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
  // CanChange comes last, so OnChanging is raised only when there is another page to go to.
  if (!page || page == activePage_ || !CanChange()) return;
  ChangeActivePage(page);
  Change();
}

bool TPageControl::SelectTab(int tabIndex) {
  TTabSheet* page = PageOfTab(tabIndex);
  if (!page || page == activePage_ || !CanChange()) return false;
  ChangeActivePage(page);
  Change();
  // Not simply true, because ChangeActivePage gives up when a field on the old page keeps the
  // focus.
  return activePage_ == page;
}

bool TPageControl::CanChange() {
  bool allow = true;
  // The handler receives allow by reference; without a handler it stays true.
  OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() { OnChange(this); }

void TPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) { OnDrawTab(this, tabIndex, rect, active); }

// A TabHeight of 0 means automatic: the height of a digit in the control's font plus 6.
int TPageControl::TabStripHeight() const { return TabHeight > 0 ? TabHeight : MeasureText(Font(), "0").cy + 6; }

// Tabs are laid side by side from x = 2, so the position of a tab depends on the widths before it.
// With TabWidth 60, tab 2 starts at 2 + 60 + 60 = 122. A width of 0 takes the caption's width plus
// 12. An unknown index gives an empty rectangle, which no click hits.
TRect TPageControl::TabRect(int tabIndex) {
  int left = 2;
  for (int i = 0; i < TabCount(); ++i) {
    TTabSheet* page = PageOfTab(i);
    int width = TabWidth > 0 ? TabWidth : MeasureText(Font(), page->Caption()).cx + 12;
    if (i == tabIndex) return Bounds(left, 2, width, TabStripHeight());
    left += width;
  }
  return TRect{};
}

TRect TPageControl::DisplayRect() const {
  // With TabHeight 20, a control of 289 x 193 gives left 4, top 26, right 285, bottom 189. The max
  // calls keep width and height from going negative when the control is very small.
  return Rect(4, TabStripHeight() + 6, std::max(4, Width() - 4), std::max(TabStripHeight() + 6, Height() - 4));
}

void TPageControl::AlignControls() {
  TRect display = DisplayRect();
  // Hidden pages are resized too, so that they already fit when ChangeActivePage shows them.
  for (TTabSheet* page : pages_) page->SetBounds(display.Left, display.Top, display.Width(), display.Height());
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft)
    for (int i = 0; i < TabCount(); ++i)
      if (TabRect(i).Contains({x, y})) {
        // The loop ends right after this, because handlers run by SelectTab may have changed the
        // tabs it walks over.
        SelectTab(i);
        break;
      }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::DefaultHandler(TMessage& message) {
  if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB) {
    TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.LParam));
    TForm* form = GetParentForm(this);
    bool inside = form && form->ActiveControl() && ContainsControl(form->ActiveControl());
    // Ctrl+Tab goes forward and Ctrl+Shift+Tab back, but only while the focus is inside this page
    // control. The key counts as handled even if OnChanging refuses the change.
    if (shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && inside) {
      SelectNextPage(!shift.Contains(ssShift));
      message.Result = 1;
      return;
    }
  }
  TWinControl::DefaultHandler(message);
}

void TPageControl::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  TRect display = InflateRect(DisplayRect(), 2, 2);
  canvas.Frame3D(display, clBtnHighlight, cl3DDkShadow, 1);
  // Ties canvas_ to the duration of this painting: the destructor clears it also when a drawing
  // handler throws, so no pointer to a finished canvas stays behind.
  struct TCanvasScope {
    TCanvas*& Slot;
    ~TCanvasScope() { Slot = nullptr; }
  } scope{canvas_};
  canvas_ = &canvas;
  for (int i = 0; i < TabCount(); ++i) {
    TTabSheet* page = PageOfTab(i);
    bool active = page == activePage_;
    TRect r = TabRect(i);
    // Font and brush are set anew for each tab, since an owner-draw handler or a disabled page may
    // have changed them for the one before.
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetColor(Color());
    if (OwnerDraw) {
      DrawTab(i, r, active);
      continue;
    }
    // The active tab grows over its neighbours and one pixel down: (2, 2, 62, 22) becomes (0, 0,
    // 64, 23).
    TRect tab = active ? Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1) : r;
    canvas.FillRect(tab);
    canvas.Frame3D(tab, clBtnHighlight, cl3DDkShadow, 1);
    if (!page->Enabled()) canvas.Font()->SetColor(clGrayText);
    CaptionIn(canvas, page->Caption(), tab, DT_CENTER);
  }
}

// TListColumn and TListColumns

TListColumn::TListColumn(TListColumns* columns) : columns_(columns) {}

void TListColumn::Assign(TPersistent* source) {
  auto* column = As<TListColumn>(source);
  if (!column) return TPersistent::Assign(source);
  Caption = column->Caption;
  Alignment = column->Alignment;
  AutoSize = column->AutoSize;
  ImageIndex = column->ImageIndex;
  MinWidth = column->MinWidth;
  MaxWidth = column->MaxWidth;
  Tag = column->Tag;
  // The stored width is copied and not the result of Width(), so a column that measures itself
  // keeps doing so in the copy.
  width_ = column->width_;
}

int TListColumn::Index() const { return columns_ ? columns_->IndexOf(this) : -1; }

// A stored width of 0 or more is used as it is. A negative one means the width is measured on each
// call: -2 from the header caption alone, other values from the caption and the column's item
// texts. Without a view there is nothing to measure with, and the negative value itself is
// answered.
int TListColumn::Width() const {
  TListView* view = columns_ ? columns_->Owner() : nullptr;
  if (width_ >= 0 || !view) return width_;
  return view->ColumnTextWidth(Index(), width_ == -2);
}

TListColumns::TListColumns(TListView* owner) : owner_(owner) {}

TListColumns::~TListColumns() { Clear(); }

void TListColumns::Assign(TPersistent* source) {
  auto* columns = As<TListColumns>(source);
  if (!columns) return TPersistent::Assign(source);
  // The old columns are freed first, so pointers to them are invalid afterwards. The copies belong
  // to this list; the source keeps its own.
  Clear();
  for (TListColumn* column : columns->items_) Add()->Assign(column);
}

TListColumn* TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)];
}

TListColumn* TListColumns::Add() {
  auto* column = New<TListColumn>(this);
  items_.push_back(column);
  return column;
}

void TListColumns::Delete(int index) {
  // Items throws for a bad index before anything has been changed.
  TListColumn* column = Items(index);
  items_.erase(items_.begin() + index);
  column->Free();
}

// Deletes from the end, so no remaining column has to move.
void TListColumns::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TListColumns::IndexOf(const TListColumn* column) const { return IndexIn(items_, column); }

// TListItem and TListItems

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(new TStringList) {
  // Lets the item hear of edits made directly on the list that SubItems() hands out, not only of
  // those made through SetSubItems.
  subItems_->OnChange = TNotifyEvent::Bind<&TListItem::SubItemsChanged>(this);
}

TListItem::~TListItem() { delete subItems_; }

// Caption, sub-items and image go through the paths that tell the view, so its events fire and it
// may refuse the caption or the image. The remaining values are plain copies. Place, selection and
// focus are not copied.
void TListItem::Assign(TPersistent* source) {
  auto* item = As<TListItem>(source);
  if (!item) return TPersistent::Assign(source);
  SetCaption(item->caption_);
  subItems_->Assign(item->subItems_);
  SetImageIndex(item->imageIndex_);
  Checked = item->Checked;
  StateIndex = item->StateIndex;
  Data = item->Data;
}

TListView* TListItem::ListView() const { return owner_ ? owner_->Owner() : nullptr; }

int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

// An equal caption returns before any event. Otherwise OnChanging may refuse, and only then is the
// value stored, reported and sorted. Sorting can move the item, so its Index() may differ after
// the call.
void TListItem::SetCaption(const AnsiString& value) {
  if (value == caption_) return;
  TListView* view = ListView();
  if (view && !view->CanChange(this, ctText)) return;
  caption_ = value;
  if (!view) return;
  view->Change(this, ctText);
  view->Resort();
}

TStrings* TListItem::SubItems() const { return subItems_; }

void TListItem::SetSubItems(TStrings* value) {
  if (value) subItems_->Assign(value);
}

// The change has already happened when the list reports it, so OnChanging is not asked here.
void TListItem::SubItemsChanged(TObject*) {
  if (TListView* view = ListView()) view->Change(this, ctText);
}

// The same sequence as SetCaption without the sorting, since the default order looks only at
// captions.
void TListItem::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  TListView* view = ListView();
  if (view && !view->CanChange(this, ctImage)) return;
  imageIndex_ = value;
  if (view) view->Change(this, ctImage);
}

void TListItem::SetSelected(bool value) {
  if (value == selected_) return;
  TListView* view = ListView();
  if (view && !view->CanChange(this, ctState)) return;
  // In a single-selection view the others are released first, each through its own SetSelected so
  // that it raises its events. That inner call passes false, skips this block and so goes no
  // deeper. A view implies an owner, which makes owner_ usable here.
  if (value && view && !view->MultiSelect)
    for (TListItem* other : owner_->items_)
      if (other != this && other->selected_) other->SetSelected(false);
  selected_ = value;
  if (!view) return;
  // The flag is already set when the handlers run, so they see the new state: OnChange first, then
  // OnSelectItem.
  view->Change(this, ctState);
  view->OnSelectItem(view, this, value);
}

bool TListItem::Focused() const {
  TListView* view = ListView();
  return view && view->focused_ == this;
}

void TListItem::SetFocused(bool value) {
  TListView* view = ListView();
  if (!view) return;
  if (value)
    view->focused_ = this;
  else if (view->focused_ == this)
    view->focused_ = nullptr;
}

void TListItem::Delete() {
  // The list frees this object, so nothing may touch the item after this call.
  if (owner_) owner_->Delete(Index());
}

TListItems::TListItems(TListView* owner) : owner_(owner) {}

// Frees the items directly instead of through Delete, so neither OnDeletion nor the view's focus
// pointer is involved.
TListItems::~TListItems() {
  for (TListItem* item : items_) item->Free();
}

void TListItems::Assign(TPersistent* source) {
  auto* items = As<TListItems>(source);
  if (!items) return TPersistent::Assign(source);
  Clear();
  // Each new item is inserted empty and filled afterwards, so an OnInsert handler does not see its
  // caption yet.
  for (TListItem* item : items->items_) Add()->Assign(item);
}

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
  // An index equal to Count is allowed and appends, which is what Add relies on.
  if (index < 0 || index > Count()) IndexError(index);
  auto* item = New<TListItem>(this);
  items_.insert(items_.begin() + index, item);
  if (owner_) owner_->OnInsert(owner_, item);
  return item;
}

void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  // The handler runs while the item is still in the list and complete. A view being destroyed
  // raises no event.
  if (owner_ && !owner_->ComponentState().Contains(csDestroying)) owner_->OnDeletion(owner_, item);
  // Looked up again by pointer, because the handler may have inserted, removed or sorted items and
  // made the index stale.
  items_.erase(std::find(items_.begin(), items_.end(), item));
  // The view must not keep pointing to an item about to be freed.
  if (owner_ && owner_->focused_ == item) owner_->focused_ = nullptr;
  // Cut loose before Free, so that the item no longer reaches the list or the view while it goes.
  item->owner_ = nullptr;
  item->Free();
}

void TListItems::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TListItems::IndexOf(const TListItem* item) const { return IndexIn(items_, item); }

// TListView

TListView::TListView(TComponent* owner)
    : TWinControl(owner), columns_(New<TListColumns>(this)), items_(New<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnClick};
}

TListView::~TListView() {
  items_->Free();
  columns_->Free();
}

void TListView::BeforeDestruction() {
  // Marks the view as being destroyed before the items go, so Clear raises no OnDeletion, while
  // the view itself is still whole.
  Destroying();
  items_->Clear();
  TWinControl::BeforeDestruction();
}

void TListView::SetColumns(TListColumns* value) {
  // Copies the contents; the view keeps its own list object and the caller keeps value. Null is
  // ignored.
  if (value) columns_->Assign(value);
}

void TListView::SetItems(TListItems* value) {
  if (value) items_->Assign(value);
}

void TListView::SetSortType(TSortType value) {
  sortType_ = value;
  // Any kind other than stNone sorts once now. Only stText and stBoth also sort again when a
  // caption changes, through Resort.
  if (value != stNone) AlphaSort();
}

void TListView::Resort() {
  if (sortType_ == stText || sortType_ == stBoth) AlphaSort();
}

// Sorts the items in place and answers false only if a sort is already running. The order comes
// from compare if given, else from OnCompare, else from the captions. Whichever is used must be a
// consistent order, as std::stable_sort demands; equal items keep their places.
bool TListView::CustomSort(const TLVCompare& compare, intptr_t data) {
  // A compare handler that changes a caption would come back here through Resort and rearrange the
  // list in mid-sort.
  if (sorting_) return false;
  sorting_ = true;
  auto order = [this, &compare, data](TListItem* a, TListItem* b) {
    if (compare) return compare(a, b, data) < 0;
    if (OnCompare) {
      int result = 0;
      OnCompare(this, a, b, static_cast<int>(data), result);
      return result < 0;
    }
    int result = CompareText(a->caption_, b->caption_);
    // CompareText ignores case, so "abc" and "ABC" tie; CompareStr then decides, and the result
    // does not depend on the earlier order.
    return (result ? result : CompareStr(a->caption_, b->caption_)) < 0;
  };
  try {
    std::stable_sort(items_->items_.begin(), items_->items_.end(), order);
  } catch (...) {
    // Without this reset, one throwing handler would block sorting for good.
    sorting_ = false;
    throw;
  }
  sorting_ = false;
  return true;
}

bool TListView::AlphaSort() { return CustomSort(TLVCompare(), 0); }

// With several items selected this is the first in list order.
TListItem* TListView::Selected() const { return GetNextSelected(nullptr); }

// Makes item the only selected one, in a multi-selection view too. Null clears the selection but
// leaves the focused item alone.
void TListView::SetSelected(TListItem* item) {
  for (TListItem* other : items_->items_)
    if (other != item && other->selected_) other->SetSelected(false);
  if (!item) return;
  item->SetSelected(true);
  focused_ = item;
}

int TListView::SelCount() const {
  return static_cast<int>(
      std::count_if(items_->items_.begin(), items_->items_.end(), [](TListItem* item) { return item->selected_; }));
}

int TListView::ItemIndex() const {
  TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int value) {
  // An index out of range, such as -1, clears the selection.
  SetSelected(value >= 0 && value < items_->Count() ? items_->Item(value) : nullptr);
}

TListItem* TListView::GetNextSelected(TListItem* start) const {
  // Passing the last answer as start steps through the selection, and null begins at the top. An
  // item that is not in the list has index -1 and so also begins at 0.
  int from = start ? items_->IndexOf(start) + 1 : 0;
  for (int i = from; i < items_->Count(); ++i)
    if (items_->items_[static_cast<size_t>(i)]->selected_) return items_->items_[static_cast<size_t>(i)];
  return nullptr;
}

int TListView::RowHeight() const { return MeasureText(Font(), "0").cy + 4; }

// Answers 0 when no header is shown, so callers can use it as an offset without asking again.
int TListView::HeaderHeight() const {
  return ViewStyle == vsReport && ShowColumnHeaders ? MeasureText(Font(), "0").cy + 6 : 0;
}

TListItem* TListView::GetItemAt(int x, int y) const {
  if (!ClientRect().Contains({x, y}) || y < HeaderHeight()) return nullptr;
  // With a header of 19 and rows of 17, y = 40 gives (40 - 19) / 17 = 1, the second item. Only y
  // decides; x merely has to lie inside the client area.
  int row = (y - HeaderHeight()) / RowHeight();
  return row < items_->Count() ? items_->Item(row) : nullptr;
}

// Column 0 shows the item's caption and column n its sub-item n - 1. An item with too few
// sub-items counts as empty text there. The 12 added at the end is room around the text, so even
// an empty column is 12 wide.
int TListView::ColumnTextWidth(int column, bool captionOnly) const {
  // Measures with the control's current font, so the result changes when the font does.
  int width = column >= 0 && column < columns_->Count() ? MeasureText(Font(), columns_->Items(column)->Caption).cx : 0;
  if (!captionOnly)
    for (TListItem* item : items_->items_) {
      AnsiString text = column == 0                             ? item->caption_
                        : column - 1 < item->subItems_->Count() ? item->subItems_->Strings(column - 1)
                                                                : AnsiString();
      width = std::max(width, MeasureText(Font(), text).cx);
    }
  return width + 12;
}

bool TListView::CanChange(TListItem* item, TItemChange change) {
  bool allow = true;
  OnChanging(this, item, change, allow);
  return allow;
}

void TListView::Change(TListItem* item, TItemChange change) {
  // Repainting is requested before the handler runs, so it happens even if the handler throws.
  Invalidate();
  OnChange(this, item, change);
}

void TListView::ColClick(TListColumn* column) { OnColumnClick(this, column); }

void TListView::ClickColumn(int index) {
  if (ColumnClick && index >= 0 && index < columns_->Count()) ColClick(columns_->Items(index));
}

// OnEditing can refuse the edit, and OnEdited receives the text by reference and can alter it.
// True means the edit was let through; OnChanging may still refuse the new caption inside
// SetCaption.
bool TListView::EditCaption(TListItem* item, const AnsiString& text) {
  if (!item || ReadOnly) return false;
  bool allow = true;
  OnEditing(this, item, allow);
  if (!allow) return false;
  AnsiString s = text;
  OnEdited(this, item, s);
  item->SetCaption(s);
  return true;
}

// With add in a multi-selection view only this item is toggled; otherwise it becomes the only
// selected one. The item must not be null.
void TListView::UserSelect(TListItem* item, bool add) {
  if (add && MultiSelect) {
    item->SetSelected(!item->selected_);
  } else {
    for (TListItem* other : items_->items_)
      if (other != item && other->selected_) other->SetSelected(false);
    item->SetSelected(true);
  }
  focused_ = item;
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && y < HeaderHeight()) {
    int left = 0;
    for (int i = 0; i < columns_->Count(); ++i) {
      // Width() measures automatic columns, so their real width is compared and not the stored
      // negative value.
      int width = columns_->Items(i)->Width();
      if (x >= left && x < left + width) {
        ClickColumn(i);
        break;
      }
      left += width;
    }
  } else if (button == mbLeft) {
    if (TListItem* item = GetItemAt(x, y))
      UserSelect(item, shift.Contains(ssCtrl));
    else if (!shift.Contains(ssCtrl))
      SetSelected(nullptr);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

// The four arrow keys have consecutive codes: left, up, right, down.
bool TListView::WantsKey(uint16_t key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

void TListView::KeyDown(uint16_t& key, TShiftState shift) {
  // Runs first because key is passed by reference: a handler that sets it to 0 switches off the
  // moves below.
  TWinControl::KeyDown(key, shift);
  int count = items_->Count();
  if (count == 0) return;
  // With neither focus nor selection current is -1, and both Up and Down then lead to item 0:
  // max(0, -2) and min(count - 1, 0).
  int current = focused_ ? focused_->Index() : ItemIndex();
  int next = current;
  if (key == VK_UP) next = std::max(0, current - 1);
  if (key == VK_DOWN) next = std::min(count - 1, current + 1);
  if (key == VK_HOME) next = 0;
  if (key == VK_END) next = count - 1;
  if (next != current && next >= 0) UserSelect(items_->Item(next), false);
}

void TListView::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.Frame3D(ClientRect(), clBtnShadow, clBtnHighlight, 1);
  canvas.Font()->Assign(Font());
  int header = HeaderHeight();
  int rowHeight = RowHeight();
  bool report = ViewStyle == vsReport;
  // A report without columns still draws one, so the captions stay visible; the other view styles
  // draw the caption only.
  int columns = report ? std::max(1, columns_->Count()) : 1;
  auto columnLeft = [this](int column) {
    int left = 2;
    for (int i = 0; i < column; ++i) left += columns_->Items(i)->Width();
    return left;
  };
  if (header)
    for (int c = 0; c < columns_->Count(); ++c) {
      TRect r = Bounds(columnLeft(c), 1, columns_->Items(c)->Width(), header);
      canvas.Brush()->SetColor(clBtnFace);
      canvas.FillRect(r);
      canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
      CaptionIn(canvas, columns_->Items(c)->Caption, InflateRect(r, -4, 0), DT_LEFT);
    }
  for (int i = 0; i < items_->Count(); ++i) {
    TListItem* item = items_->Item(i);
    int top = header + 2 + i * rowHeight;
    // Rows have equal height and follow each other downwards, so after the first one below the
    // control none can be visible.
    if (top >= Height()) break;
    // Without the focus the selection is drawn only if HideSelection is off.
    bool chosen = item->selected_ && (Focused() || !HideSelection);
    for (int c = 0; c < columns; ++c) {
      int width = report && c < columns_->Count() ? columns_->Items(c)->Width() : Width() - 4;
      TRect r = Bounds(report ? columnLeft(c) : 2, top, width, rowHeight);
      AnsiString text = c == 0                             ? item->caption_
                        : c - 1 < item->subItems_->Count() ? item->subItems_->Strings(c - 1)
                                                           : AnsiString();
      // The highlight covers the caption cell alone unless RowSelect extends it to the whole row.
      bool highlight = chosen && (c == 0 || RowSelect);
      canvas.Brush()->SetColor(highlight ? clHighlight : Color());
      canvas.FillRect(r);
      canvas.Font()->SetColor(highlight ? clHighlightText : Enabled() ? Font()->Color() : clGrayText);
      TAlignment alignment = report && c < columns_->Count() ? columns_->Items(c)->Alignment : taLeftJustify;
      uint32_t flags = alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
      // DT_NOPREFIX shows an ampersand in item texts as it is instead of underlining the next
      // letter.
      CaptionIn(canvas, text, InflateRect(r, -4, 0), flags | DT_NOPREFIX);
    }
  }
}

// Status bars

TStatusPanel::TStatusPanel(TStatusPanels* panels) : panels_(panels) {}

void TStatusPanel::Assign(TPersistent* source) {
  auto* panel = As<TStatusPanel>(source);
  if (!panel) return TPersistent::Assign(source);
  Text = panel->Text;
  Width = panel->Width;
  Alignment = panel->Alignment;
}

int TStatusPanel::Index() const { return panels_ ? panels_->IndexOf(this) : -1; }

TStatusPanels::~TStatusPanels() { Clear(); }

void TStatusPanels::Assign(TPersistent* source) {
  auto* panels = As<TStatusPanels>(source);
  if (!panels) return TPersistent::Assign(source);
  // As in TListColumns, the old panels are freed and this list gets copies of its own.
  Clear();
  for (TStatusPanel* panel : panels->items_) Add()->Assign(panel);
}

TStatusPanel* TStatusPanels::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)];
}

TStatusPanel* TStatusPanels::Add() {
  auto* panel = New<TStatusPanel>(this);
  items_.push_back(panel);
  return panel;
}

void TStatusPanels::Delete(int index) {
  TStatusPanel* panel = Items(index);
  // Out of the list before it is freed, so the list never holds a dead panel.
  items_.erase(items_.begin() + index);
  panel->Free();
}

void TStatusPanels::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TStatusPanels::IndexOf(const TStatusPanel* panel) const { return IndexIn(items_, panel); }

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(New<TStatusPanels>()) {
  SetBounds(0, 0, 200, 19);
  SetColor(clBtnFace);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() { panels_->Free(); }

void TStatusBar::SetPanels(TStatusPanels* value) {
  if (value) panels_->Assign(value);
}

void TStatusBar::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.Font()->Assign(Font());
  // With no panels defined, the bar shows SimpleText even when SimplePanel is off.
  if (SimplePanel || panels_->Count() == 0) {
    TRect r = Rect(2, 2, Width() - 2, Height());
    canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    CaptionIn(canvas, SimpleText, InflateRect(r, -3, 0), DT_LEFT);
    return;
  }
  int left = 0;
  for (int i = 0; i < panels_->Count(); ++i) {
    TStatusPanel* panel = panels_->Items(i);
    // The last panel runs to the right edge, whatever its Width. In a bar 200 wide with three
    // panels of 50, the third begins at 100 and ends at 200; the frames stop 2 pixels short as a
    // gap.
    int right = i == panels_->Count() - 1 ? Width() : left + panel->Width;
    TRect r = Rect(left, 2, right - 2, Height());
    canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    uint32_t flags = panel->Alignment == taRightJustify ? DT_RIGHT : panel->Alignment == taCenter ? DT_CENTER : DT_LEFT;
    CaptionIn(canvas, panel->Text, InflateRect(r, -3, 0), flags);
    left = right;
  }
}

// TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 16);
  SetColor(clBtnFace);
}

void TProgressBar::SetMin(int value) {
  min_ = value;
  // Setting the position again brings it into the new range: with position 20, a minimum of 50
  // moves it to 50.
  SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
  max_ = value;
  SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
  // std::clamp needs a lower bound not above the upper. While Min is above Max, as can happen
  // between setting one and the other, the upper bound becomes Min and the position rests there.
  position_ = std::clamp(value, min_, std::max(min_, max_));
  Invalidate();
}

void TProgressBar::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
  int span = max_ - min_;
  // An empty or reversed range draws no bar and would otherwise divide by zero or run backwards.
  if (span <= 0) return;
  // Multiplies before dividing, since the fraction alone would be cut to 0. At width 150 and
  // position 50 of 0 to 100 this gives 146 * 50 / 100 = 73 pixels.
  int filled = (r.Width() - 4) * (position_ - min_) / span;
  canvas.Brush()->SetColor(clHighlight);
  canvas.FillRect(Rect(2, 2, 2 + filled, r.Bottom - 2));
}

// Tool bars

TToolButton::TToolButton(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetDown(bool value) {
  if (value == down_) return;
  down_ = value;
  Invalidate();
  if (!value || !Grouped || !Parent()) return;
  // The group is made of all grouped tool buttons under the same parent; separators do not divide
  // it. Writing down_ directly keeps this from calling SetDown on each of them.
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = As<TToolButton>(Parent()->Controls(i)); other && other != this && other->Grouped)
      other->down_ = false;
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
  if (value == dropdownMenu_) return;
  // Frees the old menu's link before making the new one. The notification matters because the menu
  // can be destroyed before the button, and Notification then clears the pointer.
  if (dropdownMenu_) RemoveFreeNotification(dropdownMenu_);
  dropdownMenu_ = value;
  if (value) FreeNotification(value);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == dropdownMenu_) dropdownMenu_ = nullptr;
  TControl::Notification(component, operation);
}

void TToolButton::Click() {
  // A check button flips, except that a grouped one that is already down stays down unless
  // AllowAllUp is set: !true || (true && !false) is true. The state is settled before the click
  // handler runs.
  if (Style == tbsCheck) SetDown(!down_ || (Grouped && !AllowAllUp));
  TControl::Click();
}

void TToolButton::DropDown() {
  if (!dropdownMenu_) return;
  // Set before Popup so that the menu's handlers can tell which button opened it.
  dropdownMenu_->PopupComponent = this;
  // The menu opens at the button's lower left corner, converted to screen coordinates.
  TPoint at = ClientToScreen({0, Height()});
  dropdownMenu_->Popup(at.X, at.Y);
}

void TToolButton::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(r);
  if (Style == tbsSeparator || Style == tbsDivider) {
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.MoveTo(Width() / 2, 2);
    canvas.LineTo(Width() / 2, Height() - 2);
    // Separators and dividers are just a line; they get neither frame nor caption.
    return;
  }
  canvas.Frame3D(r, down_ ? clBtnShadow : clBtnHighlight, down_ ? clBtnHighlight : clBtnShadow, 1);
  canvas.Font()->Assign(Font());
  if (!Enabled()) canvas.Font()->SetColor(clGrayText);
  CaptionIn(canvas, Caption(), r, DT_CENTER);
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetColor(clBtnFace);
  SetAlign(alTop);
  ControlStyle.Include(csAcceptsControls);
}

int TToolBar::ButtonCount() const {
  int count = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Is<TToolButton>()) ++count;
  return count;
}

TToolButton* TToolBar::Buttons(int index) const {
  int remaining = index;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = As<TToolButton>(Controls(i)); button && remaining-- == 0) return button;
  IndexError(index);
}

void TToolBar::DefaultHandler(TMessage& message) {
  // A control was added to the bar or removed from it, so the buttons have to be placed anew.
  if (message.Msg == CM_CONTROLCHANGE) Realign();
  TWinControl::DefaultHandler(message);
}

void TToolBar::AlignControls() {
  // Places visible tool buttons in one row, in the order of the parent's control list; other
  // controls are left where they are. With width 23 and no indent, a button takes 0 to 23, a
  // separator 23 to 31 and a drop-down button, 12 wider for its arrow, 31 to 66.
  int left = Indent;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* button = As<TToolButton>(Controls(i));
    if (!button || !button->Visible()) continue;
    bool gap = button->Style == tbsSeparator || button->Style == tbsDivider;
    int width = gap ? 8 : ButtonWidth + (button->Style == tbsDropDown ? 12 : 0);
    button->SetBounds(left, 2, width, ButtonHeight);
    left += width;
  }
}

void TToolBar::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  if (!Flat) canvas.Frame3D(ClientRect(), clBtnHighlight, clBtnShadow, 1);
}

// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* owner) : owner_(owner) {}

// Copies the node's own data but not its parent or children; TTreeNodes::Assign rebuilds the
// structure.
void TTreeNode::Assign(TPersistent* source) {
  auto* node = As<TTreeNode>(source);
  if (!node) return TPersistent::Assign(source);
  text_ = node->text_;
  ImageIndex = node->ImageIndex;
  SelectedIndex = node->SelectedIndex;
  Data = node->Data;
}

// The number of ancestors, so a root has level 0. It is computed by walking up on each call.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* up = parent_; up; up = up->parent_) ++level;
  return level;
}

int TTreeNode::AbsoluteIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

// Counts direct children only, by a pass over all nodes of the tree, since a node keeps no child
// list.
int TTreeNode::Count() const {
  if (!owner_) return 0;
  return static_cast<int>(std::count_if(owner_->nodes_.begin(), owner_->nodes_.end(),
                                        [this](TTreeNode* node) { return node->parent_ == this; }));
}

TTreeNode* TTreeNode::Item(int index) const {
  int seen = 0;
  if (owner_)
    for (TTreeNode* node : owner_->nodes_)
      if (node->parent_ == this && seen++ == index) return node;
  IndexError(index);
}

// TTreeNodes

TTreeNodes::TTreeNodes(TTreeView* owner) : owner_(owner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* node : nodes_) node->Free();
}

void TTreeNodes::Assign(TPersistent* source) {
  auto* nodes = As<TTreeNodes>(source);
  if (!nodes) return TPersistent::Assign(source);
  Clear();
  // copies runs parallel to the source list. A parent stands before its children there, so its
  // copy already exists at the same position when a child needs it.
  std::vector<TTreeNode*> copies;
  for (TTreeNode* node : nodes->nodes_) {
    TTreeNode* parent = node->parent_ ? copies[static_cast<size_t>(nodes->IndexOf(node->parent_))] : nullptr;
    TTreeNode* copy = AddChild(parent, node->text_);
    copy->Assign(node);
    copies.push_back(copy);
  }
}

TTreeNode* TTreeNodes::Item(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return nodes_[static_cast<size_t>(index)];
}

// All nodes stand in one list, each followed directly by its descendants. The subtree therefore
// ends at the next node whose level is not deeper: with levels 0, 1, 2, 1, 0, the subtree of node
// 1 ends at 3 and that of node 0 at 4.
size_t TTreeNodes::SubtreeEnd(size_t index) const {
  int level = nodes_[index]->Level();
  size_t end = index + 1;
  while (end < nodes_.size() && nodes_[end]->Level() > level) ++end;
  return end;
}

// The new node becomes the last child of the sibling's parent and not the direct neighbour of
// sibling. Null adds a root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text) {
  return AddChild(sibling ? sibling->parent_ : nullptr, text);
}

// Inserting at the end of the parent's subtree makes the node the last child and keeps each
// subtree in one piece, which SubtreeEnd and Delete depend on. A node of another tree is refused
// before anything is created.
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
  size_t at = nodes_.size();
  if (parent) {
    int index = IndexOf(parent);
    if (index < 0) throw EInvalidOperation("The parent node belongs to another tree");
    at = SubtreeEnd(static_cast<size_t>(index));
  }
  auto* node = New<TTreeNode>(this);
  node->parent_ = parent;
  node->text_ = text;
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(at), node);
  return node;
}

// Removes the node with all its descendants; a node not in this tree, or null, is ignored.
void TTreeNodes::Delete(TTreeNode* node) {
  int index = IndexOf(node);
  if (index < 0) return;
  auto first = nodes_.begin() + index;
  auto last = nodes_.begin() + static_cast<std::ptrdiff_t>(SubtreeEnd(static_cast<size_t>(index)));
  // The pointers are copied first because erasing invalidates the iterators, and the nodes are
  // freed only when the list no longer refers to them.
  std::vector<TTreeNode*> gone(first, last);
  nodes_.erase(first, last);
  for (TTreeNode* removed : gone) {
    if (owner_ && owner_->selected_ == removed) owner_->selected_ = nullptr;
    removed->Free();
  }
}

// The first node is a root, so each step removes one whole tree.
void TTreeNodes::Clear() {
  while (!nodes_.empty()) Delete(nodes_.front());
}

int TTreeNodes::IndexOf(const TTreeNode* node) const { return IndexIn(nodes_, node); }

AnsiString TTreeNodes::Text() const {
  AnsiString text;
  // One line per node with a tab for each level, so a root A with a child B gives "A", then a tab
  // and "B". SetText reads the same form.
  for (TTreeNode* node : nodes_) text += AnsiString(static_cast<size_t>(node->Level()), '\t') + node->text_ + "\r\n";
  return text;
}

// Replaces all nodes. The old ones are gone before the lines are examined, so a line that skips a
// level leaves the nodes read up to it.
void TTreeNodes::SetText(const AnsiString& text) {
  TStringList* lines = New<TStringList>();
  try {
    lines->SetText(text);
    Clear();
    TTreeNode* last = nullptr;
    for (int i = 0; i < lines->Count(); ++i) {
      AnsiString line = lines->Strings(i);
      // The leading tabs give the level. In a line made only of tabs nothing else is found, and
      // the minimum with the length makes the whole line its level, with an empty text.
      int level = static_cast<int>(std::min(line.find_first_not_of('\t'), line.size()));
      // With -1 before the first line, that line must have level 0, or it skips a level.
      int lastLevel = last ? last->Level() : -1;
      if (level > lastLevel + 1) throw EListError("Tree node \"" + line.substr(level) + "\" skips a level");
      TTreeNode* parent = last;
      // Climbs from the previous node to the parent of the new one. After a node of level 3, a
      // line of level 1 climbs three steps to the ancestor at level 0; a line one level deeper
      // takes no step, and level 0 ends at null, a root.
      for (int up = lastLevel; up >= level; --up) parent = parent->parent_;
      last = AddChild(parent, line.substr(static_cast<size_t>(level)));
    }
  } catch (...) {
    // The helper list is freed on this path too before the error goes on.
    lines->Free();
    throw;
  }
  lines->Free();
}

// TTreeView

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), items_(New<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
  SetParentColor(false);
  TabStop = true;
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnClick};
}

TTreeView::~TTreeView() { items_->Free(); }

void TTreeView::SetItems(TTreeNodes* value) {
  if (value) items_->Assign(value);
}

void TTreeView::Paint(TCanvas& canvas) {
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.Font()->Assign(Font());
  int rowHeight = MeasureText(Font(), "Wg").cy + 4;
  for (int i = 0; i < items_->Count(); ++i) {
    TTreeNode* node = items_->Item(i);
    // Each node takes one row in list order, moved right by its level and by one more step when
    // ShowRoot is on: level 2 with an indent of 19 starts at 2 + 3 * 19 = 59.
    TRect r = Bounds(2 + (node->Level() + (ShowRoot ? 1 : 0)) * Indent, 2 + i * rowHeight, Width(), rowHeight);
    if (r.Top >= Height()) break;
    bool chosen = node == selected_ && (Focused() || !HideSelection);
    if (chosen) canvas.Font()->SetColor(clHighlightText);
    canvas.Brush()->SetColor(chosen ? clHighlight : Color());
    CaptionIn(canvas, node->Text(), r, DT_NOPREFIX);
    // Undoes the highlight colour, which would otherwise carry over to the next node.
    canvas.Font()->SetColor(Font()->Color());
  }
}

namespace {
// How form resources read and write the < item ... end > lists.
template <class List>
void RegisterListAccess() {
  // The four functions clear the list, add an item, count the items and fetch one. They receive a
  // TObject and cast it without a check, so they must stay registered under List's own class. List
  // has to offer Clear, Add, Count and Items.
  RegisterCollectionAccess(
      List::StaticClass(),
      {[](TObject* list) { static_cast<List*>(list)->Clear(); },
       [](TObject* list) -> TObject* { return static_cast<List*>(list)->Add(); },
       [](TObject* list) { return static_cast<List*>(list)->Count(); },
       [](TObject* list, int index) -> TObject* { return static_cast<List*>(list)->Items(index); }});
}
}  // namespace

void RegisterComCtrlsClasses() {
  RegisterListAccess<TListColumns>();
  RegisterListAccess<TStatusPanels>();
  // Written out because TListItems names its accessor Item and so does not fit the template above.
  RegisterCollectionAccess(
      TListItems::StaticClass(),
      {[](TObject* list) { static_cast<TListItems*>(list)->Clear(); },
       [](TObject* list) -> TObject* { return static_cast<TListItems*>(list)->Add(); },
       [](TObject* list) { return static_cast<TListItems*>(list)->Count(); },
       [](TObject* list, int index) -> TObject* { return static_cast<TListItems*>(list)->Item(index); }});
  RegisterEnumType<TTabStyle>("TTabStyle", {"tsTabs", "tsButtons", "tsFlatButtons"});
  RegisterEnumType<TTabPosition>("TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"});
  RegisterMethodType<TTabChangingEvent>("TTabChangingEvent");
  RegisterMethodType<TDrawTabEvent>("TDrawTabEvent");
  RegisterEnumType<TViewStyle>("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
  RegisterEnumType<TSortType>("TSortType", {"stNone", "stData", "stText", "stBoth"});
  RegisterEnumType<TItemChange>("TItemChange", {"ctText", "ctImage", "ctState"});
  RegisterMethodType<TLVCompareEvent>("TLVCompareEvent");
  RegisterMethodType<TLVColumnClickEvent>("TLVColumnClickEvent");
  RegisterMethodType<TLVSelectItemEvent>("TLVSelectItemEvent");
  RegisterMethodType<TLVChangeEvent>("TLVChangeEvent");
  RegisterMethodType<TLVChangingEvent>("TLVChangingEvent");
  RegisterMethodType<TLVEditingEvent>("TLVEditingEvent");
  RegisterMethodType<TLVEditedEvent>("TLVEditedEvent");
  RegisterMethodType<TLVDeletedEvent>("TLVDeletedEvent");
  RegisterEnumType<TToolButtonStyle>("TToolButtonStyle",
                                     {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});

  // PageIndex is not stored: pages are appended as they join the control, so the order of the
  // sheets already gives it.
  CaptionMember(ColorMembers(WinControlMembers(ControlMembers(Publish<TTabSheet>()), false), clBtnFace, true))
      .Property("Highlighted", &TTabSheet::Highlighted, false)
      .Property("ImageIndex", &TTabSheet::ImageIndex, 0)
      .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
      .Stored(false)
      .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true)
      .Event("OnHide", &TTabSheet::OnHide)
      .Event("OnShow", &TTabSheet::OnShow);
  WinControlMembers(ControlMembers(Publish<TPageControl>()), true)
      .Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
      .Property("HotTrack", &TPageControl::HotTrack, false)
      .Property("MultiLine", &TPageControl::MultiLine, false)
      .Property("OwnerDraw", &TPageControl::OwnerDraw, false)
      .Property("Style", &TPageControl::Style, tsTabs)
      .Property("TabHeight", &TPageControl::TabHeight, 0)
      .Property("TabPosition", &TPageControl::TabPosition, tpTop)
      .Property("TabWidth", &TPageControl::TabWidth, 0)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging)
      .Event("OnDrawTab", &TPageControl::OnDrawTab);

  Publish<TListColumn>()
      .Property("Alignment", &TListColumn::Alignment, taLeftJustify)
      .Property("AutoSize", &TListColumn::AutoSize, false)
      .Property("Caption", &TListColumn::Caption)
      .Property("ImageIndex", &TListColumn::ImageIndex, -1)
      .Property("MaxWidth", &TListColumn::MaxWidth, 0)
      .Property("MinWidth", &TListColumn::MinWidth, 0)
      .Property("Tag", &TListColumn::Tag, 0)
      .Property("Width", &TListColumn::Width, &TListColumn::SetWidth, 50);
  Publish<TListColumns>();
  Publish<TListItem>()
      .Property("Caption", &TListItem::Caption, &TListItem::SetCaption)
      .Property("Checked", &TListItem::Checked, false)
      .Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex, -1)
      .Property("SubItems", &TListItem::SubItems, &TListItem::SetSubItems);
  Publish<TListItems>();
  ColorMembers(WinControlMembers(ControlMembers(Publish<TListView>()), true), clWindow, false)
      .Property("Checkboxes", &TListView::Checkboxes, false)
      .Property("ColumnClick", &TListView::ColumnClick, true)
      .Property("Columns", &TListView::Columns, &TListView::SetColumns)
      .Property("GridLines", &TListView::GridLines, false)
      .Property("HideSelection", &TListView::HideSelection, true)
      .Property("ImeName", &TWinControl::ImeName)
      .Property("Items", &TListView::Items, &TListView::SetItems)
      .Property("MultiSelect", &TListView::MultiSelect, false)
      .Property("ReadOnly", &TListView::ReadOnly, false)
      .Property("RowSelect", &TListView::RowSelect, false)
      .Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, true)
      .Property("SortType", &TListView::SortType, &TListView::SetSortType, stNone)
      .Property("ViewStyle", &TListView::ViewStyle, vsIcon)
      .Event("OnChange", &TListView::OnChange)
      .Event("OnChanging", &TListView::OnChanging)
      .Event("OnColumnClick", &TListView::OnColumnClick)
      .Event("OnCompare", &TListView::OnCompare)
      .Event("OnDeletion", &TListView::OnDeletion)
      .Event("OnEdited", &TListView::OnEdited)
      .Event("OnEditing", &TListView::OnEditing)
      .Event("OnInsert", &TListView::OnInsert)
      .Event("OnSelectItem", &TListView::OnSelectItem);

  Publish<TStatusPanel>()
      .Property("Alignment", &TStatusPanel::Alignment, taLeftJustify)
      .Property("Text", &TStatusPanel::Text)
      .Property("Width", &TStatusPanel::Width, 50);
  Publish<TStatusPanels>();
  ColorMembers(ControlMembers(Publish<TStatusBar>()), clBtnFace, false)
      .Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels)
      .Property("SimplePanel", &TStatusBar::SimplePanel, false)
      .Property("SimpleText", &TStatusBar::SimpleText)
      .Property("SizeGrip", &TStatusBar::SizeGrip, true);

  ControlMembers(Publish<TProgressBar>())
      .Property("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100)
      .Property("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0)
      .Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0)
      .Property("Smooth", &TProgressBar::Smooth, false)
      .Property("Step", &TProgressBar::Step, 10);

  CaptionMember(ControlMembers(Publish<TToolButton>()))
      .Property("AllowAllUp", &TToolButton::AllowAllUp, false)
      .Property("Down", &TToolButton::Down, &TToolButton::SetDown, false)
      .Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu)
      .Property("Grouped", &TToolButton::Grouped, false)
      .Property("ImageIndex", &TToolButton::ImageIndex, -1)
      .Property("Marked", &TToolButton::Marked, false)
      .Property("Style", &TToolButton::Style, tbsButton);
  ColorMembers(WinControlMembers(ControlMembers(Publish<TToolBar>()), false), clBtnFace, false)
      .Property("ButtonHeight", &TToolBar::ButtonHeight, 22)
      .Property("ButtonWidth", &TToolBar::ButtonWidth, 23)
      .Property("Flat", &TToolBar::Flat, false)
      .Property("Indent", &TToolBar::Indent, 0)
      .Property("List", &TToolBar::List, false)
      .Property("ShowCaptions", &TToolBar::ShowCaptions, false)
      .Property("Wrapable", &TToolBar::Wrapable, true);

  // Tree nodes are kept as their indented text.
  RegisterDefinedProperty(
      TTreeNodes::StaticClass(), "Nodes",
      TDefinedProperty{[](TObject* instance, const TFormValue& value) {
                         // Reads the nodes from a list of strings. Each entry is checked while the
                         // text is put together, so a wrong one raises the error before SetText
                         // has touched the tree.
                         if (value.Kind != TFormValueKind::List)
                           throw EPropertyConvertError("A list of nodes expected");
                         AnsiString text;
                         for (const TFormValue& item : value.Items) {
                           if (item.Kind != TFormValueKind::String)
                             throw EPropertyConvertError("A list of nodes expected");
                           // Form values hold UTF-8 and the nodes ANSI text, hence the step
                           // through wide characters; the writer below goes the opposite way.
                           text += WideToAnsi(Utf8ToWide(item.Text)) + "\r\n";
                         }
                         static_cast<TTreeNodes*>(instance)->SetText(text);
                       },
                       [](TObject* instance, TObject* ancestor) -> std::optional<TFormValue> {
                         auto* nodes = static_cast<TTreeNodes*>(instance);
                         AnsiString text = nodes->Text();
                         // Nothing is written for nodes equal to the ancestor's or, without an
                         // ancestor, for an empty tree. The comparison covers text and levels
                         // only, not the image indexes.
                         if (ancestor ? static_cast<TTreeNodes*>(ancestor)->Text() == text : text.empty())
                           return std::nullopt;
                         TFormValue value;
                         value.Kind = TFormValueKind::List;
                         for (int i = 0; i < nodes->Count(); ++i) {
                           TTreeNode* node = nodes->Item(i);
                           // Builds the same lines as TTreeNodes::Text but without the line ends,
                           // since each node becomes a string of its own and the reader adds them
                           // again.
                           AnsiString line = AnsiString(static_cast<size_t>(node->Level()), '\t') + node->Text();
                           value.Items.push_back(TFormValue::OfString(WideToUtf8(AnsiToWide(line))));
                         }
                         return value;
                       }});
  Publish<TTreeNode>()
      .Property("ImageIndex", &TTreeNode::ImageIndex, -1)
      .Property("SelectedIndex", &TTreeNode::SelectedIndex, -1)
      .Property("Text", &TTreeNode::Text, &TTreeNode::SetText);
  Publish<TTreeNodes>();
  ColorMembers(WinControlMembers(ControlMembers(Publish<TTreeView>()), true), clWindow, false)
      .Property("HideSelection", &TTreeView::HideSelection, true)
      .Property("Indent", &TTreeView::Indent, 19)
      .Property("Items", &TTreeView::Items, &TTreeView::SetItems)
      .Property("ReadOnly", &TTreeView::ReadOnly, false)
      .Property("ShowButtons", &TTreeView::ShowButtons, true)
      .Property("ShowLines", &TTreeView::ShowLines, true)
      .Property("ShowRoot", &TTreeView::ShowRoot, true);
}
