/*
 * Starts a server program with its standard output on a pipe, reads the first line to learn the
 * port and stops the program when the object goes.
 */
#include "tests/platform/libs/LocalFileServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

extern char** environ;

TLoopbackServer::TLoopbackServer(const std::vector<std::string>& argv) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  // Its request log is no business of the test's output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int spawned = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (spawned != 0) {
    // A failed spawn may leave any value in pid_; -1 keeps the destructor from signalling a
    // foreign process.
    pid_ = -1;
    return;
  }
  std::string line;
  char c;
  while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
  // The six characters of " port " are skipped: "... port 8123 ..." gives 8123, and a line that is
  // only a number is read from its start.
  size_t at = line.find(" port ");
  const char* digits = at == std::string::npos ? line.c_str() : line.c_str() + at + 6;
  if (std::isdigit(static_cast<unsigned char>(*digits))) port_ = std::atoi(digits);
}

TLoopbackServer::~TLoopbackServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  if (output_ >= 0) ::close(output_);
}
