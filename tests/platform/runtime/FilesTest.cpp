/*
 * Checks the file routines that take Windows-style paths in the machine code page and work on a
 * Unix file system. Path mapping comes first: drives and shares become folders under a drive root,
 * and names are matched without regard to case. The later tests build on that mapping to read,
 * write, copy, rename, search and create temporary files. Writes are accepted under the drive
 * root, in the temporary folder and in roots added by AddWritableRoot, and refused in the outside
 * folder, also when a link leads there. Files are often prepared or inspected through
 * std::filesystem, so the routines are not checked only against themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "tests/support/CodePageScope.h"
#include "tests/support/TempRoot.h"

namespace {

namespace fs = std::filesystem;

// A drive root and a folder beside it that no root covers, both fresh for
// every test.
class FilesTest : public ::testing::Test {
 protected:
  // Creates or overwrites a file by its native path, bypassing the routines under test. The parent
  // folder must exist, because a stream that fails to open reports nothing here. The temporary
  // stream closes the file before the next statement.
  static void Touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path) << bytes; }

  TCodePageScope codePage_{936};
  TTempRoot temp_{"files-test"};
  // These are initialised from temp_, so they must stay declared after it.
  const std::string base_ = temp_.Base(), root_ = temp_.Root(), outside_ = temp_.Outside();
};

TEST_F(FilesTest, MapsWindowsPathsOntoTheDriveRoot) {
  // ".." cancels the name before it and cannot climb above a drive, a share or "/". In a relative
  // path the surplus ones stay: in "a\..\..\x" the first removes "a" and the second is kept,
  // giving "../x". A path with a leading backslash but no drive goes to C:, "C:x" is read from the
  // root of the drive, and a trailing separator survives.
  struct Case {
    AnsiString Path;
    std::string Expected;  // "@" stands for the drive root
  };
  const std::vector<Case> cases = {
      {"C:\\Harnor\\Client\\Log\\", "@/c/Harnor/Client/Log/"},
      {"d:/a/b", "@/d/a/b"},
      {"C:", "@/c"},
      {"C:x\\y", "@/c/x/y"},
      {"C:\\a\\.\\b\\\\c", "@/c/a/b/c"},
      {"C:\\a\\..\\b", "@/c/b"},
      {"C:\\..\\..\\etc\\passwd", "@/c/etc/passwd"},  // ".." stops at the drive
      {"\\UserDef.ini", "@/c/UserDef.ini"},
      {"\\\\server\\share\\..\\..\\x", "@/unc/server/share/x"},
      {"/usr/lib", "/usr/lib"},
      {"/usr\\lib/", "/usr/lib/"},
      {"/a/../../b", "/b"},
      {"a/b\\c", "a/b/c"},
      {"..\\x", "../x"},
      {"a\\..\\..\\x", "../x"},
      {"", ""},
      {"C:\\\xB9\xA4\xB5\xA5\\a.txt", "@/c/\xE5\xB7\xA5\xE5\x8D\x95/a.txt"},
  };
  for (const Case& c : cases) {
    std::string expected = c.Expected.starts_with('@') ? root_ + c.Expected.substr(1) : c.Expected;
    EXPECT_EQ(MapPath(c.Path), expected) << c.Path;
  }
}

TEST_F(FilesTest, ResolvesMissingNamesWithoutRegardToCase) {
  fs::create_directories(root_ + "/c/c_data/Sub");
  Touch(root_ + "/c/c_data/Sub/Report.TXT");
  // Two folders that differ only in case, which needs a case-sensitive file system. Neither
  // matches "exact" exactly, and "EXACT" sorts first because "X" is 58 hex and "x" is 78.
  fs::create_directories(root_ + "/c/Exact");
  fs::create_directories(root_ + "/c/EXACT");
  struct Case {
    AnsiString Path;
    std::string Expected;
  };
  // The walk goes name by name. For "C_DATA\SUB\new.txt" the two folders take their spelling from
  // the disk, while the last name has no match and keeps the one it was given.
  const std::vector<Case> cases = {
      {"C:\\C_DATA\\SUB\\report.txt", "/c/c_data/Sub/Report.TXT"},
      {"C:\\C_DATA\\SUB\\new.txt", "/c/c_data/Sub/new.txt"},
      {"C:\\C_Data\\Missing\\SUB", "/c/c_data/Missing/SUB"},  // nothing below a missing folder is looked up
      {"C:\\EXACT", "/c/EXACT"},                              // an exact name wins
      {"C:\\exact", "/c/EXACT"},                              // else the first spelling in byte order
  };
  for (const Case& c : cases) EXPECT_EQ(MapPath(c.Path), root_ + c.Expected) << c.Path;
  EXPECT_TRUE(FileExists("c:/c_data/sub/REPORT.txt"));
}

TEST_F(FilesTest, WritesOnlyInsideTheRoots) {
  Touch(outside_ + "/existing");
  Touch(root_ + "/c/source");
  // Makes "C:\link" look like a folder on the drive although its contents lie outside every root.
  fs::create_symlink(outside_, root_ + "/c/link");
  // Each write, given a target; every one must create or change that target.
  struct Case {
    const char* Name;
    std::function<bool(const AnsiString&)> Write;
  };
  // The targets have different names, so the writes do not disturb each other within one folder.
  // Appending "/w" to "C:\" also gives a path with mixed, doubled separators, which the mapping
  // has to collapse.
  const std::vector<Case> cases = {
      {"write", [](const AnsiString& p) { return WriteFileBytes(p + "/w", "1"); }},
      {"append", [](const AnsiString& p) { return AppendFileBytes(p + "/a", "1"); }},
      {"create folder", [](const AnsiString& p) { return CreateDir(p + "/d"); }},
      {"force folders", [](const AnsiString& p) { return ForceDirectories(p + "/f/g"); }},
      {"copy", [this](const AnsiString& p) { return CopyFile("C:\\source", p + "/copy", false); }},
      {"rename into",
       [this](const AnsiString& p) {
         // A successful rename uses up its source, so a new one is made for each call.
         Touch(root_ + "/c/moving");
         return RenameFile("C:\\moving", p + "/moved");
       }},
  };
  // The same folder is tried by its own path and through the link; both must be refused.
  for (const AnsiString& refused : {AnsiString(outside_), AnsiString("C:\\link")}) {
    for (const Case& c : cases) EXPECT_FALSE(c.Write(refused)) << c.Name << " in " << refused;
  }
  EXPECT_FALSE(DeleteFile(outside_ + "/existing"));
  EXPECT_FALSE(DeleteFile("C:\\link\\existing"));
  // Moving a file out of a foreign folder changes that folder too, so the source of a rename must
  // also lie in a root.
  EXPECT_FALSE(RenameFile(outside_ + "/existing", "C:\\stolen"));
  // One entry is left, the file made at the start: the refused calls neither removed it nor left
  // anything behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);

  // A fresh folder in the temporary folder, which lives as long as the process.
  std::string inTemp = GetTempFolder() + "writes-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. A new folder
  // matters because creating a folder or renaming onto a name that already exists fails, as a
  // repeated run in one process would find.
  ASSERT_NE(::mkdtemp(inTemp.data()), nullptr);
  for (const AnsiString& allowed : {AnsiString("C:\\"), AnsiString(inTemp)})
    for (const Case& c : cases) EXPECT_TRUE(c.Write(allowed)) << c.Name << " in " << allowed;

  // Comes after the refusals because it changes the answer for the same folder. From here on the
  // link leads into a root, so deleting through it succeeds as well.
  AddWritableRoot(outside_);
  for (const Case& c : cases) EXPECT_TRUE(c.Write(outside_)) << c.Name << " in an added root";
  EXPECT_TRUE(DeleteFile("C:\\link\\existing"));
}

TEST_F(FilesTest, FileRoutines) {
  EXPECT_TRUE(ForceDirectories("C:\\Client\\Log\\"));
  EXPECT_TRUE(ForceDirectories("C:\\Client\\Log"));  // already there
  // CreateDir fails on an existing folder, whereas ForceDirectories counts it as success.
  EXPECT_FALSE(CreateDir("C:\\Client"));
  EXPECT_TRUE(DirectoryExists("c:\\client\\"));
  EXPECT_FALSE(FileExists("C:\\Client"));

  // The explicit length keeps the zero byte; built from the bare literal, the string would end at
  // "x".
  EXPECT_TRUE(WriteFileBytes("C:\\Client\\a.bin", std::string("x\0y", 3)));
  EXPECT_TRUE(AppendFileBytes("C:\\Client\\a.bin", "z"));
  // Appending to a file that does not exist creates it. The copy and rename checks below need this
  // b.bin as an occupied target.
  EXPECT_TRUE(AppendFileBytes("C:\\Client\\b.bin", "new"));
  AnsiString bytes;
  EXPECT_TRUE(ReadFileBytes("C:\\CLIENT\\A.BIN", bytes));
  EXPECT_EQ(bytes, std::string("x\0yz", 4));
  EXPECT_EQ(FileSize("C:\\Client\\a.bin"), 4);
  EXPECT_EQ(FileSize("C:\\Client\\none"), -1);
  // A folder gives -1 just as a missing file does, so 0 is left to mean an empty file.
  EXPECT_EQ(FileSize("C:\\Client"), -1);
  EXPECT_FALSE(ReadFileBytes("C:\\Client\\none", bytes));
  EXPECT_FALSE(WriteFileBytes("C:\\NoFolder\\a.bin", "x"));  // parents are not made

  // The last argument forbids replacing an existing target. RenameFile has no such switch and
  // refuses an occupied name.
  EXPECT_FALSE(CopyFile("C:\\Client\\a.bin", "C:\\Client\\b.bin", true));
  EXPECT_TRUE(CopyFile("C:\\Client\\a.bin", "C:\\Client\\b.bin", false));
  EXPECT_FALSE(CopyFile("C:\\Client\\none", "C:\\Client\\c.bin", false));
  EXPECT_FALSE(RenameFile("C:\\Client\\a.bin", "C:\\Client\\b.bin"));
  EXPECT_TRUE(RenameFile("C:\\Client\\a.bin", "C:\\Client\\c.bin"));
  EXPECT_EQ(FileSize("C:\\Client\\c.bin"), 4);
  // DeleteFile removes files only and leaves a folder in place.
  EXPECT_FALSE(DeleteFile("C:\\Client\\Log"));
  EXPECT_TRUE(DeleteFile("C:\\Client\\c.bin"));
  EXPECT_FALSE(FileExists("C:\\Client\\c.bin"));
}

TEST_F(FilesTest, FindFilesMasks) {
  const char* gbkName = "\xB9\xA4\xB5\xA5.txt";  // two Chinese characters, four bytes
  for (const char* name : {"a.txt", "B.TXT", "ab.log", "noext", "a.txt.bak"}) Touch(root_ + "/c/" + name);
  Touch(root_ + "/c/\xE5\xB7\xA5\xE5\x8D\x95.txt");
  // Matches "*.txt" by name but is expected in no result, since folders are not listed.
  fs::create_directories(root_ + "/c/folder.txt");
  struct Case {
    AnsiString Mask;
    std::vector<AnsiString> Expected;
  };
  // Results are sorted without regard to case, so "ab.log" comes before "B.TXT". "*.*" and
  // "noext.*" also match a name that has no dot.
  const std::vector<Case> cases = {
      {"*.txt", {"a.txt", "B.TXT", gbkName}},
      {"*.TXT", {"a.txt", "B.TXT", gbkName}},
      {"?.txt", {"a.txt", "B.TXT"}},
      {"??.txt", {gbkName}},  // "?" is one character, not one byte
      {"a*", {"a.txt", "a.txt.bak", "ab.log"}},
      {"*.*", {"a.txt", "a.txt.bak", "ab.log", "B.TXT", "noext", gbkName}},
      {"noext.*", {"noext"}},
      {"*t", {"a.txt", "B.TXT", "noext", gbkName}},
      {"x*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFiles("C:\\", c.Mask), c.Expected) << c.Mask;
  EXPECT_TRUE(FindFiles("C:\\Missing", "*").empty());
}

TEST_F(FilesTest, ChineseFileNamesRoundTrip) {
  const AnsiString folder = "C:\\\xB9\xA4\xB5\xA5\\";  // GBK
  const std::string nativeFolder = root_ + "/c/\xE5\xB7\xA5\xE5\x8D\x95";
  ASSERT_TRUE(ForceDirectories(folder));
  ASSERT_TRUE(WriteFileBytes(folder + "\xB1\xA8\xB1\xED.txt", "\xB1\xA8"));
  EXPECT_TRUE(fs::exists(nativeFolder + "/\xE6\x8A\xA5\xE8\xA1\xA8.txt"));  // UTF-8 on disk
  std::vector<AnsiString> found = FindFiles(folder, "*");
  // Compares the whole list and stops the test on a mismatch, since found[0] is used below.
  ASSERT_EQ(found, std::vector<AnsiString>{"\xB1\xA8\xB1\xED.txt"});
  AnsiString bytes;
  EXPECT_TRUE(ReadFileBytes(folder + found[0], bytes));
  EXPECT_EQ(bytes, "\xB1\xA8");  // contents are never converted
}

TEST_F(FilesTest, TemporaryFolderAndNames) {
  AnsiString folder = GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, GetTempFolder());
  EXPECT_TRUE(folder.starts_with('/'));
  EXPECT_TRUE(folder.ends_with('/'));
  struct stat info;
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits; what remains must grant access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  AnsiString first = MakeTempFileName("rpt", ".pdf");
  AnsiString second = MakeTempFileName("rpt", ".pdf");
  EXPECT_NE(first, second);
  for (const AnsiString& name : {first, second}) {
    EXPECT_TRUE(name.starts_with(folder + "rpt")) << name;
    EXPECT_TRUE(name.ends_with(".pdf")) << name;
    // Size 0, not -1, shows that the file was already created when its name was returned, which
    // keeps the name taken.
    EXPECT_EQ(FileSize(name), 0);
  }

  // Separators, "..", links and other bytes cannot take a name out of the folder.
  for (const auto& [prefix, ext] : std::vector<std::pair<AnsiString, AnsiString>>{
           {"../", ".tmp"}, {"../../etc/x", ""}, {"a\\..\\b", ".t/../x"}, {"\xB1\xA8", ".pdf"}}) {
    AnsiString name = MakeTempFileName(prefix, ext);
    ASSERT_FALSE(name.empty()) << prefix;
    // Searching from the end of the folder's own path, no further separator may turn up, so the
    // file lies directly in the folder.
    EXPECT_EQ(name.find('/', folder.size()), AnsiString::npos) << name;
    EXPECT_EQ(fs::path(name).parent_path().string() + "/", folder) << name;
    EXPECT_EQ(FileSize(name), 0) << name;
  }
}

TEST_F(FilesTest, WritesFollowNoLinkInsideARoot) {
  // A dangling link names a file that does not exist yet, outside every root.
  fs::create_symlink(outside_ + "/planted", root_ + "/c/dangling");
  // The source has to exist, or the copies would fail for a reason that has nothing to do with the
  // link.
  Touch(root_ + "/c/source", "payload");
  EXPECT_FALSE(WriteFileBytes("C:\\dangling", "1"));
  EXPECT_FALSE(AppendFileBytes("C:\\dangling", "1"));
  EXPECT_FALSE(CopyFile("C:\\source", "C:\\dangling", false));
  EXPECT_FALSE(CopyFile("C:\\source", "C:\\dangling", true));
  EXPECT_FALSE(fs::exists(outside_ + "/planted"));
  // is_symlink looks at the link itself, so this shows that no refused write replaced it with an
  // ordinary file.
  EXPECT_TRUE(fs::is_symlink(root_ + "/c/dangling"));
  // The link itself may go, its target stays untouched.
  EXPECT_TRUE(DeleteFile("C:\\dangling"));
}

TEST_F(FilesTest, ARootThatDoesNotExistYetIsMadeOnTheFirstWrite) {
  // The root is registered before it or its parent exists, and with a trailing slash that the next
  // call leaves out.
  AddWritableRoot(outside_ + "/later/Log/");
  EXPECT_TRUE(ForceDirectories(outside_ + "/later/Log"));
  EXPECT_TRUE(AppendFileBytes(outside_ + "/later/Log/today.log", "1"));
  // "later" exists by now, so the refusal comes from the root's boundary and not from an absent
  // parent folder.
  EXPECT_FALSE(WriteFileBytes(outside_ + "/later/elsewhere", "1"));
}

}  // namespace
