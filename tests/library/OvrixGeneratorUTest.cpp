/*
 * Checks which folder the generator's log goes to and what exact bytes an exception report leaves
 * there. Each test sets the suite's registry values first, calls the logging functions and then
 * reads the native file back. The fixed clock makes both the stamp and the date in the file name
 * predictable, so whole files can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "library/OvrixGeneratorU.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// The fixed time 9:05:07.042 as the log prints it: month and hour without a leading zero, minutes
// and seconds with one, milliseconds dropped.
const std::string Stamp = "[2024/1/15 9:05:07] ";
const std::string Dashes(34, '-');

class GeneratorLogTest : public LogFoldersTest {
 protected:
  std::string ClientLog() const { return NativeFile(root_ + "/c/Client/Log/Alert_OvrixGenerator_20240115.log"); }
};

TEST_F(GeneratorLogTest, FolderFallsBackToTemporaryThenCTemp) {
  SetSuiteValue("ClientPath", "C:\\Client");
  // The text goes out as it stands, so "%d" must survive and not be taken for a format.
  ASSERT_TRUE(WriteGeneratorLog("one %d"));
  EXPECT_EQ(ClientLog(), Stamp + "one %d\r\n");

  // An empty value counts as not set, which passes the choice on to ServerPath and, once that is
  // empty too, to the temporary folder.
  SetSuiteValue("ClientPath", "");
  SetSuiteValue("ServerPath", "C:\\Server");
  ASSERT_TRUE(WriteGeneratorLog("two"));
  EXPECT_EQ(NativeFile(root_ + "/c/Server/Log/Alert_OvrixGenerator_20240115.log"), Stamp + "two\r\n");

  SetSuiteValue("ServerPath", "");
  ASSERT_TRUE(WriteGeneratorLog("three"));
  // The folder comes in the active code page, 936 here, while the native file is opened by a UTF-8
  // path.
  std::string temporary = ConvertCodePage(GetTempFolder(), CP_ACP, CP_UTF8) + "Log/Alert_OvrixGenerator_20240115.log";
  EXPECT_EQ(NativeFile(temporary), Stamp + "three\r\n");
  // TearDown removes base_ alone, and this folder may lie elsewhere; a line left in it would upset
  // the exact comparison of a later run.
  fs::remove_all(fs::path(temporary).parent_path());

  SetSuiteNumber("ClientPath", 1);  // reading the registry raises
  ASSERT_TRUE(WriteGeneratorLog("four"));
  EXPECT_EQ(NativeFile(root_ + "/c/Temp/Log/Alert_OvrixGenerator_20240115.log"), Stamp + "four\r\n");
}

TEST_F(GeneratorLogTest, AnUnwritableFolderAnswersFalse) {
  SetSuiteValue("ClientPath", outside_);
  EXPECT_FALSE(WriteGeneratorLog("x"));
  EXPECT_FALSE(fs::exists(outside_ + "/Log"));
}

TEST_F(GeneratorLogTest, ReportWithoutExceptionIsTheHeaderAndTheProgrammersMessage) {
  SetSuiteValue("ClientPath", "C:\\Client");
  // A blank location counts as none, so the two runs of 34 dashes meet as 68, and a blank message
  // adds no line.
  WriteExceptionReport(nullptr, "  ", "");
  WriteExceptionReport(nullptr, "LoadSa", "  ");
  WriteExceptionReport(nullptr, "", "100% sure");
  EXPECT_EQ(ClientLog(), Stamp + Dashes + Dashes + "\r\n" +                      //
                             Stamp + Dashes + " on LoadSa " + Dashes + "\r\n" +  //
                             Stamp + Dashes + Dashes + "\r\n" +                  //
                             Stamp + "Programer Message: 100% sure\r\n");
}

TEST_F(GeneratorLogTest, ReportNamesTheExceptionsClassAndMessage) {
  SetSuiteValue("ClientPath", "C:\\Client");
  EConvertError error("'x' is not a valid integer value");
  WriteExceptionReport(&error, "Decode", "\xBD\xE2\xCE\xF6 Sa");
  std::string expected = Stamp + Dashes + " on Decode " + Dashes + "\r\n" +  //
                         Stamp + "\xD1\xB6\xCF\xA2\xD0\xC5\xCF\xA2:\r\n" +   //
                         Stamp + "Exception is EConvertError\r\nMessage 01: 'x' is not a valid integer value\r\n" +
                         Stamp + "ErrorMessage Count: 1\r\n" +  //
                         Stamp + "Programer Message: \xBD\xE2\xCE\xF6 Sa\r\n";
  EXPECT_EQ(ClientLog(), expected);
  // Spells out in Unicode the heading whose code page 936 bytes are expected above.
  EXPECT_EQ(AnsiToWide("\xD1\xB6\xCF\xA2\xD0\xC5\xCF\xA2:", 936), u"讯息信息:");
}

TEST_F(GeneratorLogTest, ReportOfInputOutputAndForeignErrors) {
  SetSuiteValue("ClientPath", "C:\\Client");
  EInOutError io("File not found");
  std::runtime_error foreign("50% done");
  WriteExceptionReport(&io, "", "");
  WriteExceptionReport(&foreign, "", "");
  std::string header = Stamp + Dashes + Dashes + "\r\n" + Stamp + "\xD1\xB6\xCF\xA2\xD0\xC5\xCF\xA2:\r\n";
  // An EInOutError is reported with its code on one line, while a standard C++ exception takes the
  // general form under its own class name.
  EXPECT_EQ(ClientLog(), header + Stamp + "EInOutError Error 01: Code: 0, Message: File not found\r\n" +  //
                             Stamp + "ErrorMessage Count: 1\r\n" +                                        //
                             header + Stamp + "Exception is std::runtime_error\r\nMessage 01: 50% done\r\n" + Stamp +
                             "ErrorMessage Count: 1\r\n");
}

}  // namespace
