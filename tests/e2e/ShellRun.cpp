#include "tests/e2e/ShellRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

TRun RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  TRun run{{}, -1};
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
