// The real shell signs in through the real module to the demo company, with
// the suite's services over the company's data, once with the application
// server in its own process and once with appserverd on loopback; and the
// stand-alone program signs itself in.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/e2e/ShellRun.h"

namespace {
// A port nobody listens on right now; the server profile cannot ask for "any".
int FreeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

class ShellSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "sign-in-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const TRun made = RunCommand("rm -rf " + folder_ + " && " + MAKE_ENVIRONMENT + " " + folder_ + " " + BUILD_DIR);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    environment_ = "HARNOR_ROOT=" + folder_ + "/drives HARNOR_REGISTRY=" + folder_ + "/registry.reg ";
    harnor_ = folder_ + "/drives/c/Harnor";
  }
  std::string Open(const std::string& arguments) const {
    return environment_ + HARNOR_SHELL + " open --module " + KROP19C_MODULE + " " + arguments + " 2>&1";
  }

  std::string folder_, environment_, harnor_;
};

void ExpectInOrder(const std::string& output, std::initializer_list<std::string> lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << output;
    at = found + line.size();
  }
}
}  // namespace

TEST_F(ShellSignInTest, SignsInWithTheInProcessServerAndShowsTheOptionForm) {
  const TRun run = RunCommand(Open("--window 4711"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"sign-in: DS RJ01 RJDEMO\n", "notify $100\n", "Initialize: 0\n",
                             "GetLoginInfo: [DS] [RJ01] [KROP19] [工单打印]\n", "notify $110\n",
                             "form frmKrop19 [工单打印[RJ01 Demo]]\n", "notify $120\n", "ShowModal: 2\n",
                             "notify $130\n", "controller freed\n"});
}

TEST_F(ShellSignInTest, SignsInThroughAppserverdOnLoopback) {
  // appserverd prints its port once it listens; the client profile then names it.
  const std::string script = folder_ + "/loopback.sh";
  std::ofstream(script) << "set -e\n"
                           "cd "
                        << harnor_
                        << "\n"
                           "printf 'a-loopback-test-secret-0123\\n' > Server/AppServer.secret\n"
                           "cp Server/AppServer.secret Client/AppServer.secret\n"
                           "chmod 600 Server/AppServer.secret Client/AppServer.secret\n"
                           "printf 'Address=127.0.0.1\\r\\nPort="
                        << FreeLoopbackPort() << "\\r\\n' >> Server/DravelloS.ini\n"
                        << environment_ << APPSERVERD
                        << " > port 2> appserverd.log &\n"
                           "server=$!\n"
                           "trap 'kill $server' EXIT\n"
                           "for i in $(seq 100); do [ -s port ] && break; sleep 0.1; done\n"
                           "printf '[Server Information]\\r\\nComputerName=localhost\\r\\nServerPort=%s\\r\\n' "
                           "\"$(head -1 port)\" > Client/DravelloC.ini\n"
                        << Open("") << "\n";
  const TRun run = RunCommand("bash " + script);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"Initialize: 0\n", "GetLoginInfo: [DS] [RJ01] [KROP19] [工单打印]\n", "ShowModal: 2\n"});
}

TEST_F(ShellSignInTest, RefusesAUserTheCompanyDoesNotKnow) {
  const TRun run = RunCommand(Open("--user NOBODY"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("sign-in refused for NOBODY"), std::string::npos) << run.Output;
}

TEST_F(ShellSignInTest, TheStandAloneProgramSignsInOnlyWithAnOwnersOnlySettingsFile) {
  const std::string program = environment_ + KROP19CX_PROGRAM + " 2>&1";
  const TRun run = RunCommand(program);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"signed in: [DS] [RJ01] [KROP19] [工单打印]\n", "form frmKrop19 [", "ShowModal: 2\n"});

  RunCommand("chmod 666 " + harnor_ + "/Client/HarnorShell.ini");
  const TRun refused = RunCommand(program);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Output.find("the stand-alone sign-in was not taken"), std::string::npos) << refused.Output;
}
