/*
 * Reads and writes a component's published properties by name. Each accessor looks the property up
 * through Published and hands the result to the toolkit's getter or setter for its kind; when the
 * lookup fails, reads give an empty or zero value and writes do nothing. The two event routines
 * first call RequireComponent, so for them a null component raises EPropertyError instead.
 */
#include "library/LibVCLs.h"

#include "platform/toolkit/Component.h"
#include "platform/toolkit/TypInfo.h"

namespace {
// The property, or null for no component, no name or no such property.
const TPropInfo* Published(TComponent* component, const AnsiString& name) {
  // The component is tested first, so GetPropInfo is never called with null.
  return component && !name.empty() ? GetPropInfo(component, name) : nullptr;
}

void RequireComponent(TComponent* component) {
  if (!component) throw EPropertyError("An event can only be reached on a component");
}
}  // namespace

TMethod GetObjectMethod(TComponent* component, const AnsiString& name) {
  RequireComponent(component);
  const TPropInfo* prop = Published(component, name);
  return prop ? GetMethodProp(component, prop) : TMethod{};
}

void SetObjectMethod(TComponent* component, const AnsiString& name, const TMethod& method) {
  RequireComponent(component);
  if (const TPropInfo* prop = Published(component, name)) SetMethodProp(component, prop, method);
}

AnsiString GetStringProperty(TComponent* component, const AnsiString& name) {
  const TPropInfo* prop = Published(component, name);
  return prop ? GetStrProp(component, prop) : AnsiString();
}

void SetStringProperty(TComponent* component, const AnsiString& name, const AnsiString& value) {
  if (const TPropInfo* prop = Published(component, name)) SetStrProp(component, prop, value);
}

int32_t GetOrdinalProperty(TComponent* component, const AnsiString& name) {
  const TPropInfo* prop = Published(component, name);
  // A stored 0 looks the same as a missing property; CheckPropertyExist tells them apart.
  return prop ? static_cast<int32_t>(GetOrdProp(component, prop)) : 0;
}

void SetOrdinalProperty(TComponent* component, const AnsiString& name, int32_t value) {
  if (const TPropInfo* prop = Published(component, name)) SetOrdProp(component, prop, value);
}

bool CheckPropertyExist(TComponent* component, const AnsiString& name) { return Published(component, name) != nullptr; }
