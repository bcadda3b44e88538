#pragma once
// A fresh drive root and registry file for every test, and a fixed clock at
// 15 January 2024 09:05:07.042, so that log files land in known places.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Strings.h"
#include "tests/support/CodePageScope.h"
#include "tests/support/TempRoot.h"

class LogFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a string value under HKEY_LOCAL_MACHINE\Software\QXR\Dravello.
  static void SetSuiteValue(const AnsiString& name, const AnsiString& value);
  static void SetSuiteNumber(const AnsiString& name, int value);
  // The bytes of a native file; empty when it is missing.
  static std::string NativeFile(const std::string& path);

 private:
  TCodePageScope codePage_{936};
  TTempRoot temp_{"library-logs", TTempRoot::OwnRegistry};

 protected:
  const std::string base_ = temp_.Base();        // everything the test makes lies below it
  const std::string root_ = temp_.Root();        // the drive root: C: is root_ + "/c"
  const std::string outside_ = temp_.Outside();  // a folder no writable root covers

 private:
  char savedDateSeparator_ = '/', savedTimeSeparator_ = ':';
};
