/*
 * Checks the registry that is kept as a text file, both through TRegistry objects and through
 * ReadRegistryString. The fixture points HARNOR_REGISTRY at a file of its own, so the tests leave
 * the user's registry file alone, and it pins the code page because TRegistry converts text
 * between that page and the file's UTF-8. Some tests write through one object and read through
 * another; others write the file by hand and check how it is read. The file is the state the
 * objects share, and changes made to it from outside must show up in objects that are already
 * open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StringList.h"
#include "tests/support/ExpectRaises.h"

namespace {

namespace fs = std::filesystem;

const char* const SuiteKey = "Software\\QXR\\Dravello";

// Every test gets its own registry file, in a folder that does not exist yet.
class RegistryTest : public ::testing::Test {
 protected:
  // The code page and the environment variable belong to the whole process, so both are saved here
  // and put back in TearDown.
  void SetUp() override {
    savedCodePage_ = GetACP();
    SetACP(936);
    if (const char* old = std::getenv("HARNOR_REGISTRY")) savedFile_ = old;
    std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The "harnor" folder is not created here; the first write has to make it.
    file_ = folder_ + "/harnor/registry.reg";
    ::setenv("HARNOR_REGISTRY", file_.c_str(), 1);
  }
  void TearDown() override {
    if (savedFile_.empty())
      ::unsetenv("HARNOR_REGISTRY");
    else
      ::setenv("HARNOR_REGISTRY", savedFile_.c_str(), 1);
    fs::remove_all(folder_);
    SetACP(savedCodePage_);
  }

  // Replaces the file's whole content in place. Binary mode keeps the line ends as the test spells
  // them.
  void WriteFile(const std::string& text) {
    fs::create_directories(fs::path(file_).parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  // Gives an empty string when the file cannot be opened.
  std::string FileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_, file_;

 private:
  std::string savedFile_;
  int savedCodePage_ = 0;
};

TEST_F(RegistryTest, WritesAreReadByAnotherObject) {
  {
    TRegistry writer;
    writer.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(writer.OpenKey(SuiteKey, true));
    writer.WriteString("ClientPath", "C:\\Harnor\\Client\\");
    writer.WriteString("Quote", "say \"hi\"");
    // Four GBK bytes for two characters; the file must hold the same text as six UTF-8 bytes.
    writer.WriteString("Name", "\xB9\xA4\xB5\xA5");  // GBK
    writer.WriteInteger("ProfileType", 1);
    // A dword is 32 bits without a sign, so -2 is stored as 2^32 - 2, which is fffffffe, and has
    // to come back as -2.
    writer.WriteInteger("Negative", -2);
  }
  std::string text = FileText();
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\QXR\\Dravello]"), std::string::npos) << text;
  // Backslashes and quotes inside a value are escaped with a backslash, so each backslash of the
  // path appears twice in the file.
  EXPECT_NE(text.find("\"ClientPath\"=\"C:\\\\Harnor\\\\Client\\\\\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"Quote\"=\"say \\\"hi\\\"\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"Name\"=\"\xE5\xB7\xA5\xE5\x8D\x95\""), std::string::npos) << text;  // UTF-8 in the file
  EXPECT_NE(text.find("\"ProfileType\"=dword:00000001"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Negative\"=dword:fffffffe"), std::string::npos) << text;

  TRegistry reader;
  reader.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKeyReadOnly(SuiteKey));
  EXPECT_EQ(reader.ReadString("ClientPath"), "C:\\Harnor\\Client\\");
  EXPECT_EQ(reader.ReadString("Quote"), "say \"hi\"");
  EXPECT_EQ(reader.ReadString("Name"), "\xB9\xA4\xB5\xA5");
  EXPECT_EQ(reader.ReadInteger("ProfileType"), 1);
  EXPECT_EQ(reader.ReadInteger("Negative"), -2);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, SuiteKey, "ClientPath"), "C:\\Harnor\\Client\\");

  TRegistry otherRoot;  // the same path under another root is another key
  EXPECT_FALSE(otherRoot.OpenKeyReadOnly(SuiteKey));
}

TEST_F(RegistryTest, ReadsAHandWrittenFile) {
  // The text mixes what an editor may leave: a byte order mark, a comment, both kinds of line end,
  // a key with a trailing backslash and blanks around "=". None of it may disturb the reading.
  WriteFile(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "; the suite's folders\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage]\n"
      "\"ACP\"=\"950\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\QXR\\Dravello\\]\n"
      "\"ServerPath\" = \"D:\\\\Srv\\\\\"\n"
      "\"Odd\\\"Name\"=\"a\\\\\\\"b\"\n"
      "@=\"default\"\n"
      "\"Binary\"=hex:01,02\n"
      "\"Title\"=\"\xE5\xB7\xA5\xE5\x8D\x95\"\n");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP"), "950");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "\\software\\qxr\\dravello", "Title"),
            "\xE5\xB7\xA5\xE5\x8D\x95");  // handed over as the file holds it
  // The key exists under another root, and that counts as missing: the answer is an empty string.
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, SuiteKey, "ServerPath"), "");

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(SuiteKey));
  EXPECT_EQ(reg.ReadString("ServerPath"), "D:\\Srv\\");
  EXPECT_EQ(reg.ReadString("odd\"name"), "a\\\"b");
  // The empty name stands for the key's default value, written as @ in the file.
  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("Title"), "\xB9\xA4\xB5\xA5");
  // The hex value is known by name but cannot be read as text, so this raises and does not answer
  // an empty string.
  EXPECT_THROW(reg.ReadString("Binary"), ERegistryException);

  // A write keeps what it does not understand.
  reg.CloseKey();
  // The key was closed first because a path without a leading backslash is taken relative to the
  // open key.
  ASSERT_TRUE(reg.OpenKey(SuiteKey, false));
  reg.WriteString("Added", "1");
  TRegistry again;
  again.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(again.OpenKeyReadOnly(SuiteKey));
  TStringList names;
  again.GetValueNames(&names);
  // Names keep the file's order and a new one goes last. The default value's empty name shows as
  // nothing between two commas.
  EXPECT_EQ(names.CommaText(), "ServerPath,\"Odd\"\"Name\",,Binary,Title,Added");
  EXPECT_NE(FileText().find("\"Binary\"=hex:01,02"), std::string::npos);
}

TEST_F(RegistryTest, KeysAndValuesAreCaseBlind) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(SuiteKey, true));
  reg.WriteString("ClientPath", "C:\\A\\");
  reg.WriteString("CLIENTPATH", "C:\\B\\");  // the same value
  reg.CloseKey();

  // Parents of a created key exist as well, and a backslash at either end of the path makes no
  // difference.
  for (const char* key : {"SOFTWARE\\qxr\\DRAVELLO", "\\software\\QXR\\dravello\\", "Software", "software\\Qxr"})
    EXPECT_TRUE(reg.KeyExists(key)) << key;
  // Whole path parts must match: "QX" is just the start of "QXR".
  EXPECT_FALSE(reg.KeyExists("Software\\QX"));
  EXPECT_FALSE(reg.KeyExists("Software\\QXR\\Dravello\\Sub"));

  ASSERT_TRUE(reg.OpenKeyReadOnly("software"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("qxr\\dravello"));  // relative to the open key
  // The path is joined from the two openings and keeps the spelling used there, not the one the
  // key was created with.
  EXPECT_EQ(reg.CurrentPath(), "software\\qxr\\dravello");
  EXPECT_TRUE(reg.ValueExists("clientpath"));
  EXPECT_EQ(reg.ReadString("clientPath"), "C:\\B\\");
  TStringList names;
  reg.GetValueNames(&names);
  // The second write replaced the data but kept the first spelling of the name.
  EXPECT_EQ(names.CommaText(), "ClientPath");
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists(SuiteKey));  // no file at all
  EXPECT_FALSE(reg.OpenKey(SuiteKey, false));
  EXPECT_FALSE(reg.OpenKeyReadOnly(SuiteKey));
  EXPECT_EQ(reg.ReadString("ClientPath"), "");  // no key open
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, SuiteKey, "ClientPath"), "");
  // Looking for keys must not create the file as a side effect.
  EXPECT_FALSE(fs::exists(file_));

  ASSERT_TRUE(reg.OpenKey(SuiteKey, true));
  // Creating a key writes the file at once, before it holds a value.
  EXPECT_TRUE(fs::exists(file_));
  reg.WriteInteger("Count", 3);
  reg.WriteString("Text", "1");
  // A missing text reads as empty, while a missing integer raises in the cases below.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_FALSE(reg.DeleteValue("Missing"));

  // Name labels a failing case; Message is the exact text the exception must carry.
  struct Case {
    const char* Name;
    std::function<void()> Read;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"integer missing", [&] { reg.ReadInteger("Missing"); }, "Invalid data type for 'Missing'"},
      {"text as integer", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {"integer as text", [&] { reg.ReadString("Count"); }, "Invalid data type for 'Count'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectRaises<ERegistryException>(c.Read, c.Message);
  }

  EXPECT_TRUE(reg.DeleteValue("count"));
  EXPECT_FALSE(reg.ValueExists("Count"));
}

TEST_F(RegistryTest, WritesNeedAWritableKey) {
  WriteFile("[HKEY_CURRENT_USER\\Software\\QXR]\n\"A\"=\"1\"\n");
  TRegistry reg;  // HKEY_CURRENT_USER is the default root
  // The first pass has no key open and the second has one open for reading. Writing raises in
  // both, while deleting just answers false.
  for (bool open : {false, true}) {
    if (open) {
      ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\QXR"));
    }
    ExpectRaises<ERegistryException>([&] { reg.WriteString("A", "2"); }, "Failed to set data for 'A'");
    EXPECT_FALSE(reg.DeleteValue("A"));
  }
  // The read-only key from the second pass is still open and shows that nothing was changed.
  EXPECT_EQ(reg.ReadString("A"), "1");
}

TEST_F(RegistryTest, ReloadsAfterAnOutsideChange) {
  WriteFile("[HKEY_LOCAL_MACHINE\\Software\\QXR\\Dravello]\n\"ClientPath\"=\"C:\\\\Old\\\\\"\n");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(SuiteKey, false));
  EXPECT_EQ(reg.ReadString("ClientPath"), "C:\\Old\\");

  // Written in place, as an editor does, and then replaced, as a second writer does.
  WriteFile("[HKEY_LOCAL_MACHINE\\Software\\QXR\\Dravello]\n\"ClientPath\"=\"C:\\\\New\\\\\"\n");
  // The old and the new text have the same length, so a check of the file's size alone would miss
  // this change. The key stays open across it.
  EXPECT_EQ(reg.ReadString("ClientPath"), "C:\\New\\");
  {
    TRegistry other;
    other.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(other.OpenKey(SuiteKey, false));
    other.WriteString("ServerPath", "D:\\");
  }
  // This object read the file before the other writer added the value, so it has to load it again.
  EXPECT_EQ(reg.ReadString("ServerPath"), "D:\\");

  // A write starts from the file as it is now, so the other writer's value stays.
  reg.WriteInteger("ProfileType", 0);
  TRegistry check;
  check.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(check.OpenKeyReadOnly(SuiteKey));
  EXPECT_EQ(check.ReadString("ServerPath"), "D:\\");
  EXPECT_EQ(check.ReadInteger("ProfileType"), 0);

  std::error_code error;
  fs::remove(file_, error);
  // Once the file is gone, values read earlier must not be answered from memory.
  EXPECT_FALSE(reg.ValueExists("ClientPath"));
}

}  // namespace

namespace {

TEST_F(RegistryTest, ValuesHoldingLineBreaksComeBackWhole) {
  // The last value looks like a key header with a value of its own. Written with raw line breaks,
  // it would be read back as a real key under HKEY_USERS.
  const std::vector<std::string> values = {"a\rb", "ab\r",   "\r",
                                           "a\nb", "a\r\nb", "a\r\n[HKEY_USERS\\X]\r\n\"Y\"=\"1\""};
  {
    TRegistry writer;
    writer.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(writer.OpenKey(SuiteKey, true));
    for (size_t i = 0; i < values.size(); ++i) writer.WriteString("V" + std::to_string(i), values[i]);
  }
  TRegistry reader;
  reader.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKeyReadOnly(SuiteKey));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(reader.ReadString("V" + std::to_string(i)), values[i]) << i;
  TStringList names;
  reader.GetValueNames(&names);
  // Six values must give exactly six names; a value broken over lines could add or lose some.
  EXPECT_EQ(names.Count(), static_cast<int>(values.size()));
  // The leading backslash makes the path start at the root and not at the open key.
  EXPECT_FALSE(reader.KeyExists("\\X"));
  reader.SetRootKey(HKEY_USERS);
  EXPECT_FALSE(reader.KeyExists("X"));
}

}  // namespace
