#pragma once
// The generator log, "<folder>\Log\Alert_OvrixGenerator_<yyyymmdd>.log", and
// the exception reports written into it. The folder is the suite's client or
// server path, else the temporary folder, else "C:\Temp".
#include <exception>

#include "platform/runtime/Strings.h"

// Appends "[<short date> <long time>] Msg" and a line break; false, and
// nothing raised, when the line could not be written.
bool WriteGeneratorLog(const AnsiString& msg);
// A block of lines describing error (which may be null): a dashed header
// naming Operation, the error's class and message, and ProgrammerMessage.
void WriteExceptionReport(const std::exception* error, const AnsiString& operation,
                          const AnsiString& programmerMessage);
