#pragma once
// TCP sockets for the application server's wire, and frames over them
// (platform/data/Wire.h), for its client and its listener alike. Reads and
// writes give up after a timeout in milliseconds (0: wait for ever) that
// counts for the whole read or write, however the peer doles out its bytes.
#include <cstdint>

#include "platform/data/Wire.h"

class TSocket {
 public:
  TSocket() = default;
  explicit TSocket(int fd) : fd_(fd) {}
  TSocket(TSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TSocket& operator=(TSocket&& other) noexcept;
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  ~TSocket() { Close(); }

  // Raise EWireError when the address cannot be resolved or reached.
  static TSocket Connect(const AnsiString& host, int port, int timeoutMs);
  // port 0 takes a free port; Port() then tells which.
  static TSocket Listen(const AnsiString& address, int port, int backlog = 64);
  // An invalid socket when the listener was shut down.
  TSocket Accept();

  bool Valid() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  int Port() const;
  AnsiString PeerText() const;  // "address:port"
  // Stops every read and write on the socket, also those waiting in other threads.
  void Shutdown();
  void Close();

  // False when the peer closed, the time ran out or the connection failed.
  bool ReadExact(char* buffer, size_t size, int timeoutMs);
  bool WriteAll(const char* data, size_t size, int timeoutMs);

  // One frame: waiting for its first byte up to waitMs, for the whole rest
  // up to bodyMs. ReadFrame raises EWireError for a malformed header or a
  // payload over maxPayload, and answers false when the connection ended or
  // the time ran out. The payload grows as its bytes arrive, so a header
  // alone costs no memory; from a peer that has proved itself, a payload of
  // up to reserveAtOnce bytes is made room for at once.
  bool ReadFrame(TFrameKind& kind, AnsiString& payload, size_t maxPayload, int waitMs, int bodyMs,
                 size_t reserveAtOnce = 0);
  bool WriteFrame(TFrameKind kind, const AnsiString& payload, int timeoutMs);

 private:
  friend class TSocketReader;
  // Deadlines are milliseconds of the monotonic clock; NoDeadline waits for ever.
  static constexpr int64_t NoDeadline = INT64_MAX;
  static int64_t DeadlineIn(int timeoutMs);
  bool ReadHeader(TFrameKind& kind, uint32_t& size, size_t maxPayload, int waitMs, int bodyMs, int64_t& deadline);
  bool Wait(short events, int64_t deadline);
  bool ReadUntil(char* buffer, size_t size, int64_t deadline);
  bool WriteUntil(const char* data, size_t size, int64_t deadline);

  int fd_ = -1;
};

// One frame whose payload is decoded while it arrives: only a window of it
// is held, so a long answer needs no room of its own beside its values.
// Start reads the header as ReadFrame does (the payload gets bodyMs from
// the frame's first byte); a payload that stops arriving raises EWireError
// and marks the reader Lost.
class TSocketReader : public TWireReader {
 public:
  explicit TSocketReader(TSocket& socket) : TWireReader(size_t{0}), socket_(socket) {}
  TSocketReader(const TSocketReader&) = delete;
  TSocketReader& operator=(const TSocketReader&) = delete;
  // False when the connection ended or the time ran out before the header.
  bool Start(size_t maxPayload, int waitMs, int bodyMs);
  TFrameKind Kind() const { return kind_; }
  size_t PayloadSize() const { return payloadSize_; }
  bool Lost() const { return lost_; }
  // The rest of the payload as bytes.
  AnsiString Rest();

 protected:
  void Fill(size_t need) override;

 private:
  TSocket& socket_;
  TFrameKind kind_ = TFrameKind::Reply;
  size_t payloadSize_ = 0;
  int64_t deadline_ = 0;
  AnsiString window_;
  bool lost_ = false;
};
