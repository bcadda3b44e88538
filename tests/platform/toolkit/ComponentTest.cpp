/*
 * Builds small trees of components and checks the order in which owners free them, the rules for
 * names, who hears of inserts and removals, and how state flags spread from an owner to what it
 * owns. The tracked subclass does the recording: destruction steps go into one trace that a test
 * passes to its components, while notifications stay with the component that heard them. The trace
 * has to outlive those components, as their destructors still write to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Component.h"
#include "tests/support/ExpectRaises.h"

namespace {

using TTrace = std::vector<std::string>;

// Writes its destruction steps into a shared trace and keeps the
// notifications it hears.
class TTracked : public TComponent {
  KR_CLASS(TTracked, TComponent)

 public:
  TTracked(TComponent* owner, const char* name, TTrace& trace) : TComponent(owner), trace_(trace) { SetName(name); }
  ~TTracked() override { trace_.push_back("~" + Name()); }
  // The line is written before the inherited call, so it shows the count and state as destruction
  // begins: a root is not yet marked as destroying, while a component freed by its owner already
  // is.
  void BeforeDestruction() override {
    trace_.push_back("before " + Name() + " owns " + std::to_string(ComponentCount()) +
                     (ComponentState().Contains(csDestroying) ? " destroying" : ""));
    TComponent::BeforeDestruction();
  }

  TTrace Heard;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    Heard.push_back((operation == opInsert ? "+" : "-") + component->Name());
    TComponent::Notification(component, operation);
  }

 private:
  TTrace& trace_;
};

KR_IMPLEMENT_CLASS(TTracked)

TEST(ComponentTest, OwnerFreesWhatItOwnsLastFirstAfterItsOwnBeforeDestruction) {
  TTrace trace;
  auto* owner = New<TTracked>(nullptr, "owner", trace);
  auto* first = New<TTracked>(owner, "first", trace);
  New<TTracked>(owner, "second", trace);
  New<TTracked>(owner, "third", trace);

  first->Free();
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Heard.back(), "-first");

  // Drops the lines from building the tree and freeing first, so only the owner's own end is
  // compared.
  trace.clear();
  owner->Free();
  // "~owner" comes last, so the owned components are already gone when the body of the owner's
  // destructor runs.
  TTrace expected{"before owner owns 2",
                  "before third owns 0 destroying",
                  "~third",
                  "before second owns 0 destroying",
                  "~second",
                  "~owner"};
  EXPECT_EQ(trace, expected);
}

TEST(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwnerWithoutCase) {
  TComponent owner(nullptr);
  auto* edit = New<TComponent>(&owner);
  edit->SetName("edtTA001");
  auto* other = New<TComponent>(&owner);

  EXPECT_EQ(owner.FindComponent("EDTta001"), edit);
  EXPECT_EQ(owner.FindComponent("edtTA002"), nullptr);
  // Other has no name yet, and an empty search must not find it.
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  ExpectRaises<EComponentError>([&] { other->SetName("EDTTA001"); }, "A component named EDTTA001 already exists");
  // A refused name leaves the old one in place.
  EXPECT_EQ(other->Name(), "");
  edit->SetName("EdtTA001");  // its own name in another case
  EXPECT_EQ(edit->Name(), "EdtTA001");
  for (const char* bad : {"1abc", "a b", "a-b", "x."}) EXPECT_THROW(other->SetName(bad), EComponentError) << bad;
  other->SetName("_ok2");

  EXPECT_EQ(owner.Components(1), other);
  EXPECT_EQ(other->ComponentIndex(), 1);
  EXPECT_EQ(owner.ComponentIndex(), -1);
  EXPECT_THROW(owner.Components(2), EListError);

  TComponent second(nullptr);
  auto* clash = New<TComponent>(&second);
  clash->SetName("_OK2");
  // "_OK2" clashes with "_ok2" in the new owner; the refused insert must leave clash with second.
  EXPECT_THROW(owner.InsertComponent(clash), EComponentError);
  EXPECT_EQ(clash->Owner(), &second);
  second.InsertComponent(edit);  // taken over from its former owner
  EXPECT_EQ(edit->Owner(), &second);
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(ComponentTest, OwnersAndFreeNotificationsTellOfInsertsAndRemovals) {
  TTrace trace;
  auto* form = New<TTracked>(nullptr, "form", trace);
  auto* sibling = New<TTracked>(form, "sibling", trace);
  auto* other = New<TTracked>(nullptr, "other", trace);
  // Clears what was heard while the tree was built.
  form->Heard.clear();
  sibling->Heard.clear();

  form->InsertComponent(other);
  form->RemoveComponent(other);
  EXPECT_EQ(form->Heard, (TTrace{"+other", "-other"}));
  EXPECT_EQ(sibling->Heard, (TTrace{"+other", "-other"}));

  // Other lies outside the form: only a free notification tells sibling of it.
  other->FreeNotification(sibling);
  sibling->Heard.clear();
  other->Free();
  EXPECT_EQ(sibling->Heard, TTrace{"-other"});

  // The link goes both ways, so the one freed later does not call the one gone.
  auto* watcher = New<TTracked>(nullptr, "watcher", trace);
  // Sibling asks to hear of watcher's end, yet it is watcher that hears of sibling's, since
  // sibling goes first.
  watcher->FreeNotification(sibling);
  sibling->Free();
  EXPECT_EQ(watcher->Heard, TTrace{"-sibling"});
  watcher->Free();
  EXPECT_EQ(form->Heard.back(), "-sibling");
  form->Free();
}

TEST(ComponentTest, StatesFollowLoadingDesigningAndDestroying) {
  TComponent root(nullptr);
  auto* child = New<TComponent>(&root);
  root.IncludeState(csLoading);
  root.IncludeState(csReading);
  root.Loaded();
  // Loaded clears csLoading alone; csReading stays until someone else takes it off.
  EXPECT_EQ(root.ComponentState(), TComponentState{csReading});

  root.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* later = New<TComponent>(&root);
  EXPECT_TRUE(later->ComponentState().Contains(csDesigning));
  root.SetDesigning(false);
  EXPECT_FALSE(later->ComponentState().Contains(csDesigning));

  // Destroying only sets the flag down the tree and frees nothing, so child can still be read.
  root.Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
}

}  // namespace
