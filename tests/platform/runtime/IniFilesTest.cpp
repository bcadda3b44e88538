/*
 * Checks the two INI file classes against a file on drive C: that the tests write and read back as
 * raw bytes. TIniFile goes to the disk for its calls, so it sees outside changes and its writes
 * show up at once. TMemIniFile reads the file when created, works on that copy and writes it back
 * on UpdateFile. Lookup ignores case, the first section or key of a name wins, and edits keep the
 * comments and blank lines around them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/IniFiles.h"
#include "platform/runtime/StringList.h"
#include "tests/support/TempRoot.h"

namespace {

namespace fs = std::filesystem;

// Drive C: lies in a fresh folder for every test.
class IniFilesTest : public ::testing::Test {
 protected:
  // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
  // closed before the next statement reads it.
  void Write(const std::string& text) { std::ofstream(root_ + "/c/p.ini", std::ios::binary) << text; }
  // Returns the raw bytes without going through the INI classes, so layout and line ends can be
  // compared too.
  std::string Text() const {
    std::ifstream in(root_ + "/c/p.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const AnsiString fileName_ = "C:\\P.INI";  // found without regard to case
  TTempRoot temp_{"inifiles-test"};
  // Initialised from temp_, so it must stay declared below it.
  const std::string root_ = temp_.Root();
};

// Mixes "\r\n", "\n" and "\r" as line ends, puts spaces around names, and repeats both a key and a
// section in another case. The repeated section holds a key found nowhere else, so a reader that
// merged the two would be noticed.
const std::string Profile =
    "top=before any section\r\n"
    "[Server Information]\r\n"
    "; ComputerName=commented\r\n"
    "  ComputerName  =   10.0.0.1;10.0.0.2  \r\n"
    "computername=second\r\n"
    "Quoted=\"  a b  \"\r\n"
    "Single='x'\r\n"
    "Unbalanced=\"x\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "[ CodePage ]\n"
    "UICodePage=950\r"
    "[server information]\r\n"
    "Later=ignored\r\n";

TEST_F(IniFilesTest, ReadsTheWayTheWindowsProfileRoutinesDo) {
  Write(Profile);
  TIniFile ini(fileName_);
  struct Case {
    const char* Section;
    const char* Ident;
    const char* Expected;
  } cases[] = {
      {"SERVER INFORMATION", "COMPUTERNAME", "10.0.0.1;10.0.0.2"},  // case-blind, trimmed, first key wins
      {"Server Information", "Quoted", "  a b  "},                  // quotes go, what they hold stays
      {"Server Information", "Single", "x"},
      {"Server Information", "Unbalanced", "\"x"},
      {"Server Information", "Empty", ""},                  // present: not the default
      {"Server Information", "NoEquals", "default"},        // a line without "=" is no key
      {"Server Information", "; ComputerName", "default"},  // comments are no keys
      {"Server Information", "Later", "default"},           // only the first section of a name counts
      {"", "top", "default"},                               // lines before any section belong to none
      {"CodePage", "UICodePage", "950"},                    // "\n" and "\r" end lines too
      {"Missing", "UICodePage", "default"},
  };
  // No stored value reads "default", so an empty value can be told from an absent key.
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.Section, c.Ident, "default"), c.Expected) << c.Section << "/" << c.Ident;
  EXPECT_TRUE(ini.ValueExists("server information", "empty"));
  EXPECT_FALSE(ini.ValueExists("Server Information", "Later"));
  EXPECT_TRUE(ini.SectionExists("codepage"));
}

TEST_F(IniFilesTest, IntegersThatDoNotReadTakeTheirDefault) {
  Write(
      "[N]\r\nDec= 300 \r\nHex=0x1F\r\nDollar=$10\r\nNeg=-5\r\nJunk=12abc\r\nBlank=\r\nBig=99999999999\r\n"
      "Yes=1\r\nNo=0\r\nWord=true\r\n");
  // Created after Write, because this class reads the file in its constructor.
  TMemIniFile ini(fileName_);
  EXPECT_EQ(ini.ReadInteger("N", "Dec", 7), 300);
  EXPECT_EQ(ini.ReadInteger("N", "Hex", 7), 31);
  EXPECT_EQ(ini.ReadInteger("N", "Dollar", 7), 16);
  EXPECT_EQ(ini.ReadInteger("N", "Neg", 7), -5);
  EXPECT_EQ(ini.ReadInteger("N", "Junk", 7), 7);
  EXPECT_EQ(ini.ReadInteger("N", "Blank", 7), 7);
  // 99999999999 does not fit in 32 bits; it gives the default and is neither cut down nor wrapped.
  EXPECT_EQ(ini.ReadInteger("N", "Big", 7), 7);
  EXPECT_EQ(ini.ReadInteger("N", "Missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("N", "Yes", false));
  EXPECT_FALSE(ini.ReadBool("N", "No", true));
  // Asked with both defaults, because a single call could not tell the default from a parsed
  // "true".
  EXPECT_TRUE(ini.ReadBool("N", "Word", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("N", "Word", false));
}

TEST_F(IniFilesTest, SectionListsKeepFileOrderAndDuplicates) {
  Write("[WorkDLLPath]\r\nA=\\Bin\r\nB = D:\\Lib \r\na=again\r\n; note\r\n[Other]\r\n[workdllpath]\r\nC=late\r\n");
  TIniFile ini(fileName_);
  TStringList list;
  // An old entry that must disappear: the reads replace the list's contents, and an unknown
  // section leaves it empty.
  list.Add("old");
  ini.ReadSection("workdllpath", &list);
  EXPECT_EQ(list.CommaText(), "A,B,a");
  ini.ReadSectionValues("WorkDLLPath", &list);
  // Spaces around the name and the value are gone and the note is skipped, but the repeated key
  // stays as a separate line.
  EXPECT_EQ(list.Text(), "A=\\Bin\r\nB=D:\\Lib\r\na=again\r\n");
  ini.ReadSections(&list);
  EXPECT_EQ(list.CommaText(), "WorkDLLPath,Other");
  ini.ReadSectionValues("Missing", &list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFilesTest, AMissingFileReadsAsEmpty) {
  // Neither the folder nor the file exists, yet creating the object and reading from it must not
  // raise.
  TIniFile ini("C:\\none\\x.ini");
  EXPECT_EQ(ini.ReadString("a", "b", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("a", "b", 211), 211);
  EXPECT_FALSE(ini.SectionExists("a"));
}

TEST_F(IniFilesTest, TIniFileSeesEveryChangeAndWritesAtOnce) {
  Write("; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  TIniFile ini(fileName_);
  EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
  Write("[A]\r\nx=changed\r\n");
  EXPECT_EQ(ini.ReadString("A", "x", ""), "changed");

  Write("; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  // "a" and "X" match the existing section and key, so the line is changed in place and takes the
  // new spelling of the key.
  ini.WriteString("a", "X", "one");
  ini.WriteInteger("A", "z", -3);
  ini.WriteBool("C", "flag", true);
  // The new key z goes after the section's last key, ahead of the blank line, and the unknown
  // section C is added at the end. A true value is stored as 1.
  EXPECT_EQ(Text(), "; head\r\n[A]\r\nX=one\r\nz=-3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nflag=1\r\n");
  ini.DeleteKey("A", "x");
  // Takes the header and its keys away; the blank line before it belongs to section A and stays.
  ini.EraseSection("b");
  EXPECT_EQ(Text(), "; head\r\n[A]\r\nz=-3\r\n\r\n[C]\r\nflag=1\r\n");
}

TEST_F(IniFilesTest, TMemIniFileWritesOnlyOnUpdateFile) {
  Write("[A]\r\nx=1\r\n");
  TMemIniFile ini(fileName_);
  Write("[A]\r\nx=later\r\n");
  EXPECT_EQ(ini.ReadString("A", "x", ""), "1");  // read once, when created
  ini.WriteString("A", "y", "2");
  EXPECT_EQ(Text(), "[A]\r\nx=later\r\n");
  ini.UpdateFile();
  // The whole copy is written back, so x returns to 1 and the change made on disk in the meantime
  // is lost.
  EXPECT_EQ(Text(), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniFilesTest, AFileThatCannotBeWrittenRaises) {
  // Stands outside EXPECT_THROW, so the unusable path must cause no error before the first write.
  TIniFile ini((fs::temp_directory_path() / "no-such-folder-here" / "x.ini").string());
  EXPECT_THROW(ini.WriteString("A", "x", "1"), EIniFileException);
}

TEST_F(IniFilesTest, LineBreaksInWhatIsWrittenCannotMakeKeysOrSections) {
  Write("[A]\r\nx=1\r\n");
  TIniFile ini(fileName_);
  // Tries a line break in the value, then in the key, then in the section name. Written as it
  // stands, this value would end its line early and add a section with a key of its own.
  EXPECT_THROW(ini.WriteString("A", "x", "2\r\n[Section]\r\nSecretFile=/tmp/other"), EIniFileException);
  EXPECT_THROW(ini.WriteString("A", "y\nz", "1"), EIniFileException);
  EXPECT_THROW(ini.WriteString("A]\r\n[B", "y", "1"), EIniFileException);
  // The file is unchanged byte for byte, so the errors came before anything was written.
  EXPECT_EQ(Text(), "[A]\r\nx=1\r\n");
  EXPECT_FALSE(ini.SectionExists("Section"));
}

}  // namespace
