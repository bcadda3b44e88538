// The application server's benchmark: the work-order statement over a demo
// company, as a data request in-process and over loopback, beside the
// storage's own program running the same statement (sqlite3, psql); and the
// round trip of a small call.
//   appserver-bench [--orders 10000] [--repeat 5] [--calls 2000] [--pg CONNECTION]
// With --pg the PostgreSQL storage of that connection (a database the demo
// company may be written to) is measured after the SQLite one;
// scripts/bench starts a PostgreSQL server of its own for it.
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median seconds of each way, over repeat rounds that run every way once
// in turn, so that a busy spell of the machine falls on all of them alike.
std::vector<double> Medians(int repeat, const std::vector<std::function<void()>>& ways) {
  std::vector<std::vector<double>> times(ways.size());
  for (int round = 0; round < repeat; ++round)
    for (size_t way = 0; way < ways.size(); ++way) {
      auto start = TClock::now();
      ways[way]();
      times[way].push_back(Seconds(TClock::now() - start));
    }
  std::vector<double> medians;
  for (std::vector<double>& wayTimes : times) medians.push_back(Median(std::move(wayTimes)));
  return medians;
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

// The storage's program reading the statement from a file and writing its rows nowhere.
void RunProgram(const std::vector<AnsiString>& argv, const AnsiString& script) {
  std::fflush(stdout);
  pid_t child = ::fork();
  if (child == 0) {
    std::freopen(script.c_str(), "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> args;
    for (const AnsiString& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
}

struct TBenchOptions {
  int Orders = 10000;
  int Repeat = 5;
  int Calls = 2000;
};

// Both statements and the small call on one storage.
int MeasureStorage(TServerSettings settings, const TBenchOptions& options) {
  const bool sqlite = settings.Storage == TStorageKind::Sqlite;
  const char* program = sqlite ? "sqlite3" : "psql";
  auto generated = TClock::now();
  {
    std::unique_ptr<TStorage> storage = OpenServerStorage(settings, true);
    TDemoOptions demo;
    demo.Orders = options.Orders;
    demo.Passwords[BenchUser.UserID] = BenchUser.Password;
    TDemoSummary summary = GenerateDemoCompany(*storage, demo);
    std::printf("\n%s: demo company of %d orders, %d material lines, %d daily plans in %.1f s\n",
                sqlite ? "SQLite" : "PostgreSQL", summary.Orders, summary.MaterialLines, summary.DailyPlans,
                Seconds(TClock::now() - generated));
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

  std::printf("%-26s %8s %12s %12s %12s %10s %10s\n", "statement", "rows", (AnsiString(program) + " s").c_str(),
              "in-proc s", "loopback s", "in/prog", "loop/prog");
  AnsiString scratch = GetTempFolder();
  for (bool withLines : {false, true}) {
    AnsiString sql = WorkOrderStatement(withLines);
    AnsiString script = scratch + (withLines ? "lines.sql" : "orders.sql");
    std::vector<AnsiString> argv;
    if (sqlite) {
      std::ofstream(script) << "ATTACH DATABASE '" << settings.DataFolder << DemoCompanyDB << ".db' AS "
                            << DemoCompanyDB << ";\n"
                            << TranslateClientSql(sql, DemoCompanyDB, TSqlDialect::Sqlite).Text << ";\n";
      argv = {"sqlite3", "-batch", settings.DataFolder + "system.db"};
    } else {
      std::ofstream(script) << TranslateClientSql(sql, DemoCompanyDB, TSqlDialect::Postgres).Text << ";\n";
      argv = {"psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", settings.PgConnection};
    }
    int rows = 0;
    std::vector<double> medians =
        Medians(options.Repeat,
                {[&] { RunProgram(argv, script); }, [&] { rows = Rows(local, sql); }, [&] { Rows(remote, sql); }});
    double external = medians[0], inProcess = medians[1], loopback = medians[2];
    std::printf("%-26s %8d %12.3f %12.3f %12.3f %10.2f %10.2f\n",
                withLines ? "one row per material line" : "one row per work order", rows, external, inProcess, loopback,
                inProcess / external, loopback / external);
  }

  auto roundTrip = [&](const Variant& server) {
    std::vector<double> times;
    for (int i = 0; i < options.Calls; ++i) {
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
      "small call (SQLType), %d calls: in-process median %.1f us (p99 %.1f), loopback median %.1f us (p99 %.1f)\n",
      options.Calls, localMedian, localP99, remoteMedian, remoteP99);
  local = Variant();
  remote = Variant();
  listener.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TBenchOptions options;
  AnsiString pgConnection;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--orders") == 0) options.Orders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repeat") == 0) options.Repeat = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--calls") == 0) options.Calls = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--pg") == 0) pgConnection = argv[i + 1];
  }
  TServerSettings settings;
  settings.DataFolder = GetTempFolder() + "bench/";
  settings.Port = 0;
  if (int failed = MeasureStorage(settings, options)) return failed;
  if (pgConnection.empty()) return 0;
  settings.Storage = TStorageKind::Postgres;
  settings.PgConnection = pgConnection;
  return MeasureStorage(settings, options);
}
