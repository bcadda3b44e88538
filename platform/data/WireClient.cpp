/*
 * Opens an authenticated connection to the application server and carries late-bound calls over
 * it. Connect runs the introduction on a fresh socket, wraps the socket in a reference-counted
 * object and has the user proved through that object before handing it out. Invoke writes one Call
 * frame and reads frames up to the Reply, holding a mutex throughout because requests and answers
 * share one stream. Once that stream breaks or cannot be decoded, Lost closes it and later calls
 * repeat the recorded reason.
 */
#include "platform/data/WireClient.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"

namespace {

// Bounds the frames read before the server has proved itself. A Challenge needs 36 bytes and a
// Welcome 32; the rest is room for a reason text.
constexpr size_t IntroductionLimit = 4096;

AnsiString LocalText(const AnsiString& utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

// The reason of a Refused or ProtocolError frame.
AnsiString ReasonOf(const AnsiString& payload) {
  try {
    TWireReader reader(payload);
    return LocalText(reader.Text());
  } catch (const EWireError&) {
    return "no reason given";
  }
}

// The introduction: the server's challenge, our proof, the server's proof.
void Introduce(TSocket& socket, const AnsiString& secret, const AnsiString& className, int timeoutMs) {
  TFrameKind kind;
  AnsiString payload;
  if (!socket.ReadFrame(kind, payload, IntroductionLimit, timeoutMs, timeoutMs))
    throw EWireError("the application server closed the connection");
  if (kind == TFrameKind::Refused) throw EWireError("the application server refused: " + ReasonOf(payload));
  if (kind != TFrameKind::Challenge) throw EWireError("the application server did not greet");
  TWireReader challenge(payload);
  uint16_t lowest = challenge.U16(), highest = challenge.U16();
  AnsiString nonce(NonceSize, '\0');
  challenge.Raw(nonce.data(), nonce.size());
  // The offered range must include our version: 1 to 3 passes, 2 to 3 is turned down before any
  // proof is sent.
  if (lowest > WireVersion || highest < WireVersion)
    throw EWireError("the application server speaks another wire version");

  TWireWriter hello;
  hello.U16(WireVersion);
  hello.Text(className);
  TProof proof = SecretProof(secret, "client", nonce, className);
  hello.Raw(proof.data(), proof.size());
  if (!socket.WriteFrame(TFrameKind::Hello, hello.Data(), timeoutMs))
    throw EWireError("the application server closed the connection");

  if (!socket.ReadFrame(kind, payload, IntroductionLimit, timeoutMs, timeoutMs))
    throw EWireError("the application server closed the connection");
  if (kind == TFrameKind::Refused) throw EWireError("the application server refused: " + ReasonOf(payload));
  TProof answer{};
  if (kind != TFrameKind::Welcome || payload.size() != answer.size())
    throw EWireError("the application server does not hold the shared secret");
  payload.copy(reinterpret_cast<char*>(answer.data()), answer.size());
  // The role word makes this differ from our own proof over the same nonce, so a peer echoing that
  // back fails here.
  if (!SameProof(answer, SecretProof(secret, "server", nonce)))
    throw EWireError("the application server does not hold the shared secret");
}

}  // namespace

Variant TWireClient::Connect(const AnsiString& host, int port, const AnsiString& secret, const AnsiString& className,
                             const TUserCredentials& user, TWireClientOptions options) {
  try {
    TSocket socket = TSocket::Connect(host, port, options.ConnectMs);
    Introduce(socket, secret, className, options.ConnectMs);
    // The count starts at zero and the Variant holds the first reference, so when the user's proof
    // throws, the object goes with the Variant.
    Variant server(static_cast<IDispatch*>(new TWireClient(std::move(socket), options)));
    ProveUserToServer(*server.AsDispatch(), user);
    return server;
  } catch (const EWireError& fault) {
    throw EOleError("Cannot connect to the application server: " + fault.Message);
  }
}

void TWireClient::AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }

// The acq_rel order makes other threads' last uses of the object happen before the thread that
// reaches zero deletes it.
void TWireClient::Release() {
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Runs with lock_ held. The reason must not be empty, since Invoke takes an empty broken_ for a
// live connection.
void TWireClient::Lost(const AnsiString& why) {
  broken_ = why;
  socket_.Close();
  throw EOleError(why);
}

Variant TWireClient::Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!broken_.empty()) throw EOleError(broken_);
  uint32_t id = nextCall_++;
  TWireWriter call;
  call.U32(id);
  call.U8(static_cast<uint8_t>(kind) | RowsAheadFlag);
  call.Text(name);
  call.U16(static_cast<uint16_t>(args.size()));
  // The whole call is encoded before a byte is sent, so a value that cannot travel fails this call
  // alone and the connection stays usable.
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
  // The server proved it holds the secret: its answer is decoded as it arrives.
  // Rows a data request's answer sends ahead are decoded while the server
  // still reads the next ones; with the reply they are bounded by MaxReplyBytes.
  TSocketReader reply(socket_);
  std::vector<Variant> ahead;
  size_t allowance = options_.MaxReplyBytes;
  try {
    for (;;) {
      if (!reply.Start(allowance, options_.ReplyMs, options_.ReplyMs))
        Lost("The connection to the application server was lost");
      // Cannot wrap, as Start refuses a payload above the allowance. With a limit of 1000, Rows of
      // 600 leave 400, and a Reply of 500 then ends the connection.
      allowance -= reply.PayloadSize();
      if (reply.Kind() != TFrameKind::Rows) break;
      while (!reply.AtEnd()) ahead.push_back(reply.Value());
    }
    if (reply.Kind() == TFrameKind::ProtocolError)
      Lost("The application server closed the connection: " + ReasonOf(reply.Rest()));
    if (reply.Kind() != TFrameKind::Reply) Lost("The application server answered out of turn");
    if (reply.U32() != id) Lost("The application server answered another call");
    if (reply.U8() != 0) {
      AnsiString message = LocalText(reply.Text());
      // Reads off what is left of the frame; otherwise the next call would take those bytes for a
      // frame header.
      reply.Rest();
      throw EOleError(message);
    }
    reply.TakeRowsAhead(&ahead);
    Variant result = reply.Value();
    for (uint16_t count = reply.U16(); count > 0; --count) {
      uint16_t index = reply.U16();
      Variant value = reply.Value();
      // A value for an unknown index or a by-value argument is dropped, but only after decoding,
      // which keeps the reader in step.
      if (index < args.size() && args[index].IsByRef()) args[index].Deref() = std::move(value);
    }
    reply.Rest();
    return result;
  } catch (const EWireError& fault) {
    if (reply.Lost()) Lost("The connection to the application server was lost");
    Lost("The application server's answer is unreadable: " + fault.Message);
  }
}
