#pragma once
// Runs a command line through the shell and keeps what it wrote to stdout.
#include <initializer_list>
#include <string>

struct TRun {
  std::string Output;
  int ExitCode;  // -1 when the command could not start or did not exit normally
};

TRun RunCommand(const std::string& command);

// A new folder of this test's own under the test temporary folder, named
// after name with a unique ending, so that parallel runs never share one;
// removed when the test program ends.
std::string NewTestFolder(const std::string& name);

// Fails the test unless output holds the texts in this order.
void ExpectInOrder(const std::string& output, std::initializer_list<std::string> lines);

// Writes a script that starts appserverd (program) on a free loopback port of
// the environment in harnor, points the client profile at it once it
// listens, runs command and stops the server again.
void WriteLoopbackScript(const std::string& script, const std::string& harnor, const std::string& environment,
                         const std::string& program, const std::string& command);
