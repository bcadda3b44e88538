#pragma once
// The client half of the application server's wire: a late-bound object
// whose every call travels over TCP to a server object of its own in
// appserverd (platform/data/Wire.h: a challenge answered with an HMAC-SHA256
// proof of the shared secret, calls with their by-reference arguments coming
// back), then the user's proof of the password (UserProof.h). Neither the
// secret nor the password crosses the wire.
//
//   Variant server = TWireClient::Connect("localhost", 211, secret, "Karvesto.Class1", {"U001", password});
//   server.Call("Connect", {VarArrayOf({...})});
//
// A failure of the server's member raises EOleError with its message; a
// lost or unreadable connection raises EOleError too, and so does every
// later call on the object. Calls are serialised: one at a time per object.
#include <atomic>
#include <cstddef>
#include <mutex>

#include "platform/data/UserProof.h"
#include "platform/data/WireSocket.h"
#include "platform/runtime/Variant.h"

struct TWireClientOptions {
  int ConnectMs = 10000;  // to reach the server and to pass the introduction
  int ReplyMs = 600000;   // how long one call may take
  size_t MaxReplyBytes = size_t{1} << 30;
};

class TWireClient final : public IDispatch {
 public:
  // Raises EOleError when the server cannot be reached, refuses the client
  // or the user (SignInRefusedText), or cannot prove that it holds the
  // secret and the user's keys too.
  static Variant Connect(const AnsiString& host, int port, const AnsiString& secret, const AnsiString& className,
                         const TUserCredentials& user, TWireClientOptions options = {});

  void AddRef() override;
  void Release() override;
  Variant Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) override;

 private:
  TWireClient(TSocket socket, TWireClientOptions options) : socket_(std::move(socket)), options_(options) {}
  ~TWireClient() = default;
  [[noreturn]] void Lost(const AnsiString& why);

  std::mutex lock_;
  TSocket socket_;
  TWireClientOptions options_;
  uint32_t nextCall_ = 1;
  AnsiString broken_;  // why the connection is gone; empty while it serves
  std::atomic<int> refCount_{0};
};
