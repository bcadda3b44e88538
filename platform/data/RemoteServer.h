#pragma once
// TCustomRemoteServer: a connection to the application server, which client
// data sets name as their RemoteServer. It holds the server object
// (AppServer) through which every data request and late-bound call goes;
// a descendant says how the object is obtained (DoConnect).
#include "platform/runtime/Event.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Component.h"

class TCustomRemoteServer : public TComponent {
  KR_CLASS(TCustomRemoteServer, TComponent)

 public:
  explicit TCustomRemoteServer(TComponent* owner) : TComponent(owner) {}
  void Loaded() override;

  // Connected while a server object is held. A value read from a form
  // resource takes effect when loading ends. A failed connection raises and
  // stays disconnected.
  bool Connected() const { return !appServer_.IsEmpty(); }
  void SetConnected(bool connected);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The server object; Empty while disconnected.
  const Variant& AppServer() const { return appServer_; }
  // The server object, connecting first when there is none.
  Variant GetServer();
  // Hands the connection a server object obtained elsewhere (one created
  // in-process); Empty forgets it without the disconnect events.
  void SetAppServer(const Variant& server) { appServer_ = server; }

  // After Open connected and after Close disconnected; not when the
  // component is freed.
  TNotifyEvent AfterConnect;
  TNotifyEvent AfterDisconnect;

 protected:
  // Answers the server object, or Empty when it obtained none; raises when
  // the server cannot be reached.
  virtual Variant DoConnect() = 0;

 private:
  Variant appServer_;
  bool streamedConnected_ = false;
};
