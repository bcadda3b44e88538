#include "tests/e2e/ShellRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

TRun RunCommand(const std::string& command) {
  // What the tests run never sees the caller's display: the shell would open its windows there.
  FILE* pipe = popen(("unset DISPLAY; " + command).c_str(), "r");
  TRun run{{}, -1};
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void ExpectInOrder(const std::string& output, std::initializer_list<std::string> lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << output;
    at = found + line.size();
  }
}

void WriteLoopbackScript(const std::string& script, const std::string& harnor, const std::string& environment,
                         const std::string& program, const std::string& command) {
  // appserverd takes a free port and prints it once it listens: reading that
  // line waits for the server, and an end of the pipe means it failed to start.
  std::ofstream(script) << "set -e\n"
                           "cd "
                        << harnor
                        << "\n"
                           "printf 'a-loopback-test-secret-0123\\n' > Server/AppServer.secret\n"
                           "cp Server/AppServer.secret Client/AppServer.secret\n"
                           "chmod 600 Server/AppServer.secret Client/AppServer.secret\n"
                           "printf 'Address=127.0.0.1\\r\\nPort=0\\r\\n' >> Server/DravelloS.ini\n"
                           "exec 3< <(exec env "
                        << environment << program
                        << " 2> appserverd.log)\n"
                           "server=$!\n"
                           "trap 'kill $server' EXIT\n"
                           "read -r port <&3\n"
                           "printf '[Server Information]\\r\\nComputerName=localhost\\r\\nServerPort=%s\\r\\n' "
                           "\"$port\" > Client/DravelloC.ini\n"
                        << command << "\n";
}

namespace {
// The folders made for this process's tests, removed when it ends: an
// environment with its company database and exported pages is large.
struct TTestFolders {
  std::vector<std::string> Paths;
  ~TTestFolders() {
    std::error_code ignored;
    for (const std::string& path : Paths) std::filesystem::remove_all(path, ignored);
  }
};
TTestFolders testFolders;
}  // namespace

std::string NewTestFolder(const std::string& name) {
  std::string pattern = ::testing::TempDir() + name + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no folder for " << name;
    return pattern;
  }
  testFolders.Paths.push_back(pattern);
  return pattern;
}
