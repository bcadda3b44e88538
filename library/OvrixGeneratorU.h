#pragma once
// The generator log, "<folder>\Log\Alert_OvrixGenerator_<yyyymmdd>.log", and
// the exception reports written into it. The folder is the suite's client or
// server path, else the temporary folder, else "C:\Temp". Also the routine
// that reads the database passwords stored in the server profile.
#include <exception>

#include "platform/runtime/Strings.h"

// Appends "[<short date> <long time>] Msg" and a line break; false, and
// nothing raised, when the line could not be written.
bool WriteGeneratorLog(const AnsiString& msg);
// A block of lines describing error (which may be null): a dashed header
// naming Operation, the error's class and message, and ProgrammerMessage.
void WriteExceptionReport(const std::exception* error, const AnsiString& operation,
                          const AnsiString& programmerMessage);

// What DecodeSQLSa answers for a stored text it cannot read.
constexpr const char* SaErrorMarker = "#SA-UNREADABLE#";

// The password a server profile's stored text stands for. The stored text
// is a reference, never the password itself: "env:NAME" is the value of the
// environment variable NAME (unset is unreadable), "file:PATH" the content
// of a file that only its owner, the user the process runs as, may use, with
// one final line break dropped; the empty text is the empty password.
// Anything else, or a reference that cannot be read, gives SaErrorMarker
// and an exception report in the generator log that names no password.
AnsiString DecodeSQLSa(const AnsiString& stored);
// True when stored starts with "env:" or "file:" (without regard to case).
bool IsPasswordReference(const AnsiString& stored);
