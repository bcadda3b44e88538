/*
 * Finds and opens shared objects by their Windows-style names. LoadLibrary pairs each search
 * folder with each file name FileNamesFor derives and answers the first that opens, so folder
 * order outranks name form. Folders added at run time are shared between threads under foldersLock
 * and affect only later loads.
 */
#include "platform/runtime/DynLib.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/SysInfo.h"

namespace {

std::mutex foldersLock;
std::vector<AnsiString> addedFolders;

// The tail must be given in lower case, as only the text's letters are folded.
bool EndsWithNoCase(const AnsiString& text, const AnsiString& tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = text[text.size() - tail.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != tail[i]) return false;
  }
  return true;
}

// Keeps the closing slash, so that a file name can be appended directly; empty when the path has
// no folder.
AnsiString FolderOf(const AnsiString& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// Windows adds ".dll" to a name without an extension; here the shared
// object's forms of the name are tried after the name as given.
std::vector<AnsiString> FileNamesFor(const AnsiString& name) {
  AnsiString stem = name;
  if (EndsWithNoCase(stem, ".dll"))
    stem.resize(stem.size() - 4);
  else if (EndsWithNoCase(stem, ".so"))
    return {name};
  std::vector<AnsiString> names;
  // "Foo.DLL" is tried as given, then as "Foo.so" and "libFoo.so"; a bare "Foo" only in the last
  // two forms.
  if (stem != name) names.push_back(name);
  names.push_back(stem + ".so");
  names.push_back("lib" + stem + ".so");
  return names;
}

std::vector<AnsiString> SearchFolders() {
  std::vector<AnsiString> folders;
  static const int anchor = 0;
  AnsiString own = FolderOf(GetModuleFileNameOf(&anchor));
  if (!own.empty()) folders.push_back(own);
  {
    // Copies the list, so the lock is free again while libraries load and their start-up code may
    // call AddLibraryFolder.
    std::lock_guard guard(foldersLock);
    folders.insert(folders.end(), addedFolders.begin(), addedFolders.end());
  }
  AnsiString path = GetEnvironmentVariable("HARNOR_LIBPATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    if (colon == AnsiString::npos) colon = path.size();
    // Empty entries are skipped: "/a::/b" gives "/a/" and "/b/".
    if (colon > start) folders.push_back(path.substr(start, colon - start) + "/");
    start = colon + 1;
  }
  return folders;
}

HMODULE Open(const AnsiString& fileName) {
  if (!FileExists(fileName)) return nullptr;
  // RTLD_NOW makes unresolved symbols fail here, so that LoadLibrary moves on to the next
  // candidate, rather than at a later call.
  return static_cast<HMODULE>(::dlopen(MapPath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL));
}

}  // namespace

HMODULE LoadLibrary(const AnsiString& name) {
  if (name.empty()) return nullptr;
  AnsiString folder = FolderOf(name);
  AnsiString bare = name.substr(folder.size());
  std::vector<AnsiString> folders = folder.empty() ? SearchFolders() : std::vector<AnsiString>{folder};
  for (const AnsiString& place : folders)
    for (const AnsiString& fileName : FileNamesFor(bare))
      if (HMODULE module = Open(place + fileName)) return module;
  return nullptr;
}

void* GetProcAddress(HMODULE module, const AnsiString& entry) {
  // A null handle must not reach dlsym, which on Linux would search the whole process instead.
  if (!module || entry.empty()) return nullptr;
  return ::dlsym(module, entry.c_str());
}

bool FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0; }

void AddLibraryFolder(const AnsiString& folder) {
  if (folder.empty()) return;
  std::lock_guard guard(foldersLock);
  addedFolders.push_back(folder + "/");
}
