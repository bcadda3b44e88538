#pragma once
// Objects that can copy their state from another object. Assign asks the
// source to copy itself into the destination, so either side may know how.
#include "platform/runtime/Object.h"

class TPersistent : public TObject {
  KR_CLASS(TPersistent, TObject)

 public:
  // Copies source into this object; raises EConvertError when neither side knows how.
  virtual void Assign(TPersistent* source);
  // Called by Assign on the source; the base refuses.
  virtual void AssignTo(TPersistent* dest);
};
