/*
 * Assign hands the copy to the source's AssignTo; a null source, or a source class that does not
 * override AssignTo, ends in an EConvertError naming both sides, with "nil" for a null one.
 */
#include "platform/runtime/Persistent.h"

#include "platform/runtime/Exceptions.h"

KR_IMPLEMENT_CLASS(TPersistent)

namespace {
[[noreturn]] void RaiseAssignError(const TObject* source, const TObject* dest) {
  AnsiString sourceName = source ? source->ClassName() : AnsiString("nil");
  AnsiString destName = dest ? dest->ClassName() : AnsiString("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + destName);
}
}  // namespace

void TPersistent::Assign(TPersistent* source) {
  if (!source) RaiseAssignError(nullptr, this);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) { RaiseAssignError(this, dest); }
