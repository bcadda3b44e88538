#pragma once
// Runs a command line through the shell and keeps what it wrote to stdout.
#include <string>

struct TRun {
  std::string Output;
  int ExitCode;  // -1 when the command could not start or did not exit normally
};

TRun RunCommand(const std::string& command);
