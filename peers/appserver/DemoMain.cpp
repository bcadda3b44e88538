// harnor-demo: fills a storage with the demo company.
//   harnor-demo --out FOLDER [--orders N] [--seed S] [--company ID] [--database DB]
//               [--passwords FILE]
//   harnor-demo --profile FILE [...]   the storage the server profile names
// --passwords sets the users' passwords from a file of "USER=PASSWORD" lines
// that only its owner may use; passwords never go on the command line.
// The default is a small company of 300 work orders; 100000 make the
// benchmark's company.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"
#include "platform/runtime/Files.h"

namespace {

// The "USER=PASSWORD" lines of an owner-only file; false, with why, when it
// cannot be had. The message never holds a password.
bool ReadPasswords(const char* fileName, TDemoOptions& options, AnsiString& why) {
  struct stat info {};
  if (::stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = AnsiString("the password file ") + fileName + " does not exist";
    return false;
  }
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = AnsiString("the password file ") + fileName + " may be used by others than its owner";
    return false;
  }
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) {
    why = AnsiString("the password file ") + fileName + " cannot be read";
    return false;
  }
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    AnsiString line = bytes.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
    start = end == AnsiString::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t equals = line.find('=');
    if (equals == 0 || equals == AnsiString::npos || equals + 1 == line.size()) {
      why = AnsiString("a line of the password file ") + fileName + " is not USER=PASSWORD";
      return false;
    }
    options.Passwords[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TServerSettings settings;
  TDemoOptions options;
  bool haveStorage = false;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* arg = argv[i];
    const char* v = value();
    if (!v) {
      std::fprintf(stderr, "harnor-demo: %s needs a value\n", arg);
      return 2;
    }
    if (std::strcmp(arg, "--out") == 0) {
      settings.Storage = TStorageKind::Sqlite;
      settings.DataFolder = v;
      haveStorage = true;
    } else if (std::strcmp(arg, "--profile") == 0) {
      settings = LoadServerSettingsFile(v);
      haveStorage = true;
    } else if (std::strcmp(arg, "--orders") == 0) {
      options.Orders = std::atoi(v);
    } else if (std::strcmp(arg, "--seed") == 0) {
      options.Seed = std::strtoull(v, nullptr, 10);
    } else if (std::strcmp(arg, "--company") == 0) {
      options.CompanyID = v;
    } else if (std::strcmp(arg, "--database") == 0) {
      options.CompanyDB = v;
    } else if (std::strcmp(arg, "--passwords") == 0) {
      AnsiString why;
      if (!ReadPasswords(v, options, why)) {
        std::fprintf(stderr, "harnor-demo: %s\n", why.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "harnor-demo: unknown option %s\n", arg);
      return 2;
    }
  }
  if (!haveStorage || options.Orders < 0) {
    std::fprintf(stderr,
                 "usage: harnor-demo --out FOLDER | --profile FILE [--orders N] [--seed S] [--company ID] "
                 "[--database DB] [--passwords FILE]\n");
    return 2;
  }
  try {
    auto storage = OpenServerStorage(settings, true);
    TDemoSummary summary = GenerateDemoCompany(*storage, options);
    std::printf("%s: %d work orders, %d material lines, %d daily plans, %d customer orders\n",
                options.CompanyDB.c_str(), summary.Orders, summary.MaterialLines, summary.DailyPlans,
                summary.CustomerOrders);
    return 0;
  } catch (const Exception& error) {
    std::fprintf(stderr, "harnor-demo: %s\n", error.Message.c_str());
    return 1;
  }
}
