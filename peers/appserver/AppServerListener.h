#pragma once
// appserverd's heart: serves the server object over TCP (platform/data/Wire.h).
// Every connection gets a thread and a server object of its own, up to
// MaxConnections at once; a further client is refused as busy. A connection
// that sends a malformed or oversized message, or does not finish a message
// it started within 30 seconds, is closed alone; the others go on. After the
// shared secret, which only admits the machine, the user proves the password
// (UserProof.h); the connection's server object is then that user's.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "peers/appserver/ServerProfile.h"
#include "platform/data/WireSocket.h"

class TAppServerListener {
 public:
  // secret: the shared secret (ReadSecretFile); it is never logged.
  TAppServerListener(TServerSettings settings, AnsiString secret);
  ~TAppServerListener();
  TAppServerListener(const TAppServerListener&) = delete;
  TAppServerListener& operator=(const TAppServerListener&) = delete;

  // Listens on the settings' address and port (port 0: a free one) and
  // accepts in a thread of its own. Raises EWireError when it cannot listen.
  void Start();
  int Port() const { return port_; }
  // Stops accepting, closes every connection and waits for their threads.
  void Stop();
  int ActiveConnections() const { return active_.load(); }

  // Where the listener reports connections, refusals and faults; never a
  // secret or a value. Called from the connection threads, one call at a time.
  std::function<void(const AnsiString&)> Log;

 private:
  void AcceptLoop();
  void Serve(const std::shared_ptr<TSocket>& socket);
  bool Handshake(TSocket& socket, const AnsiString& peer);
  // The user's proof of the password (UserProof.h); userId is then whose
  // connection this is.
  bool SignInUser(TSocket& socket, const AnsiString& peer, AnsiString& userId);
  void Report(const AnsiString& text);

  TServerSettings settings_;
  AnsiString secret_;
  TSocket listener_;
  std::thread acceptor_;
  int port_ = 0;
  std::atomic<int> active_{0};
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::mutex logLock_;
  std::condition_variable idle_;
  std::set<std::shared_ptr<TSocket>> connections_;
};
