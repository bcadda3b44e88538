#pragma once
// Opening a file the way the desktop opens it: xdg-open with the file as
// its one argument, no shell in between, so nothing in a file name is ever
// run. There is a desktop when xdg-open lies on the PATH and a display
// (DISPLAY or WAYLAND_DISPLAY) is set.
#include "platform/runtime/Strings.h"

bool HasDesktopOpener();
// True when the opener took the file (it answered 0).
bool OpenWithDesktop(const AnsiString& fileName);
