/*
 * Serves calls over framed TCP with one acceptor thread and one thread per connection. The
 * acceptor waits on the listening socket and, between waits, joins finished threads and cancels
 * calls whose clients have gone. Each connection's thread runs Serve: first the shared-secret
 * handshake, then the user's password proof, then a loop that decodes a call, invokes it on the
 * connection's own server object and writes the reply. The threads meet in connections_ and its
 * flags under lock_; while the listener runs, only the acceptor removes entries. A fault inside a
 * call becomes a failure reply, whereas a breach of the protocol raises EWireError and ends that
 * connection alone.
 */
#include "peers/appserver/AppServerListener.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "peers/appserver/AppServer.h"
#include "peers/appserver/LogText.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/UserPasswords.h"
#include "platform/data/UserProof.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int HandshakeMs = 10000;
constexpr int ReplyMs = 60000;
// Short because the acceptor writes the refusal itself: a client that does not read it holds up
// all accepting for this long.
constexpr int RefusalMs = 1000;
// Bounds a message until the password is proved, and the memory its decoded call may take.
constexpr size_t HelloLimit = 4096;
// How often the acceptor looks for finished threads and for clients that
// left while their statement runs.
constexpr int SuperviseMs = 100;
// What a decoded call may take in memory, per byte of its message.
constexpr size_t CallMemoryPerByte = 4;

// Goes through wide text because messages are in the ANSI code page while the frames carry UTF-8.
AnsiString Utf8Message(const AnsiString& message) { return Utf8FromWide(AnsiToWide(message)); }

// A Call: the member, how it is invoked, and its arguments with their by-reference flags.
struct TCall {
  uint32_t Id = 0;
  TInvokeKind Kind = TInvokeKind::Method;
  bool RowsAhead = false;  // the client takes a packet's rows in Rows frames
  AnsiString Name;
  // Runs parallel to ByRef. By-reference arguments point into it during the call, so it must not
  // be resized then.
  std::vector<Variant> Values;
  std::vector<bool> ByRef;
};

// Reads the id, the kind byte, the member's name, a 16-bit count and then a flag byte and a value
// per argument. The memory limit is set before anything is read, since a small message can unfold
// into much larger values.
TCall DecodeCall(const AnsiString& payload, size_t memoryLimit) {
  TWireReader reader(payload);
  reader.LimitMemory(memoryLimit);
  TCall call;
  call.Id = reader.U32();
  uint8_t kind = reader.U8();
  call.RowsAhead = (kind & RowsAheadFlag) != 0;
  // The flag shares the byte with the kind and is taken off first, or a valid kind carrying it
  // would fail the check below.
  kind = static_cast<uint8_t>(kind & ~RowsAheadFlag);
  if (kind != 1 && kind != 2 && kind != 3 && kind != 4) throw EWireError("Unknown invoke kind");
  call.Kind = static_cast<TInvokeKind>(kind);
  call.Name = reader.Text();
  uint16_t count = reader.U16();
  for (uint16_t i = 0; i < count; ++i) {
    // Only the lowest bit counts; the others are ignored.
    call.ByRef.push_back((reader.U8() & 1) != 0);
    call.Values.push_back(reader.Value());
  }
  // Left-over bytes mean that the two sides disagree on the layout, so the call is not run at all.
  if (!reader.AtEnd()) throw EWireError("The call has bytes after its arguments");
  return call;
}

// Builds a reply whose status byte is 1, followed by the message alone; a successful reply has 0
// there.
AnsiString Failure(uint32_t id, const AnsiString& message) {
  TWireWriter writer;
  writer.U32(id);
  writer.U8(1);
  writer.Text(Utf8Message(message));
  return writer.Take();
}

// A data request's packet goes from the storage into the reply row by row.
AnsiString Invoke(TAppServer& server, TCall& call, const TRowsSender& sendAhead) {
  // By-reference arguments point at values the reply sends back.
  std::vector<Variant> args(call.Values.size());
  for (size_t i = 0; i < args.size(); ++i) args[i] = call.ByRef[i] ? Variant::ByRef(call.Values[i]) : call.Values[i];
  try {
    // Lives inside the try, so a reply half written when the member fails is discarded and Failure
    // starts a fresh one.
    TWireWriter writer;
    writer.U32(call.Id);
    writer.U8(0);
    // EncodeResult writes the result straight after the header; when it returns false, the member
    // is invoked the ordinary way and its result written as one value. An empty sender goes in
    // when the client did not ask for rows ahead.
    if (!server.EncodeResult(call.Name, call.Kind, args, writer, call.RowsAhead ? sendAhead : TRowsSender()))
      writer.Value(server.Invoke(call.Name, call.Kind, args));
    // The count precedes the pairs, so it is taken first. With arguments (value, reference,
    // reference) the reply ends with 2, then index 1 and its value, then index 2 and its value.
    uint16_t refs = 0;
    for (bool byRef : call.ByRef) refs += byRef ? 1 : 0;
    writer.U16(refs);
    for (size_t i = 0; i < args.size(); ++i)
      if (call.ByRef[i]) {
        writer.U16(static_cast<uint16_t>(i));
        writer.Value(call.Values[i]);
      }
    return writer.Take();
  } catch (const Exception& error) {
    return Failure(call.Id, error.Message);
  } catch (const std::exception& error) {
    return Failure(call.Id, AnsiString("Internal error of the application server: ") + error.what());
  }
}

// Has the layout of Invoke's reply with no by-reference values, so the client reads sign-in
// replies like any other.
AnsiString Success(uint32_t id, const Variant& result) {
  TWireWriter writer;
  writer.U32(id);
  writer.U8(0);
  writer.Value(result);
  writer.U16(0);
  return writer.Take();
}

// The next call of the sign-in, which must be of the member named; false
// when the client sends nothing in time.
bool ReadSignInCall(TSocket& socket, const char* member, size_t argCount, int waitMs, TCall& call) {
  TFrameKind kind;
  AnsiString payload;
  if (!socket.ReadFrame(kind, payload, HelloLimit, waitMs, HandshakeMs)) return false;
  if (kind != TFrameKind::Call) throw EWireError("Only the sign-in is served before it is done");
  call = DecodeCall(payload, HelloLimit);
  // Checking the count here lets the callers index Values without a check of their own.
  if (call.Name != member || call.Values.size() != argCount) throw EWireError("The client did not sign in");
  return true;
}

}  // namespace

// Held by pointer in the list, so its address stays the same while its own thread and the acceptor
// both use it.
struct TAppServerListener::TConnection {
  std::shared_ptr<TSocket> Socket;
  AnsiString Peer;
  // Also placed in the server object's settings, so cancelling it from another thread reaches the
  // statement this connection runs.
  std::shared_ptr<TStatementCancel> Cancel = std::make_shared<TStatementCancel>();
  // Starts the sign-in period and decides which waiting connection is the oldest.
  TClock::time_point Accepted = TClock::now();
  std::thread Thread;
  // Set as the last act of the thread; from then on the acceptor may join it and destroy this
  // object.
  std::atomic<bool> Done{false};
  std::atomic<bool> Busy{false};  // running a call
  bool SignedIn = false;          // under lock_
  bool Replaced = false;          // under lock_: closed for a newcomer
  bool Watched = true;            // by the acceptor only: its client has not left yet
};

TAppServerListener::TAppServerListener(TServerSettings settings, AnsiString secret)
    : settings_(std::move(settings)), secret_(std::move(secret)) {}

TAppServerListener::~TAppServerListener() { Stop(); }

// Admit calls this while holding lock_, so logLock_ is always the inner lock. Log must therefore
// not call ActiveConnections or Threads, which would wait for lock_ forever.
void TAppServerListener::Report(const AnsiString& text) {
  std::lock_guard<std::mutex> guard(logLock_);
  if (Log) Log(LogSafe(text));
}

void TAppServerListener::Start() {
  listener_ = TSocket::Listen(settings_.Address, settings_.Port);
  // Read back from the socket, because the settings may have asked for port 0.
  port_ = listener_.Port();
  acceptor_ = std::thread([this] { AcceptLoop(); });
  Report("listening on " + settings_.Address + ":" + IntToStr(port_));
}

void TAppServerListener::Stop() {
  // Makes a second call return at once, as when the destructor follows an explicit Stop.
  if (stopping_.exchange(true)) return;
  listener_.Shutdown();
  // The acceptor ends first, so no connection is added after the loop below has closed them and
  // Reap no longer competes for the joins.
  if (acceptor_.joinable()) acceptor_.join();
  std::list<std::unique_ptr<TConnection>> all;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& connection : connections_) {
      // Both are needed: the cancel ends a running statement, the shutdown wakes a thread that
      // waits on its socket.
      connection->Cancel->Cancel();
      connection->Socket->Shutdown();
    }
    // Moved out so that the joins happen without lock_. ServeCalls takes that lock, and joining
    // under it could wait forever.
    all.swap(connections_);
  }
  for (const auto& connection : all)
    if (connection->Thread.joinable()) connection->Thread.join();
  listener_.Close();
}

int TAppServerListener::ActiveConnections() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](const auto& connection) { return !connection->Done; }));
}

int TAppServerListener::Threads() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(connections_.size());
}

void TAppServerListener::AcceptLoop() {
  while (!stopping_) {
    Reap();
    CancelWhereClientsLeft();
    pollfd entry{listener_.Handle(), POLLIN, 0};
    // A timeout and a failed poll both lead back to the supervision above, which thus runs at
    // least about every SuperviseMs while nobody connects.
    if (::poll(&entry, 1, SuperviseMs) <= 0 || stopping_) continue;
    TSocket accepted = listener_.Accept();
    if (accepted.Valid()) Admit(std::move(accepted));
  }
}

// Joining under lock_ cannot deadlock here: a thread sets Done after Serve has returned and takes
// no lock afterwards.
void TAppServerListener::Reap() {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto at = connections_.begin(); at != connections_.end();) {
    if (!(*at)->Done) {
      ++at;
      continue;
    }
    (*at)->Thread.join();
    at = connections_.erase(at);
  }
}

// A client that closes its end while its call runs wants no answer: its
// statement is cancelled instead of running on.
void TAppServerListener::CancelWhereClientsLeft() {
  std::vector<pollfd> entries;
  std::vector<TConnection*> watched;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& connection : connections_)
      if (connection->Busy && connection->Watched && !connection->Done) {
        // POLLRDHUP reports that the client closed its sending side even while unread bytes
        // remain.
        entries.push_back({connection->Socket->Handle(), POLLRDHUP, 0});
        watched.push_back(connection.get());
      }
  }
  // The sockets stay open while listed: only this thread reaps.
  if (entries.empty() || ::poll(entries.data(), entries.size(), 0) <= 0) return;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
      // The hang-up stays visible to every later poll, so without this the same call would be
      // cancelled and reported again on each round.
      watched[i]->Watched = false;
      watched[i]->Cancel->Cancel();
      Report("cancelled the call of " + watched[i]->Peer + ": the client left");
    }
}

void TAppServerListener::Admit(TSocket accepted) {
  auto connection = std::make_unique<TConnection>();
  connection->Socket = std::make_shared<TSocket>(std::move(accepted));
  connection->Peer = connection->Socket->PeerText();
  bool busy;
  {
    std::lock_guard<std::mutex> guard(lock_);
    int live = 0, waiting = 0;
    TConnection* oldest = nullptr;
    for (const auto& other : connections_) {
      // A replaced connection has already given up its slot, although its thread may still be
      // ending.
      if (other->Done || other->Replaced) continue;
      ++live;
      if (other->SignedIn) continue;
      ++waiting;
      if (!oldest || other->Accepted < oldest->Accepted) oldest = other.get();
    }
    // At most half the slots can be reserved: with MaxConnections 10 and ReservedConnections 8
    // this gives 5. A limit of 1 gives 0, which turns replacement off.
    int reserved = std::clamp(settings_.ReservedConnections, 0, settings_.MaxConnections / 2);
    // With 10 slots and 2 reserved, a newcomer that finds 8 connections waiting to sign in
    // replaces the oldest. If 2 signed-in ones fill the rest, live drops from 10 to 9 and the
    // newcomer fits.
    if (reserved > 0 && oldest && waiting >= settings_.MaxConnections - reserved) {
      oldest->Replaced = true;
      oldest->Cancel->Cancel();
      oldest->Socket->Shutdown();
      --live;
      Report("closed " + oldest->Peer + ": not signed in, its slot went to a newcomer");
    }
    busy = live >= settings_.MaxConnections;
    if (!busy) {
      // Stays valid when the unique_ptr moves into the list. The entry is added only once its
      // thread has started, so Reap can join without asking; if the thread cannot start,
      // connection still owns the socket for the refusal below.
      TConnection* admitted = connection.get();
      try {
        admitted->Thread = std::thread([this, admitted] {
          Serve(*admitted);
          admitted->Done = true;
        });
        connections_.push_back(std::move(connection));
      } catch (const std::system_error&) {
        busy = true;  // the system has no thread left for it
      }
    }
  }
  // Done outside lock_, since the write may take up to RefusalMs. After an admission connection is
  // empty and must not be touched here.
  if (busy) {
    TWireWriter reason;
    reason.Text("The application server is busy");
    connection->Socket->WriteFrame(TFrameKind::Refused, reason.Data(), RefusalMs);
    Report("refused " + connection->Peer + ": busy");
  }
}

bool TAppServerListener::Handshake(TSocket& socket, const AnsiString& peer) {
  // Fresh for each connection, so a proof recorded from one does not fit another.
  AnsiString nonce = RandomNonce();
  TWireWriter challenge;
  challenge.U16(WireVersion);
  challenge.U16(WireVersion);
  challenge.Raw(nonce.data(), nonce.size());
  if (!socket.WriteFrame(TFrameKind::Challenge, challenge.Data(), HandshakeMs)) return false;

  TFrameKind kind;
  AnsiString payload;
  if (!socket.ReadFrame(kind, payload, HelloLimit, HandshakeMs, HandshakeMs)) return false;
  if (kind != TFrameKind::Hello) throw EWireError("The client did not introduce itself");
  TWireReader hello(payload);
  uint16_t version = hello.U16();
  AnsiString className = hello.Text();
  TProof proof;
  hello.Raw(proof.data(), proof.size());
  if (!hello.AtEnd()) throw EWireError("The introduction has bytes after its end");

  AnsiString refusal;
  // The proof is computed over the class name as the client spelled it: the name is compared
  // without regard to case, and using AppServerClassName instead would refuse a client that wrote
  // it in other case.
  if (version != WireVersion)
    refusal = "Wire version " + IntToStr(version) + " is not served";
  else if (!SameText(className, AppServerClassName))
    refusal = "No server class " + className + " here";
  else if (!SameProof(proof, SecretProof(secret_, "client", nonce, className)))
    refusal = "The shared secret does not match";
  if (!refusal.empty()) {
    TWireWriter reason;
    reason.Text(Utf8Message(refusal));
    socket.WriteFrame(TFrameKind::Refused, reason.Data(), HandshakeMs);
    Report("refused " + peer + ": " + refusal);
    return false;
  }
  // Sent only after the client's proof matched. The different label keeps the client from being
  // answered with its own proof.
  TProof answer = SecretProof(secret_, "server", nonce);
  AnsiString welcome(reinterpret_cast<const char*>(answer.data()), answer.size());
  return socket.WriteFrame(TFrameKind::Welcome, welcome, HandshakeMs);
}

bool TAppServerListener::SignInUser(TSocket& socket, const AnsiString& peer, AnsiString& userId) {
  TCall first, second;
  if (!ReadSignInCall(socket, UserChallengeMember, 2, settings_.SignInMs, first)) return false;
  AnsiString clientNonce;
  if (!BytesOfHex(Utf8Of(first.Values[1]), clientNonce) || clientNonce.size() != NonceSize)
    throw EWireError("The sign-in's nonce is malformed");
  // Declared before the authenticator that works on it, so it is destroyed after it. Both last
  // only for the sign-in.
  std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
  TUserAuthenticator authenticator(*storage);
  TUserChallenge challenge = authenticator.Challenge(Utf8Of(first.Values[0]), clientNonce);
  if (!socket.WriteFrame(TFrameKind::Reply, Success(first.Id, ChallengeVariant(challenge)), HandshakeMs)) return false;

  if (!ReadSignInCall(socket, UserProofMember, 1, settings_.SignInMs, second)) return false;
  AnsiString proofBytes;
  TProof proof{}, signature{};
  // The size is checked before the copy into the fixed array. A malformed proof then gets the same
  // answer as a wrong one, and only the log names the user.
  bool wellFormed = BytesOfHex(Utf8Of(second.Values[0]), proofBytes) && proofBytes.size() == proof.size();
  if (wellFormed) proofBytes.copy(reinterpret_cast<char*>(proof.data()), proof.size());
  if (!wellFormed || !authenticator.Verify(proof, signature)) {
    socket.WriteFrame(TFrameKind::Reply, Failure(second.Id, SignInRefusedText), HandshakeMs);
    Report("refused " + peer + ": the sign-in of " + authenticator.UserID() + " failed");
    return false;
  }
  AnsiString signatureBytes(reinterpret_cast<const char*>(signature.data()), signature.size());
  if (!socket.WriteFrame(TFrameKind::Reply, Success(second.Id, Variant(HexOf(signatureBytes))), HandshakeMs))
    return false;
  userId = authenticator.UserID();
  return true;
}

void TAppServerListener::ServeCalls(TConnection& connection, const AnsiString& peer, const AnsiString& userId) {
  // A copy, so that this connection's own cancel object can go in without touching the settings
  // the other threads read.
  TServerSettings settings = settings_;
  settings.Statements.Cancel = connection.Cancel;
  auto* appServer = new TAppServer(settings, userId);
  // Keeps the object alive by its reference count; appServer is usable only while this is in
  // scope.
  Variant server(static_cast<IDispatch*>(appServer));
  size_t memoryLimit = static_cast<size_t>(settings_.MaxRequestBytes) * CallMemoryPerByte;
  for (;;) {
    bool signedIn;
    {
      std::lock_guard<std::mutex> guard(lock_);
      signedIn = connection.SignedIn;
    }
    int waitMs = settings_.IdleMs;
    // SignedIn follows the server object's state after a call, not the password proof. Until it is
    // true the wait is what remains since the accept, so calls do not extend it: with SignInMs
    // 30000 and 12 seconds gone, 18000 is left. Afterwards each wait gets the full IdleMs.
    if (!signedIn) {
      auto left = settings_.SignInMs -
                  std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - connection.Accepted).count();
      if (left <= 0) {
        Report("closed " + peer + ": not signed in within " + IntToStr(settings_.SignInMs / 1000) + " seconds");
        return;
      }
      waitMs = static_cast<int>(left);
    }
    TFrameKind kind;
    AnsiString payload;
    if (!connection.Socket->ReadFrame(kind, payload, static_cast<size_t>(settings_.MaxRequestBytes), waitMs,
                                      settings_.MessageMs))
      break;
    if (kind != TFrameKind::Call) throw EWireError("Only calls are served after the introduction");
    TCall call = DecodeCall(payload, memoryLimit);
    // The values are decoded by now, so the message's memory is released before a call that may
    // run long.
    payload = AnsiString();
    // Set only around the call, which is when the acceptor watches for the client leaving; between
    // calls ReadFrame ends the loop itself.
    connection.Busy = true;
    TSocket& socket = *connection.Socket;
    AnsiString reply = Invoke(*appServer, call, [&socket](const AnsiString& rows) {
      // Throwing stops the member from reading further rows for a client that does not take them.
      if (!socket.WriteFrame(TFrameKind::Rows, rows, ReplyMs)) throw EWireError("The client no longer takes the rows");
    });
    connection.Busy = false;
    // An oversized reply is swapped for a failure, so the connection goes on. The shift gives
    // whole megabytes, rounded down: 5767168 bytes read as 5 MB.
    if (static_cast<int64_t>(reply.size()) > std::min<int64_t>(settings_.Statements.MaxAnswerBytes, UINT32_MAX))
      reply = Failure(call.Id, "The answer of " + IntToStr(static_cast<int64_t>(reply.size() >> 20)) +
                                   " MB is over the server's limit of " +
                                   IntToStr(settings_.Statements.MaxAnswerBytes >> 20) + " MB");
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Admit marks a connection as replaced under the same lock, so one whose slot was given away
      // cannot count as signed in afterwards.
      if (!connection.Replaced) connection.SignedIn = appServer->SignedIn();
    }
    if (!connection.Socket->WriteFrame(TFrameKind::Reply, reply, ReplyMs)) break;
  }
  Report("closed " + peer);
}

// Handles faults here because an exception that leaves a thread's function ends the whole process.
void TAppServerListener::Serve(TConnection& connection) {
  const AnsiString& peer = connection.Peer;
  try {
    if (!Handshake(*connection.Socket, peer)) return;
    AnsiString userId;
    if (!SignInUser(*connection.Socket, peer, userId)) return;
    Report("connected " + peer + " for " + userId);
    ServeCalls(connection, peer, userId);
  } catch (const EWireError& error) {
    // The client is told what it did wrong; other faults go only to the log.
    TWireWriter reason;
    reason.Text(Utf8Message(error.Message));
    connection.Socket->WriteFrame(TFrameKind::ProtocolError, reason.Data(), HandshakeMs);
    Report("dropped " + peer + ": " + error.Message);
  } catch (const std::exception& error) {
    Report("dropped " + peer + ": " + error.what());
  }
}
