/*
 * By-name property access: string writes go through SetStringProperty, while existence checks go
 * straight to the toolkit's IsPublishedProp.
 */
#include "library/LibRTTI.h"

#include "library/LibVCLs.h"
#include "platform/runtime/Persistent.h"
#include "platform/toolkit/TypInfo.h"

void SetStrPropByName(TComponent* component, const AnsiString& name, const AnsiString& value) {
  SetStringProperty(component, name, value);
}

bool IsPropExist(TPersistent* obj, const AnsiString& name) { return IsPublishedProp(obj, name); }
