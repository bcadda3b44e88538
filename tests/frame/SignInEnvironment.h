#pragma once
// A client folder whose profile names the in-process server (127.0.0.1), and
// a stand-in server object under the given class name, so that an option
// form's Initialize gets through its connection step.
#include "platform/runtime/Strings.h"
#include "tests/support/LogFolders.h"

class SignInEnvironmentTest : public LogFoldersTest {
 protected:
  explicit SignInEnvironmentTest(AnsiString serverClass) : serverClass_(std::move(serverClass)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  AnsiString serverClass_;
};
