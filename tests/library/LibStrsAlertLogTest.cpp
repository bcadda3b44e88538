/*
 * Checks how an alert log line gets its folder, file name, time stamp and result, by writing into
 * a directory tree in which drive C: lies at root_/c. A test sets the suite path through the
 * fixture, asks AlertFileName for the path or lets WriteToAlertFile write, then looks at the file
 * on disk. Expected names and stamps rest on a clock standing at 2024-01-15 09:05:07.042, which
 * the test bodies themselves do not set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "library/LibStrs.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

using AlertLogTest = LogFoldersTest;

TEST_F(AlertLogTest, FileNamesByModeAndDot) {
  SetSuiteValue("ClientPath", "C:\\Client");
  struct Case {
    AnsiString Name, Mode, File;
  };
  // The mode decides how much of the date goes into the name: D the day, M the month, Y the year,
  // and an unknown or empty mode falls back to the day. A name that holds a dot gets no ".log" at
  // the end.
  const std::vector<Case> cases = {
      {"libstrs", "D", "Alert_libstrs_20240115.log"}, {"libstrs", "M", "Alert_libstrs_202401.log"},
      {"libstrs", "Y", "Alert_libstrs_2024.log"},     {"libstrs", "X", "Alert_libstrs_20240115.log"},
      {"libstrs", "", "Alert_libstrs_20240115.log"},  {"a.b", "D", "Alert_a.b_20240115"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertFileName(c.Name, c.Mode), "C:\\Client\\Log\\" + c.File);
    EXPECT_TRUE(WriteToAlertFile(c.Name, "x", c.Mode)) << c.File;
    EXPECT_TRUE(fs::is_regular_file(root_ + "/c/Client/Log/" + c.File)) << c.File;
  }
}

TEST_F(AlertLogTest, LinesAreStampedAndAppended) {
  SetSuiteValue("ClientPath", "C:\\Client");
  ASSERT_TRUE(WriteToAlertFile("ZRBASE", "first", "D"));
  ASSERT_TRUE(WriteToAlertFile("ZRBASE", "100% %s \xD6\xD0\xCE\xC4", "D"));  // never a format
  // The separators are read at each write, so only the third line changes. The mark before the
  // milliseconds follows TimeSeparator too.
  DateSeparator = '-';
  TimeSeparator = '.';
  ASSERT_TRUE(WriteToAlertFile("ZRBASE", "", "D"));
  EXPECT_EQ(NativeFile(root_ + "/c/Client/Log/Alert_ZRBASE_20240115.log"),
            "[2024/01/15 09:05:07:042] first\r\n"
            "[2024/01/15 09:05:07:042] 100% %s \xD6\xD0\xCE\xC4\r\n"
            "[2024-01-15 09.05.07.042] \r\n");
}

TEST_F(AlertLogTest, ServerPathStandsInForAnEmptyClientPath) {
  SetSuiteValue("ClientPath", "");
  SetSuiteValue("ServerPath", "C:\\Server\\");
  EXPECT_EQ(GetSuitePath(), "C:\\Server\\");
  // The folder is joined with a backslash even when the path already ends in one, so the name
  // shows two; the write below still lands in Server/Log.
  EXPECT_EQ(AlertFileName("libstrs", "D"), "C:\\Server\\\\Log\\Alert_libstrs_20240115.log");
  ASSERT_TRUE(WriteToAlertFile("libstrs", "m", "D"));
  EXPECT_EQ(NativeFile(root_ + "/c/Server/Log/Alert_libstrs_20240115.log"), "[2024/01/15 09:05:07:042] m\r\n");

  SetSuiteValue("ClientPath", "C:\\Client");
  EXPECT_EQ(GetSuitePath(), "C:\\Client");
}

TEST_F(AlertLogTest, WithoutRegistryTheLogLiesBesideTheHostProgram) {
  EXPECT_EQ(GetSuitePath(), "");
  // The link gives UTF-8 bytes on disk, while AlertFileName answers in the machine's code page, so
  // the expected folder is converted first.
  AnsiString program = ConvertCodePage(fs::read_symlink("/proc/self/exe").parent_path().string(), CP_UTF8, CP_ACP);
  EXPECT_EQ(AlertFileName("libstrs", "D"), program + "\\Log\\Alert_libstrs_20240115.log");
}

TEST_F(AlertLogTest, AFailedWriteAnswersFalse) {
  SetSuiteValue("ClientPath", outside_);  // no writable root covers it
  EXPECT_FALSE(WriteToAlertFile("libstrs", "x", "D"));
  EXPECT_FALSE(fs::exists(outside_ + "/Log"));

  SetSuiteValue("ClientPath", "C:\\Blocked");
  fs::create_directories(root_ + "/c/Blocked");
  // The temporary stream closes at the end of this statement, so the blocking file exists before
  // the write is tried.
  std::ofstream(root_ + "/c/Blocked/Log") << "a file where the folder should be";
  EXPECT_FALSE(WriteToAlertFile("libstrs", "x", "D"));

  SetSuiteNumber("ClientPath", 7);  // the registry raises on a number
  EXPECT_FALSE(WriteToAlertFile("libstrs", "x", "D"));
}

TEST_F(AlertLogTest, NamesWithPathSeparatorsAreRefused) {
  SetSuiteValue("ClientPath", "C:\\Client");
  for (const AnsiString name : {"..\\..\\evil", "a/b", "\\x"}) {
    EXPECT_EQ(AlertFileName(name, "D"), "") << name;
    EXPECT_FALSE(WriteToAlertFile(name, "x", "D")) << name;
  }
  // This has to stand before the BIG5 write below, which creates the folder.
  EXPECT_FALSE(fs::exists(root_ + "/c/Client/Log"));

  // A BIG5 character whose trail byte is "\" is no separator.
  SetACP(950);
  EXPECT_TRUE(WriteToAlertFile("\xA5\x5C", "x", "D"));
  EXPECT_TRUE(fs::is_regular_file(root_ + "/c/Client/Log/Alert_\xE5\x8A\x9F_20240115.log"));  // 功 in UTF-8
}

}  // namespace
