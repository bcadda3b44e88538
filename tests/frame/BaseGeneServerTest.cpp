// The option form's connection to the application server and its
// server-side program library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/BaseGeneF.h"
#include "library/CodeConverter.h"
#include "platform/automation/AutoObject.h"
#include "platform/automation/ComObj.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/DynLib.h"
#include "platform/runtime/StringList.h"
#include "tests/platform/data/TestServer.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

class THost : public TAutoObject {
 public:
  THost() {
    Property("VersionType", [] { return Variant(int32_t{9}); });
  }
};

class TProbeServer : public TAutoObject {
 public:
  TProbeServer() {
    Property("SQLType", [] { return Variant(int32_t{0}); });
  }
};

class TServerForm : public TfrmBaseGene {
  KR_CLASS(TServerForm, TfrmBaseGene)

 public:
  explicit TServerForm(TComponent* owner) : TfrmBaseGene(owner) {}
  // Named as the report's form, from the report's module, so that the name check passes.
  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmKROP19");
    ModulePath = "KROP19C.so";
  }

  void AfterConnectionSetup(TComponent* connection) override {
    // The hook is handed a plain component; the cast holds because the connection in these tests
    // is a TSocketConnection.
    SetUpAddress = static_cast<TSocketConnection*>(connection)->Address;
  }

  // A text that is no address tells a hook that never ran from one that saw an empty address.
  AnsiString SetUpAddress = "<not called>";
};
KR_IMPLEMENT_CLASS(TServerForm)

// A connection that reaches no server and says nothing about it.
class TSilentConnection : public TSocketConnection {
  KR_CLASS(TSilentConnection, TSocketConnection)

 public:
  explicit TSilentConnection(TComponent* owner) : TSocketConnection(owner) {}

 protected:
  // Returns no server object yet raises nothing, so the form has no exception to log.
  Variant DoConnect() override { return Variant(); }
};
KR_IMPLEMENT_CLASS(TSilentConnection)

struct TCounter {
  int Count = 0;
  void Hit(TObject*) { ++Count; }
};

// Forms made through Form() are kept in forms_ and freed in TearDown, so a test that an ASSERT
// ends early leaves none behind.
class BaseGeneServerTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    SetSuiteValue("ClientPath", "C:\\Client\\");
    SetSuiteValue("ServerPath", "C:\\Server\\");
    WriteC("Client/AppServer.secret", std::string(ClientSecret) + "\r\n");
    RegisterAutomationClass("Probe.Local", [] { return new TProbeServer; });
  }
  void TearDown() override {
    // Forms go first: they may still hold server objects made by the class unregistered next.
    for (TServerForm* form : forms_) form->Free();
    UnregisterAutomationClass("Probe.Local");
    LogFoldersTest::TearDown();
  }

  // Writes a file of the simulated C: drive, the folder c below root_, so Client/x is what the
  // program sees as C:\Client\x. Binary mode keeps line ends as given, and the stream closes with
  // the statement, so the file is complete on return.
  void WriteC(const std::string& path, const std::string& text) {
    fs::path file = root_ + "/c/" + path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void ClientServers(const std::string& lines) {
    WriteC("Client/DravelloC.ini", "[Server Information]\r\n" + lines + "\r\n");
  }

  TServerForm* Form(const AnsiString& address = "", const AnsiString& serverName = "") {
    TServerForm* form = New<TServerForm>(nullptr);
    forms_.push_back(form);
    form->HostApp = Variant(static_cast<IDispatch*>(new THost));
    form->MainMidas->Address = address;
    form->MainMidas->ServerName = serverName;
    return form;
  }
  // Frees the form now rather than at the end of the test.
  void Destroy(TServerForm* form) {
    // Taken off the list first, or TearDown would free the form a second time.
    std::erase(forms_, form);
    form->Free();
  }

  std::vector<TServerForm*> forms_;
};

Variant SignIn() { return VarArrayOf({Variant("DS"), Variant("RJ01"), Variant("RJDEMO")}); }

}  // namespace

TEST_F(BaseGeneServerTest, SetupTakesTheFirstServerOfTheProfileOrKeepsTheDesignedOne) {
  // Of two servers the first is taken. A profile without ComputerName and a missing profile both
  // mean the loopback address, the latter with port 211. A list holding only blanks keeps the
  // designed address, port and broker, as does a codes log with an entry, which alone makes the
  // answer false.
  struct TCase {
    const char* Name;
    const char* Servers;  // null: no profile
    const char* CodesLog;
    bool Answer;
    const char* Address;
    int Port;
    bool BrokerKept;
  } cases[] = {
      {"two servers", "ComputerName=10.0.0.1;10.0.0.2;\r\nServerPort=300", "", true, "10.0.0.1", 300, false},
      {"default server", "ServerPort=400", "", true, "127.0.0.1", 400, false},
      {"no server list", "ComputerName= ;", "", true, "designed", 999, true},
      {"no profile", nullptr, "", true, "127.0.0.1", 211, false},
      {"a codes log", "ComputerName=10.0.0.1", "E;000036; ", false, "designed", 999, true},
  };
  for (const TCase& c : cases) {
    if (c.Servers)
      ClientServers(c.Servers);
    else
      fs::remove(root_ + "/c/Client/DravelloC.ini");
    TTestUIDriver driver;
    TServerForm* form = Form("designed");
    // Address, port and broker are all set beforehand, so a case shows whether each was replaced
    // or kept.
    form->MainMidas->Port = 999;
    form->MainMidas->SetObjectBroker(form->ObjBroker);
    form->CodesLog = c.CodesLog;
    EXPECT_EQ(form->SetupServerConnection(form->MainMidas, form->ObjBroker), c.Answer) << c.Name;
    EXPECT_EQ(form->MainMidas->Address, c.Address) << c.Name;
    EXPECT_EQ(form->MainMidas->Port, c.Port) << c.Name;
    EXPECT_EQ(form->MainMidas->ObjectBroker() == form->ObjBroker, c.BrokerKept) << c.Name;
    EXPECT_EQ(driver.Dialogs.size(), c.Answer ? 0u : 1u) << c.Name;  // the log shown again
  }
}

TEST_F(BaseGeneServerTest, ExactlyTheLoopbackAddressRunsTheServerInProcess) {
  TServerForm* local = Form("127.0.0.1", "Probe.Local");
  local->MainMidas->Port = ClosedPort();  // no socket may be needed
  ASSERT_TRUE(local->ConnectAppServer()) << local->TextsLog;
  EXPECT_TRUE(local->LocalServer);
  EXPECT_EQ(local->AppServer.AsDispatch(), local->MainMidas->AppServer().AsDispatch());
  EXPECT_EQ(local->AppServer.Get("SQLType").AsInteger(), 0);

  // localhost means the same machine but is not the exact loopback text, so the form goes through
  // a socket, to the port of the test server.
  TServerForm* remote = Form("localhost", "Karvesto.Class1");
  remote->MainMidas->Port = TTestServer::Instance().Port();
  ASSERT_TRUE(remote->ConnectAppServer()) << remote->TextsLog;
  EXPECT_FALSE(remote->LocalServer);
  EXPECT_TRUE(remote->AppServer.Call("Connect", {SignInParams()}).AsBoolean());

  // The blank after the address in the second case makes it remote, so connecting fails although
  // Probe.Local is registered. In the first case no socket is tried, and the class name is what
  // fails.
  struct TCase {
    const char* Name;
    const char* Address;
    const char* ServerName;
    const char* Logged;
  } failures[] = {
      {"unknown class", "127.0.0.1", "Nobody.Class1", "Invalid class string"},
      {"trailing blank", "127.0.0.1 ", "Probe.Local", "Cannot connect to the application server"},
      {"refused socket", "localhost", "Karvesto.Class1", "Cannot connect to the application server"},
  };
  for (const TCase& c : failures) {
    TServerForm* form = Form(c.Address, c.ServerName);
    form->MainMidas->Port = ClosedPort();
    EXPECT_FALSE(form->ConnectAppServer()) << c.Name;
    // LocalServer follows the address alone, even when connecting fails.
    EXPECT_EQ(form->LocalServer, std::string(c.Address) == "127.0.0.1") << c.Name;
    EXPECT_NE(form->TextsLog.find(c.Logged), AnsiString::npos) << c.Name << ": " << form->TextsLog;
    EXPECT_TRUE(form->AppServer.IsEmpty()) << c.Name;
  }

  // No server object, no connection: the answer is false even though nothing raised.
  TServerForm* silent = Form();
  // The form's connection is replaced as a whole; the form owns the new one, so it is freed along
  // with it.
  silent->MainMidas = New<TSilentConnection>(silent);
  silent->MainMidas->Address = "localhost";
  EXPECT_FALSE(silent->ConnectAppServer());
  EXPECT_EQ(silent->TextsLog, "");
}

TEST_F(BaseGeneServerTest, InitializeConnectsFromTheProfileOrClosesWithE000006) {
  ClientServers("ComputerName=127.0.0.1");
  TServerForm* local = Form("", "Probe.Local");
  ASSERT_TRUE(local->Initialize(SignIn())) << local->TextsLog;
  EXPECT_EQ(local->SetUpAddress, "127.0.0.1");  // the hook saw the address before connecting
  EXPECT_TRUE(local->LocalServer);
  EXPECT_FALSE(local->AppServer.IsEmpty());

  // The profile supplies the port this time, so Initialize must take both lines from it to reach
  // the test server.
  ClientServers("ComputerName=localhost\r\nServerPort=" + std::to_string(TTestServer::Instance().Port()));
  TServerForm* remote = Form("", "Karvesto.Class1");
  ASSERT_TRUE(remote->Initialize(SignIn())) << remote->TextsLog;
  EXPECT_FALSE(remote->LocalServer);
  EXPECT_TRUE(remote->AppServer.Call("Connect", {SignInParams()}).AsBoolean());

  // Both ways lead to the same code and one dialog: an empty server name, and a class nobody
  // registered.
  struct TCase {
    const char* Name;
    const char* ServerName;
  } failures[] = {{"no server class", ""}, {"connection refused", "Nobody.Class1"}};
  ClientServers("ComputerName=127.0.0.1");
  for (const TCase& c : failures) {
    TTestUIDriver driver;
    TServerForm* form = Form("", c.ServerName);
    EXPECT_FALSE(form->Initialize(SignIn())) << c.Name;
    EXPECT_NE(form->CodesLog.find("E;000006"), AnsiString::npos) << c.Name << ": " << form->CodesLog;
    EXPECT_EQ(driver.Dialogs.size(), 1u) << c.Name;
  }
}

TEST_F(BaseGeneServerTest, DestroyingTheFormDisconnectsOnlyARemoteServer) {
  TServerForm* local = Form("127.0.0.1", "Probe.Local");
  TServerForm* remote = Form("localhost", "Karvesto.Class1");
  remote->MainMidas->Port = TTestServer::Instance().Port();
  TCounter localDisconnects, remoteDisconnects;
  local->MainMidas->AfterDisconnect = TNotifyEvent::Bind<&TCounter::Hit>(&localDisconnects);
  remote->MainMidas->AfterDisconnect = TNotifyEvent::Bind<&TCounter::Hit>(&remoteDisconnects);
  ASSERT_TRUE(local->ConnectAppServer());
  ASSERT_TRUE(remote->ConnectAppServer());
  Variant kept = local->AppServer;

  // Freed here and not in TearDown, so the counters can be read afterwards.
  Destroy(local);
  Destroy(remote);
  EXPECT_EQ(localDisconnects.Count, 0);
  EXPECT_EQ(remoteDisconnects.Count, 1);
  EXPECT_EQ(kept.Get("SQLType").AsInteger(), 0);  // the in-process object lives on with its holder
}

TEST_F(BaseGeneServerTest, TheServerLibraryIsLookedForInTheConfiguredFoldersOnly) {
  // The name TSTP becomes the file TSTPS.so, and the first folder that holds it wins. If none
  // does, the answer is false but a path is still given: the one in a folder named S_PKG, in
  // capitals or not, or else in the first folder; with no folders it is empty.
  struct TCase {
    const char* Name;
    std::vector<const char*> Folders;
    std::vector<const char*> Holding;  // below C:\, where the library lies
    bool Found;
    const char* Path;
  } cases[] = {
      {"second folder holds it", {"C:\\A\\", "C:\\B\\"}, {"B"}, true, "C:\\B\\TSTPS.so"},
      {"both hold it", {"C:\\A\\", "C:\\B\\"}, {"A", "B"}, true, "C:\\A\\TSTPS.so"},
      {"none, S_PKG second", {"C:\\A\\", "C:\\Srv\\s_pkg\\"}, {}, false, "C:\\Srv\\s_pkg\\TSTPS.so"},
      {"none, no S_PKG", {"C:\\A\\", "C:\\B\\"}, {}, false, "C:\\A\\TSTPS.so"},
      {"no folders", {}, {"A"}, false, ""},
  };
  for (const TCase& c : cases) {
    fs::remove_all(root_ + "/c/A");
    fs::remove_all(root_ + "/c/B");
    // Any content will do here, because the file is only looked for and not loaded.
    for (const char* folder : c.Holding) WriteC(std::string(folder) + "/TSTPS.so", "library");
    TStringList folders;
    for (const char* folder : c.Folders) folders.Add(folder);
    AnsiString path;
    EXPECT_EQ(TfrmBaseGene::LocateServerLibrary("TSTP", &folders, path, nullptr), c.Found) << c.Name;
    EXPECT_EQ(path, c.Path) << c.Name;
  }
}

TEST_F(BaseGeneServerTest, AServerProgramGetsItsParametersByKindAndReportsThroughTheLogs) {
  fs::create_directories(root_ + "/c/Server/S_PKG");
  fs::copy_file(SERVER_PROGRAM_PROBE, root_ + "/c/Server/S_PKG/TSTPS.so");
  // Present but not loadable, which is a different failure from the missing library of NONE below.
  WriteC("Server/S_PKG/BADS.so", "no library");
  HMODULE probe = LoadLibrary("C:\\Server\\S_PKG\\TSTPS.so");  // keeps what the probe remembers
  ASSERT_NE(probe, nullptr);
  auto lastParams = reinterpret_cast<const Variant* (*)()>(GetProcAddress(probe, "ProbeLastParams"));
  auto freed = reinterpret_cast<int (*)()>(GetProcAddress(probe, "ProbeFreedControllers"));
  ASSERT_TRUE(lastParams && freed);
  // Copies the texts out at once, because the array belongs to the probe and the next call
  // replaces it. The loop takes its limits from the array itself, whose lower bound need not be 0.
  auto elements = [&] {
    std::vector<std::string> texts;
    const Variant& params = *lastParams();
    for (int i = params.LowBound(); i <= params.HighBound(); ++i) texts.push_back(params[i].AsString());
    return texts;
  };

  TServerForm* form = Form();
  form->ConditionNamesBuilt = true;
  // Kind b passes seven values: the command, A2, A3, the data, A5, A6 and a closing 3. A1, A4, the
  // kind and the number 7 are left out.
  ASSERT_TRUE(form->ExecuteServerProgram("note", "TSTP", "A1", "A2", "A3", "A4", "b", "A5", Variant("data"), 7, "A6"));
  EXPECT_EQ(elements(), (std::vector<std::string>{"note", "A2", "A3", "data", "A5", "A6", "3"}));
  EXPECT_NE(form->TextsLog.find("a note from the server"), AnsiString::npos) << form->TextsLog;

  // Kind x passes twelve: A1 comes in, the number 7 and the kind follow the data, the kind in
  // upper case, and the code page of the converter ends the list. A4 is still left out.
  ASSERT_TRUE(form->ExecuteServerProgram("run", "TSTP", "A1", "A2", "A3", "A4", "x", "A5", Variant("data"), 7, "A6"));
  EXPECT_EQ(elements(), (std::vector<std::string>{"run", "A1", "A2", "A3", "A5", "data", "7", "X", "A6", "3", "1",
                                                  form->QxConverter->UICodePage}));
  EXPECT_EQ(form->TextsLog, "");  // an empty error text clears the logs
  EXPECT_EQ(form->CodesLog, "");

  EXPECT_FALSE(form->ExecuteServerProgram("refuse", "TSTP", "", "", "", "", "", "", Variant(), 0, ""));
  EXPECT_NE(form->TextsLog.find("the command was refused"), AnsiString::npos) << form->TextsLog;
  EXPECT_NE(form->TextsLog.find("the server refused"), AnsiString::npos) << form->TextsLog;

  // An exception in the program passes through to the caller instead of becoming a false answer.
  EXPECT_THROW(form->ExecuteServerProgram("crash", "TSTP", "", "", "", "", "", "", Variant(), 0, ""),
               std::runtime_error);
  EXPECT_EQ(freed(), 4);  // every controller was freed, the crashed one too

  // No file for the first, no valid library for the second: neither gets as far as a controller,
  // so the count stays at 4.
  EXPECT_FALSE(form->ExecuteServerProgram("run", "NONE", "", "", "", "", "", "", Variant(), 0, ""));
  EXPECT_FALSE(form->ExecuteServerProgram("run", "BAD", "", "", "", "", "", "", Variant(), 0, ""));
  EXPECT_EQ(freed(), 4);
  // Last, because lastParams and freed point into the library and would be invalid once it is
  // unloaded.
  FreeLibrary(probe);
}
