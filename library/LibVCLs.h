#pragma once
// Published properties and events of components by name, for code that
// reaches a component's property only by its name (condition schemes, date
// panels rewired by name). A missing component, an empty name or a
// property the component does not publish gives the empty value and sets
// nothing; a property of another kind raises EPropertyError.
#include <cstdint>

#include "platform/runtime/Event.h"
#include "platform/runtime/Strings.h"

class TComponent;

// The handler of the event property Name; the empty method when there is
// no such property. Both need a component: none raises EPropertyError.
TMethod GetObjectMethod(TComponent* component, const AnsiString& name);
void SetObjectMethod(TComponent* component, const AnsiString& name, const TMethod& method);

AnsiString GetStringProperty(TComponent* component, const AnsiString& name);
void SetStringProperty(TComponent* component, const AnsiString& name, const AnsiString& value);
// Integers, characters, enumerations (their value's number) and sets (their bits).
int32_t GetOrdinalProperty(TComponent* component, const AnsiString& name);
void SetOrdinalProperty(TComponent* component, const AnsiString& name, int32_t value);

bool CheckPropertyExist(TComponent* component, const AnsiString& name);
