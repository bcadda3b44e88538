// The download of newer program files against a file server on loopback
// holding a zipped newer server library: the registry gate, both shapes of
// the description, Retry and Abort, the log, and what is never updated.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "frame/BaseGeneF.h"
#include "frame/QXDownLoadNewFileU.h"
#include "platform/automation/AutoObject.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/UIDriver.h"
#include "tests/platform/libs/LocalFileServer.h"
#include "tests/platform/libs/ZipArchive.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns and library bytes as they are. A file that cannot be opened
// reads as an empty string, which is why SetUp checks the probe library for content.
std::string Read(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers each dialog through a function of the test.
class TAnsweringDriver : public TDefaultUIDriver {
 public:
  int MessageDialog(const TDialogRequest& request) override {
    // Recorded before the answer is computed, so the number of requests equals the number of
    // dialogs shown.
    Requests.push_back(request);
    return Answer(request);
  }
  // Has to be set before a dialog appears, since calling an empty function throws; SetUp installs
  // one that aborts.
  std::function<int(const TDialogRequest&)> Answer;
  std::vector<TDialogRequest> Requests;
};

const char* const LocalFile = "C:\\Harnor\\Client\\bin\\KROP19S.so";
// The 2024 stamp is newer than the 2020 time SetUp gives the local file. The folder \\server\prog
// corresponds to server/prog on the file server, where the archive is looked for as
// krop19s.so.zip.
const char* const Description = "<Modify>20240115100000</Modify><Path>\\\\server\\prog\\KROP19S.so</Path>";

// Sets up a client folder with an outdated library, a file server on loopback and a driver that
// answers dialogs. Nothing is served until a test calls Serve, so a download attempted before that
// fails.
class DownLoadNewFileTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    client_ = root_ + "/c/Harnor/Client/";
    served_ = base_ + "/served/";
    fs::create_directories(client_ + "bin");
    fs::create_directories(served_ + "server/prog");
    SetSuiteValue("ClientPath", "C:\\Harnor\\Client\\");
    if (withGate_) SetGate("1");
    // A real library is served, not a text, because one test loads the downloaded file and looks
    // up a function in it.
    library_ = Read(SERVER_PROGRAM_PROBE);
    ASSERT_FALSE(library_.empty());
    std::ofstream(client_ + "bin/KROP19S.so") << "old library";
    // A fixed modification time makes the comparison with the stamps independent of when the test
    // runs.
    utimbuf old{1577836800, 1577836800};  // 2020-01-01
    ASSERT_EQ(::utime((client_ + "bin/KROP19S.so").c_str(), &old), 0);
    server_ = std::make_unique<TLocalFileServer>(served_);
    ASSERT_GT(server_->Port(), 0);
    // Written after the server has started, because its address is known only then.
    std::ofstream(client_ + "DravelloC.ini") << "[File Server]\r\nNKVR=" << server_->Address() << "\r\n";
    previous_ = SetUIDriver(&driver_);
    // Aborting by default keeps an unexpected dialog from retrying for ever.
    driver_.Answer = [](const TDialogRequest&) { return mrAbort; };
  }
  void TearDown() override {
    // driver_ is a member of the fixture, so the previous driver must be back before the fixture
    // is destroyed.
    SetUIDriver(previous_);
    server_.reset();
    LogFoldersTest::TearDown();
  }

  static void SetGate(const char* value) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("Software\\NKVR\\Tobrelwin", true));
    registry.WriteString("GoAhead", value);
  }
  // The entry is in lower case while the local file is KROP19S.so, so unpacking has to end up at
  // the local file's name.
  void Serve(const std::string& remote) { ASSERT_TRUE(WriteZip(served_ + remote, {{"krop19s.so", library_}})); }
  std::string Local() const { return Read(client_ + "bin/KROP19S.so"); }

  bool withGate_ = true;
  std::string client_, served_, library_;
  std::unique_ptr<TLocalFileServer> server_;
  TAnsweringDriver driver_;
  TUIDriver* previous_ = nullptr;
};

TEST_F(DownLoadNewFileTest, ANewerLibraryReplacesTheLocalFileAndLoads) {
  Serve("server/prog/krop19s.so.zip");
  // The old text shows that success clears the error instead of leaving it untouched.
  AnsiString error = "stale";
  ASSERT_TRUE(DownLoadNewFile(Description, LocalFile, error, false)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(Local(), library_);
  HMODULE module = LoadLibrary(LocalFile);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "GetSvrController"), nullptr);
  FreeLibrary(module);
  // The archive is only a step on the way and must not stay behind in the temporary folder.
  EXPECT_FALSE(FileExists(GetTempFolder() + "KROP19S.so.zip"));
  EXPECT_TRUE(driver_.Requests.empty());
}

TEST_F(DownLoadNewFileTest, AnOlderOrEqualStampOrAClosedGateDownloadsNothing) {
  Serve("server/prog/krop19s.so.zip");
  AnsiString error;
  // The fixture's file dates from 2020-01-01, so neither stamp is newer; the second also shows
  // that a date without a time is accepted. Having nothing to do counts as success.
  for (const char* stamp : {"20200101000000", "20190101"}) {
    AnsiString description = AnsiString("<Modify>") + stamp + "</Modify><Path>\\\\server\\prog\\x</Path>";
    EXPECT_TRUE(DownLoadNewFile(description, LocalFile, error, false)) << stamp;
  }
  // Only the value 1 opens the gate, and it is compared whole, so "11" does not pass.
  for (const char* gate : {"0", "", "yes", "11"}) {
    SetGate(gate);
    EXPECT_TRUE(DownLoadNewFile(Description, LocalFile, error, false)) << gate;
  }
  EXPECT_EQ(Local(), "old library");
  // Blanks around the value are ignored. The same call that did nothing above now replaces the
  // file, so the gate alone made the difference.
  SetGate(" 1 ");
  EXPECT_TRUE(DownLoadNewFile(Description, LocalFile, error, false)) << error;
  EXPECT_EQ(Local(), library_);
}

class DownLoadWithoutGateTest : public DownLoadNewFileTest {
 protected:
  // SetUp runs after construction, so the flag is in place when it decides whether to write the
  // registry value.
  DownLoadWithoutGateTest() { withGate_ = false; }
};

TEST_F(DownLoadWithoutGateTest, NothingIsDownloadedAndTheLogSaysSo) {
  AddWritableRoot(ExtractFilePath(DownloadLogFileName()));
  Serve("server/prog/krop19s.so.zip");
  AnsiString error;
  EXPECT_TRUE(DownLoadNewFile(Description, LocalFile, error, false));
  EXPECT_EQ(Local(), "old library");
  // The search starts at "] ", which skips the part of the line before it, and takes in the line
  // end. A missing registry value is logged but still answers true.
  EXPECT_NE(Read(MapPath(DownloadLogFileName())).find("] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH\r\n"),
            std::string::npos);
}

TEST_F(DownLoadNewFileTest, BothShapesOfTheDescriptionAreRead) {
  struct TCase {
    const char* Description;
    const char* Stamp;
    const char* Folder;
  };
  // The folder is the path without its file name and keeps the last separator. Where both shapes
  // occur the tagged one wins, so the stamp is "1" while the folder comes from the quoted Path;
  // whatever is absent comes back empty.
  for (TCase c : {TCase{"<Modify>20240115</Modify><Path>\\\\s\\p\\a.so</Path>", "20240115", "\\\\s\\p\\"},
                  {"Modify = '20240115100000' Path = 'D:\\bin\\a.so'", "20240115100000", "D:\\bin\\"},
                  {"<Modify>1</Modify> Modify = '2' Path = 'x\\y'", "1", "x\\"},
                  {"Modify = '20240115'", "20240115", ""},
                  {"", "", ""}}) {
    AnsiString stamp, folder;
    ParseFileDescription(c.Description, stamp, folder);
    EXPECT_EQ(stamp, c.Stamp) << c.Description;
    EXPECT_EQ(folder, c.Folder) << c.Description;
  }
  // Without a Path the archive is the local file's name in lower case at the server's top.
  Serve("krop19s.so.zip");
  AnsiString error;
  EXPECT_TRUE(DownLoadNewFile("Modify = '20240115100000'", LocalFile, error, false)) << error;
  EXPECT_EQ(Local(), library_);
}

TEST_F(DownLoadNewFileTest, AFailedTransferIsTriedAgainOnRetry) {
  // The archive appears only while the dialog is being answered: the first transfer finds nothing
  // and the one after Retry succeeds.
  driver_.Answer = [this](const TDialogRequest&) {
    Serve("server/prog/krop19s.so.zip");
    return mrRetry;
  };
  AnsiString error;
  EXPECT_TRUE(DownLoadNewFile(Description, LocalFile, error, true)) << error;
  EXPECT_EQ(Local(), library_);
  // A single dialog means that the second attempt went through without asking again.
  ASSERT_EQ(driver_.Requests.size(), 1u);
  const TDialogRequest& request = driver_.Requests[0];
  EXPECT_EQ(request.Kind, mtError);
  EXPECT_TRUE(request.Buttons == (TMsgDlgButtons{mbAbort, mbRetry}));
  // rfind at position 0 tests the beginning of the text only; the reason that follows depends on
  // the failure.
  EXPECT_EQ(request.Text.rfind("DownLoad new file[C:\\Harnor\\Client\\bin\\KROP19S.so] failed. ", 0), 0u)
      << request.Text;
}

TEST_F(DownLoadNewFileTest, AbortAndNonInteractiveFailuresAnswerFalseAndAreLogged) {
  AddWritableRoot(ExtractFilePath(DownloadLogFileName()));
  AnsiString error;
  // Nothing is served yet, so the server answers 404. The dialog appears once and Abort ends the
  // attempt with false.
  EXPECT_FALSE(DownLoadNewFile(Description, LocalFile, error, true));
  EXPECT_EQ(driver_.Requests.size(), 1u);
  EXPECT_EQ(error.rfind("DownLoad new file[C:\\Harnor\\Client\\bin\\KROP19S.so] failed. ", 0), 0u) << error;
  EXPECT_NE(error.find("404"), AnsiString::npos) << error;

  // A broken archive fails its unpacking without asking anyone.
  std::ofstream(served_ + "server/prog/krop19s.so.zip") << "not an archive";
  EXPECT_FALSE(DownLoadNewFile(Description, LocalFile, error, false));
  // Still the one request from the first part: with the last argument false no dialog is shown.
  EXPECT_EQ(driver_.Requests.size(), 1u);
  EXPECT_EQ(error.rfind("Unzip new file[C:\\Harnor\\Client\\bin\\KROP19S.so] failed. ", 0), 0u) << error;
  // The failed unpacking must leave the old library in place, so the client still has a file to
  // work with.
  EXPECT_EQ(Local(), "old library");
  EXPECT_NE(Read(MapPath(DownloadLogFileName())).find("] " + error + "\r\n"), std::string::npos);
}

TEST_F(DownLoadNewFileTest, NetworkFilesAndMissingEntriesAreNeverUpdated) {
  Serve("server/prog/krop19s.so.zip");
  AnsiString error;
  // A newer copy is being served, so the refusal comes from the network path of the local file
  // alone.
  EXPECT_FALSE(DownLoadNewFile(Description, "\\\\server\\share\\KROP19S.so", error, false));
  EXPECT_EQ(error, "Net File can't update![\\\\server\\share\\KROP19S.so]");

  // Constructing with a library that does not exist raises nothing; the failure appears on use.
  // CompareFileToDown raises, while the other two return false and put the message in error.
  TQXDownLoad missing("/nonexistent/QXDownLoad.dll");
  try {
    missing.CompareFileToDown("20240115", LocalFile);
    // Reached only if nothing was raised, which would otherwise let the test pass unnoticed.
    ADD_FAILURE() << "compared";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "function QxDownLoad.CompareFileToDown not found!");
  }
  EXPECT_FALSE(missing.DownLoadFile("a.zip", "b.zip", error));
  EXPECT_EQ(error, "function QxDownLoad.QXDownLoadFile not found!");
  EXPECT_FALSE(missing.UnZipFile("a.zip", "C:\\", error));
  EXPECT_EQ(error, "function QxDownLoad.UnZipFilesOrDir not found!");
}

// A host that describes every file as the server's newer copy.
class TFileListHost : public TAutoObject {
 public:
  TFileListHost() {
    // The argument is an array of file names. Its first element is recorded, and the answer is the
    // same description whatever the name.
    Method("GetFileList", 1, [this](Args& a) {
      Asked.push_back(a[0][0].AsString());
      return Variant(AnsiString(Description));
    });
  }
  std::vector<AnsiString> Asked;
};

TEST_F(DownLoadNewFileTest, TheServerProgramLibraryIsRefreshedFromTheHostsDescriptionBeforeItIsUsed) {
  Serve("server/prog/krop19s.so.zip");
  TfrmBaseGene* form = New<TfrmBaseGene>(nullptr);
  auto* host = new TFileListHost;
  form->HostApp = Variant(static_cast<IDispatch*>(host));
  TStringList folders;
  folders.Add("C:\\Harnor\\Client\\bin\\");
  AnsiString path;
  // From the base name KROP19 and the folder list it finds KROP19S.so, and the form passed in
  // supplies the host to ask for a description.
  EXPECT_TRUE(TfrmBaseGene::LocateServerLibrary("KROP19", &folders, path, form));
  EXPECT_EQ(path, LocalFile);
  // Exactly one question, with the name in lower case although the path returned keeps the local
  // spelling.
  EXPECT_EQ(host->Asked, std::vector<AnsiString>{"krop19s.so"});
  EXPECT_EQ(Local(), library_);
  // Comes last because the form's HostApp holds the reference to the host, which is read above
  // through a plain pointer.
  form->Free();
}

}  // namespace
