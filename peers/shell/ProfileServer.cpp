/*
 * Reads the client profile for the server's address and port and makes a server object from them,
 * either in this process or over a socket.
 */
#include "peers/shell/ProfileServer.h"

#include <memory>

#include "platform/data/AppServerClass.h"
#include "platform/data/SocketConnection.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"

TProfileServer ReadProfileServer() {
  const AnsiString clientPath = ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\QXR\\Dravello", "ClientPath");
  TProfileServer server;
  // Address stays empty here and Port keeps its default of 211.
  if (clientPath.empty()) return server;
  TIniFile profile(IncludeTrailingPathDelimiter(clientPath) + "DravelloC.ini");
  server.Address = Trim(profile.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  // A list keeps only its first entry: "HostA, HostB" becomes "HostA".
  const size_t comma = server.Address.find(',');
  if (comma != AnsiString::npos) server.Address = Trim(server.Address.substr(0, comma));
  server.Port = profile.ReadInteger("Server Information", "ServerPort", 211);
  return server;
}

Variant ConnectProfileServer() {
  const TProfileServer profile = ReadProfileServer();
  // The deleter calls Free, so the connection is released on return and also when Open raises.
  auto connection = std::unique_ptr<TSocketConnection, void (*)(TSocketConnection*)>(
      new TSocketConnection(nullptr), [](TSocketConnection* c) { c->Free(); });
  connection->ServerName = AppServerClassName;
  // The in-process path needs the class name only; address, port and Open belong to the socket
  // path.
  if (profile.InProcess()) return connection->CreateInProcessServer();
  connection->Address = profile.Address;
  connection->Port = profile.Port;
  connection->Open();
  return connection->AppServer();
}
