/*
 * Writes registry values and profile files below the test's own drive folder, then constructs the
 * client and server profile readers and checks the fields they fill. A reader does its work in its
 * constructor, so path, profile, code page and environment must be set first, and a changed
 * profile needs a new reader. The tests cover server lists, change types, library folders,
 * defaults, error codes and the resolving of password references. Table-driven tests rewrite the
 * same profile file for each row.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "library/DravelloINI.h"
#include "library/OvrixGeneratorU.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/SysInfo.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// Replaces the first <u> with the user's name, which is known only at run time. A text without the
// mark comes back unchanged, so fixed expectations can pass through here too.
AnsiString SwapUser(const AnsiString& text, const AnsiString& user) {
  AnsiString result = text;
  size_t at = result.find("<u>");
  if (at != AnsiString::npos) result.replace(at, 3, user);
  return result;
}

class ProfileTest : public LogFoldersTest {
 protected:
  void TearDown() override {
    // Environment variables belong to the process, so a value left behind would be seen by later
    // tests.
    for (const char* name : {"KR_TEST_SA", "KR_TEST_EMPTY"}) ::unsetenv(name);
    LogFoldersTest::TearDown();
  }
  // A file on drive C:, given by its path below C:\ with "/" separators.
  void WriteC(const std::string& path, const std::string& text) {
    fs::path file = root_ + "/c/" + path;
    fs::create_directories(file.parent_path());
    // The file is replaced as a whole, which lets a test write one profile after another to the
    // same path.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Servers(const Variant& list) {
    if (list.IsEmpty()) return "unassigned";
    EXPECT_EQ(list.DimCount(), 2);
    EXPECT_EQ(list.LowBound(1), 0);
    EXPECT_EQ(list.HighBound(1), 1);
    EXPECT_EQ(list.LowBound(2), 0);
    std::string text;
    for (int i = 0; i <= list.HighBound(2); ++i) {
      // The text built below would look the same for a port stored as a string, so its type is
      // checked separately.
      EXPECT_EQ(list.At(1, i).VarType(), varInteger);
      text += (i ? "," : "") + list.At(0, i).AsString() + ":" + list.At(1, i).AsString();
    }
    return text;
  }
  // Gives the text of the generator's log in that folder, or an empty string when nothing was
  // logged.
  std::string GeneratorLog(const std::string& folder) const {
    return NativeFile(root_ + "/c/" + folder + "/Log/Alert_OvrixGenerator_20240115.log");
  }
};

TEST_F(ProfileTest, ClientProfileFolderUserAndServers) {
  // The reader is expected to use at most 31 characters of the login name, for the folder as well
  // as for UserName.
  const AnsiString user = GetUserName().substr(0, 31);
  struct Case {
    const char* Name;
    const char* ProfileType;  // null: no such value
    bool UserFile;            // a profile in Profile\<user>\ as well
    std::string Servers;      // the "Server Information" section's lines
    const char* Folder;       // expected, with <u> for the user's folder
    const char* UserName;
    const char* ErrorCode;
    const char* ServerText;
  } cases[] = {
      {"shared", "0", false, "", "C:\\Client\\", "Default", "", "127.0.0.1:211"},
      {"no type value", nullptr, true, "", "C:\\Client\\", "Default", "", "127.0.0.1:211"},
      {"per user, no file of the user", "1", false, "", "C:\\Client\\", "<u>", "", "127.0.0.1:211"},
      {"per user with a file", "1", true, "", "C:\\Client\\Profile\\<u>\\", "<u>", "", "10.9.9.9:211"},
      {"two servers, one port", "0", false, "ComputerName=10.0.0.1;10.0.0.2;\r\nServerPort=300\r\n", "C:\\Client\\",
       "Default", "", "10.0.0.1:300,10.0.0.2:300"},
      {"pieces keep their blanks", "0", false, "ComputerName= a ; ;b\r\n", "C:\\Client\\", "Default", "",
       "a :211, :211,b:211"},
      {"a port that does not read", "0", false, "ComputerName=h\r\nServerPort=21x\r\n", "C:\\Client\\", "Default", "",
       "h:211"},
      {"only a semicolon", "0", false, "ComputerName= ; \r\n", "C:\\Client\\", "Default", "E;000016", "unassigned"},
      {"blank", "0", false, "ComputerName=\r\n", "C:\\Client\\", "Default", "E;000016", "unassigned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the folder so that a user profile written for one row cannot be found by the next,
    // which may expect none.
    fs::remove_all(root_ + "/c/Client");
    SetSuiteValue("ClientPath", "C:\\Client");
    {
      TRegistry registry;
      registry.SetRootKey(HKEY_LOCAL_MACHINE);
      // Opened without permission to create the key, so it works only because SetSuiteValue has
      // already made it.
      ASSERT_TRUE(registry.OpenKey("Software\\QXR\\Dravello", false));
      // Removes the value left by the previous row; a row with a null type then really runs
      // without one.
      registry.DeleteValue("ProfileType");
      if (c.ProfileType) registry.WriteString("ProfileType", c.ProfileType);
    }
    WriteC("Client/DravelloC.ini", "[Server Information]\r\n" + c.Servers);
    // This profile names another host and no port, so its address shows which file was read and
    // 211 comes in as the default.
    if (c.UserFile)
      WriteC("Client/Profile/" + user + "/DravelloC.ini", "[Server Information]\r\nComputerName=10.9.9.9\r\n");

    TDravelloIniC ini;
    AnsiString folder = SwapUser(c.Folder, user);
    EXPECT_EQ(ini.ClientPath, "C:\\Client\\");
    // An absent value reads as empty, whereas an absent registry key gives "0".
    EXPECT_EQ(ini.ProfileType, c.ProfileType ? c.ProfileType : "");
    // The user's folder is taken only if the type is "1" and a profile exists there. Without that
    // file the shared folder is used, yet UserName is still the user's.
    EXPECT_EQ(ini.ProfileFolder, folder);
    EXPECT_EQ(ini.ProfileFile, folder + "DravelloC.ini");
    EXPECT_EQ(ini.UserName, SwapUser(c.UserName, user));
    EXPECT_EQ(ini.ErrorCode, c.ErrorCode);
    // The list is split at semicolons, and a trailing one adds no server. From " a ; ;b" the
    // profile drops the leading blank, leaving "a ", " " and "b" as three hosts. A port of "21x"
    // does not read as a number, so 211 is used.
    EXPECT_EQ(Servers(ini.ServerList), c.ServerText);
  }
}

// The change types follow the interface, database and machine code pages.
TEST_F(ProfileTest, ChangeTypeMatrix) {
  // Interface 950 gives UI type 2 on any machine listed, interface 936 on machine 950 gives 4, and
  // the remaining rows give 0. The data type compares database with interface: 936 to 950 is 2,
  // 950 to 936 is 1, equal pages or an interface outside the two give 0.
  struct Case {
    int Machine;
    // Without a setting the interface takes the machine's page, but the database takes 936 even on
    // a BIG5 machine. Machine page 1252 is reported as 437.
    const char* CodePageSection;  // null: no section at all
    const char* Sys;
    const char* UI;
    const char* DB;
    int UIChange;
    int DataChange;
  } cases[] = {
      {936, nullptr, "936", "936", "936", 0, 0},
      {936, "UICodePage=950\r\nDBCodePage=936\r\n", "936", "950", "936", 2, 2},
      {950, "UICodePage=936\r\nDBCodePage=950\r\n", "950", "936", "950", 4, 1},
      {936, "UICodePage=936\r\nDBCodePage=950\r\n", "936", "936", "950", 0, 1},
      {936, "UICodePage=950\r\nDBCodePage=950\r\n", "936", "950", "950", 2, 0},
      {950, nullptr, "950", "950", "936", 2, 2},
      {950, "UICodePage=936\r\n", "950", "936", "936", 4, 0},
      {1252, nullptr, "437", "437", "936", 0, 0},
      {1252, "UICodePage=950\r\n", "437", "950", "936", 2, 2},
      {936, "UICodePage=437\r\nDBCodePage=950\r\n", "936", "437", "950", 0, 0},
      {936, "UICodePage=1252\r\n", "936", "1252", "936", 0, 0},
  };
  SetSuiteValue("ClientPath", "C:\\Client\\");
  SetSuiteValue("ServerPath", "C:\\Server\\");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Machine) + " " + (c.CodePageSection ? c.CodePageSection : "no section"));
    SetACP(c.Machine);
    // A null section leaves an empty file rather than no file, so this covers absent keys, not an
    // absent profile.
    std::string profile = c.CodePageSection ? std::string("[CodePage]\r\n") + c.CodePageSection : "";
    WriteC("Client/DravelloC.ini", profile);
    // Both profiles get the same text, because client and server readers have to arrive at the
    // same change types.
    WriteC("Server/DravelloS.ini", profile);
    TDravelloIniC client;
    TDravelloIniS server;
    EXPECT_EQ(client.SysCodePage, c.Sys);
    EXPECT_EQ(client.UICodePage, c.UI);
    EXPECT_EQ(client.DBCodePage, c.DB);
    EXPECT_EQ(client.UIChangeType, c.UIChange);
    EXPECT_EQ(client.DataChangeType, c.DataChange);
    EXPECT_EQ(server.UICodePage, c.UI);
    EXPECT_EQ(server.UIChangeType, c.UIChange);
    EXPECT_EQ(server.DataChangeType, c.DataChange);
  }
}

TEST_F(ProfileTest, LibraryFoldersResolveAgainstTheClientPath) {
  SetSuiteValue("ClientPath", "C:\\Client\\");
  WriteC("Client/DravelloC.ini",
         "[WorkDLLPath]\r\nA=\\Bin\r\nB=D:\\Lib\r\nC=Pkg\r\nD=\\\\srv\\share\\x\\\r\na=\\Again\r\nE=\r\n");
  TDravelloIniC ini;
  // A backslash or a bare name is taken below the client path, while a drive or a share stays as
  // written. Lines get a closing backslash if they lack one. An empty value therefore becomes the
  // client path itself.
  EXPECT_EQ(ini.DLLFolders->Text(),
            "C:\\Client\\Bin\\\r\nD:\\Lib\\\r\nC:\\Client\\Pkg\\\r\n\\\\srv\\share\\x\\\r\n"
            "C:\\Client\\Bin\\\r\nC:\\Client\\\r\n");  // a second "a" takes the first one's value

  WriteC("Client/DravelloC.ini", "[WorkDLLPath]\r\n");
  TDravelloIniC empty;
  // A section without lines gives one default folder, so the list is not left empty.
  EXPECT_EQ(empty.DLLFolders->Text(), "C:\\Client\\C_PKG\\\r\n");

  // Without a server the lines stay as they were read.
  WriteC("Client/DravelloC.ini", "[Server Information]\r\nComputerName=;\r\n[WorkDLLPath]\r\nA=\\Bin\r\n");
  TDravelloIniC noServer;
  EXPECT_EQ(noServer.ErrorCode, "E;000016");
  EXPECT_EQ(noServer.DLLFolders->Text(), "A=\\Bin\r\n");
}

TEST_F(ProfileTest, ResolvePathTable) {
  // A path starting with a letter and a colon, or with a share of the form \\server\name, is kept.
  // Otherwise one leading backslash is dropped and the base is put in front: "\\srv" becomes
  // "\srv" and so ends up with two backslashes after Client. "1:x" starts with a digit and counts
  // as relative. No closing backslash is added here.
  struct Case {
    const char* Path;
    const char* Expected;
  } cases[] = {
      {"\\Bin\\", "C:\\Client\\Bin\\"},
      {"D:\\Lib\\", "D:\\Lib\\"},
      {"d:Lib\\", "d:Lib\\"},
      {"Pkg\\", "C:\\Client\\Pkg\\"},
      {"\\\\srv\\share", "\\\\srv\\share"},
      {"\\\\srv", "C:\\Client\\\\srv"},  // no share: only a leading "\" goes
      {"", "C:\\Client\\"},
      {"1:x", "C:\\Client\\1:x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.Path, "C:\\Client\\"), c.Expected) << c.Path;
}

TEST_F(ProfileTest, MissingRegistryPathOrProfile) {
  {
    // This block has to come first, because the SetSuiteValue call further down creates the
    // registry key.
    TDravelloIniC client;  // the registry file does not even exist
    TDravelloIniS server;
    EXPECT_EQ(client.ErrorCode, "E;000015");
    EXPECT_EQ(server.ErrorCode, "E;000015");
    EXPECT_EQ(client.ProfileType, "0");
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.ProfileFile, "");
    EXPECT_EQ(Servers(client.ServerList), "unassigned");
    EXPECT_EQ(client.DLLFolders->Count(), 0);
    EXPECT_EQ(server.DLLFolders->Count(), 0);
    // The settings array exists even after a failed start, so cells can be read without a check,
    // but they hold nothing.
    EXPECT_TRUE(server.DBSettings.At(0, 1).IsEmpty());
  }
  SetSuiteValue("ServerPath", "C:\\Server");
  {
    // With the key present, an absent path is no error: ErrorCode stays empty and the lists are
    // simply not filled.
    TDravelloIniC client;  // the key is there, its ClientPath is not
    EXPECT_EQ(client.ErrorCode, "");
    EXPECT_EQ(client.ProfileFolder, "");
    EXPECT_EQ(Servers(client.ServerList), "unassigned");
    EXPECT_EQ(client.DLLFolders->Count(), 0);
  }
  SetSuiteValue("ClientPath", "C:\\Client");
  SetSuiteNumber("ProfileType", 0);  // a number reads as its text
  {
    TDravelloIniC client;  // no profile file: every key at its default
    EXPECT_EQ(client.ProfileType, "0");
    EXPECT_EQ(client.ProfileFile, "C:\\Client\\DravelloC.ini");
    EXPECT_EQ(Servers(client.ServerList), "127.0.0.1:211");
    EXPECT_EQ(client.DLLFolders->Text(), "C:\\Client\\C_PKG\\\r\n");
    EXPECT_EQ(client.LangType, "ENG");
    EXPECT_EQ(client.Version, "");
    EXPECT_EQ(client.CreateGifBeforeSendWX, "Y");
    EXPECT_EQ(client.AutoCheckNewMsg, "1");
    EXPECT_EQ(client.CheckInterval, "1");
    EXPECT_EQ(client.PopupMsg, "1");
    EXPECT_EQ(client.LoginCheck, "0");
    EXPECT_FALSE(client.SupportCallBack);
  }
}

TEST_F(ProfileTest, ClientKeys) {
  SetSuiteValue("ClientPath", "C:\\Client");
  WriteC("Client/DravelloC.ini",
         "[client components]\r\nLangType=CHT\r\n[ProductVersion]\r\nVersion=9.1\r\n[UserDefine]\r\n"
         "CreateGifBeforeSendWX=N\r\n[Server Information]\r\nSupportCallBack=yes\r\n"
         "[TaskMessageCenter Setting]\r\nAutoCheckNewMsg=0\r\nCheckInterval=5\r\nPopupMsg=0\r\nLoginCheck=1\r\n");
  TDravelloIniC ini;
  EXPECT_EQ(ini.LangType, "CHT");
  EXPECT_EQ(ini.Version, "9.1");
  EXPECT_EQ(ini.CreateGifBeforeSendWX, "N");
  EXPECT_TRUE(ini.SupportCallBack);
  EXPECT_EQ(ini.AutoCheckNewMsg, "0");
  EXPECT_EQ(ini.CheckInterval, "5");
  EXPECT_EQ(ini.PopupMsg, "0");
  EXPECT_EQ(ini.LoginCheck, "1");
  // These are read as true whatever their case. The profile is rewritten for each value, and a
  // temporary reader takes it up.
  for (const char* value : {"1", "Y", "true", "TRUE", "Yes"}) {
    WriteC("Client/DravelloC.ini", std::string("[Server Information]\r\nSupportCallBack=") + value + "\r\n");
    EXPECT_TRUE(TDravelloIniC().SupportCallBack) << value;
  }
  // Anything outside the accepted words is false, including other numbers such as 2 and an empty
  // value.
  for (const char* value : {"0", "2", "on", ""}) {
    WriteC("Client/DravelloC.ini", std::string("[Server Information]\r\nSupportCallBack=") + value + "\r\n");
    EXPECT_FALSE(TDravelloIniC().SupportCallBack) << value;
  }
}

TEST_F(ProfileTest, ServerDefaults) {
  SetSuiteValue("ServerPath", "C:\\Server");
  TDravelloIniS ini;
  EXPECT_EQ(ini.ServerPath, "C:\\Server\\");
  EXPECT_EQ(ini.ProfileFile, "C:\\Server\\DravelloS.ini");
  // The first index is the group (0 to 3), the second the item within it (0 to 7). Item 2 of
  // groups 0, 1 and 3 is the password.
  const Variant& db = ini.DBSettings;
  ASSERT_EQ(db.DimCount(), 2);
  EXPECT_EQ(db.HighBound(1), 3);
  EXPECT_EQ(db.HighBound(2), 7);
  // A null pointer marks a cell the reader never assigns, which differs from "", a key that was
  // read and turned out empty.
  std::vector<std::vector<const char*>> expected = {
      {"Brennix", "sa", "", "MSSQL", "", "", "300", "3000"},
      {"BrennixTemp", "sa", "", "PARADOX", "", "PostgreSQL", "300", "3000"},
      {"", "211", "1024", "Chinese_Taiwan_Stroke_BIN", nullptr, nullptr, nullptr, nullptr},
      {"EDIDATA", "sa", "", nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  for (int group = 0; group < 4; ++group)
    for (int item = 0; item < 8; ++item) {
      const char* text = expected[group][item];
      if (text)
        EXPECT_EQ(db.At(group, item).AsString(), text) << group << "," << item;
      else
        EXPECT_TRUE(db.At(group, item).IsEmpty()) << group << "," << item;  // unread cells
    }
  // The table above compares texts only, so the integer type of the timeout needs its own check.
  EXPECT_EQ(db.At(0, 6).VarType(), varInteger);
  EXPECT_EQ(ini.DBKind, 0);
  EXPECT_EQ(ini.SystemControlAddress, "");
  EXPECT_EQ(ini.DLLFolders->Text(), "C:\\Server\\S_PKG\\\r\n");
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(GeneratorLog("Server"), "");  // empty passwords need no decoding
}

TEST_F(ProfileTest, ServerKeys) {
  SetSuiteValue("ServerPath", "C:\\Server");
  // The database type is compared as a whole word, ignoring case. "db2 " still matches because the
  // profile drops the trailing blank, but ORACLE8 is not taken for oracle and gives 0.
  struct Case {
    const char* DBType;
    int Kind;
  } kinds[] = {{"oracle", 1}, {"DB2", 2}, {"db2 ", 2}, {"MSSQL", 0}, {"ORACLE8", 0}};
  for (const Case& c : kinds) {
    WriteC("Server/DravelloS.ini",
           std::string("[DBE Setting]\r\nMainDBType=") + c.DBType +
               "\r\nMainServerName=db01\r\nSystemControlAddress=   \r\nOtherSystemControlAddress=ctl02\r\n"
               "MainConnectionTimeOut=abc\r\nMainCommandTimeOut=60\r\n[DBPasswordCtrl]\r\nComputerName= pw01 \r\n"
               "SupportCallBack=TRUE\r\n[WorkDLLPath]\r\nX=\\Svr\r\n");
    TDravelloIniS ini;
    EXPECT_EQ(ini.DBKind, c.Kind) << c.DBType;
    // An address made of blanks counts as not set, and the main server's name takes its place.
    EXPECT_EQ(ini.SystemControlAddress, "db01");
    EXPECT_EQ(ini.OtherSystemControlAddress, "ctl02");
    // "abc" does not read as a number, so the default of 300 stands, while 60 in the next line is
    // taken over.
    EXPECT_EQ(ini.DBSettings.At(0, 6).AsInteger(), 300);
    EXPECT_EQ(ini.DBSettings.At(0, 7).AsInteger(), 60);
    EXPECT_EQ(ini.DBSettings.At(2, 0).AsString(), "pw01");
    EXPECT_TRUE(ini.SupportCallBack);
    TStringList list;
    // An old entry shows that GetDLLPath replaces the contents of the list and does not append to
    // them.
    list.Add("old");
    ini.GetDLLPath(&list);
    EXPECT_EQ(list.Text(), "C:\\Server\\Svr\\\r\n");
  }
}

TEST_F(ProfileTest, PasswordsAreReadThroughReferencesAndNeverLogged) {
  SetSuiteValue("ServerPath", "C:\\Server");
  ::setenv("KR_TEST_SA", "s3cret-main", 1);
  // The line break belongs to the file and not to the password, so it has to be gone from the
  // value read. The file is then limited to its owner, without which the reader would refuse it.
  WriteC("Server/sa.pw", "s3cret-temp\r\n");
  ::chmod((root_ + "/c/Server/sa.pw").c_str(), 0600);
  WriteC("Server/ect.pw", "s3cret-ect\n");
  ::chmod((root_ + "/c/Server/ect.pw").c_str(), 0600);
  WriteC("Server/DravelloS.ini",
         "[DBE Setting]\r\nXXXXXX=ENV:KR_TEST_SA\r\nTempPassword=file:C:\\Server\\sa.pw\r\n"
         "EctPassword=file:C:\\Server\\ect.pw\r\n");
  {
    TDravelloIniS ini;
    // Main and temporary passwords sit in groups 0 and 1, the third in group 3. One comes from the
    // environment and two from files, and the prefixes are accepted in either case.
    EXPECT_EQ(ini.DBSettings.At(0, 2).AsString(), "s3cret-main");
    EXPECT_EQ(ini.DBSettings.At(1, 2).AsString(), "s3cret-temp");
    EXPECT_EQ(ini.DBSettings.At(3, 2).AsString(), "s3cret-ect");
  }
  WriteC("Server/DravelloS.ini",
         "[DBE Setting]\r\nXXXXXX=Q1w2scrambled\r\nTempPassword=env:KR_TEST_UNSET\r\nEctPassword=Plain-ect\r\n");
  {
    TDravelloIniS ini;  // the reader goes on past unreadable passwords
    // A stored text that is no reference cannot be resolved, and neither can a variable that is
    // not set. Both give the marker in place of a password.
    EXPECT_EQ(ini.DBSettings.At(0, 2).AsString(), SaErrorMarker);
    EXPECT_EQ(ini.DBSettings.At(1, 2).AsString(), SaErrorMarker);
    EXPECT_EQ(ini.DBSettings.At(3, 2).AsString(), "Plain-ect");  // kept as stored
    EXPECT_EQ(ini.DBSettings.At(1, 0).AsString(), "BrennixTemp");
  }
  std::string log = GeneratorLog("Server");
  EXPECT_NE(log.find("Programer Message: 解析 Sa 时发生错误!"), std::string::npos) << log;
  // The log names the variable that could not be read, so the setting can be corrected, but it
  // holds none of the values searched for below.
  EXPECT_NE(log.find("KR_TEST_UNSET"), std::string::npos) << log;
  for (const char* secret : {"s3cret", "Q1w2scrambled"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(ProfileTest, DecodeSQLSaTable) {
  SetSuiteValue("ServerPath", "C:\\Server");
  ::setenv("KR_TEST_SA", "pw", 1);
  ::setenv("KR_TEST_EMPTY", "", 1);
  WriteC("Server/open.pw", "pw");
  ::chmod((root_ + "/c/Server/open.pw").c_str(), 0644);
  WriteC("Server/owner.pw", "pw\r\n\r\n");
  ::chmod((root_ + "/c/Server/owner.pw").c_str(), 0600);
  // A directory with a matching name: it exists, but must be refused like an absent file.
  fs::create_directories(root_ + "/c/Server/folder.pw");
  // The prefix has to stand at the very start, so one leading blank is enough to fail. A variable
  // that is set but empty gives an empty password, while one that is not set, or has no name,
  // gives the marker. An empty stored text is no error.
  struct Case {
    const char* Stored;
    const char* Expected;
  } cases[] = {
      {"", ""},
      {"env:KR_TEST_SA", "pw"},
      {"Env:KR_TEST_SA", "pw"},
      {"env:KR_TEST_EMPTY", ""},
      {"env:KR_TEST_UNSET", SaErrorMarker},
      {"env:", SaErrorMarker},
      {"file:C:\\Server\\owner.pw", "pw\r\n"},      // one final line break goes
      {"file:C:\\Server\\open.pw", SaErrorMarker},  // others may read it
      {"file:C:\\Server\\none.pw", SaErrorMarker},
      {"file:C:\\Server\\folder.pw", SaErrorMarker},
      {"scrambled", SaErrorMarker},
      {" env:KR_TEST_SA", SaErrorMarker},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSQLSa(c.Stored), c.Expected) << c.Stored;
  // Only the prefix is looked at here, so a reference counts as one even if its file does not
  // exist.
  EXPECT_TRUE(IsPasswordReference("FILE:x"));
  EXPECT_FALSE(IsPasswordReference("x:env:"));
}

}  // namespace
