#pragma once
// What the system asks of the machine it runs on. Texts are narrow, in the
// machine's code page.
#include "platform/runtime/Strings.h"

// The operating system's name of the user the process runs as.
AnsiString GetUserName();
// The machine's host name, without its domain.
AnsiString GetComputerName();
// Empty when the variable is not set.
AnsiString GetEnvironmentVariable(const AnsiString& name);
// The full path of the shared object or program that holds the code at
// address, with links resolved; empty when no loaded file holds it.
AnsiString GetModuleFileNameOf(const void* address);
