// Which application server the shell connects to, from the client profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "peers/shell/ProfileServer.h"
#include "tests/support/LogFolders.h"

namespace {

class ProfileServerTest : public LogFoldersTest {};

TEST_F(ProfileServerTest, TheProfilesFirstServerAndItsPort) {
  // No ClientPath is set yet, so there is no profile to read and the address stays empty instead
  // of taking the default.
  EXPECT_TRUE(ReadProfileServer().Address.empty()) << "no client folder, no server";
  EXPECT_FALSE(ReadProfileServer().InProcess());

  SetSuiteValue("ClientPath", "C:\\Client\\");
  std::filesystem::create_directories(root_ + "/c/Client");
  const struct {
    const char* Lines;
    const char* Address;
    int32_t Port;
    bool InProcess;
  } cases[] = {
      {"", "127.0.0.1", 211, true},
      {"ComputerName=127.0.0.1\r\n", "127.0.0.1", 211, true},
      {"ComputerName= 127.0.0.1 , db2\r\nServerPort=2110\r\n", "127.0.0.1", 2110, true},
      {"ComputerName=localhost\r\nServerPort=4000\r\n", "localhost", 4000, false},
      {"ComputerName=127.0.0.2\r\n", "127.0.0.2", 211, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    // The temporary stream truncates the old profile and closes at the end of the statement, so
    // the text is on disk before it is read.
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n" << c.Lines;
    const TProfileServer server = ReadProfileServer();
    EXPECT_EQ(server.Address, c.Address);
    EXPECT_EQ(server.Port, c.Port);
    EXPECT_EQ(server.InProcess(), c.InProcess);
  }
}

}  // namespace
