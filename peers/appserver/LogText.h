#pragma once
// Log lines carry texts from outside (class names, peers' messages, server
// faults); written raw, a line break or terminal escape in them would forge
// or hide lines.
#include "platform/runtime/Strings.h"

// text with every control character (below 32, and 127) as "\xNN" and every
// backslash doubled, so that one call gives one line that reads back unambiguously.
AnsiString LogSafe(const AnsiString& text);
