#pragma once
// An X server of the test's own, on a display number it picks itself, with
// the toolkit's display connected to it; helper programs (xdotool, import,
// xclip) act on it as the user and the other programs would.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Display.h"
#include "tests/support/XServer.h"

class TForm;

// Starts command (found on PATH) with its standard output into the file
// output; -1 when it cannot.
pid_t SpawnInto(const std::vector<std::string>& command, const std::string& output);

class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { display_.reset(); }

  // A helper program's command line for the test's X server.
  std::vector<std::string> OnDisplay(const std::vector<std::string>& command) const;
  // Runs the display's loop while a helper program works and answers its
  // exit status (-1 when it did not start or end); with an output file the
  // program's standard output goes there.
  int RunWhile(const std::vector<std::string>& command, const std::string& output = std::string());
  // Shows form and runs the loop until its window is on the screen.
  uint32_t ShowWindow(TForm& form);
  // Pixels of form's window on the screen that differ from the form's own
  // PNG by more than 2 in a channel; -1 when either picture cannot be had or
  // the window is not the form's size.
  int DifferingPixels(TForm& form);

  TXServer x_;
  std::string name_;
  std::unique_ptr<TDisplay> display_;
};
