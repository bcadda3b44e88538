/*
 * Connecting stores the object DoConnect answers and disconnecting drops it, so the held object is
 * itself the connected state; a value set while loading waits for Loaded.
 */
#include "platform/data/RemoteServer.h"

KR_IMPLEMENT_CLASS(TCustomRemoteServer)

void TCustomRemoteServer::SetConnected(bool connected) {
  if (ComponentState().Contains(csLoading)) {
    streamedConnected_ = connected;
    return;
  }
  if (connected == Connected()) return;
  if (connected) {
    Variant server = DoConnect();
    // Without an object the connection stays closed and AfterConnect is not called.
    if (server.IsEmpty()) return;
    appServer_ = std::move(server);
    AfterConnect(this);
  } else {
    appServer_ = Variant();
    AfterDisconnect(this);
  }
}

void TCustomRemoteServer::Loaded() {
  TComponent::Loaded();
  if (streamedConnected_) SetConnected(true);
}

Variant TCustomRemoteServer::GetServer() {
  if (!Connected()) SetConnected(true);
  return appServer_;
}
