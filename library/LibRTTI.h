#pragma once
// By-name property routines of the run-time type information unit.
#include "platform/runtime/Strings.h"

class TComponent;
class TPersistent;

// As SetStringProperty (LibVCLs.h): nothing for a missing component, name or property.
void SetStrPropByName(TComponent* component, const AnsiString& name, const AnsiString& value);
// True when obj is given, name is not empty and obj publishes a property of that name.
bool IsPropExist(TPersistent* obj, const AnsiString& name);
