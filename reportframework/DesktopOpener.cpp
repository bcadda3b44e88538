/*
 * Starts the desktop's opener on a file and waits for its answer. Both public calls first ask for
 * a display and then search the PATH afresh, so a changed environment counts at the next call;
 * nothing is cached.
 */
#include "reportframework/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/runtime/Files.h"

extern char** environ;

namespace {

std::string OpenerPath() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string folders = path;
  size_t start = 0;
  // For "/a:/b" start runs 0, 3, 6 and so ends past the size of 5; empty entries are skipped.
  while (start <= folders.size()) {
    size_t colon = folders.find(':', start);
    if (colon == std::string::npos) colon = folders.size();
    std::string folder = folders.substr(start, colon - start);
    if (!folder.empty()) {
      std::string candidate = folder + "/xdg-open";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = colon + 1;
  }
  return {};
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

}  // namespace

bool HasDesktopOpener() { return HasDisplay() && !OpenerPath().empty(); }

// Blocks until the opener process has ended.
bool OpenWithDesktop(const AnsiString& fileName) {
  if (!HasDisplay()) return false;
  std::string opener = OpenerPath();
  if (opener.empty()) return false;
  std::string native = MapPath(fileName);
  // A relative name starting with "-" would read as an option.
  if (native.empty() || native[0] != '/') native = "./" + native;
  char* argv[] = {opener.data(), native.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so only errors other than EINTR give up.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
