#include "platform/runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/OpenBeneath.h"
#include "platform/runtime/StrUtils.h"

namespace {

using NativePath = std::string;  // UTF-8, "/" separated

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// File names are UTF-8, whose multi-byte sequences hold no ASCII bytes, so
// folding ASCII letters alone is safe.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

NativePath Join(const NativePath& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Exists(const NativePath& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

NativePath HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_dir;
  return "/";
}

NativePath DriveRoot() {
  NativePath root;
  if (const char* configured = std::getenv("HARNOR_ROOT"); configured && *configured)
    root = configured;
  else
    root = HomeFolder() + "/.harnor/drives";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::vector<std::string> SplitComponents(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Removes "." and applies ".." to what comes before; the first `fixed`
// components (a drive, a share) are never climbed out of. A relative path
// keeps the ".." that reach above its start.
std::vector<std::string> Normalize(const std::vector<std::string>& parts, size_t fixed, bool relative) {
  std::vector<std::string> result;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (result.size() > fixed && result.back() != "..")
        result.pop_back();
      else if (relative)
        result.push_back(part);
      continue;
    }
    result.push_back(part);
  }
  return result;
}

// The name in folder that equals name without regard to case, the first in
// byte order when several do; empty when there is none.
std::string FindNameIgnoringCase(const NativePath& folder, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string candidate = entry->d_name;
    if (SameNameIgnoringCase(candidate, name) && (found.empty() || candidate < found)) found = candidate;
  }
  return found;
}

// Appends the components to base, taking the spelling that exists on disk
// for every component that is missing exactly. Once a component exists in
// no spelling, the rest cannot exist either and is taken as given.
NativePath Resolve(NativePath base, const std::vector<std::string>& parts) {
  bool resolving = true;
  for (const std::string& part : parts) {
    NativePath exact = Join(base, part);
    if (!resolving || part == ".." || Exists(exact)) {
      base = std::move(exact);
      continue;
    }
    std::string onDisk = FindNameIgnoringCase(base, part);
    if (onDisk.empty()) {
      resolving = false;
      base = std::move(exact);
    } else {
      base = Join(base, onDisk);
    }
  }
  return base;
}

NativePath MapNative(const std::string& path) {
  if (path.empty()) return {};
  bool trailing = IsSeparator(path.back());
  NativePath base;
  std::vector<std::string> parts;
  if (path[0] == '/') {
    base = "/";
    parts = Normalize(SplitComponents(path), 0, false);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    base = DriveRoot();
    std::vector<std::string> share = SplitComponents(path);
    share.insert(share.begin(), "unc");
    parts = Normalize(share, std::min<size_t>(share.size(), 3), false);
  } else if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    base = DriveRoot();
    std::vector<std::string> drive = SplitComponents(path.substr(2));
    drive.insert(drive.begin(), std::string(1, AsciiLower(path[0])));
    parts = Normalize(drive, 1, false);
  } else if (IsSeparator(path[0])) {
    base = DriveRoot();
    std::vector<std::string> drive = SplitComponents(path);
    drive.insert(drive.begin(), "c");
    parts = Normalize(drive, 1, false);
  } else {
    parts = Normalize(SplitComponents(path), 0, true);
    if (parts.empty()) return trailing ? "./" : ".";
  }
  NativePath result = Resolve(base, parts);
  if (trailing && !parts.empty()) result += '/';
  return result;
}

NativePath CurrentFolder() {
  std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? NativePath(cwd.get()) : NativePath("/");
}

// The absolute path with every symbolic link and ".." resolved as far as
// the path exists; the missing rest is normalized by its text. Only a guide
// to the root: the open that follows refuses any link it meets, so a link
// made or swapped in after this cannot lead it elsewhere.
NativePath Canonical(const NativePath& path) {
  NativePath absolute = path.starts_with('/') ? path : Join(CurrentFolder(), path);
  std::vector<std::string> parts = SplitComponents(absolute);
  for (size_t existing = parts.size() + 1; existing-- > 0;) {
    NativePath prefix = "/";
    for (size_t i = 0; i < existing; ++i) prefix = Join(prefix, parts[i]);
    std::unique_ptr<char, void (*)(void*)> real(::realpath(prefix.c_str(), nullptr), &std::free);
    if (!real) continue;
    std::vector<std::string> rest(parts.begin() + existing, parts.end());
    NativePath result = real.get();
    for (const std::string& part : Normalize(rest, 0, true)) {
      if (part == "..") {
        size_t slash = result.find_last_of('/');
        result.erase(slash == 0 ? 1 : slash);
      } else {
        result = Join(result, part);
      }
    }
    return result;
  }
  return absolute;
}

bool IsInside(const NativePath& path, const NativePath& root) {
  if (root == "/") return true;
  return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

struct TempFolderState {
  NativePath Path;  // with its trailing "/"; empty until made or when mkdtemp failed
  pid_t Owner = 0;
  // Set once Path holds the folder, so that the write check can read it
  // from any thread without making the folder itself.
  std::atomic<bool> Made{false};
};

TempFolderState& TempFolder() {
  static TempFolderState state;
  return state;
}

std::once_flag tempFolderOnce;

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

// A child made by fork shares the folder with its parent; only the process
// that made it removes it.
void RemoveTempFolder() {
  const TempFolderState& state = TempFolder();
  if (!state.Path.empty() && state.Owner == ::getpid())
    ::nftw(state.Path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

const NativePath& NativeTempFolder() {
  std::call_once(tempFolderOnce, [] {
    const char* configured = std::getenv("TMPDIR");
    NativePath pattern = Join(configured && *configured ? configured : "/tmp", "harnor-XXXXXX");
    if (!::mkdtemp(pattern.data())) return;
    TempFolderState& state = TempFolder();
    state.Path = pattern + "/";
    state.Owner = ::getpid();
    state.Made.store(true, std::memory_order_release);
    std::atexit(&RemoveTempFolder);
  });
  return TempFolder().Path;
}

std::mutex rootsLock;
std::vector<NativePath> addedRoots;

// A path inside a writable root: the root opened as a folder, and the rest
// of the path below it, which the writes resolve without following links
// (OpenBeneath.h).
struct TBeneath {
  int RootFd = -1;
  std::string Relative;

  TBeneath() = default;
  TBeneath(const TBeneath&) = delete;
  TBeneath& operator=(const TBeneath&) = delete;
  ~TBeneath() {
    if (RootFd >= 0) ::close(RootFd);
  }
};

// The root is trusted, below it nothing is.
bool LocateBeneath(const NativePath& path, TBeneath& where) {
  if (path.empty()) return false;
  NativePath target = Canonical(path);
  std::vector<NativePath> roots{DriveRoot()};
  if (TempFolder().Made.load(std::memory_order_acquire)) roots.push_back(TempFolder().Path);
  {
    std::lock_guard guard(rootsLock);
    roots.insert(roots.end(), addedRoots.begin(), addedRoots.end());
  }
  for (const NativePath& root : roots) {
    NativePath real = Canonical(root);
    if (!IsInside(target, real)) continue;
    where.Relative = target.size() == real.size() ? std::string() : target.substr(real == "/" ? 1 : real.size() + 1);
    // A root that does not exist yet is made, like the rest, beneath its
    // nearest folder that does.
    NativePath base = real;
    while ((where.RootFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0 && errno == ENOENT &&
           base != "/") {
      size_t slash = base.find_last_of('/');
      std::string missing = base.substr(slash + 1);
      where.Relative = where.Relative.empty() ? missing : missing + "/" + where.Relative;
      base.erase(slash == 0 ? 1 : slash);
    }
    return where.RootFd >= 0;
  }
  return false;
}

bool MakeFolders(const NativePath& path) {
  TBeneath where;
  return LocateBeneath(path, where) && MakeFoldersBeneath(where.RootFd, where.Relative);
}

// The folder of the path's last component, beneath its root; -1 outside the roots.
int OpenParent(const NativePath& path, std::string& leaf) {
  TBeneath where;
  return LocateBeneath(path, where) ? OpenParentBeneath(where.RootFd, where.Relative, leaf) : -1;
}

// A descriptor closed with its scope.
struct TFd {
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  int Fd;
};

bool WriteAll(int fd, const AnsiString& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteWithFlags(const NativePath& path, const AnsiString& bytes, int flags) {
  TBeneath where;
  if (!LocateBeneath(path, where)) return false;
  int fd = OpenBeneath(where.RootFd, where.Relative, O_WRONLY | O_CREAT | flags, 0666);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes);
  return ::close(fd) == 0 && written;
}

bool ReadAll(const NativePath& path, AnsiString& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  AnsiString result;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    result.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) bytes = std::move(result);
  return ok;
}

bool StatOf(const AnsiString& path, struct stat& info) { return ::stat(MapPath(path).c_str(), &info) == 0; }

std::u16string FoldAscii(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

bool MatchesMask(const std::u16string& name, const std::u16string& mask) {
  size_t n = 0, m = 0;
  size_t starMask = std::u16string::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::u16string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

// A part of a temporary name: ASCII letters, digits, "-", "_" and "."
// stay, every other byte becomes "_", so that no separator or link trick
// can take the name out of the temporary folder.
std::string SafeNamePart(const AnsiString& text) {
  std::string safe = text;
  for (char& c : safe)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
  return safe;
}

}  // namespace

AnsiString MapPath(const AnsiString& path) { return MapNative(ConvertCodePage(path, CP_ACP, CP_UTF8)); }

void AddWritableRoot(const AnsiString& path) {
  NativePath native = MapPath(path);
  if (native.empty()) return;
  if (!native.starts_with('/')) native = Join(CurrentFolder(), native);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::lock_guard guard(rootsLock);
  addedRoots.push_back(std::move(native));
}

bool FileExists(const AnsiString& fileName) {
  struct stat info;
  return StatOf(fileName, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const AnsiString& folder) {
  struct stat info;
  return StatOf(folder, info) && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const AnsiString& folder) {
  NativePath native = MapPath(folder);
  struct stat info;
  if (::stat(native.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  return MakeFolders(native);
}

bool CreateDir(const AnsiString& folder) {
  std::string leaf;
  TFd parent(OpenParent(MapPath(folder), leaf));
  return parent.Fd >= 0 && ::mkdirat(parent.Fd, leaf.c_str(), 0777) == 0;
}

bool DeleteFile(const AnsiString& fileName) {
  std::string leaf;
  TFd parent(OpenParent(MapPath(fileName), leaf));
  struct stat info;
  if (parent.Fd < 0 || ::fstatat(parent.Fd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
    return false;
  return ::unlinkat(parent.Fd, leaf.c_str(), 0) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
  std::string fromLeaf, toLeaf;
  TFd from(OpenParent(MapPath(oldName), fromLeaf));
  TFd to(OpenParent(MapPath(newName), toLeaf));
  if (from.Fd < 0 || to.Fd < 0) return false;
  if (::renameat2(from.Fd, fromLeaf.c_str(), to.Fd, toLeaf.c_str(), RENAME_NOREPLACE) == 0) return true;
  // File systems without the flag: a check first, then the plain rename.
  struct stat info;
  if (errno != EINVAL || ::fstatat(to.Fd, toLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return false;
  return ::renameat(from.Fd, fromLeaf.c_str(), to.Fd, toLeaf.c_str()) == 0;
}

bool CopyFile(const AnsiString& existingName, const AnsiString& newName, bool failIfExists) {
  AnsiString bytes;
  if (!FileExists(existingName) || !ReadFileBytes(existingName, bytes)) return false;
  return WriteWithFlags(MapPath(newName), bytes, failIfExists ? O_EXCL : O_TRUNC);
}

int64_t FileSize(const AnsiString& fileName) {
  struct stat info;
  return StatOf(fileName, info) && S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : -1;
}

bool ReadFileBytes(const AnsiString& fileName, AnsiString& bytes) { return ReadAll(MapPath(fileName), bytes); }

bool WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes) {
  return WriteWithFlags(MapPath(fileName), bytes, O_TRUNC);
}

bool AppendFileBytes(const AnsiString& fileName, const AnsiString& bytes) {
  return WriteWithFlags(MapPath(fileName), bytes, O_APPEND);
}

std::vector<AnsiString> FindFiles(const AnsiString& folder, const AnsiString& mask) {
  std::vector<AnsiString> names;
  NativePath native = MapPath(folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.empty() ? "." : native.c_str()), &::closedir);
  if (!dir) return names;
  std::u16string pattern = FoldAscii(AnsiToWide(mask));
  // Windows lets "name.*" match a name without any extension as well.
  std::u16string bare = pattern.ends_with(u".*") ? pattern.substr(0, pattern.size() - 2) : pattern;
  while (const dirent* entry = ::readdir(dir.get())) {
    struct stat info;
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    std::u16string name = FoldAscii(Utf8ToWide(entry->d_name));
    if (MatchesMask(name, pattern) || MatchesMask(name, bare))
      names.push_back(ConvertCodePage(entry->d_name, CP_UTF8, CP_ACP));
  }
  std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
    int c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

AnsiString GetTempFolder() { return ConvertCodePage(NativeTempFolder(), CP_UTF8, CP_ACP); }

AnsiString MakeTempFileName(const AnsiString& prefix, const AnsiString& ext) {
  const NativePath& folder = NativeTempFolder();
  if (folder.empty()) return {};
  std::string suffix = SafeNamePart(ext);
  NativePath pattern = folder + SafeNamePart(prefix) + "XXXXXX" + suffix;
  int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {};
  ::close(fd);
  return ConvertCodePage(pattern, CP_UTF8, CP_ACP);
}
