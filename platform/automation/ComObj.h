#pragma once
// Automation objects created by class name (CreateOleObject). Peers and
// libraries register their classes when they
// are loaded; names are compared without regard to case. The registry is
// safe to use from several threads.
#include <functional>

#include "platform/runtime/Variant.h"

// Answers the object for a new CreateOleObject call. It may be a new object
// (a TAutoObject starts with no reference) or a shared one: CreateOleObject
// takes a reference of its own either way.
using TAutomationFactory = std::function<IDispatch*()>;

// A second registration under the same name replaces the first.
void RegisterAutomationClass(const AnsiString& className, TAutomationFactory factory);
void UnregisterAutomationClass(const AnsiString& className);
bool IsAutomationClassRegistered(const AnsiString& className);
// Raises EOleSysError "Invalid class string" for a name nobody registered;
// an exception of the factory passes to the caller.
Variant CreateOleObject(const AnsiString& className);
