// harnor-demo: fills a storage with the demo company.
//   harnor-demo --out FOLDER [--orders N] [--seed S] [--company ID] [--database DB]
//   harnor-demo --profile FILE [...]   the storage the server profile names
// The default is a small company of 300 work orders; 100000 make the
// benchmark's company.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peers/appserver/DemoData.h"
#include "peers/appserver/ServerProfile.h"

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
    } else {
      std::fprintf(stderr, "harnor-demo: unknown option %s\n", arg);
      return 2;
    }
  }
  if (!haveStorage || options.Orders < 0) {
    std::fprintf(stderr,
                 "usage: harnor-demo --out FOLDER | --profile FILE [--orders N] [--seed S] [--company ID] "
                 "[--database DB]\n");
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
