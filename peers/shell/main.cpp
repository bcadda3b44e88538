// harnor-shell: the suite's client shell. It loads a plug-in module by its
// file name and drives it through the module's controller.
#include <cstring>
#include <iostream>
#include <string>

#include "peers/appserver/AppServer.h"
#include "peers/shell/ProbeCommand.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/StrUtils.h"

namespace {
int Usage() {
  std::cerr << "usage: harnor-shell probe --module FILE [--user ID] [--company ID] [--db NAME]\n";
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // The module's connection to "127.0.0.1" creates the application server in this process.
  TSocketConnection::SetInProcessServerLoader([](const AnsiString& className) {
    if (SameText(className, "Karvesto.Class1")) RegisterAppServer();
  });
  if (argc < 2 || std::strcmp(argv[1], "probe") != 0) return Usage();
  TProbeOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (flag == "--module")
      options.Module = value;
    else if (flag == "--user")
      options.User = value;
    else if (flag == "--company")
      options.Company = value;
    else if (flag == "--db")
      options.CompanyDB = value;
    else
      return Usage();
  }
  if (options.Module.empty()) return Usage();
  return RunProbe(options, std::cout, std::cerr);
}
