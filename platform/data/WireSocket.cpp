/*
 * Moves wire frames over TCP sockets with time limits. Connected sockets are non-blocking: reads
 * and writes try the system call first and go to Wait, which polls against an absolute deadline,
 * only when it would block. ReadHeader starts the deadline that the rest of its frame shares. On
 * top of it, ReadFrame collects a whole payload, while TSocketReader decodes one through a sliding
 * window as it arrives. Closed connections and timeouts come back as false from the socket
 * methods, malformed or oversized frames as EWireError.
 */
#include "platform/data/WireSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/runtime/StrUtils.h"

namespace {

constexpr size_t ReadChunk = 64 * 1024;

// The steady clock keeps deadlines right when the system time is changed.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// WriteFrame sends header and payload separately; with Nagle's algorithm on, a small payload could
// wait for the header's acknowledgement.
void NoDelay(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

TSocket& TSocket::operator=(TSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Tries the resolved addresses in order and gives each the full timeout, so two silent addresses
// at 10000 ms take about 20 seconds to fail.
TSocket TSocket::Connect(const AnsiString& host, int port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), IntToStr(port).c_str(), &hints, &found) != 0 || !found)
    throw EWireError("The application server " + host + " cannot be found");
  AnsiString failure = "The application server " + host + ":" + IntToStr(port) + " does not answer";
  for (addrinfo* at = found; at; at = at->ai_next) {
    int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
    if (fd < 0) continue;
    TSocket socket(fd);
    int rc = ::connect(fd, at->ai_addr, at->ai_addrlen);
    // A non-blocking connect normally reports EINPROGRESS. The socket turns writable on success
    // and failure alike, so SO_ERROR has to tell which it was.
    if (rc != 0 && errno == EINPROGRESS && socket.Wait(POLLOUT, DeadlineIn(timeoutMs))) {
      int error = 0;
      socklen_t length = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
      rc = error == 0 ? 0 : -1;
    }
    if (rc != 0) continue;
    NoDelay(fd);
    ::freeaddrinfo(found);
    return socket;
  }
  ::freeaddrinfo(found);
  throw EWireError(failure);
}

TSocket TSocket::Listen(const AnsiString& address, int port, int backlog) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // An empty address becomes null, which with AI_PASSIVE means all local interfaces. Only the
  // first address found is bound.
  if (::getaddrinfo(address.empty() ? nullptr : address.c_str(), IntToStr(port).c_str(), &hints, &found) != 0 || !found)
    throw EWireError("Cannot listen on " + address + ": the address is unknown");
  TSocket socket(::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol));
  int one = 1;
  if (socket.Valid()) ::setsockopt(socket.fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  bool bound = socket.Valid() && ::bind(socket.fd_, found->ai_addr, found->ai_addrlen) == 0 &&
               ::listen(socket.fd_, backlog) == 0;
  // Saved at once, because freeing the address list may change errno.
  int error = errno;
  ::freeaddrinfo(found);
  if (!bound) throw EWireError("Cannot listen on " + address + ":" + IntToStr(port) + ": " + std::strerror(error));
  return socket;
}

TSocket TSocket::Accept() {
  while (fd_ >= 0) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      NoDelay(fd);
      return TSocket(fd);
    }
    if (errno != EINTR && errno != ECONNABORTED && errno != EMFILE && errno != ENFILE) break;
    // Out of descriptors, the pending connection stays queued and accept4 would fail again
    // immediately; the pause avoids a busy loop until one is freed.
    if (errno == EMFILE || errno == ENFILE) ::usleep(100000);
  }
  return TSocket();
}

int TSocket::Port() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

AnsiString TSocket::PeerText() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "?";
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (address.ss_family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    port = ntohs(v6->sin6_port);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    port = ntohs(v4->sin_port);
  }
  return AnsiString(host) + ":" + IntToStr(port);
}

// Wakes a thread blocked on this socket but keeps the descriptor open, so its number cannot be
// reused while that thread still holds it.
void TSocket::Shutdown() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void TSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t TSocket::DeadlineIn(int timeoutMs) { return timeoutMs > 0 ? NowMs() + timeoutMs : NoDeadline; }

// The time left is worked out anew on each pass, so interrupting signals do not extend the wait.
// True can also mean an error or hang-up, which the following recv or send reports.
bool TSocket::Wait(short events, int64_t deadline) {
  pollfd entry{fd_, events, 0};
  for (;;) {
    int timeoutMs = -1;
    if (deadline != NoDeadline) {
      int64_t left = deadline - NowMs();
      if (left <= 0) return false;
      timeoutMs = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    }
    int rc = ::poll(&entry, 1, timeoutMs);
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

// The deadline counts only when no bytes are ready. A size of 0 succeeds without calling recv,
// whose result of 0 would look like a closed connection. On false the buffer may be partly filled.
bool TSocket::ReadUntil(char* buffer, size_t size, int64_t deadline) {
  while (size > 0) {
    ssize_t got = ::recv(fd_, buffer, size, 0);
    if (got > 0) {
      buffer += got;
      size -= static_cast<size_t>(got);
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN, deadline)) return false;
  }
  return true;
}

bool TSocket::WriteUntil(const char* data, size_t size, int64_t deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process.
    ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLOUT, deadline)) return false;
  }
  return true;
}

bool TSocket::ReadExact(char* buffer, size_t size, int timeoutMs) {
  return ReadUntil(buffer, size, DeadlineIn(timeoutMs));
}

bool TSocket::WriteAll(const char* data, size_t size, int timeoutMs) {
  return WriteUntil(data, size, DeadlineIn(timeoutMs));
}

bool TSocket::ReadHeader(TFrameKind& kind, uint32_t& size, size_t maxPayload, int waitMs, int bodyMs,
                         int64_t& deadline) {
  char header[FrameHeaderSize];
  // Only the first byte waits under waitMs, so a connection may sit idle between frames; once it
  // arrives, bodyMs covers the remaining header and the payload together.
  if (!ReadExact(header, 1, waitMs)) return false;
  deadline = DeadlineIn(bodyMs);
  if (!ReadUntil(header + 1, sizeof header - 1, deadline)) return false;
  kind = ReadFrameHeader(header, size);
  if (size > maxPayload)
    throw EWireError("A message of " + IntToStr(size) + " bytes is over the limit of " +
                     IntToStr(static_cast<int64_t>(maxPayload)));
  return true;
}

bool TSocket::ReadFrame(TFrameKind& kind, AnsiString& payload, size_t maxPayload, int waitMs, int bodyMs,
                        size_t reserveAtOnce) {
  uint32_t size = 0;
  int64_t deadline = 0;
  if (!ReadHeader(kind, size, maxPayload, waitMs, bodyMs, deadline)) return false;
  // Grows by at most what has arrived, so memory follows the bytes received.
  payload.clear();
  if (size <= reserveAtOnce) {
    payload.resize(size);
    return ReadUntil(payload.data(), size, deadline);
  }
  // At least doubles the buffer per pass until the end: a 300 KB payload grows to 64, 128, 256 and
  // then 300 KB.
  while (payload.size() < size) {
    size_t have = payload.size();
    size_t step = std::min<size_t>(size - have, std::max<size_t>(have, ReadChunk));
    payload.resize(have + step);
    if (!ReadUntil(payload.data() + have, step, deadline)) return false;
  }
  return true;
}

// One deadline spans both writes. A false result may leave half a frame on the stream, so the
// connection cannot carry another one.
bool TSocket::WriteFrame(TFrameKind kind, const AnsiString& payload, int timeoutMs) {
  AnsiString header = FrameHeader(kind, payload.size());
  int64_t deadline = DeadlineIn(timeoutMs);
  return WriteUntil(header.data(), header.size(), deadline) && WriteUntil(payload.data(), payload.size(), deadline);
}

// The previous payload must have been read to its end, or its remaining bytes on the socket would
// be taken for this header.
bool TSocketReader::Start(size_t maxPayload, int waitMs, int bodyMs) {
  uint32_t size = 0;
  if (!socket_.ReadHeader(kind_, size, maxPayload, waitMs, bodyMs, deadline_)) return false;
  data_ = nullptr;
  left_ = 0;
  pending_ = payloadSize_ = size;
  return true;
}

// The window keeps what is unread, then takes what has arrived, a chunk at
// least, never past the payload.
void TSocketReader::Fill(size_t need) {
  size_t keep = left_;
  // Take asks only for more than is readable, so need exceeds keep and this cannot wrap. With 10
  // bytes unread, 12 needed and 200000 pending, it reads 65526 and leaves 65536 readable.
  size_t want = std::min(pending_, std::max(need, ReadChunk) - keep);
  if (window_.size() < keep + want) {
    AnsiString grown(keep + want, '\0');
    // data_ points into the old window, so the unread bytes are copied before the swap hands that
    // storage to grown, which frees it.
    if (keep) std::memcpy(grown.data(), data_, keep);
    window_.swap(grown);
  } else if (keep) {
    std::memmove(window_.data(), data_, keep);
  }
  if (!socket_.ReadUntil(window_.data() + keep, want, deadline_)) {
    // Lets the caller tell a broken connection from a malformed value, since both raise
    // EWireError.
    lost_ = true;
    data_ = nullptr;
    left_ = pending_ = 0;
    throw EWireError("The connection ended inside a message");
  }
  data_ = window_.data();
  left_ = keep + want;
  pending_ -= want;
}

// Also serves to skip what a caller does not want, leaving the socket at the next frame's header.
AnsiString TSocketReader::Rest() {
  AnsiString rest(left_ + pending_, '\0');
  Raw(rest.data(), rest.size());
  return rest;
}
