/*
 * Runs the client's end of the wire protocol. Connect opens a socket, has both sides prove that
 * they hold the shared secret, and returns the connection as a dispatch object; Invoke then sends
 * each call as one frame and waits for its reply. Once the stream can no longer be relied on, Lost
 * closes it and keeps the reason, which every later Invoke raises again. Wire errors reach the
 * caller as EOleError.
 */
#include "peers/appserver/AppServerClient.h"

#include <algorithm>

#include "peers/appserver/ServerText.h"
#include "platform/runtime/CodePage.h"

namespace {

// Bounds the frames read before the server has proved itself; replies to calls have their own
// limit, MaxReplyBytes.
constexpr size_t HandshakeLimit = 4096;

AnsiString LocalMessage(const AnsiString& utf8) { return WideToAnsi(WideFromUtf8(utf8.data(), utf8.size())); }

// The reason of a Refused or ProtocolError frame.
AnsiString ReasonOf(const AnsiString& payload) {
  // An unreadable reason must not replace the refusal being reported with a wire error of its own.
  try {
    TWireReader reader(payload);
    return LocalMessage(reader.Text());
  } catch (const EWireError&) {
    return "no reason given";
  }
}

}  // namespace

Variant TAppServerClient::Connect(const AnsiString& host, int port, const AnsiString& secret,
                                  const AnsiString& className, TClientOptions options) {
  try {
    TSocket socket = TSocket::Connect(host, port, options.ConnectMs);
    TFrameKind kind;
    AnsiString payload;
    if (!socket.ReadFrame(kind, payload, HandshakeLimit, options.ConnectMs, options.ConnectMs))
      throw EWireError("The application server closed the connection");
    if (kind == TFrameKind::Refused) throw EWireError("The application server refused: " + ReasonOf(payload));
    if (kind != TFrameKind::Challenge) throw EWireError("The application server did not greet");
    TWireReader challenge(payload);
    // The two ends of the range are read in wire order and both count as supported: if WireVersion
    // were 2, a greeting of 1 to 3 would pass and one of 3 to 4 would not.
    uint16_t lowest = challenge.U16(), highest = challenge.U16();
    AnsiString nonce(NonceSize, '\0');
    challenge.Raw(nonce.data(), nonce.size());
    if (lowest > WireVersion || highest < WireVersion)
      throw EWireError("The application server speaks another wire version");

    TWireWriter hello;
    hello.U16(WireVersion);
    hello.Text(className);
    // Covers the server's nonce and the class name, so the proof does not fit another greeting or
    // another class.
    TProof proof = SecretProof(secret, "client", nonce, className);
    hello.Raw(proof.data(), proof.size());
    if (!socket.WriteFrame(TFrameKind::Hello, hello.Data(), options.ConnectMs))
      throw EWireError("The application server closed the connection");

    if (!socket.ReadFrame(kind, payload, HandshakeLimit, options.ConnectMs, options.ConnectMs))
      throw EWireError("The application server closed the connection");
    if (kind == TFrameKind::Refused) throw EWireError("The application server refused: " + ReasonOf(payload));
    // The label "server" sets this apart from the client's proof, so an echo of that proof does
    // not pass.
    TProof expected = SecretProof(secret, "server", nonce);
    TProof answer{};
    // The length must be tested before the copy below, which writes into an array of fixed size.
    if (kind != TFrameKind::Welcome || payload.size() != answer.size())
      throw EWireError("The application server did not welcome");
    std::copy(payload.begin(), payload.end(), reinterpret_cast<char*>(answer.data()));
    if (!SameProof(answer, expected)) throw EWireError("The application server does not hold the shared secret");
    return Variant(static_cast<IDispatch*>(new TAppServerClient(std::move(socket), options)));
  } catch (const EWireError& error) {
    throw EOleError(error.Message);
  }
}

void TAppServerClient::AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }

void TAppServerClient::Release() {
  // fetch_sub gives the count before the decrement, so 1 means the last reference. The
  // acquire-release order makes other threads' earlier use of the object visible before it is
  // deleted.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Does not return. The reason must not be empty, because an empty broken_ means a usable
// connection. Invoke calls it with lock_ held.
void TAppServerClient::Lost(const AnsiString& why) {
  broken_ = why;
  socket_.Close();
  throw EOleError(why);
}

Variant TAppServerClient::Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) {
  // Held from request to reply, so that calls from several threads cannot mix their frames or take
  // each other's answers.
  std::lock_guard<std::mutex> guard(lock_);
  if (!broken_.empty()) throw EOleError(broken_);
  uint32_t id = nextId_++;
  TWireWriter call;
  call.U32(id);
  call.U8(static_cast<uint8_t>(kind));
  call.Text(name);
  call.U16(static_cast<uint16_t>(args.size()));
  // Nothing has been sent yet, so an argument that cannot be encoded fails this call alone and
  // leaves the connection usable.
  try {
    for (const Variant& arg : args) {
      call.U8(arg.IsByRef() ? 1 : 0);
      call.Value(arg);
    }
  } catch (const EWireError& error) {
    throw EOleError(error.Message);
  }
  if (!socket_.WriteFrame(TFrameKind::Call, call.Data(), options_.ReplyMs))
    Lost("The connection to the application server was lost");

  TFrameKind replyKind;
  AnsiString payload;
  try {
    if (!socket_.ReadFrame(replyKind, payload, options_.MaxReplyBytes, options_.ReplyMs, options_.ReplyMs))
      Lost("The connection to the application server was lost");
    if (replyKind == TFrameKind::ProtocolError)
      Lost("The application server closed the connection: " + ReasonOf(payload));
    if (replyKind != TFrameKind::Reply) Lost("The application server answered out of turn");
    TWireReader reader(payload);
    if (reader.U32() != id) Lost("The application server answered another call");
    // A nonzero status is the failure of this one call: the reply was read in order, so the
    // connection stays open.
    if (reader.U8() != 0) throw EOleError(LocalMessage(reader.Text()));
    Variant result = reader.Value();
    // Each entry is an argument index and its new value; a single entry with index 2 sets args[2].
    // The value is read even when the index is out of range or the argument was passed by value,
    // to keep the reader in step.
    for (uint16_t count = reader.U16(); count > 0; --count) {
      uint16_t index = reader.U16();
      Variant value = reader.Value();
      if (index < args.size() && args[index].IsByRef()) args[index].Deref() = std::move(value);
    }
    return result;
  } catch (const EWireError& error) {
    // By-reference arguments set before the unreadable part keep their new values.
    Lost("The application server's answer is unreadable: " + error.Message);
  }
}
