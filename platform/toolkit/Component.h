#pragma once
// Components: objects with an owner, a name, and the components they own.
// Freeing a component frees what it owns, last first, once its own
// BeforeDestruction work is done: classes that override BeforeDestruction
// call the inherited one last, so their components can still be read before.
#include <cstdint>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Persistent.h"
#include "platform/toolkit/Sets.h"

class EComponentError : public Exception {
  using Exception::Exception;
};

enum TComponentStateFlag { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  KR_CLASS(TComponent, TPersistent)

 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  void BeforeDestruction() override;

  TComponent* Owner() const { return owner_; }
  const AnsiString& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier, or that
  // another component of the same owner has (compared without case).
  virtual void SetName(const AnsiString& name);
  int32_t Tag = 0;

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;                  // raises EListError outside 0 .. ComponentCount() - 1
  int ComponentIndex() const;                               // the place in the owner's list; -1 without owner
  TComponent* FindComponent(const AnsiString& name) const;  // case-blind; null when none
  // Takes component over from its former owner, if any.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Component hears opRemove when this one is freed, and this one when
  // component is freed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState ComponentState() const { return state_; }
  // For the form reader and writer, which mark what they do to a component.
  void IncludeState(TComponentStateFlag flag) { state_.Include(flag); }
  void ExcludeState(TComponentStateFlag flag) { state_.Exclude(flag); }
  // Marks this component and the ones it owns as being designed, or not.
  void SetDesigning(bool designing);
  // Runs once the component's properties were read: ends csLoading.
  virtual void Loaded();
  // Marks this component and the ones it owns as being freed.
  void Destroying();

 protected:
  // Tells of a component inserted into or removed from this one's owner, or
  // of one freed that this one asked to hear about. The base forgets a
  // removed component and passes the news to the components it owns.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void ValidateRename(const TComponent* component, const AnsiString& newName) const;
  // What freeing needs, whether it came through Free or straight to the destructor.
  void ReleaseOwnedAndLinks();

  TComponent* owner_ = nullptr;
  AnsiString name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
};

bool IsValidIdent(const AnsiString& name);

// Publishes Name and Tag.
void RegisterComponentClasses();
