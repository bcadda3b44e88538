/*
 * Builds a throwaway PostgreSQL cluster with initdb, starts a postmaster on it as a child process
 * and polls until it accepts a connection. Instance makes one attempt per process and keeps the
 * server or the failure reason in statics, so later callers get the same outcome. The folder must
 * belong to the right user before initdb runs, and initdb must finish before the postmaster
 * starts. Cleanup goes through the destructor, both after a failed start and at process exit.
 */
#include "tests/peers/appserver/PgTestServer.h"

#include <glob.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/StrUtils.h"

namespace {

// glob sorts its matches, so the last is the highest in text order: of folders 14 and 16 it takes
// 16. The trailing slash stays, because Start appends program names directly.
AnsiString FindBinFolder() {
  glob_t found{};
  AnsiString folder;
  if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
    folder = ExtractFilePath(found.gl_pathv[found.gl_pathc - 1]);
  ::globfree(&found);
  return folder;
}

// Starts argv as the given user (or as ourselves when uid is -1); the child
// gets SIGQUIT when this process dies, which makes a postmaster shut down.
pid_t Spawn(const std::vector<AnsiString>& argv, const passwd* user, const AnsiString& log) {
  pid_t parent = ::getpid();
  pid_t child = ::fork();
  if (child != 0) return child;
  // The group goes first, since after setuid the process may no longer change it. The death signal
  // is set after both because a change of user clears it.
  if (user && (::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)) ::_exit(126);
  ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
  // If the parent died before prctl took effect, no signal would come; a changed parent pid
  // reveals that.
  if (::getppid() != parent) ::_exit(126);
  FILE* out = std::fopen(log.c_str(), "a");
  if (out) {
    ::dup2(::fileno(out), 1);
    ::dup2(::fileno(out), 2);
  }
  std::vector<char*> args;
  for (const AnsiString& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

bool Ready(const AnsiString& connection) {
  PGconn* conn = PQconnectdb(connection.c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  PQfinish(conn);
  return ok;
}

std::unique_ptr<TPgTestServer>& Holder() {
  static std::unique_ptr<TPgTestServer> server;
  return server;
}

AnsiString& Reason() {
  static AnsiString reason;
  return reason;
}

bool binariesMissing = false;

}  // namespace

TPgTestServer* TPgTestServer::Instance() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<TPgTestServer> server(new TPgTestServer());
    // On failure the local pointer destroys the server, which also ends a postmaster already
    // started.
    if (server->Start(Reason())) Holder() = std::move(server);
  }
  return Holder().get();
}

const AnsiString& TPgTestServer::FailureReason() { return Reason(); }

bool TPgTestServer::BinariesMissing() { return binariesMissing; }

bool TPgTestServer::Start(AnsiString& reason) {
  AnsiString bin = FindBinFolder();
  if (bin.empty() || !std::filesystem::exists(bin + "postgres")) {
    reason = "PostgreSQL binaries (initdb, postgres) are not installed; the PostgreSQL storage is not tested";
    binariesMissing = true;
    return false;
  }
  const passwd* user = nullptr;
  if (::geteuid() == 0) {
    user = ::getpwnam("postgres");
    if (!user) {
      reason = "running as root and there is no user 'postgres' to run PostgreSQL as";
      return false;
    }
  }
  char pattern[] = "/tmp/krpg-XXXXXX";
  if (!::mkdtemp(pattern)) {
    reason = "no temporary folder for PostgreSQL";
    return false;
  }
  folder_ = pattern;
  // mkdtemp opens the folder to its owner alone, so root must give it away before postgres can
  // write there.
  if (user && ::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
    reason = "cannot hand the PostgreSQL folder to user postgres";
    return false;
  }
  AnsiString data = folder_ + "/data", log = folder_ + "/log";
  pid_t init =
      Spawn({bin + "initdb", "-D", data, "-A", "trust", "-U", "krtest", "-E", "UTF8", "--locale=C", "-N"}, user, log);
  int status = 0;
  ::waitpid(init, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    reason = "initdb failed (see " + log + ")";
    return false;
  }
  // No TCP at all: the server listens on a socket in our own folder, so no
  // other run's server can answer in its place. The port only names the socket file.
  postmaster_ = Spawn({bin + "postgres", "-D", data, "-p", "5432", "-k", folder_, "-c", "listen_addresses=", "-c",
                       "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off"},
                      user, log);
  connection_ = "host=" + folder_ + " port=5432 user=krtest dbname=postgres connect_timeout=5";
  // A loaded machine may take long to start it; a minute still ends a broken start.
  for (int attempt = 0; attempt < 1200; ++attempt) {
    if (Ready(connection_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  reason = "PostgreSQL did not start (see " + log + ")";
  return false;
}

TPgTestServer::~TPgTestServer() {
  // Still -1 unless a postmaster was spawned, and kill with -1 would signal every process it may.
  // Waiting lets the postmaster end before its files are removed.
  if (postmaster_ > 0) {
    ::kill(postmaster_, SIGQUIT);
    ::waitpid(postmaster_, nullptr, 0);
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}
