#include "peers/shell/ShellDocumentSession.h"

#include <memory>

#include "platform/data/SocketConnection.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"

namespace {

TShellDocumentSession* current = nullptr;

constexpr const char* ServerClass = "Karvesto.Class1";

// A server object of the application server the client profile names.
Variant ProfileServer() {
  const AnsiString clientPath = ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\QXR\\Dravello", "ClientPath");
  TIniFile profile(IncludeTrailingPathDelimiter(clientPath) + "DravelloC.ini");
  AnsiString address = Trim(profile.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  const size_t comma = address.find(',');
  if (comma != AnsiString::npos) address = Trim(address.substr(0, comma));
  auto connection = std::unique_ptr<TSocketConnection, void (*)(TSocketConnection*)>(
      new TSocketConnection(nullptr), [](TSocketConnection* c) { c->Free(); });
  connection->ServerName = ServerClass;
  if (address == "127.0.0.1") return connection->CreateInProcessServer();
  connection->Address = address;
  connection->Port = profile.ReadInteger("Server Information", "ServerPort", 211);
  connection->Open();
  return connection->AppServer();
}

}  // namespace

TShellDocumentSession::TShellDocumentSession(AnsiString user, AnsiString company, AnsiString companyDB)
    : user_(std::move(user)), company_(std::move(company)), companyDB_(std::move(companyDB)) {
  current = this;
}

TShellDocumentSession::~TShellDocumentSession() {
  if (current == this) current = nullptr;
}

bool TShellDocumentSession::Connected(AnsiString& user, Variant& appServer) {
  if (refused_) return false;
  if (server_.IsEmpty()) {
    // One attempt per session: a server that cannot be reached or refuses
    // the user leaves every mark to print as its text.
    refused_ = true;
    try {
      Variant server = ProfileServer();
      const Variant signIn = VarArrayOf({Variant("KROP19"), Variant(Utf8ToWide(user_)), Variant(Utf8ToWide(company_)),
                                         Variant(Utf8ToWide(companyDB_)), Variant("DOCMA")});
      if (!server.Call("Connect", {signIn}).AsBoolean()) return false;
      server_ = server;
    } catch (const std::exception&) {
      return false;
    }
    refused_ = false;
  }
  user = ConvertCodePage(user_, CP_UTF8, CP_ACP);
  appServer = server_;
  return true;
}

bool CurrentDocumentSession(AnsiString& user, Variant& appServer) {
  return current && current->Connected(user, appServer);
}
