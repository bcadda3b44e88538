#include "tests/frame/SignInEnvironment.h"

#include <filesystem>
#include <fstream>

#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"

namespace {
// Accepts every sign-in and grants every right.
class TStandInServer : public TAutoObject {
 public:
  TStandInServer() {
    // The argument is not looked at, so any connection string succeeds.
    Method("Connect", 1, [](Args&) { return Variant(true); });
    Property("PowerData", [] { return VarArrayOf({Variant(""), Variant("U,G,Y,YYYYYYYY")}); });
    Property("SQLType", [] { return Variant(int32_t{0}); });
  }
};
}  // namespace

void SignInEnvironmentTest::SetUp() {
  LogFoldersTest::SetUp();
  SetSuiteValue("ClientPath", "C:\\Client\\");
  std::filesystem::create_directories(root_ + "/c/Client");
  std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[Server Information]\r\n"
                                                                        "ComputerName=127.0.0.1\r\n";
  // The factory makes a new object for each request, so no state passes between connections.
  RegisterAutomationClass(serverClass_, [] { return new TStandInServer; });
}

void SignInEnvironmentTest::TearDown() {
  UnregisterAutomationClass(serverClass_);
  LogFoldersTest::TearDown();
}
