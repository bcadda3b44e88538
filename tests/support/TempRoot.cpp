/*
 * Makes a uniquely named folder tree and points the environment variables for the drive root, and
 * if asked the registry file, into it. The destructor puts the earlier values back before it
 * deletes the tree.
 */
#include "tests/support/TempRoot.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
// The result tells an unset variable from one set to an empty string, so Restore can unset the
// first and rewrite the second.
bool Save(const char* name, std::string& value) {
  const char* old = std::getenv(name);
  if (old) value = old;
  return old != nullptr;
}

void Restore(const char* name, bool had, const std::string& value) {
  if (had)
    ::setenv(name, value.c_str(), 1);
  else
    ::unsetenv(name);
}
}  // namespace

TTempRoot::TTempRoot(const std::string& name, TRegistryUse registry) : ownRegistry_(registry == OwnRegistry) {
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  // mkdtemp replaces the X's in pattern itself, which then holds the real folder name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + name);
  base_ = pattern;
  root_ = base_ + "/drives";
  outside_ = base_ + "/outside";
  fs::create_directories(root_ + "/c");
  fs::create_directories(outside_);
  hadRoot_ = Save("HARNOR_ROOT", savedRoot_);
  ::setenv("HARNOR_ROOT", root_.c_str(), 1);
  if (ownRegistry_) {
    hadRegistry_ = Save("HARNOR_REGISTRY", savedRegistry_);
    ::setenv("HARNOR_REGISTRY", (base_ + "/registry.reg").c_str(), 1);
  }
}

TTempRoot::~TTempRoot() {
  Restore("HARNOR_ROOT", hadRoot_, savedRoot_);
  if (ownRegistry_) Restore("HARNOR_REGISTRY", hadRegistry_, savedRegistry_);
  // With an error code remove_all does not throw on a file system error, which would end the
  // program in a destructor.
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}
