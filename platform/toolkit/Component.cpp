/*
 * Keeps the tree of owned components and the two-way links through which one component learns that
 * another is being freed. An owner's list and the component's back pointer change together on
 * insertion and removal. News of either goes through Notification, which on removal first drops
 * the link and then descends the tree. Freeing passes through one release step that empties both
 * lists before the component leaves its owner.
 */
#include "platform/toolkit/Component.h"

#include <algorithm>

#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TComponent)

namespace {
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

void Erase(std::vector<TComponent*>& list, const TComponent* component) {
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}
}  // namespace

// ASCII letters, digits and underscore only, with no leading digit: "Button1" passes, "1Button"
// and "" fail.
bool IsValidIdent(const AnsiString& name) {
  if (name.empty() || !IsIdentStart(name[0])) return false;
  return std::all_of(name.begin(), name.end(), IsIdentChar);
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  ReleaseOwnedAndLinks();
}

void TComponent::BeforeDestruction() {
  Destroying();
  ReleaseOwnedAndLinks();
}

// Runs again from the destructor after BeforeDestruction, and then finds both lists empty and no
// owner. Each owned component is unlinked before Free, so its own release does not call back into
// RemoveComponent here.
void TComponent::ReleaseOwnedAndLinks() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    last->Free();
  }
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
  if (owner_) owner_->ValidateRename(this, name);
  name_ = name;
}

void TComponent::ValidateRename(const TComponent* component, const AnsiString& newName) const {
  if (newName.empty()) return;
  TComponent* same = FindComponent(newName);
  // Finding the component itself is no clash, so a rename from "ok" to "OK" passes.
  if (same && same != component) throw EComponentError("A component named " + newName + " already exists");
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_)
    if (SameText(component->name_, name)) return component;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Checked before the former owner lets go, so a name clash raises with the component still in
  // its old place.
  ValidateRename(component, component->name_);
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  if (state_.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // Sent while the component is still listed and owned, so it hears of its own removal too.
  Notification(component, opRemove);
  Erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) != freeNotifies_.end()) return;
  // Added before the call back: the other side adds this one and calls here again, where the
  // duplicate check ends the recursion.
  freeNotifies_.push_back(component);
  component->FreeNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  Erase(freeNotifies_, component);
  if (component) Erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) RemoveFreeNotification(component);
  // A handler may free components of this one, so the list is read afresh.
  size_t i = components_.size();
  while (i > 0) {
    --i;
    // If five components shrink to two while index 3 is handled, the next index, 2, is past the
    // end and becomes 1.
    if (i >= components_.size()) {
      if (components_.empty()) break;
      i = components_.size() - 1;
    }
    components_[i]->Notification(component, operation);
  }
}

void TComponent::SetDesigning(bool designing) {
  if (designing)
    state_.Include(csDesigning);
  else
    state_.Exclude(csDesigning);
  for (TComponent* component : components_) component->SetDesigning(designing);
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::Destroying() {
  // Stops a second walk of the tree when the destructor follows BeforeDestruction.
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* component : components_) component->Destroying();
}

void RegisterComponentClasses() {
  Publish<TComponent>()
      .Property("Name", &TComponent::Name, &TComponent::SetName)
      .Stored(false)
      .Property("Tag", &TComponent::Tag, 0);
}
