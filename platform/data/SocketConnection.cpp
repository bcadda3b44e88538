/*
 * Finds out which servers to try, reads the shared secret, copies the signed-in user and then
 * calls the wire client for one server after another until one connects. The broker is watched
 * through free notifications, so the pointer to it is dropped when it goes. The signed-in user is
 * one slot for the whole process, guarded by a mutex. CreateInProcessServer goes round all of this
 * and stores a local object directly.
 */
#include "platform/data/SocketConnection.h"

#include <mutex>

#include "platform/automation/ComObj.h"
#include "platform/data/ObjectBroker.h"
#include "platform/data/WireClient.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/StrUtils.h"

KR_IMPLEMENT_CLASS(TSocketConnection)

namespace {

constexpr size_t MinimumSecretLength = 16;

struct TUserSlot {
  std::mutex Lock;
  TUserCredentials User;
};

TUserSlot& UserSlot() {
  static TUserSlot slot;
  return slot;
}

AnsiString DefaultSecretFile() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // An empty result, for a missing key or an empty value, makes Secret raise its not-configured
  // error.
  if (!registry.OpenKeyReadOnly("Software\\QXR\\Dravello")) return AnsiString();
  AnsiString clientPath = registry.ReadString("ClientPath");
  return clientPath.empty() ? clientPath : IncludeTrailingPathDelimiter(clientPath) + "AppServer.secret";
}

}  // namespace

void TSocketConnection::SetSignedInUser(TUserCredentials user) {
  TUserSlot& slot = UserSlot();
  std::lock_guard<std::mutex> guard(slot.Lock);
  slot.User = std::move(user);
}

void TSocketConnection::SetObjectBroker(TSimpleObjectBroker* broker) {
  if (broker == objectBroker_) return;
  if (objectBroker_) objectBroker_->RemoveFreeNotification(this);
  objectBroker_ = broker;
  if (objectBroker_) objectBroker_->FreeNotification(this);
}

void TSocketConnection::Notification(TComponent* component, TOperation operation) {
  TCustomRemoteServer::Notification(component, operation);
  if (operation == opRemove && component == objectBroker_) objectBroker_ = nullptr;
}

Variant TSocketConnection::CreateInProcessServer() {
  Variant server = CreateOleObject(ServerName);
  SetAppServer(server);
  return server;
}

// The secret on the file's first line, trimmed; the messages never hold it.
AnsiString TSocketConnection::Secret() const {
  AnsiString fileName = SecretFile.empty() ? DefaultSecretFile() : SecretFile;
  if (fileName.empty())
    throw ESocketConnectionError("No secret file for the application server: the client folder is not configured");
  AnsiString bytes;
  if (!ReadFileBytes(fileName, bytes)) throw ESocketConnectionError("The secret file " + fileName + " cannot be read");
  // A file without a line end works too: find_first_of gives npos and substr takes all of it.
  AnsiString secret = Trim(bytes.substr(0, bytes.find_first_of("\r\n")));
  if (secret.size() < MinimumSecretLength)
    throw ESocketConnectionError("The secret in " + fileName + " is shorter than " +
                                 IntToStr(static_cast<int64_t>(MinimumSecretLength)) + " characters");
  return secret;
}

Variant TSocketConnection::DoConnect() {
  std::vector<TBrokerServer*> candidates;
  TBrokerServer own{Address, Port, true};
  if (objectBroker_) {
    // Pointers into the broker's own list, so that disabling a server below lasts for later
    // connections.
    for (TBrokerServer& server : objectBroker_->Servers)
      if (server.Enabled) candidates.push_back(&server);
    if (candidates.empty()) throw ESocketConnectionError("The object broker knows no application server");
  } else {
    if (Trim(Address).empty()) throw ESocketConnectionError("No address given for the application server");
    candidates.push_back(&own);
  }
  // Read before the loop, so a bad secret file raises without disabling any server.
  AnsiString secret = Secret();
  TUserCredentials user;
  {
    TUserSlot& slot = UserSlot();
    std::lock_guard<std::mutex> guard(slot.Lock);
    // Copied out so that the lock is not held while connecting.
    user = slot.User;
  }
  // No end condition is needed: the last candidate either returns or rethrows. With servers A and
  // B, a failure of A disables A and tries B; a failure of B disables B and raises B's error.
  for (size_t i = 0;; ++i) {
    TBrokerServer& server = *candidates[i];
    try {
      return TWireClient::Connect(server.ComputerName, server.Port ? server.Port : Port, secret, ServerName, user);
    } catch (const EOleError&) {
      if (objectBroker_) server.Enabled = false;
      if (i + 1 == candidates.size()) throw;
    }
  }
}
