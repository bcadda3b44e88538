/*
 * Fixes the clock and gives back the global date and time separators around each test, and offers
 * helpers that write suite settings to the registry and read files byte for byte. The code page
 * and temporary root are members, so they are in place before SetUp runs.
 */
#include "tests/support/LogFolders.h"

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

// The true argument creates the key when it is absent, as it is in a fresh registry file.
void OpenSuiteKey(TRegistry& registry) {
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKey("Software\\QXR\\Dravello", true));
}

}  // namespace

void LogFoldersTest::SetUp() {
  savedDateSeparator_ = DateSeparator;
  savedTimeSeparator_ = TimeSeparator;
  SetClock([] { return EncodeDate(2024, 1, 15) + EncodeTime(9, 5, 7, 42); });
}

void LogFoldersTest::TearDown() {
  ResetClock();
  DateSeparator = savedDateSeparator_;
  TimeSeparator = savedTimeSeparator_;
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

// Binary mode keeps line ends and code page bytes as they are on disk.
std::string LogFoldersTest::NativeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}
