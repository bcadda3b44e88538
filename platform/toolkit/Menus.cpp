/*
 * Keeps menu items in a tree and runs their checking and clicking. Each menu creates one root item
 * that it owns, and only that root points back to the menu, so an item finds its menu by climbing
 * parent links. An item sits in its parent's list without being owned by it: ownership lies with
 * the component passed at construction. Both sides of the link change together in Insert and
 * Remove, and a dying item frees its children and then unlinks itself. The registration at the end
 * publishes the properties and tells the form reader how items nest.
 */
#include "platform/toolkit/Menus.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/FormResourceFilers.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TMenuItem)
KR_IMPLEMENT_CLASS(TMenu)
KR_IMPLEMENT_CLASS(TMainMenu)
KR_IMPLEMENT_CLASS(TPopupMenu)

namespace {
// Drops each "&" that has a character after it and keeps that character as it is: "&File" gives
// "File", "A && B" gives "A & B". A lone "&" at the end stays.
AnsiString WithoutAccelerator(const AnsiString& caption) {
  AnsiString plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}
}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Each freed child unlinks itself from items_, which is what ends the loop. After
// BeforeDestruction has run, the list is empty and parent_ is null, so nothing is left to do here.
TMenuItem::~TMenuItem() {
  while (!items_.empty()) items_.back()->Free();
  if (parent_) parent_->Remove(this);
}

void TMenuItem::BeforeDestruction() {
  Destroying();
  while (!items_.empty()) items_.back()->Free();
  if (parent_) parent_->Remove(this);
  TComponent::BeforeDestruction();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return items_[static_cast<size_t>(index)];
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  // Only the root carries menu_, so the climb has to reach the top before reading it.
  return item->menu_;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // An item has one parent at a time; moving it means calling Remove on the old parent first.
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  // Climbs from this item to the root, so neither the item itself nor one of its ancestors can be
  // inserted below it, which would make GetParentMenu loop forever.
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
  // An index out of range is pulled to the nearest end: with 3 items, 10 appends and -1 puts the
  // item first.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

// Unlinks the item without freeing it; an item that is not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found == items_.end()) return;
  items_.erase(found);
  item->parent_ = nullptr;
}

// The item is only detached and lives on, unlike in Clear. A bad index raises EListError from
// Items.
void TMenuItem::Delete(int index) { Remove(Items(index)); }

void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

TMenuItem* TMenuItem::Find(const AnsiString& caption) const {
  AnsiString wanted = WithoutAccelerator(caption);
  for (TMenuItem* item : items_)
    if (SameText(WithoutAccelerator(item->Caption), wanted)) return item;
  return nullptr;
}

// Leaves the old parent first, because Insert refuses an item that has one. A parent that is
// neither a menu nor an item leaves this one loose.
void TMenuItem::SetParentComponent(TComponent* parent) {
  if (parent_) parent_->Remove(this);
  if (auto* menu = As<TMenu>(parent))
    menu->Items()->Add(this);
  else if (auto* item = As<TMenuItem>(parent))
    item->Add(this);
}

void TMenuItem::SetChecked(bool value) {
  checked_ = value;
  if (!value || !RadioItem || !parent_) return;
  // Writes checked_ directly, since the others are only being cleared. Unchecking returns above,
  // so a group may end up with no item checked.
  for (TMenuItem* other : parent_->items_)
    if (other != this && other->RadioItem && other->GroupIndex == GroupIndex) other->checked_ = false;
}

void TMenuItem::Click() {
  if (!Enabled) return;
  // Toggles before the event, so the handler already sees the new state.
  if (AutoCheck) SetChecked(!checked_);
  OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(New<TMenuItem>(this)) { items_->menu_ = this; }

void TMenu::BeforeDestruction() {
  Destroying();
  // The items of the tree may belong to the form; they leave the tree first.
  items_->Clear();
  TComponent::BeforeDestruction();
}

void TPopupMenu::Popup(int x, int y) { OnPopup(this); }

void RegisterMenusClasses() {
  Publish<TMenuItem>()
      .Property("AutoCheck", &TMenuItem::AutoCheck, false)
      .Property("Caption", &TMenuItem::Caption)
      .Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false)
      .Property("Default", &TMenuItem::Default, false)
      .Property("Enabled", &TMenuItem::Enabled, true)
      .Property("GroupIndex", &TMenuItem::GroupIndex, 0)
      .Property("Hint", &TMenuItem::Hint)
      .Property("ImageIndex", &TMenuItem::ImageIndex, -1)
      .Property("RadioItem", &TMenuItem::RadioItem, false)
      .Property("ShortCut", &TMenuItem::ShortCut, 0)
      .OfType("TShortCut")
      .Property("Visible", &TMenuItem::Visible, true)
      .Event("OnClick", &TMenuItem::OnClick);
  // A resource nests items inside their menu or parent item.
  RegisterSetParentComponent(TMenuItem::StaticClass(), [](TComponent* child, TComponent* parent) {
    static_cast<TMenuItem*>(child)->SetParentComponent(parent);
  });
  RegisterGetChildComponents(TMenu::StaticClass(),
                             [](TComponent* parent, TComponent* root, std::vector<TComponent*>& children) {
                               TMenuItem* items = static_cast<TMenu*>(parent)->Items();
                               // Lists only items owned by root; those that code added under
                               // another owner are left out. The menu's root item is skipped over,
                               // so its children appear as the menu's own.
                               for (int i = 0; i < items->Count(); ++i)
                                 if (items->Items(i)->Owner() == root) children.push_back(items->Items(i));
                             });
  RegisterGetChildComponents(TMenuItem::StaticClass(),
                             [](TComponent* parent, TComponent* root, std::vector<TComponent*>& children) {
                               auto* item = static_cast<TMenuItem*>(parent);
                               for (int i = 0; i < item->Count(); ++i)
                                 if (item->Items(i)->Owner() == root) children.push_back(item->Items(i));
                             });
  Publish<TMenu>().Property("OwnerDraw", &TMenu::OwnerDraw, false);
  Publish<TMainMenu>();
  Publish<TPopupMenu>().Property("AutoPopup", &TPopupMenu::AutoPopup, true).Event("OnPopup", &TPopupMenu::OnPopup);
}
