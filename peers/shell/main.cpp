// harnor-shell: the suite's client shell. It loads a plug-in module by its
// file name and drives it through the module's controller.
#include <cstring>
#include <iostream>
#include <string>

#include "peers/shell/InProcessServer.h"
#include "peers/shell/ProbeCommand.h"
#include "peers/shell/ShellDocumentSession.h"
#include "peers/shell/SignInCommand.h"
#include "platform/office/OfficeServers.h"
#include "platform/runtime/StrUtils.h"

namespace {
int Usage() {
  std::cerr << "usage: harnor-shell probe --module FILE [--user ID] [--company ID] [--db NAME]\n"
               "       harnor-shell open --module FILE [--user ID] [--company ID] [--db NAME]\n"
               "                         [--window HANDLE] [--answers A,B,...]\n"
               "open signs in with the suite's services and shows the option form; user, company\n"
               "and database default to the [Sign-in] section of the shell's settings file.\n";
  return 1;
}

// The flags both commands take; false for an unknown one.
template <class Options>
bool TakeSignInFlag(const std::string& flag, const std::string& value, Options& options) {
  if (flag == "--module")
    options.Module = value;
  else if (flag == "--user")
    options.User = value;
  else if (flag == "--company")
    options.Company = value;
  else if (flag == "--db")
    options.CompanyDB = value;
  else
    return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  InstallInProcessServerLoader();
  RegisterOfficeServers(CurrentDocumentSession);
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "probe") {
    TProbeOptions options;
    for (int i = 2; i < argc; i += 2) {
      if (i + 1 >= argc || !TakeSignInFlag(argv[i], argv[i + 1], options)) return Usage();
    }
    if (options.Module.empty()) return Usage();
    return RunProbe(options, std::cout, std::cerr);
  }
  if (command == "open") {
    TSignInOptions options;
    for (int i = 2; i < argc; i += 2) {
      if (i + 1 >= argc) return Usage();
      const std::string flag = argv[i];
      const std::string value = argv[i + 1];
      if (flag == "--window") {
        int64_t handle = 0;
        if (!TryStrToInt64(value, handle) || handle < 0) return Usage();
        options.HostWindow = handle;
      } else if (flag == "--answers") {
        options.Answers = value;
      } else if (!TakeSignInFlag(flag, value, options)) {
        return Usage();
      }
    }
    if (options.Module.empty()) return Usage();
    return RunSignIn(options, std::cout, std::cerr);
  }
  return Usage();
}
