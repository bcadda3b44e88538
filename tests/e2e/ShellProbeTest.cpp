// Runs the real client shell on the real module, as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
struct TRun {
  std::string Output;
  int ExitCode;
};

TRun RunShell(const std::string& arguments) {
  const std::string command = std::string(HARNOR_SHELL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  TRun run{{}, -1};
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
}  // namespace

TEST(ShellProbeTest, SignsInThroughTheModuleAndReportsEveryStep) {
  const TRun run = RunShell(std::string("probe --module ") + KROP19C_MODULE + " --user DS --company 01 --db DEMO");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const std::string expected = std::string("module: ") + KROP19C_MODULE +
                               "\n"
                               "GetVersion: \n"
                               "IsEmpty: true\n"
                               "GetVisible: 0\n"
                               "GetHandle: 0\n"
                               "notify $100\n"
                               "Initialize: 0\n"
                               "GetLoginInfo: [DS] [01] [KROP19] []\n"
                               "notify $130\n"
                               "controller freed\n";
  EXPECT_EQ(run.Output, expected);
}

TEST(ShellProbeTest, RefusesWhatIsNotAModuleWithAClearMessage) {
  const std::string textFile = ::testing::TempDir() + "not-a-module.so";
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
