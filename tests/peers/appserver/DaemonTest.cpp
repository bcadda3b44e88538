// appserverd as a process: it takes the free port it asks for, and SIGTERM
// ends it promptly with status 0, also while a statement runs away and while
// every slot is taken.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/data/WireClient.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/ServerFixture.h"
#include "tests/peers/appserver/TestUsers.h"

namespace {

using TClock = std::chrono::steady_clock;

// The recursive query has no end condition, so the count never finishes by itself and the
// statement ends only when something interrupts it.
constexpr const char* RunawayStatement =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT COUNT(*) FROM n";

// Each test gets a daemon process of its own, started in SetUp on a scratch profile. A test ends
// it through Terminate to judge the exit; TearDown covers those that return earlier.
class DaemonTest : public testing::Test {
 protected:
  // Writes the secret and the profile, forks, and runs the daemon with its standard output on a
  // pipe. Port=0 leaves the choice of port to the system, so the number has to come back over that
  // pipe before a client can connect.
  void SetUp() override {
    AnsiString reason;
    const TServerSettings* settings = DemoSettings(TStorageUnderTest::Sqlite, reason);
    ASSERT_TRUE(settings) << reason;
    folder_ = GetTempFolder() + "daemon/";
    ForceDirectories(folder_);
    std::ofstream(folder_ + "AppServer.secret") << TestSecret << "\n";
    std::ofstream(folder_ + "DravelloS.ini") << "[Application Server]\r\nDataFolder=" << settings->DataFolder
                                             << "\r\nPort=0\r\nSecretFile=" << folder_ << "AppServer.secret\r\n";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    daemon_ = ::fork();
    if (daemon_ == 0) {
      ::dup2(out[1], 1);
      // Standard output is already the pipe, so the daemon's error output goes to a file and
      // cannot mix with the port line.
      FILE* log = std::fopen((folder_ + "daemon.log").c_str(), "w");
      if (log) ::dup2(::fileno(log), 2);
      ::execl(APPSERVERD, APPSERVERD, "--profile", (folder_ + "DravelloS.ini").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The read waits until the daemon prints. Had the parent kept its write end open, a daemon
    // that died early would leave the read hanging instead of returning 0. One byte of the buffer
    // stays zero to end the text.
    char line[32] = {};
    ASSERT_GT(::read(out[0], line, sizeof line - 1), 0);
    ::close(out[0]);
    // A line that is no number gives port 0, which the tests refuse first.
    port_ = StrToIntDef(Trim(line), 0);
  }

  void TearDown() override {
    if (daemon_ > 0 && !reaped_) {
      ::kill(daemon_, SIGKILL);
      ::waitpid(daemon_, nullptr, 0);
    }
  }

  Variant SignedIn() {
    Variant client = TWireClient::Connect("127.0.0.1", port_, TestSecret, "Karvesto.Class1", TestUser("U001"));
    EXPECT_TRUE(client.Call("Connect", {SignInParams("U001")}).AsBoolean());
    return client;
  }

  // CPU seconds the daemon has used, from /proc.
  double CpuSeconds() const {
    AnsiString stat;
    ReadFileBytes("/proc/" + IntToStr(daemon_) + "/stat", stat);
    // The process name stands in parentheses and may itself hold spaces or parentheses, so
    // counting starts behind the last one. The first part is then field 3, which puts field 14 at
    // index 11.
    size_t close = stat.rfind(')');
    if (close == AnsiString::npos) return 0;
    std::vector<AnsiString> parts;
    size_t at = close + 2;
    while (at < stat.size()) {
      size_t space = stat.find(' ', at);
      parts.push_back(stat.substr(at, space - at));
      if (space == AnsiString::npos) break;
      at = space + 1;
    }
    // utime and stime are fields 14 and 15, the 12th and 13th after the name.
    if (parts.size() < 13) return 0;
    return (std::atoll(parts[11].c_str()) + std::atoll(parts[12].c_str())) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

  // SIGTERM, then the status and how long the daemon took to end.
  std::pair<int, double> Terminate() {
    auto start = TClock::now();
    ::kill(daemon_, SIGTERM);
    int status = -1;
    for (;;) {
      // Polling without blocking lets the ten-second limit work; a plain wait would hang on a
      // daemon that ignores the signal.
      pid_t done = ::waitpid(daemon_, &status, WNOHANG);
      if (done == daemon_) break;
      if (TClock::now() - start > std::chrono::seconds(10)) {
        ::kill(daemon_, SIGKILL);
        ::waitpid(daemon_, &status, 0);
        // The status now tells of a death by signal, so WIFEXITED is false and the calling test
        // fails.
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The process id is free for reuse once collected, so TearDown must not signal it again.
    reaped_ = true;
    return {status, std::chrono::duration<double>(TClock::now() - start).count()};
  }

  AnsiString folder_;
  pid_t daemon_ = -1;
  bool reaped_ = false;
  int port_ = 0;
};

TEST_F(DaemonTest, ServesOnTheFreePortItPrints) {
  ASSERT_GT(port_, 0);
  EXPECT_NE(port_, 211);
  Variant client = SignedIn();
  EXPECT_GT(client.Call("RunFreeSQL", {Variant("SELECT * FROM $$CMSMB")}).AsInteger(), 0);
  auto [status, seconds] = Terminate();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DaemonTest, SigtermStopsARunawayStatementWithinTwoSeconds) {
  ASSERT_GT(port_, 0);
  Variant client = SignedIn();
  std::thread runaway([&] { EXPECT_THROW(client.Call("RunFreeSQL", {Variant(RunawayStatement)}), EOleError); });
  // The statement runs once the daemon burns CPU on it.
  double before = CpuSeconds();
  // Waits for 0.3 CPU seconds above the starting value, for at most 20 seconds, so that the signal
  // meets a statement already running.
  for (auto start = TClock::now(); CpuSeconds() < before + 0.3 && TClock::now() - start < std::chrono::seconds(20);)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(CpuSeconds(), before + 0.3) << "the statement never ran";
  auto [status, seconds] = Terminate();
  runaway.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(seconds, 2.0);
}

TEST_F(DaemonTest, SigtermWithEverySlotTakenEndsWithinTwoSeconds) {
  ASSERT_GT(port_, 0);
  std::vector<Variant> clients;
  // The vector keeps the 64 connections open; the next one must be refused.
  for (int i = 0; i < 64; ++i) clients.push_back(SignedIn());
  EXPECT_THROW(TWireClient::Connect("127.0.0.1", port_, TestSecret, "Karvesto.Class1", TestUser("U001")), EOleError);
  auto [status, seconds] = Terminate();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(seconds, 2.0);
}

}  // namespace
