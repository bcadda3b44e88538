/*
 * Writes dated lines to a log file that changes with the day, and turns stored password references
 * into passwords. DecodeSQLSa picks the environment or the file reader by the prefix; a failure in
 * either ends in WriteExceptionReport, which writes its lines through WriteGeneratorLog. That
 * routine answers false on failure instead of raising, and the report ignores the answer, so a log
 * that cannot be written does not disturb the decoding.
 */
#include "library/OvrixGeneratorU.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "library/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"

namespace {

// The registry may fail to answer; the log then goes where it always can.
AnsiString GeneratorFolder() {
  try {
    // An empty suite path still tries the temporary folder, while an exception goes straight to
    // the fixed one.
    AnsiString folder = GetSuitePath();
    if (folder.empty()) folder = GetTempFolder();
    return folder.empty() ? "C:\\Temp" : folder;
  } catch (const std::exception&) {
    return "C:\\Temp";
  }
}

AnsiString ClassNameOf(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  // The demangled name is a malloc'ed buffer, hence std::free as the deleter. A non-zero status
  // means there is no such buffer, and the mangled name is reported instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? AnsiString(name.get()) : AnsiString(mangled);
}

AnsiString MessageOf(const std::exception& error) {
  const auto* known = dynamic_cast<const Exception*>(&error);
  return known ? known->Message : AnsiString(error.what());
}

bool StartsWithNoCase(const AnsiString& text, const AnsiString& head) {
  return text.size() >= head.size() && SameText(text.substr(0, head.size()), head);
}

AnsiString PasswordFromEnvironment(const AnsiString& name) {
  // A blank name skips getenv and fails like an unset variable, while a variable set to nothing is
  // not null and passes. The name goes out in UTF-8 and the value comes back in the ANSI code
  // page.
  const char* value = Trim(name).empty() ? nullptr : std::getenv(ConvertCodePage(name, CP_ACP, CP_UTF8).c_str());
  if (!value) throw Exception("The environment variable " + name + " of the password is not set");
  return ConvertCodePage(value, CP_UTF8, CP_ACP);
}

// A password file that others may read is as good as published, so it is
// refused even when it could be read.
AnsiString PasswordFromFile(const AnsiString& fileName) {
  struct stat info {};
  if (::stat(MapPath(fileName).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    throw Exception("The password file " + fileName + " does not exist");
  // The effective user must own the file and the group and other bits must be clear: mode 0600
  // passes, 0640 does not.
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw Exception("The password file " + fileName + " may be used by others than its owner");
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) throw Exception("The password file " + fileName + " cannot be read");
  // One LF or CR LF goes: "abc\r\n" gives "abc", "abc\n\n" keeps one "\n", and a lone final "\r"
  // stays.
  if (!bytes.empty() && bytes.back() == '\n') {
    bytes.pop_back();
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  }
  return bytes;
}

}  // namespace

bool IsPasswordReference(const AnsiString& stored) {
  return StartsWithNoCase(stored, "env:") || StartsWithNoCase(stored, "file:");
}

AnsiString DecodeSQLSa(const AnsiString& stored) {
  if (stored.empty()) return {};
  try {
    if (StartsWithNoCase(stored, "env:")) return PasswordFromEnvironment(stored.substr(4));
    if (StartsWithNoCase(stored, "file:")) return PasswordFromFile(stored.substr(5));
    // The text may be a password stored in the clear or in the maker's
    // scramble, so it stays out of the log.
    throw Exception("The stored password is no reference of the form env:NAME or file:PATH");
  } catch (const Exception& error) {
    // The messages raised by the readers name the variable or the file but not its content, so
    // they can be logged as they are.
    WriteExceptionReport(&error, "DecodeSQLSa", "解析 Sa 时发生错误!");
    return SaErrorMarker;
  }
}

bool WriteGeneratorLog(const AnsiString& msg) {
  try {
    AnsiString folder = GeneratorFolder() + "\\Log";
    if (!ForceDirectories(folder)) return false;
    AnsiString fileName = folder + "\\Alert_OvrixGenerator_" + FormatDateTime("yyyymmdd", Date()) + ".log";
    return AppendFileBytes(fileName, "[" + FormatDateTime("ddddd tt", Now()) + "] " + msg + "\r\n");
  } catch (const std::exception&) {
    return false;
  }
}

void WriteExceptionReport(const std::exception* error, const AnsiString& operation,
                          const AnsiString& programmerMessage) {
  const AnsiString dashes(34, '-');
  // With an operation the header is 34 dashes, " on X " and 34 dashes; without one it is 68 dashes
  // in a row.
  AnsiString header = dashes;
  if (!Trim(operation).empty()) header += " on " + operation + " ";
  WriteGeneratorLog(header + dashes);
  if (error) {
    WriteGeneratorLog("讯息信息:");
    // The platform's EInOutError carries no operating-system code.
    if (const auto* io = dynamic_cast<const EInOutError*>(error))
      WriteGeneratorLog(Format("EInOutError Error %.2d: Code: %d, Message: %s", {1, 0, io->Message}));
    else
      WriteGeneratorLog(Format("Exception is %s\r\nMessage %.2d: ", {ClassNameOf(*error), 1}) + MessageOf(*error));
    WriteGeneratorLog("ErrorMessage Count: 1");
  }
  if (!Trim(programmerMessage).empty()) WriteGeneratorLog("Programer Message: " + programmerMessage);
}
