// Runs the real client shell on the real module, as a user would.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/ShellRun.h"

namespace {
// The environment the demo uses, made afresh in a folder of the test's own.
std::string MakeEnvironment(const std::string& name) {
  // NewTestFolder gives each call a folder of its own, so the drives and the registry file made
  // here are not shared with another test.
  const std::string folder = NewTestFolder(name) + "/environment";
  // EXPECT rather than ASSERT, because gtest's fatal checks need a void function and this one
  // returns a string.
  const TRun made = RunCommand(std::string(MAKE_ENVIRONMENT) + " " + folder + " " + BUILD_DIR);
  EXPECT_EQ(made.ExitCode, 0) << made.Output;
  // The text is put straight in front of the shell's path, so the last space keeps the path from
  // running into the registry file's name.
  return "HARNOR_ROOT=" + folder + "/drives HARNOR_REGISTRY=" + folder + "/registry.reg ";
}

// The assignments in environment apply to this one command. RunCommand reads stdout alone, so 2>&1
// brings the error messages into Output too.
TRun RunShell(const std::string& arguments, const std::string& environment = "") {
  return RunCommand(environment + HARNOR_SHELL + " " + arguments + " 2>&1");
}
}  // namespace

TEST(ShellProbeTest, SignsInThroughTheModuleAndReportsEveryStep) {
  const TRun run = RunShell(std::string("probe --module ") + KROP19C_MODULE + " --user DS --company RJ01 --db RJDEMO",
                            MakeEnvironment("demo-environment"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  // The whole output is compared, so an additional line or a changed order of the steps fails the
  // test.
  const std::string expected = std::string("module: ") + KROP19C_MODULE +
                               "\n"
                               "GetVersion: \n"
                               "IsEmpty: true\n"
                               "GetVisible: 0\n"
                               "GetHandle: 0\n"
                               "notify $100\n"
                               "Initialize: 0\n"
                               "GetLoginInfo: [DS] [RJ01] [KROP19] []\n"
                               "notify $130\n"
                               "controller freed\n";
  EXPECT_EQ(run.Output, expected);
}

TEST(ShellProbeTest, WithoutAServerTheSignInFailsWithTheConnectionMessage) {
  // The folder is made but "nothing" inside it is not, so both variables point at paths that do
  // not exist.
  const std::string nowhere = NewTestFolder("no-environment") + "/nothing";
  const TRun run = RunShell(std::string("probe --module ") + KROP19C_MODULE,
                            "HARNOR_ROOT=" + nowhere + " HARNOR_REGISTRY=" + nowhere + ".reg ");
  // The probe still exits with 0: a refused sign-in is a result it reports, here as Initialize:
  // -1.
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_NE(run.Output.find("notify $100\ndialog error"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("Initialize: -1\n"), std::string::npos) << run.Output;
}

TEST(ShellProbeTest, RefusesWhatIsNotAModuleWithAClearMessage) {
  const std::string textFile = NewTestFolder("not-a-module") + "/not-a-module.so";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // shell tries to load the file.
  std::ofstream(textFile) << "plain text\n";
  struct TCase {
    std::string Module;
    std::string Message;
  };
  const TCase cases[] = {
      {"/nonexistent/KROP19C.so", "module not found"},
      {textFile, "not a loadable module"},
      {PLATFORM_LIBRARY, "does not export GetController"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunShell("probe --module " + c.Module);
    EXPECT_EQ(run.ExitCode, 1) << c.Module;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
  }
  EXPECT_EQ(RunShell("probe").ExitCode, 1);
}
