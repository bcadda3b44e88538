// The download library against a file server on loopback: the stamp
// comparison, the transfer of an archive and the unpacking of the one file
// it is for, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "platform/libs/qxdownload/QXDownLoad.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "tests/platform/libs/LocalFileServer.h"
#include "tests/platform/libs/ZipArchive.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads the download library and sets up a client folder and a folder to serve. client_ is the
// host's path for C:\Harnor\Client\, so a test can pass the Windows path to the library and check
// the result with the standard file functions. The base SetUp runs first because root_ and base_
// come from it.
class DownloadLibraryTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    module_ = LoadLibrary("QXDownLoad.dll");
    ASSERT_NE(module_, nullptr);
    compare_ = reinterpret_cast<TCompareFileToDownProc>(GetProcAddress(module_, "CompareFileToDown"));
    download_ = reinterpret_cast<TQXDownLoadFileExProc>(GetProcAddress(module_, "QXDownLoadFileEx"));
    unzip_ = reinterpret_cast<TUnZipFilesOrDirProc>(GetProcAddress(module_, "UnZipFilesOrDir"));
    ASSERT_TRUE(compare_ && download_ && unzip_);
    // Looked up but not called: the test needs them only to exist under these names.
    for (const char* entry : {"CompareFileToDownEx", "NeedDownLoad", "UnZipFilesList", "UnZipFilesXML", "GetFileList"})
      EXPECT_NE(GetProcAddress(module_, entry), nullptr) << entry;
    client_ = root_ + "/c/Harnor/Client/";
    served_ = base_ + "/served/";
    fs::create_directories(client_ + "bin");
    fs::create_directories(served_ + "prog");
    SetSuiteValue("ClientPath", "C:\\Harnor\\Client\\");
  }
  void TearDown() override {
    FreeLibrary(module_);
    LogFoldersTest::TearDown();
  }
  // Rewrites the whole ini file, so a later call replaces the address. The key NKVR is the server
  // name that Download passes.
  void NameFileServer(const std::string& address) {
    std::ofstream(client_ + "DravelloC.ini") << "[File Server]\r\nNKVR=" << address << "\r\n";
  }
  // The transfer as the option form asks for it; the error text in error.
  int Download(const std::string& remote, const std::string& local, std::string& error) {
    char buffer[256] = {};
    int32_t result = 0, extra = 0;
    int answer = download_(0, "", "NKVR", "60", remote.c_str(), local.c_str(), &result, buffer, &extra, 0);
    error = buffer;
    return answer;
  }
  int Unzip(const std::string& archive, const std::string& folder, std::string& error) {
    char buffer[256] = {};
    // Starts at -1 so the check below fails unless the entry itself sets 1 on success or 0 on
    // failure.
    int32_t count = -1;
    int answer = unzip_(archive.c_str(), folder.c_str(), buffer, &count);
    error = buffer;
    EXPECT_EQ(count, answer ? 1 : 0);
    return answer;
  }

  HMODULE module_ = nullptr;
  TCompareFileToDownProc compare_ = nullptr;
  TQXDownLoadFileExProc download_ = nullptr;
  TUnZipFilesOrDirProc unzip_ = nullptr;
  std::string client_, served_;
};

TEST_F(DownloadLibraryTest, OnlyAStampNewerThanTheLocalFileAsksForTheDownload) {
  std::string local = client_ + "bin/krop19c.so";
  // The same stamp answers 0 further down, once the file exists with exactly this time.
  EXPECT_EQ(compare_("20240115100000", local.c_str()), 1);  // missing
  std::ofstream(local) << "old";
  std::tm parts{};
  // Years count from 1900 and months from 0, so this is 15 January 2024, 10:00:00 local time; -1
  // leaves daylight saving for mktime to work out.
  parts.tm_year = 124, parts.tm_mon = 0, parts.tm_mday = 15, parts.tm_hour = 10, parts.tm_isdst = -1;
  utimbuf times{std::mktime(&parts), std::mktime(&parts)};
  ASSERT_EQ(::utime(local.c_str(), &times), 0);
  struct TCase {
    const char* Stamp;
    int Answer;
  };
  // Stamps come with or without separators and with or without a time. An equal stamp is not
  // newer, so 10:00:00 answers 0 and 10:00:01 answers 1; a bare 20240116 already lies past 10:00
  // on the 15th. Text that is no date asks for nothing.
  for (TCase c : {TCase{"20240115100001", 1},
                  {"2024/01/15 11:00:00", 1},
                  {"20240115100000", 0},
                  {"2024-01-15 09:59:59", 0},
                  {"20240114", 0},
                  {"20240116", 1},
                  {"yesterday", 0},
                  {"", 0}})
    EXPECT_EQ(compare_(c.Stamp, "C:\\Harnor\\Client\\bin\\krop19c.so"), c.Answer) << c.Stamp;
}

TEST_F(DownloadLibraryTest, TheArchiveComesFromTheConfiguredServerAndReplacesTheFileWhole) {
  ASSERT_TRUE(WriteZip(served_ + "prog/krop19c.so.zip", {{"readme.txt", "x"}, {"KROP19C.so", "new library"}}));
  TLocalFileServer server(served_);
  ASSERT_GT(server.Port(), 0);
  NameFileServer(server.Address());
  std::ofstream(client_ + "bin/KROP19C.so") << "old library";

  // The local archive name decides which entry is unpacked: without ".zip" it is KROP19C.so, so
  // readme.txt stays in the archive.
  std::string archive = GetTempFolder() + "KROP19C.so.zip";
  std::string error;
  ASSERT_EQ(Download("\\prog\\krop19c.so.zip", archive, error), 1) << error;
  EXPECT_EQ(error, "");
  ASSERT_EQ(Unzip(archive, "C:\\Harnor\\Client\\bin\\", error), 1) << error;
  EXPECT_EQ(Read(client_ + "bin/KROP19C.so"), "new library");
  EXPECT_FALSE(fs::exists(client_ + "bin/readme.txt"));
  EXPECT_EQ(fs::status(client_ + "bin/KROP19C.so").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  // The folder must hold the one file and nothing else, neither readme.txt nor a temporary file
  // from the replacement.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(client_ + "bin")) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"KROP19C.so"});
}

TEST_F(DownloadLibraryTest, FailedTransfersSayWhyAndWriteNothing) {
  TLocalFileServer server(served_);
  ASSERT_GT(server.Port(), 0);
  std::string archive = GetTempFolder() + "missing.so.zip";
  std::string error;

  // No ini file has been written yet in this test, so the name NKVR leads to no address.
  EXPECT_EQ(Download("\\prog\\missing.so.zip", archive, error), 0);
  EXPECT_NE(error.find("No file server for NKVR"), std::string::npos) << error;

  NameFileServer("ftp://127.0.0.1/");
  EXPECT_EQ(Download("\\prog\\missing.so.zip", archive, error), 0);
  EXPECT_NE(error.find("no http or https address"), std::string::npos) << error;

  NameFileServer(server.Address());
  EXPECT_EQ(Download("\\prog\\missing.so.zip", archive, error), 0);
  EXPECT_NE(error.find("404"), std::string::npos) << error;
  // The first ".." steps from prog back to the served folder, the second climbs out of it. The
  // message shows that the path itself is refused, not answered with a 404.
  EXPECT_EQ(Download("\\prog\\..\\..\\secret.zip", archive, error), 0);
  EXPECT_NE(error.find("leaves the file server's folder"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(archive));
}

TEST_F(DownloadLibraryTest, UnzippingTakesOnlyThePlainFileTheArchiveIsNamedFor) {
  std::ofstream(client_ + "bin/KROP19C.so") << "old library";
  struct TCase {
    const char* Why;
    std::vector<TZipEntry> Entries;
    const char* Error;
  };
  // The first three names carry a folder part, so they count as missing and are not cut down to
  // their last part. The link has the right name, but its content is a target path, so it is
  // refused by its type.
  for (const TCase& c : {TCase{"in a folder", {{"bin/KROP19C.so", "evil"}}, "holds no file KROP19C.so"},
                         {"climbing", {{"../KROP19C.so", "evil"}}, "holds no file"},
                         {"absolute", {{"/tmp/KROP19C.so", "evil"}}, "holds no file"},
                         {"a link", {{"KROP19C.so", "/etc/passwd", true}}, "is no plain file"}}) {
    // The cases share one archive name, since that name fixes the entry sought; WriteZip truncates
    // the archive of the case before.
    std::string archive = GetTempFolder() + "KROP19C.so.zip";
    ASSERT_TRUE(WriteZip(archive, c.Entries)) << c.Why;
    std::string error;
    EXPECT_EQ(Unzip(archive, "C:\\Harnor\\Client\\bin", error), 0) << c.Why;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Why << ": " << error;
    EXPECT_EQ(Read(client_ + "bin/KROP19C.so"), "old library") << c.Why;
  }
  std::string broken = GetTempFolder() + "KROP19C.so.zip";
  std::ofstream(broken) << "not a zip archive";
  std::string error;
  EXPECT_EQ(Unzip(broken, "C:\\Harnor\\Client\\bin", error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Unzip(GetTempFolder() + "KROP19C.so", "C:\\Harnor\\Client\\bin", error), 0);
  EXPECT_EQ(Read(client_ + "bin/KROP19C.so"), "old library");
}

}  // namespace
