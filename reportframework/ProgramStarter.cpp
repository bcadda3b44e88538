/*
 * Forks twice and waits only for the middle child, so the started program runs on detached from
 * the caller.
 */
#include "reportframework/ProgramStarter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/Files.h"

bool StartProgram(const AnsiString& program, const AnsiString& workingFolder, AnsiString& error) {
  const std::string path = MapPath(program);
  const std::string folder = MapPath(workingFolder);
  // Checked before forking, because a chdir or execv that fails later ends the grandchild with
  // 127, a code the caller does not receive.
  if (::access(path.c_str(), X_OK) != 0) {
    error = program + ": " + std::strerror(errno);
    return false;
  }
  // The middle child leaves at once, so the program is nobody's zombie.
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (child == 0) {
    if (::fork() == 0) {
      if (::chdir(folder.c_str()) == 0) {
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        ::execv(path.c_str(), argv);
      }
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  // A signal may interrupt the wait, which is then repeated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}
