/*
 * Builds one application server for the whole test process on first use and keeps it until the
 * program ends. Construction creates the demo company's storage, registers the in-process class,
 * signs the default user in and starts a loopback listener whose port and secret file the tests
 * read. A GoogleTest environment stops the listener after the last test. The remaining functions
 * read the storage directly, build sign-in arguments and find an unused port.
 */
#include "tests/platform/data/TestServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/AppServerListener.h"
#include "peers/appserver/DemoData.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StrUtils.h"
#include "tests/peers/appserver/TestUsers.h"

struct TTestServer::TListener {
  explicit TListener(const TServerSettings& settings) : Server(settings, ClientSecret) {}
  TAppServerListener Server;
};

namespace {

TTestServer* instance = nullptr;

class TShutdown : public testing::Environment {
 public:
  void TearDown() override { TTestServer::Shutdown(); }
};

// Registered during static initialization, before main runs the tests. GoogleTest owns and deletes
// the environment, so nothing here frees it.
[[maybe_unused]] testing::Environment* const shutdown = testing::AddGlobalTestEnvironment(new TShutdown);

}  // namespace

TTestServer& TTestServer::Instance() {
  if (!instance) instance = new TTestServer;
  return *instance;
}

// Checks the pointer itself instead of calling Instance, so a run that needed no server does not
// create one just to stop it.
void TTestServer::Shutdown() {
  if (instance && instance->listener_) instance->listener_->Server.Stop();
}

TTestServer::TTestServer() {
  settings_.DataFolder = GetTempFolder() + "data-layer-storage/";
  // Port 0 lets the system choose a free port, so parallel test runs do not collide; the chosen
  // one is read after Start.
  settings_.Port = 0;
  std::unique_ptr<TStorage> storage = OpenServerStorage(settings_, true);
  TDemoOptions options;
  options.Orders = 40;
  SetTestPasswords(options);
  GenerateDemoCompany(*storage, options);
  RegisterAppServer(settings_);
  SignInAs("U001");
  listener_ = std::make_unique<TListener>(settings_);
  listener_->Server.Start();
  port_ = listener_->Server.Port();
  secretFile_ = GetTempFolder() + "AppServer.secret";
  std::ofstream(MapPath(secretFile_), std::ios::binary) << ClientSecret << "\r\n";
}

// Two separate sign-ins: the first is used by socket connections, the second by server objects
// made in this process.
void TTestServer::SignInAs(const AnsiString& userId) {
  TUserCredentials user = TestUser(userId);
  TSocketConnection::SetSignedInUser(user);
  AnsiString reason;
  if (!SignInInProcessServer(user, reason)) ADD_FAILURE() << reason;
}

Variant TTestServer::StoredValue(const AnsiString& sql, const std::vector<Variant>& values) {
  std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
  storage->UseCompany(DemoCompanyDB);
  AnsiString text = sql;
  // Replaces one "$$" per pass, so "$$MOCTA" becomes the company's schema, a dot and MOCTA. A
  // statement without rows yields an Empty value.
  for (size_t at = text.find("$$"); at != AnsiString::npos; at = text.find("$$"))
    text.replace(at, 2, storage->CompanySchema(DemoCompanyDB) + ".");
  TRowSet rows = storage->Query(text, values);
  return rows.Rows.empty() ? Variant() : rows.Rows[0][0];
}

Variant SignInParams(const char* user) {
  return VarArrayOf(
      {Variant("KROP19"), Variant(user), Variant(DemoCompanyID), Variant(DemoCompanyDB), Variant("MOCTA")});
}

// Binding to port 0 makes the system pick a port, and getsockname reads it back. The socket never
// listens, so connecting to the port after the close is refused.
int ClosedPort() {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return ntohs(address.sin_port);
}
