#pragma once
// The client half of the wire: a late-bound object whose every call goes to
// a server object in appserverd (Wire.h). A socket connection hands it out
// as its AppServer; calls read as on the in-process object:
//   Variant server = TAppServerClient::Connect("localhost", 211, secret);
//   server.Call("Connect", {VarArrayOf({...})});
// By-reference arguments come back with the server's values. A failure of
// the server's member raises EOleError with its message; a lost or refused
// connection raises EOleError too, and every later call on the object does.
// Calls are serialised: one at a time per object.
#include <atomic>
#include <mutex>

#include "peers/appserver/Socket.h"

struct TClientOptions {
  int ConnectMs = 10000;
  int ReplyMs = 600000;  // how long one call may take
  size_t MaxReplyBytes = size_t{1} << 30;
};

class TAppServerClient final : public IDispatch {
 public:
  // Connects, proves the secret and checks the server's proof. Raises
  // EOleError when the server cannot be reached or refuses.
  static Variant Connect(const AnsiString& host, int port, const AnsiString& secret,
                         const AnsiString& className = "Karvesto.Class1", TClientOptions options = {});

  void AddRef() override;
  void Release() override;
  Variant Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) override;

 private:
  TAppServerClient(TSocket socket, TClientOptions options) : socket_(std::move(socket)), options_(options) {}
  ~TAppServerClient() = default;
  [[noreturn]] void Lost(const AnsiString& why);

  std::mutex lock_;
  TSocket socket_;
  TClientOptions options_;
  uint32_t nextId_ = 1;
  AnsiString broken_;  // why the connection is gone; empty while it serves
  std::atomic<int> refCount_{0};
};
