#include "platform/data/WireClient.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr char Magic[4] = {'K', 'R', 'A', 'S'};
constexpr uint8_t Version = 1;
constexpr size_t HeaderSize = 12;
constexpr size_t NonceSize = 32;
constexpr size_t ProofSize = 32;
constexpr size_t IntroductionLimit = 4096;
constexpr int MaxDepth = 32;

enum TFrame : uint8_t { frChallenge = 1, frHello, frWelcome, frRefused, frCall, frReply, frProtocolError };

// A broken conversation; the client turns it into EOleError.
class EWireFault : public Exception {
  using Exception::Exception;
};

AnsiString LocalText(const AnsiString& utf8) { return WideToAnsi(Utf8ToWide(utf8)); }

bool FixedSize(uint16_t type, size_t& size) {
  switch (type) {
    case varEmpty:
    case varNull:
      size = 0;
      return true;
    case varShortInt:
    case varByte:
    case varBoolean:
      size = 1;
      return true;
    case varSmallint:
    case varWord:
      size = 2;
      return true;
    case varInteger:
    case varLongWord:
    case varError:
    case varSingle:
      size = 4;
      return true;
    case varInt64:
    case varCurrency:
    case varDouble:
    case varDate:
      size = 8;
      return true;
    default:
      return false;
  }
}

class TEncoder {
 public:
  void U8(uint8_t value) { data_ += static_cast<char>(value); }
  void U16(uint16_t value) { Raw(&value, 2); }
  void U32(uint32_t value) { Raw(&value, 4); }
  void Raw(const void* bytes, size_t size) { data_.append(static_cast<const char*>(bytes), size); }
  void Text(const AnsiString& utf8) {
    U32(static_cast<uint32_t>(utf8.size()));
    data_ += utf8;
  }
  void Value(const Variant& variant);
  const AnsiString& Data() const { return data_; }

 private:
  void Scalar(const Variant& value, uint16_t type);

  AnsiString data_;
};

void TEncoder::Value(const Variant& variant) {
  const Variant& value = variant.Deref();
  auto type = static_cast<uint16_t>(value.VarType() & ~varByRef);
  U16(type);
  if (!(type & varArray)) return Scalar(value, type);
  int dims = value.DimCount();
  U8(static_cast<uint8_t>(dims));
  for (int d = 1; d <= dims; ++d) {
    int32_t low = value.LowBound(d), count = value.HighBound(d) - low + 1;
    Raw(&low, 4);
    Raw(&count, 4);
  }
  if (dims == 1) {
    for (int i = value.LowBound(); i <= value.HighBound(); ++i) Value(value[i]);
    return;
  }
  for (int i = value.LowBound(1); i <= value.HighBound(1); ++i)
    for (int j = value.LowBound(2); j <= value.HighBound(2); ++j) Value(value.At(i, j));
}

void TEncoder::Scalar(const Variant& value, uint16_t type) {
  switch (type) {
    case varEmpty:
    case varNull:
      return;
    case varBoolean:
      return U8(value.AsBoolean() ? 1 : 0);
    case varShortInt:
    case varByte:
      return U8(static_cast<uint8_t>(value.AsInt64()));
    case varSmallint:
    case varWord:
      return U16(static_cast<uint16_t>(value.AsInt64()));
    case varInteger:
    case varLongWord:
    case varError:
      return U32(static_cast<uint32_t>(value.AsInt64()));
    case varInt64: {
      int64_t number = value.AsInt64();
      return Raw(&number, 8);
    }
    case varCurrency: {
      int64_t scaled = value.AsCurrency().Scaled;
      return Raw(&scaled, 8);
    }
    case varSingle: {
      auto number = static_cast<float>(value.AsDouble());
      return Raw(&number, 4);
    }
    case varDouble:
    case varDate: {
      double number = type == varDate ? value.AsDate() : value.AsDouble();
      return Raw(&number, 8);
    }
    case varOleStr: {
      WideString text = value.AsWideString();
      U32(static_cast<uint32_t>(text.size()));
      return Raw(text.data(), text.size() * 2);
    }
    case varString: {
      AnsiString text = value.AsString();
      U16(static_cast<uint16_t>(GetACP()));
      U32(static_cast<uint32_t>(text.size()));
      data_ += text;
      return;
    }
    default:
      throw EOleError("A value of type " + VarTypeName(static_cast<TVarType>(type)) + " cannot travel");
  }
}

// Every read past the end, and every value that is not well formed, raises EWireFault.
class TDecoder {
 public:
  TDecoder(const char* data, size_t size) : data_(data), left_(size) {}
  explicit TDecoder(const AnsiString& data) : TDecoder(data.data(), data.size()) {}

  uint8_t U8() { return static_cast<uint8_t>(*Take(1)); }
  uint16_t U16() {
    uint16_t value;
    std::memcpy(&value, Take(2), 2);
    return value;
  }
  uint32_t U32() {
    uint32_t value;
    std::memcpy(&value, Take(4), 4);
    return value;
  }
  void Raw(void* bytes, size_t size) { std::memcpy(bytes, Take(size), size); }
  AnsiString Text() {
    uint32_t size = U32();
    return AnsiString(Take(size), size);
  }
  Variant Value(int depth = 0);

 private:
  const char* Take(size_t size) {
    if (size > left_) throw EWireFault("the message ends too early");
    const char* at = data_;
    data_ += size;
    left_ -= size;
    return at;
  }
  template <class T>
  T Fixed() {
    T value;
    std::memcpy(&value, Take(sizeof value), sizeof value);
    return value;
  }
  Variant Array(uint16_t type, int depth);

  const char* data_;
  size_t left_;
};

Variant TDecoder::Value(int depth) {
  if (depth > MaxDepth) throw EWireFault("values are nested too deeply");
  uint16_t type = U16();
  if (type & varArray) return Array(type, depth);
  switch (type) {
    case varEmpty:
      return Variant();
    case varNull:
      return Variant::Null();
    case varBoolean:
      return Variant(U8() != 0);
    case varShortInt:
      return Variant::OfType(varShortInt, static_cast<int8_t>(U8()));
    case varByte:
      return Variant(U8());
    case varSmallint:
      return Variant(static_cast<int16_t>(U16()));
    case varWord:
      return Variant::OfType(varWord, U16());
    case varInteger:
      return Variant(static_cast<int32_t>(U32()));
    case varLongWord:
      return Variant::OfType(varLongWord, U32());
    case varError:
      return Variant::FromError(static_cast<int32_t>(U32()));
    case varInt64:
      return Variant(Fixed<int64_t>());
    case varCurrency:
      return Variant(Currency{Fixed<int64_t>()});
    case varSingle:
      return Variant::FromSingle(Fixed<float>());
    case varDouble:
      return Variant(Fixed<double>());
    case varDate:
      return Variant::FromDate(Fixed<double>());
    case varOleStr: {
      uint32_t count = U32();
      if (count > left_ / 2) throw EWireFault("the message ends too early");
      WideString text(count, u'\0');
      Raw(text.data(), static_cast<size_t>(count) * 2);
      return Variant(text);
    }
    case varString: {
      int codePage = U16();
      AnsiString text = Text();
      return codePage == GetACP() ? Variant(text) : Variant(AnsiToWide(text, codePage));
    }
    default:
      throw EWireFault("unknown value type " + IntToStr(type));
  }
}

Variant TDecoder::Array(uint16_t type, int depth) {
  auto element = static_cast<uint16_t>(type & varTypeMask);
  size_t size;
  if ((type & ~(varArray | varTypeMask)) ||
      !(FixedSize(element, size) || element == varOleStr || element == varString || element == varVariant))
    throw EWireFault("unknown array type");
  int dims = U8();
  if (dims < 1 || dims > 2) throw EWireFault("arrays have one or two dimensions");
  int32_t low[2] = {0, 0}, count[2] = {1, 1};
  for (int d = 0; d < dims; ++d) {
    Raw(&low[d], 4);
    Raw(&count[d], 4);
    if (count[d] < 0 || static_cast<int64_t>(low[d]) + count[d] - 1 > INT32_MAX) throw EWireFault("bad array bounds");
  }
  // Every element takes two bytes at least.
  if (static_cast<uint64_t>(count[0]) * static_cast<uint64_t>(count[1]) * 2 > left_)
    throw EWireFault("the array is larger than its message");
  auto elementType = static_cast<TVarType>(element);
  Variant array =
      dims == 1 ? Variant::CreateArray({{low[0], low[0] + count[0] - 1}}, elementType)
                : Variant::CreateArray({{low[0], low[0] + count[0] - 1}, {low[1], low[1] + count[1] - 1}}, elementType);
  try {
    for (int32_t i = 0; i < count[0]; ++i) {
      if (dims == 1) {
        array[low[0] + i] = Value(depth + 1);
        continue;
      }
      for (int32_t j = 0; j < count[1]; ++j) array.At(low[0] + i, low[1] + j) = Value(depth + 1);
    }
  } catch (const EVariantError& error) {
    throw EWireFault("an array element does not fit its array: " + error.Message);
  }
  return array;
}

AnsiString Proof(const AnsiString& secret, const char* role, const AnsiString& nonce, const AnsiString& extra) {
  AnsiString message = AnsiString(role) + nonce + extra;
  unsigned char proof[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), proof, &size);
  return AnsiString(reinterpret_cast<const char*>(proof), size);
}

// Socket routines on a non-blocking descriptor; false when the peer closed,
// the time ran out or the connection failed.
bool WaitFor(int socket, short events, int timeoutMs) {
  pollfd entry{socket, events, 0};
  for (;;) {
    int rc = ::poll(&entry, 1, timeoutMs > 0 ? timeoutMs : -1);
    if (rc > 0) return true;
    if (rc == 0 || errno != EINTR) return false;
  }
}

bool ReadExact(int socket, char* buffer, size_t size, int timeoutMs) {
  while (size > 0) {
    ssize_t got = ::recv(socket, buffer, size, 0);
    if (got > 0) {
      buffer += got;
      size -= static_cast<size_t>(got);
    } else if (got == 0) {
      return false;
    } else if (errno != EINTR && ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(socket, POLLIN, timeoutMs))) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int socket, const char* data, size_t size, int timeoutMs) {
  while (size > 0) {
    ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
    } else if (sent == 0 || (errno != EINTR &&
                             ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(socket, POLLOUT, timeoutMs)))) {
      return false;
    }
  }
  return true;
}

bool WriteFrame(int socket, TFrame kind, const AnsiString& payload, int timeoutMs) {
  TEncoder header;
  header.Raw(Magic, 4);
  header.U8(Version);
  header.U8(kind);
  header.U16(0);
  header.U32(static_cast<uint32_t>(payload.size()));
  return WriteAll(socket, header.Data().data(), HeaderSize, timeoutMs) &&
         WriteAll(socket, payload.data(), payload.size(), timeoutMs);
}

// False when the connection ended; EWireFault for a frame of another wire or over the limit.
bool ReadFrame(int socket, TFrame& kind, AnsiString& payload, size_t limit, int timeoutMs) {
  char header[HeaderSize];
  if (!ReadExact(socket, header, HeaderSize, timeoutMs)) return false;
  if (std::memcmp(header, Magic, 4) != 0) throw EWireFault("the peer is no application server");
  if (static_cast<uint8_t>(header[4]) != Version)
    throw EWireFault("the application server speaks another wire version");
  auto frame = static_cast<uint8_t>(header[5]);
  if (frame < frChallenge || frame > frProtocolError) throw EWireFault("unknown message kind");
  kind = static_cast<TFrame>(frame);
  uint32_t size;
  std::memcpy(&size, header + 8, 4);
  if (size > limit) throw EWireFault("an answer of " + IntToStr(size) + " bytes is over the limit");
  payload.resize(size);
  return ReadExact(socket, payload.data(), size, timeoutMs);
}

AnsiString ReasonOf(const AnsiString& payload) {
  try {
    TDecoder decoder(payload);
    return LocalText(decoder.Text());
  } catch (const EWireFault&) {
    return "no reason given";
  }
}

int OpenSocket(const AnsiString& host, int port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), IntToStr(port).c_str(), &hints, &found) != 0 || !found)
    throw EWireFault("the application server " + host + " cannot be found");
  for (addrinfo* at = found; at; at = at->ai_next) {
    int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
    if (socket < 0) continue;
    int rc = ::connect(socket, at->ai_addr, at->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS && WaitFor(socket, POLLOUT, timeoutMs)) {
      int error = 0;
      socklen_t length = sizeof error;
      ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
      rc = error == 0 ? 0 : -1;
    }
    if (rc == 0) {
      int one = 1;
      ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ::freeaddrinfo(found);
      return socket;
    }
    ::close(socket);
  }
  ::freeaddrinfo(found);
  throw EWireFault("the application server " + host + ":" + IntToStr(port) + " does not answer");
}

// The introduction: the server's challenge, our proof, the server's proof.
void Introduce(int socket, const AnsiString& secret, const AnsiString& className, int timeoutMs) {
  TFrame kind;
  AnsiString payload;
  if (!ReadFrame(socket, kind, payload, IntroductionLimit, timeoutMs))
    throw EWireFault("the application server closed the connection");
  if (kind == frRefused) throw EWireFault("the application server refused: " + ReasonOf(payload));
  if (kind != frChallenge) throw EWireFault("the application server did not greet");
  TDecoder challenge(payload);
  uint16_t lowest = challenge.U16(), highest = challenge.U16();
  AnsiString nonce(NonceSize, '\0');
  challenge.Raw(nonce.data(), nonce.size());
  if (lowest > Version || highest < Version) throw EWireFault("the application server speaks another wire version");

  TEncoder hello;
  hello.U16(Version);
  hello.Text(className);
  hello.Raw(Proof(secret, "client", nonce, className).data(), ProofSize);
  if (!WriteFrame(socket, frHello, hello.Data(), timeoutMs))
    throw EWireFault("the application server closed the connection");

  if (!ReadFrame(socket, kind, payload, IntroductionLimit, timeoutMs))
    throw EWireFault("the application server closed the connection");
  if (kind == frRefused) throw EWireFault("the application server refused: " + ReasonOf(payload));
  AnsiString expected = Proof(secret, "server", nonce, "");
  if (kind != frWelcome || payload.size() != ProofSize ||
      CRYPTO_memcmp(payload.data(), expected.data(), ProofSize) != 0)
    throw EWireFault("the application server does not hold the shared secret");
}

}  // namespace

Variant TWireClient::Connect(const AnsiString& host, int port, const AnsiString& secret, const AnsiString& className,
                             TWireClientOptions options) {
  int socket = -1;
  try {
    socket = OpenSocket(host, port, options.ConnectMs);
    Introduce(socket, secret, className, options.ConnectMs);
  } catch (const EWireFault& fault) {
    if (socket >= 0) ::close(socket);
    throw EOleError("Cannot connect to the application server: " + fault.Message);
  }
  return Variant(static_cast<IDispatch*>(new TWireClient(socket, options)));
}

TWireClient::~TWireClient() {
  if (socket_ >= 0) ::close(socket_);
}

void TWireClient::AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }

void TWireClient::Release() {
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void TWireClient::Lost(const AnsiString& why) {
  broken_ = why;
  ::close(socket_);
  socket_ = -1;
  throw EOleError(why);
}

Variant TWireClient::Invoke(const AnsiString& name, TInvokeKind kind, std::vector<Variant>& args) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!broken_.empty()) throw EOleError(broken_);
  uint32_t id = nextCall_++;
  TEncoder call;
  call.U32(id);
  call.U8(static_cast<uint8_t>(kind));
  call.Text(name);
  call.U16(static_cast<uint16_t>(args.size()));
  for (const Variant& arg : args) {
    call.U8(arg.IsByRef() ? 1 : 0);
    call.Value(arg);
  }
  if (!WriteFrame(socket_, frCall, call.Data(), options_.ReplyMs))
    Lost("The connection to the application server was lost");
  try {
    TFrame replyKind;
    AnsiString payload;
    if (!ReadFrame(socket_, replyKind, payload, options_.MaxReplyBytes, options_.ReplyMs))
      Lost("The connection to the application server was lost");
    if (replyKind == frProtocolError) Lost("The application server closed the connection: " + ReasonOf(payload));
    if (replyKind != frReply) Lost("The application server answered out of turn");
    TDecoder reply(payload);
    if (reply.U32() != id) Lost("The application server answered another call");
    if (reply.U8() != 0) throw EOleError(LocalText(reply.Text()));
    Variant result = reply.Value();
    for (uint16_t count = reply.U16(); count > 0; --count) {
      uint16_t index = reply.U16();
      Variant value = reply.Value();
      if (index < args.size() && args[index].IsByRef()) args[index].Deref() = std::move(value);
    }
    return result;
  } catch (const EWireFault& fault) {
    Lost("The application server's answer is unreadable: " + fault.Message);
  }
}
