#include "peers/appserver/AppServerListener.h"

#include "peers/appserver/AppServer.h"
#include "peers/appserver/ServerText.h"
#include "peers/appserver/UserPasswords.h"
#include "platform/data/UserProof.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr int HandshakeMs = 10000;
constexpr int MessageMs = 30000;
constexpr int ReplyMs = 60000;
constexpr size_t HelloLimit = 4096;

AnsiString Utf8Message(const AnsiString& message) { return Utf8FromWide(AnsiToWide(message)); }

// A Call: the member, how it is invoked, and its arguments with their by-reference flags.
struct TCall {
  uint32_t Id = 0;
  TInvokeKind Kind = TInvokeKind::Method;
  AnsiString Name;
  std::vector<Variant> Values;
  std::vector<bool> ByRef;
};

TCall DecodeCall(const AnsiString& payload) {
  TWireReader reader(payload);
  TCall call;
  call.Id = reader.U32();
  uint8_t kind = reader.U8();
  if (kind != 1 && kind != 2 && kind != 3 && kind != 4) throw EWireError("Unknown invoke kind");
  call.Kind = static_cast<TInvokeKind>(kind);
  call.Name = reader.Text();
  uint16_t count = reader.U16();
  for (uint16_t i = 0; i < count; ++i) {
    call.ByRef.push_back((reader.U8() & 1) != 0);
    call.Values.push_back(reader.Value());
  }
  if (!reader.AtEnd()) throw EWireError("The call has bytes after its arguments");
  return call;
}

AnsiString Failure(uint32_t id, const AnsiString& message) {
  TWireWriter writer;
  writer.U32(id);
  writer.U8(1);
  writer.Text(Utf8Message(message));
  return writer.Take();
}

AnsiString Invoke(IDispatch* server, TCall& call) {
  // By-reference arguments point at values the reply sends back.
  std::vector<Variant> args(call.Values.size());
  for (size_t i = 0; i < args.size(); ++i) args[i] = call.ByRef[i] ? Variant::ByRef(call.Values[i]) : call.Values[i];
  try {
    Variant result = server->Invoke(call.Name, call.Kind, args);
    TWireWriter writer;
    writer.U32(call.Id);
    writer.U8(0);
    writer.Value(result);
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

AnsiString Success(uint32_t id, const Variant& result) {
  TWireWriter writer;
  writer.U32(id);
  writer.U8(0);
  writer.Value(result);
  writer.U16(0);
  return writer.Take();
}

// The next call of the sign-in, which must be of the member named.
TCall ReadSignInCall(TSocket& socket, const char* member, size_t argCount) {
  TFrameKind kind;
  AnsiString payload;
  if (!socket.ReadFrame(kind, payload, HelloLimit, HandshakeMs, HandshakeMs))
    throw EWireError("The client left during the sign-in");
  if (kind != TFrameKind::Call) throw EWireError("Only the sign-in is served before it is done");
  TCall call = DecodeCall(payload);
  if (call.Name != member || call.Values.size() != argCount) throw EWireError("The client did not sign in");
  return call;
}

}  // namespace

TAppServerListener::TAppServerListener(TServerSettings settings, AnsiString secret)
    : settings_(std::move(settings)), secret_(std::move(secret)) {}

TAppServerListener::~TAppServerListener() { Stop(); }

void TAppServerListener::Report(const AnsiString& text) {
  std::lock_guard<std::mutex> guard(logLock_);
  if (Log) Log(text);
}

void TAppServerListener::Start() {
  listener_ = TSocket::Listen(settings_.Address, settings_.Port);
  port_ = listener_.Port();
  acceptor_ = std::thread([this] { AcceptLoop(); });
  Report("listening on " + settings_.Address + ":" + IntToStr(port_));
}

void TAppServerListener::Stop() {
  if (stopping_.exchange(true)) return;
  listener_.Shutdown();
  if (acceptor_.joinable()) acceptor_.join();
  std::unique_lock<std::mutex> guard(lock_);
  for (const auto& connection : connections_) connection->Shutdown();
  idle_.wait(guard, [this] { return active_.load() == 0; });
  listener_.Close();
}

void TAppServerListener::AcceptLoop() {
  while (!stopping_) {
    TSocket accepted = listener_.Accept();
    if (!accepted.Valid()) break;
    auto socket = std::make_shared<TSocket>(std::move(accepted));
    bool busy;
    {
      std::lock_guard<std::mutex> guard(lock_);
      busy = active_.load() >= settings_.MaxConnections;
      if (!busy) {
        ++active_;
        connections_.insert(socket);
      }
    }
    if (busy) {
      TWireWriter reason;
      reason.Text("The application server is busy");
      socket->WriteFrame(TFrameKind::Refused, reason.Data(), HandshakeMs);
      Report("refused " + socket->PeerText() + ": busy");
      continue;
    }
    std::thread([this, socket] {
      Serve(socket);
      std::lock_guard<std::mutex> guard(lock_);
      connections_.erase(socket);
      --active_;
      idle_.notify_all();
    }).detach();
  }
}

bool TAppServerListener::Handshake(TSocket& socket, const AnsiString& peer) {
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
  TProof answer = SecretProof(secret_, "server", nonce);
  AnsiString welcome(reinterpret_cast<const char*>(answer.data()), answer.size());
  return socket.WriteFrame(TFrameKind::Welcome, welcome, HandshakeMs);
}

bool TAppServerListener::SignInUser(TSocket& socket, const AnsiString& peer, AnsiString& userId) {
  TCall first = ReadSignInCall(socket, UserChallengeMember, 2);
  AnsiString clientNonce;
  if (!BytesOfHex(Utf8Of(first.Values[1]), clientNonce) || clientNonce.size() != NonceSize)
    throw EWireError("The sign-in's nonce is malformed");
  std::unique_ptr<TStorage> storage = OpenServerStorage(settings_);
  TUserAuthenticator authenticator(*storage);
  TUserChallenge challenge = authenticator.Challenge(Utf8Of(first.Values[0]), clientNonce);
  if (!socket.WriteFrame(TFrameKind::Reply, Success(first.Id, ChallengeVariant(challenge)), HandshakeMs)) return false;

  TCall second = ReadSignInCall(socket, UserProofMember, 1);
  AnsiString proofBytes;
  TProof proof{}, signature{};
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

void TAppServerListener::Serve(const std::shared_ptr<TSocket>& socket) {
  AnsiString peer = socket->PeerText();
  try {
    if (!Handshake(*socket, peer)) return;
    AnsiString userId;
    if (!SignInUser(*socket, peer, userId)) return;
    Report("connected " + peer + " for " + userId);
    Variant server(static_cast<IDispatch*>(new TAppServer(settings_, userId)));
    for (;;) {
      TFrameKind kind;
      AnsiString payload;
      if (!socket->ReadFrame(kind, payload, static_cast<size_t>(settings_.MaxRequestBytes), 0, MessageMs)) break;
      if (kind != TFrameKind::Call) throw EWireError("Only calls are served after the introduction");
      TCall call = DecodeCall(payload);
      AnsiString reply = Invoke(server.AsDispatch(), call);
      if (reply.size() > UINT32_MAX) reply = Failure(call.Id, "The answer is too large for the wire");
      if (!socket->WriteFrame(TFrameKind::Reply, reply, ReplyMs)) break;
    }
    Report("closed " + peer);
  } catch (const EWireError& error) {
    TWireWriter reason;
    reason.Text(Utf8Message(error.Message));
    socket->WriteFrame(TFrameKind::ProtocolError, reason.Data(), HandshakeMs);
    Report("dropped " + peer + ": " + error.Message);
  } catch (const std::exception& error) {
    Report("dropped " + peer + ": " + error.what());
  }
}
