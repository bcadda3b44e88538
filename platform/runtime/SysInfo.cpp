#include "platform/runtime/SysInfo.h"

#include <dlfcn.h>
#include <limits.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/runtime/CodePage.h"

namespace {

AnsiString FromNative(const std::string& text) { return ConvertCodePage(text, CP_UTF8, CP_ACP); }

std::string ReadLink(const char* path) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink(path, buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// The main program is known to the loader by the name it was started with,
// which may be relative or found through PATH; the kernel knows its real file.
bool IsMainProgram(const Dl_info& info) {
  Dl_info mainInfo;
  const void* programHeaders = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
  return programHeaders && ::dladdr(programHeaders, &mainInfo) && mainInfo.dli_fbase == info.dli_fbase;
}

}  // namespace

AnsiString GetUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 4096);
  passwd entry;
  passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found) return FromNative(found->pw_name);
  // A user without a password entry (a container's numeric user) still has a name to the shell.
  const char* name = std::getenv("USER");
  return name ? FromNative(name) : AnsiString();
}

AnsiString GetComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  std::string host = name;
  return FromNative(host.substr(0, host.find('.')));
}

AnsiString GetEnvironmentVariable(const AnsiString& name) {
  const char* value = std::getenv(ConvertCodePage(name, CP_ACP, CP_UTF8).c_str());
  return value ? FromNative(value) : AnsiString();
}

AnsiString GetModuleFileNameOf(const void* address) {
  Dl_info info;
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  if (IsMainProgram(info)) return FromNative(ReadLink("/proc/self/exe"));
  std::unique_ptr<char, void (*)(void*)> real(::realpath(info.dli_fname, nullptr), &std::free);
  return FromNative(real ? real.get() : info.dli_fname);
}
