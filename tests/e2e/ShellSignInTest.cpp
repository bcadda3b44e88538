// The real shell signs in through the real module to the demo company, with
// the suite's services over the company's data, once with the application
// server in its own process and once with appserverd on loopback; and the
// stand-alone program signs itself in.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ShellRun.h"

namespace {
// Each test signs in to an environment of its own, since some change it: the loopback script
// rewrites the server and client settings, and the stand-alone test alters a file's mode. Open
// gives the full command line, which a test runs directly or hands to the script.
class ShellSignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name becomes part of the folder's name, so a folder can be matched to its
    // test.
    folder_ = NewTestFolder("sign-in-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
              "/environment";
    const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + folder_ + " " + BUILD_DIR);
    ASSERT_EQ(made.ExitCode, 0) << made.Output;
    // The last space separates these assignments from the program that follows them.
    environment_ = "HARNOR_ROOT=" + folder_ + "/drives HARNOR_REGISTRY=" + folder_ + "/registry.reg ";
    harnor_ = folder_ + "/drives/c/Harnor";
  }
  std::string Open(const std::string& arguments) const {
    return environment_ + HARNOR_SHELL + " open --module " + KROP19C_MODULE + " " + arguments + " 2>&1";
  }

  std::string folder_, environment_, harnor_;
};

}  // namespace

TEST_F(ShellSignInTest, SignsInWithTheInProcessServerAndShowsTheOptionForm) {
  const TRun run = RunCommand(Open("--window 4711"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  // The order shows the life of the form: created before the sign-in, shown and hidden within
  // ShowModal, destroyed before the controller is freed. No answers are given, and the form ends
  // with Cancel.
  ExpectInOrder(run.Output, {"sign-in: DS RJ01 RJDEMO\n", "notify $100 ncFormCreated\n", "Initialize: 0 (signed in)\n",
                             "GetLoginInfo: [DS] [RJ01] [KROP19] [工单打印]\n", "notify $110 ncFormShown\n",
                             "form frmKrop19 [工单打印[RJ01 Demo]]\n", "notify $120 ncFormHidden\n",
                             "ShowModal: 2 (Cancel)\n", "notify $130 ncFormDestroyed\n", "controller freed\n"});
}

TEST_F(ShellSignInTest, SignsInThroughAppserverdOnLoopback) {
  const std::string script = folder_ + "/loopback.sh";
  // The script runs the command after appserverd has named its port and the client profile holds
  // it, so the sign-in cannot come too early.
  WriteLoopbackScript(script, harnor_, environment_, APPSERVERD, Open(""));
  const TRun run = RunCommand("bash " + script);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"Initialize: 0 (signed in)\n", "GetLoginInfo: [DS] [RJ01] [KROP19] [工单打印]\n",
                             "ShowModal: 2 (Cancel)\n"});
}

// A display that cannot be opened leaves the shell headless, unless --display insists on it.
TEST_F(ShellSignInTest, WorksHeadlessWhenTheDisplayCannotBeOpened) {
  // RunCommand begins with "unset DISPLAY", so the bad display has to be set within the command
  // itself; it then applies to the shell alone.
  const TRun headless = RunCommand("DISPLAY=not-a-display " + Open(""));
  EXPECT_EQ(headless.ExitCode, 0) << headless.Output;
  ExpectInOrder(headless.Output, {"form frmKrop19 [", "ShowModal: 2 (Cancel)\n"});
  // The same bad display, now with --display, turns the fallback into an error and exit code 1.
  const TRun insisted = RunCommand("DISPLAY=not-a-display " + Open("--display"));
  EXPECT_EQ(insisted.ExitCode, 1) << insisted.Output;
  EXPECT_NE(insisted.Output.find("Cannot open the display"), std::string::npos) << insisted.Output;
}

TEST_F(ShellSignInTest, RefusesAUserTheCompanyDoesNotKnow) {
  const TRun run = RunCommand(Open("--user NOBODY"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Output.find("sign-in refused for NOBODY"), std::string::npos) << run.Output;
}

TEST_F(ShellSignInTest, TheStandAloneProgramSignsInOnlyWithAnOwnersOnlySettingsFile) {
  // The program is started without a module, user or company: what it signs in with comes from the
  // environment.
  const std::string program = environment_ + KROP19CX_PROGRAM + " 2>&1";
  const TRun run = RunCommand(program);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ExpectInOrder(run.Output, {"signed in: [DS] [RJ01] [KROP19] [工单打印]\n", "form frmKrop19 [", "ShowModal: 2\n"});

  // Mode 666 lets everyone read and write the file. Nothing else changes between the two runs, so
  // the refusal comes from the mode.
  RunCommand("chmod 666 " + harnor_ + "/Client/HarnorShell.ini");
  const TRun refused = RunCommand(program);
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Output.find("the stand-alone sign-in was not taken"), std::string::npos) << refused.Output;
}
