#pragma once
// Menus: items in a tree under a main or pop-up menu. Without a screen a
// pop-up menu shows nothing: Popup announces itself (OnPopup) and the menu
// waits for code or a test to click one of its items.
#include <cstdint>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/toolkit/Component.h"

class TMenu;

class TMenuItem : public TComponent {
  KR_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  void BeforeDestruction() override;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;  // raises EListError outside 0 .. Count() - 1
  TMenuItem* Parent() const { return parent_; }
  // The menu the item's tree hangs under; null for a loose item.
  TMenu* GetParentMenu() const;
  int MenuIndex() const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  // Frees the items under this one.
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  // The item under this one with that caption, "&" marks ignored; null when none.
  TMenuItem* Find(const AnsiString& caption) const;
  // For the form reader: a menu or an item takes this item as its own.
  void SetParentComponent(TComponent* parent);

  AnsiString Caption;
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the others of its group under the same parent.
  void SetChecked(bool value);
  bool Enabled = true;
  bool Visible = true;
  bool Default = false;
  bool RadioItem = false;
  bool AutoCheck = false;
  uint8_t GroupIndex = 0;
  uint16_t ShortCut = 0;
  AnsiString Hint;
  int ImageIndex = -1;

  TNotifyEvent OnClick;
  // Does nothing for a disabled item; AutoCheck toggles Checked first.
  virtual void Click();

 private:
  friend class TMenu;

  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;
  bool checked_ = false;
};

class TMenu : public TComponent {
  KR_CLASS(TMenu, TComponent)

 public:
  explicit TMenu(TComponent* owner);
  void BeforeDestruction() override;
  TMenuItem* Items() const { return items_; }
  // The form draws the items itself (texts in another code page).
  bool OwnerDraw = false;

 private:
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
  KR_CLASS(TMainMenu, TMenu)

 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  KR_CLASS(TPopupMenu, TMenu)

 public:
  using TMenu::TMenu;
  // Screen coordinates. Fires OnPopup; the items wait for a click.
  virtual void Popup(int x, int y);
  TComponent* PopupComponent = nullptr;
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
};

void RegisterMenusClasses();
