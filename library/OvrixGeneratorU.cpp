#include "library/OvrixGeneratorU.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "library/LibStrs.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StrUtils.h"

namespace {

// The registry may fail to answer; the log then goes where it always can.
AnsiString GeneratorFolder() {
  try {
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
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? AnsiString(name.get()) : AnsiString(mangled);
}

AnsiString MessageOf(const std::exception& error) {
  const auto* known = dynamic_cast<const Exception*>(&error);
  return known ? known->Message : AnsiString(error.what());
}

}  // namespace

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
