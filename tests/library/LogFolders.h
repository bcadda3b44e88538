#pragma once
// A fresh drive root and registry file for every test, and a fixed clock at
// 15 January 2024 09:05:07.042, so that log files land in known places.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Strings.h"

class LogFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a string value under HKEY_LOCAL_MACHINE\Software\QXR\Dravello.
  static void SetSuiteValue(const AnsiString& name, const AnsiString& value);
  static void SetSuiteNumber(const AnsiString& name, int value);
  // The bytes of a native file; empty when it is missing.
  static std::string NativeFile(const std::string& path);

  std::string base_;   // everything the test makes lies below it
  std::string root_;   // the drive root: C: is root_ + "/c"
  std::string outside_;  // a folder no writable root covers

 private:
  std::string savedRoot_, savedRegistry_;
  int savedCodePage_ = 0;
  char savedDateSeparator_ = '/', savedTimeSeparator_ = ':';
};
