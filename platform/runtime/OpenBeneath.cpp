/*
 * Opens and creates paths below a folder descriptor without leaving it or following a link. Each
 * entry point splits the path, refuses ".." and a leading "/", and then either has openat2 resolve
 * it in one call or walks it part by part, holding a descriptor for the folder reached so far. The
 * walks use and close a duplicate, so rootFd stays open for the caller, who also owns the
 * descriptor returned.
 */
#include "platform/runtime/OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace {

std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    // Empty parts are dropped, so "a//b/" gives "a" and "b".
    if (slash > start) parts.push_back(relative.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

bool Acceptable(const std::vector<std::string>& parts, const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return false;
  for (const std::string& part : parts)
    if (part == "..") return false;
  return true;
}

// -1 with ENOSYS when the kernel lacks openat2; remembered after the first try.
int TryOpenat2(int rootFd, const std::string& relative, int flags, mode_t mode) {
  static std::atomic<bool> missing{false};
  if (missing.load(std::memory_order_relaxed)) {
    // Set by hand because no call is made here, and OpenBeneath turns to the walk on ENOSYS alone.
    errno = ENOSYS;
    return -1;
  }
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // Both are passing conditions: a signal arrived, or the kernel could not rule out an escape
    // because of a concurrent rename.
    if (errno == EINTR || errno == EAGAIN) continue;
    if (errno == ENOSYS) missing.store(true, std::memory_order_relaxed);
    return -1;
  }
}

int OpenComponents(int rootFd, const std::vector<std::string>& parts, int flags, mode_t mode) {
  int folder = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
  if (folder < 0) return -1;
  if (parts.empty()) {
    int fd = ::openat(folder, ".", flags | O_CLOEXEC, mode);
    ::close(folder);
    return fd;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // Each name is looked up in the folder just opened, so swapping a folder already passed cannot
    // redirect the walk. O_DIRECTORY is needed beside O_NOFOLLOW, since with O_PATH the latter
    // alone would open the link itself.
    int next = ::openat(folder, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    if (next < 0) return -1;
    folder = next;
  }
  int fd = ::openat(folder, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  // close may overwrite errno, and the caller needs the reason the open failed.
  int saved = errno;
  ::close(folder);
  errno = saved;
  return fd;
}

}  // namespace

int OpenBeneath(int rootFd, const std::string& relative, int flags, mode_t mode) {
  std::vector<std::string> parts = Components(relative);
  if (!Acceptable(parts, relative)) {
    errno = EXDEV;
    return -1;
  }
  int fd = TryOpenat2(rootFd, relative.empty() ? "." : relative, flags | O_CLOEXEC, mode);
  if (fd >= 0 || errno != ENOSYS) return fd;
  return OpenComponents(rootFd, parts, flags, mode);
}

int OpenBeneathByComponents(int rootFd, const std::string& relative, int flags, mode_t mode) {
  std::vector<std::string> parts = Components(relative);
  if (!Acceptable(parts, relative)) {
    errno = EXDEV;
    return -1;
  }
  return OpenComponents(rootFd, parts, flags, mode);
}

int OpenParentBeneath(int rootFd, const std::string& relative, std::string& leaf) {
  std::vector<std::string> parts = Components(relative);
  if (parts.empty() || !Acceptable(parts, relative)) {
    errno = EXDEV;
    return -1;
  }
  leaf = parts.back();
  std::string parent;
  // "a/b/c" gives the leaf "c" and the parent "a/b"; a single name leaves parent empty, which
  // OpenBeneath opens as ".".
  for (size_t i = 0; i + 1 < parts.size(); ++i) parent += (i ? "/" : "") + parts[i];
  return OpenBeneath(rootFd, parent, O_PATH | O_DIRECTORY);
}

bool MakeFoldersBeneath(int rootFd, const std::string& relative) {
  std::vector<std::string> parts = Components(relative);
  if (!Acceptable(parts, relative)) return false;
  int folder = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
  for (const std::string& part : parts) {
    if (folder < 0) return false;
    // EEXIST also comes for a file or a link of that name; the openat below settles it by failing
    // on anything but a real folder.
    if (::mkdirat(folder, part.c_str(), 0777) != 0 && errno != EEXIST) {
      ::close(folder);
      return false;
    }
    int next = ::openat(folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = next;
  }
  if (folder < 0) return false;
  ::close(folder);
  return true;
}
