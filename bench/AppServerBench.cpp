// The application server's benchmark: the work-order statement over a demo
// company, as a data request in-process and over loopback, beside the sqlite3
// program running the same statement; and the round trip of a small call.
//   appserver-bench [--orders 10000] [--repeat 5] [--calls 2000]
// Not a test: it prints its numbers.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/AppServerListener.h"
#include "peers/appserver/DataPacket.h"
#include "peers/appserver/DemoData.h"
#include "peers/appserver/SqlText.h"
#include "peers/appserver/WorkOrderStatement.h"
#include "platform/automation/ComObj.h"
#include "platform/data/WireClient.h"
#include "platform/runtime/Files.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr const char* Secret = "benchmark-secret-0123456789abcdef";

double Seconds(TClock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The median of repeat runs, in seconds.
double Median(int repeat, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < repeat; ++i) {
    auto start = TClock::now();
    run();
    times.push_back(Seconds(TClock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int Rows(const Variant& server, const AnsiString& sql) {
  Variant recsOut, params, owner;
  Variant packet = server.Call("AS_GetRecords", {Variant("Provider1"), Variant(-1), Variant::ByRef(recsOut), Variant(0),
                                                 Variant(sql), Variant::ByRef(params), Variant::ByRef(owner)});
  return PacketRowCount(packet);
}

// A password of this run only.
const TUserCredentials BenchUser{"U001", HexOf(RandomNonce())};

void SignIn(const Variant& server) {
  server.Call("Connect", {VarArrayOf({Variant("KROP19"), Variant("U001"), Variant(DemoCompanyID),
                                      Variant(DemoCompanyDB), Variant("MOCTA")})});
}

// sqlite3 reading the statement from a file and writing its rows nowhere.
void RunSqliteProgram(const AnsiString& folder, const AnsiString& script) {
  std::fflush(stdout);
  pid_t child = ::fork();
  if (child == 0) {
    std::freopen(script.c_str(), "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    ::execlp("sqlite3", "sqlite3", "-batch", (folder + "system.db").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "sqlite3 failed\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int orders = 10000, repeat = 5, calls = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--orders") == 0) orders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--calls") == 0) calls = std::atoi(argv[i + 1]);
  }
  AnsiString folder = GetTempFolder() + "bench/";
  TServerSettings settings;
  settings.DataFolder = folder;
  settings.Port = 0;
  auto generated = TClock::now();
  {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings, true);
    TDemoOptions options;
    options.Orders = orders;
    options.Passwords[BenchUser.UserID] = BenchUser.Password;
    TDemoSummary summary = GenerateDemoCompany(*storage, options);
    std::printf("demo company: %d orders, %d material lines, %d daily plans in %.1f s\n", summary.Orders,
                summary.MaterialLines, summary.DailyPlans, Seconds(TClock::now() - generated));
  }

  RegisterAppServer(settings);
  AnsiString refused;
  if (!SignInInProcessServer(BenchUser, refused)) {
    std::fprintf(stderr, "appserver-bench: %s\n", refused.c_str());
    return 1;
  }
  Variant local = CreateOleObject(AppServerClassName);
  SignIn(local);
  TAppServerListener listener(settings, Secret);
  listener.Start();
  Variant remote = TWireClient::Connect("127.0.0.1", listener.Port(), Secret, "Karvesto.Class1", BenchUser);
  SignIn(remote);

  std::printf("\n%-26s %8s %12s %12s %12s %10s %10s\n", "statement", "rows", "sqlite3 s", "in-proc s", "loopback s",
              "in/sqlite", "loop/sql");
  for (bool withLines : {false, true}) {
    AnsiString sql = WorkOrderStatement(withLines);
    AnsiString script = folder + (withLines ? "lines.sql" : "orders.sql");
    std::ofstream(script) << "ATTACH DATABASE '" << folder << DemoCompanyDB << ".db' AS " << DemoCompanyDB << ";\n"
                          << TranslateClientSql(sql, DemoCompanyDB, TSqlDialect::Sqlite).Text << ";\n";
    int rows = 0;
    double sqlite = Median(repeat, [&] { RunSqliteProgram(folder, script); });
    double inProcess = Median(repeat, [&] { rows = Rows(local, sql); });
    double loopback = Median(repeat, [&] { Rows(remote, sql); });
    std::printf("%-26s %8d %12.3f %12.3f %12.3f %10.2f %10.2f\n",
                withLines ? "one row per material line" : "one row per work order", rows, sqlite, inProcess, loopback,
                inProcess / sqlite, loopback / sqlite);
  }

  auto roundTrip = [&](const Variant& server) {
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
      auto start = TClock::now();
      server.Get("SQLType");
      times.push_back(Seconds(TClock::now() - start) * 1e6);
    }
    std::sort(times.begin(), times.end());
    return std::make_pair(times[times.size() / 2], times[times.size() * 99 / 100]);
  };
  auto [localMedian, localP99] = roundTrip(local);
  auto [remoteMedian, remoteP99] = roundTrip(remote);
  std::printf(
      "\nsmall call (SQLType), %d calls: in-process median %.1f us (p99 %.1f), loopback median %.1f us (p99 %.1f)\n",
      calls, localMedian, localP99, remoteMedian, remoteP99);
  remote = Variant();
  listener.Stop();
  return 0;
}
