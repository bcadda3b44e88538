#pragma once
// Starts a program of the client's own, found by its path, with no
// arguments and no shell in between, and does not wait for it.
#include "platform/runtime/Strings.h"

// False, with the reason in error, when the program is missing or cannot run.
bool StartProgram(const AnsiString& program, const AnsiString& workingFolder, AnsiString& error);
