// The programs as a user runs them: harnor-demo fills a folder, appserverd
// serves it by its profile, a client counts a print, and sqlite3 reads the
// count back from the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "peers/appserver/DemoData.h"
#include "platform/data/WireClient.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"

namespace {

// Runs a shell command and gives back its standard output, trimmed. The exit status is dropped and
// a pipe that fails to open gives an empty string, so callers must judge success by the text.
AnsiString Capture(const AnsiString& command) {
  AnsiString out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  ::pclose(pipe);
  return Trim(out);
}

AnsiString ReadAll(const AnsiString& file) {
  AnsiString bytes;
  ReadFileBytes(file, bytes);
  return bytes;
}

}  // namespace

TEST(ProgramsTest, DemoGeneratorDaemonAndClientTogether) {
  const AnsiString folder = GetTempFolder() + "programs/";
  const AnsiString data = folder + "data/";
  ForceDirectories(folder);
  const AnsiString password = "programs-test-password";
  std::ofstream(folder + "passwords") << "U001=" << password << "\n";
  ::chmod((folder + "passwords").c_str(), 0600);
  EXPECT_NE(
      Capture(AnsiString(HARNOR_DEMO) + " --out " + data + " --orders 30 --seed 5 --passwords " + folder + "passwords")
          .find("30 work orders"),
      AnsiString::npos);

  const AnsiString secret = "programs-test-secret-abcdef0123456789";
  std::ofstream(folder + "AppServer.secret") << secret << "\n";
  ::chmod((folder + "AppServer.secret").c_str(), 0600);
  // Port=0 lets the system pick a free port, so the number has to be learned from the daemon's own
  // output below.
  std::ofstream(folder + "DravelloS.ini")
      << "[Application Server]\r\nStorage=SQLite\r\nDataFolder=" << data
      << "\r\nAddress=127.0.0.1\r\nPort=0\r\nSecretFile=" << folder << "AppServer.secret\r\n";

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t daemon = ::fork();
  // The child's output goes into the pipe and its errors into daemon.log. If the exec fails, _exit
  // leaves without running the test program's own cleanup a second time.
  if (daemon == 0) {
    ::dup2(out[1], 1);
    FILE* log = std::fopen((folder + "daemon.log").c_str(), "w");
    ::dup2(::fileno(log), 2);
    ::execl(APPSERVERD, APPSERVERD, "--profile", (folder + "DravelloS.ini").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // This blocks until the daemon prints its port or ends. The parent has closed its write end, so
  // a daemon that dies early gives 0 bytes and a failed check with the log, not a hang. The last
  // byte of the buffer stays zero as terminator.
  char line[32] = {};
  ASSERT_GT(::read(out[0], line, sizeof line - 1), 0) << ReadAll(folder + "daemon.log");
  int port = StrToIntDef(Trim(line), 0);
  ASSERT_GT(port, 0);

  AnsiString order = Capture("sqlite3 -cmd \".timeout 5000\" " + data +
                             "RJDEMO.db \"SELECT TA002 FROM MOCTA WHERE TA001='5101' ORDER BY TA002 LIMIT 1\"");
  ASSERT_FALSE(order.empty());
  // Errors of sqlite3 are merged into the result, where they fail to parse as a number. Had both
  // readings failed, the last comparison would be -1 against -1 + 1 = 0, which still fails.
  auto prints = [&] {
    return Capture("sqlite3 -cmd \".timeout 5000\" " + data +
                   "RJDEMO.db 2>&1 \"SELECT TA031 FROM MOCTA WHERE TA001='5101' AND TA002='" + order + "'\"");
  };
  AnsiString before = prints();
  {
    // The client lives only in this block, so it is released before the count is read again and
    // before the daemon is told to stop.
    Variant server = TWireClient::Connect("127.0.0.1", port, secret, "Karvesto.Class1", {"U001", password});
    ASSERT_TRUE(server
                    .Call("Connect", {VarArrayOf({Variant("KROP19"), Variant("U001"), Variant(DemoCompanyID),
                                                  Variant(DemoCompanyDB), Variant("MOCTA")})})
                    .AsBoolean());
    Variant keys =
        VarArrayOf({Variant("$$MOCTA"), Variant("TA031"), Variant("TA001='5101' AND TA002='" + order + "'")});
    EXPECT_EQ(server.Call("UpdatePrintCount", {Variant::ByRef(keys)}).AsInteger(), 1);
  }
  EXPECT_EQ(StrToIntDef(prints(), -1), StrToIntDef(before, -1) + 1);

  ::kill(daemon, SIGTERM);
  // Waiting comes before reading the log, so the log is complete. WIFEXITED is false for a process
  // killed by the signal itself, so the daemon has to handle SIGTERM and exit with 0.
  int status = 0;
  ::waitpid(daemon, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  AnsiString log = ReadAll(folder + "daemon.log");
  EXPECT_NE(log.find("connected 127.0.0.1"), AnsiString::npos) << log;
  EXPECT_EQ(log.find(secret), AnsiString::npos);
}

TEST(ProgramsTest, DaemonWillNotStartWithoutASecret) {
  const AnsiString folder = GetTempFolder() + "nosecret/";
  ForceDirectories(folder);
  std::ofstream(folder + "DravelloS.ini")
      << "[Application Server]\r\nPort=0\r\nSecretFile=" << folder << "missing.secret\r\n";
  // The secret file is named but never created. Exit code 1 tells the daemon's own refusal from
  // the shell's 127 for a program it cannot find.
  int status = std::system((AnsiString(APPSERVERD) + " --profile " + folder + "DravelloS.ini 2>/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}
