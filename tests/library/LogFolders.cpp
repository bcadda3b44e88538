/*
 * Gives every test a private folder tree and puts back the process-wide state on the way out.
 * SetUp saves the code page, two environment variables and the date and time separators, makes a
 * temporary folder, points the variables into it and fixes the clock. TearDown reverses this and
 * deletes the folder.
 */
#include "tests/library/LogFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Registry.h"

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An unset variable and an empty one are both saved as "", so both end up unset.
void Restore(const char* name, const std::string& value) {
  if (value.empty())
    ::unsetenv(name);
  else
    ::setenv(name, value.c_str(), 1);
}

void OpenSuiteKey(TRegistry& registry) {
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey("Software\\QXR\\Dravello", true));
}

}  // namespace

void LogFoldersTest::SetUp() {
  savedCodePage_ = GetACP();
  SetACP(936);
  savedRoot_ = Environment("HARNOR_ROOT");
  savedRegistry_ = Environment("HARNOR_REGISTRY");
  savedDateSeparator_ = DateSeparator;
  savedTimeSeparator_ = TimeSeparator;
  std::string pattern = (fs::temp_directory_path() / "library-logs-XXXXXX").string();
  // mkdtemp writes the final name over the X's in this very buffer, so base_ may be taken from it
  // only afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  base_ = pattern;
  root_ = base_ + "/drives";
  outside_ = base_ + "/outside";
  fs::create_directories(root_ + "/c");
  // This folder is a sibling of the drive root, not below it.
  fs::create_directories(outside_);
  ::setenv("HARNOR_ROOT", root_.c_str(), 1);
  ::setenv("HARNOR_REGISTRY", (base_ + "/registry.reg").c_str(), 1);
  SetClock([] { return EncodeDate(2024, 1, 15) + EncodeTime(9, 5, 7, 42); });
}

void LogFoldersTest::TearDown() {
  ResetClock();
  DateSeparator = savedDateSeparator_;
  TimeSeparator = savedTimeSeparator_;
  Restore("HARNOR_ROOT", savedRoot_);
  Restore("HARNOR_REGISTRY", savedRegistry_);
  fs::remove_all(base_);
  SetACP(savedCodePage_);
}

void LogFoldersTest::SetSuiteValue(const AnsiString& name, const AnsiString& value) {
  TRegistry registry;
  OpenSuiteKey(registry);
  registry.WriteString(name, value);
}

void LogFoldersTest::SetSuiteNumber(const AnsiString& name, int value) {
  TRegistry registry;
  OpenSuiteKey(registry);
  registry.WriteInteger(name, value);
}

std::string LogFoldersTest::NativeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing file inserts nothing, so the caller cannot tell it from an empty one.
  bytes << file.rdbuf();
  return bytes.str();
}
