#pragma once
// appserverd's heart: serves the server object over TCP (platform/data/Wire.h).
// Every connection gets a thread and a server object of its own, up to
// MaxConnections at once; a further client is refused as busy, and
// connections that have not signed in yet never hold the last
// ReservedConnections slots (a newcomer replaces the oldest of them instead).
// A connection is closed alone when it sends a malformed or oversized
// message, takes longer than MessageMs for one message, has not signed in
// within SignInMs, or stays silent for IdleMs after signing in. When a
// client goes while its statement runs, the statement is cancelled.
// Threads are kept and joined: finished ones while serving, all in Stop().
// After the shared secret, which only admits the machine, the user proves
// the password (UserProof.h); the connection's server object is then that
// user's.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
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
  // Stops accepting, cancels running statements, closes every connection
  // and joins every thread.
  void Stop();
  // Connections being served, and the threads not yet joined.
  int ActiveConnections() const;
  int Threads() const;

  // Where the listener reports connections, refusals and faults; never a
  // secret or a value; control characters come escaped. Called from the
  // connection threads, one call at a time.
  std::function<void(const AnsiString&)> Log;

 private:
  struct TConnection;

  void AcceptLoop();
  void Admit(TSocket accepted);
  void Reap();
  void CancelWhereClientsLeft();
  void Serve(TConnection& connection);
  void ServeCalls(TConnection& connection, const AnsiString& peer, const AnsiString& userId);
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
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::mutex logLock_;
  std::list<std::unique_ptr<TConnection>> connections_;  // under lock_
};
