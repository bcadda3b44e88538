#pragma once
// The application server in the shell's own process: the server library is
// loaded by its file name (found beside libkrplatform.so, DynLib.h) and
// registers the server's class through its own registration function, so
// that a connection to "127.0.0.1" creates the server object by its class
// name (AppServerClass.h).
#include "platform/runtime/Strings.h"

inline constexpr const char* AppServerLibrary = "libkrappserver.so";

// Runs once per process; later calls answer as the first did. False, with
// why, when the library or its registration function cannot be found: the
// server is then reached over TCP only.
bool RegisterInProcessServer(AnsiString& why);
