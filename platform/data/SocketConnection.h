#pragma once
// TSocketConnection: the connection of the client-dataset framework that
// reaches the application server over TCP (appserverd). It connects to
// Address and Port, or to the servers of its ObjectBroker when it names one,
// asks for the server class ServerName, proves the shared secret read from
// SecretFile (which only admits the machine), then signs in the user whom
// SetSignedInUser names (UserProof.h). SecretFile is by default
// <ClientPath>AppServer.secret, ClientPath being the client folder that the registry names (value ClientPath of
// HKEY_LOCAL_MACHINE\Software\QXR\Dravello). The secret is never logged.
//
// The connection can also hold a server object created in this process
// (CreateInProcessServer); no socket is opened for it.

#include "platform/data/RemoteServer.h"
#include "platform/data/UserProof.h"
#include "platform/runtime/Exceptions.h"

class TSimpleObjectBroker;

class ESocketConnectionError : public Exception {
  using Exception::Exception;
};

class TSocketConnection : public TCustomRemoteServer {
  KR_CLASS(TSocketConnection, TCustomRemoteServer)

 public:
  explicit TSocketConnection(TComponent* owner) : TCustomRemoteServer(owner) {}

  AnsiString Address;
  int32_t Port = 211;
  AnsiString ServerName;
  // Kept for the form resources; this connection never serves callbacks.
  bool SupportCallbacks = true;
  AnsiString SecretFile;  // empty: the client folder's AppServer.secret

  TSimpleObjectBroker* ObjectBroker() const { return objectBroker_; }
  // Forgets a broker that is freed.
  void SetObjectBroker(TSimpleObjectBroker* broker);

  // Creates the automation object named ServerName in this process and
  // holds it as the server object, connected without a socket (the program
  // registers the server's class first). Raises as CreateOleObject does
  // (EOleSysError for an unknown class).
  Variant CreateInProcessServer();
  // Who every connection of this process signs in as; the program that
  // asked the user for the password sets it.
  static void SetSignedInUser(TUserCredentials user);

 protected:
  // Raises ESocketConnectionError without an address, EOleError when no
  // server answers or the secret is refused.
  Variant DoConnect() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  AnsiString Secret() const;

  TSimpleObjectBroker* objectBroker_ = nullptr;
};
