#pragma once
// The wire between appserverd and its clients (TWireClient), version 1.
// Everything is little-endian.
//
// Frame: a 12-byte header, then the payload.
//   "KRAS"  u8 version  u8 kind  u16 0  u32 payload length
// A receiver closes the connection on a bad magic, an unknown version or
// kind, a payload longer than its limit (appserverd: MaxRequestKB of the
// server profile; clients: a limit of their own) or a payload that does not
// decode; appserverd sends a ProtocolError frame with the reason first.
//
// Conversation:
//   server -> Challenge  u16 lowest version, u16 highest version, 32 random bytes
//          or Refused    text reason (the server is busy); then it closes
//   client -> Hello      u16 version, text class name ("Karvesto.Class1"),
//                        32 bytes HMAC-SHA256(secret, "client" + random + class name)
//   server -> Welcome    32 bytes HMAC-SHA256(secret, "server" + random)
//          or Refused    text reason; then the server closes
//   client -> Call       UserChallenge(user id, client nonce) and then
//                        UserProof(proof): the user's proof of the password
//                        (UserProof.h); a refused proof ends the connection
//   client -> Call       u32 call id, u8 invoke kind (TInvokeKind, with
//                        RowsAheadFlag when the client takes Rows frames), text
//                        member name, u16 argument count, per argument u8 flags
//                        (1: by reference) and the value
//   server -> Rows       (none or more, only to a call with RowsAheadFlag) the
//                        rows of a data packet (peers/appserver/DataPacket.h)
//                        while its statement still runs: row values, one after
//                        the other, to the end of the payload
//   server -> Reply      u32 call id, u8 status; status 0: the result value, u16
//                        count, per by-reference argument u16 index and its new
//                        value; status 1: text message of the exception (rows
//                        sent ahead are then dropped)
// A packet whose rows went ahead holds, in the place of its rows array, the
// u16 tag RowsSentAhead, u32 the number of rows sent, u16 the number of
// columns sent again, and per such column u32 its index and an array of its
// final value in every row (an expression column settles its kind only once
// every row is read).
// The secret itself never crosses the wire; each side proves it holds it.
// One connection is one server object; calls on it run one at a time.
//
// Text: u32 byte count and UTF-8 bytes.
// Value (a Variant): u16 type (TVarType without varByRef; a reference
// travels as the value it points to), then by type:
//   Empty, Null            nothing
//   Smallint, Word         2 bytes;  Integer, LongWord, Error  4 bytes
//   ShortInt, Byte         1 byte;   Boolean  1 byte (0 or 1)
//   Int64, Currency        8 bytes (Currency scaled by 10000)
//   Single 4, Double 8, Date 8 bytes (IEEE)
//   OleStr                 u32 count and UTF-16 code units
//   String                 u16 code page, u32 byte count, bytes; the receiver
//                          keeps it narrow when the code page is its own, else
//                          makes it wide text
//   array (type | varArray) u8 dimensions (1 or 2), per dimension i32 low
//                          bound and i32 count, then every element as a value
//                          (first index outermost); the low 12 bits of the
//                          type are the element type
// Objects (Dispatch) do not travel: encoding one raises EWireError.
// Decoding refuses nesting deeper than 32 and counts the remaining bytes
// cannot hold, before it makes room for them; a reader may also bound the
// memory its values take. A byte array [0..n-1] decodes packed
// (Variant::FromBytes).
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Variant.h"

class EWireError : public Exception {
  using Exception::Exception;
};

inline constexpr uint8_t WireVersion = 1;
inline constexpr size_t FrameHeaderSize = 12;
inline constexpr size_t NonceSize = 32;
inline constexpr size_t ProofSize = 32;
inline constexpr uint8_t RowsAheadFlag = 0x80;
inline constexpr uint16_t RowsSentAhead = 0x0FFF;

enum class TFrameKind : uint8_t {
  Challenge = 1,
  Hello = 2,
  Welcome = 3,
  Refused = 4,
  Call = 5,
  Reply = 6,
  ProtocolError = 7,
  Rows = 8,
};

class TWireWriter {
 public:
  void U8(uint8_t value) { data_ += static_cast<char>(value); }
  void U16(uint16_t value) { Raw(&value, 2); }
  void U32(uint32_t value) { Raw(&value, 4); }
  void Raw(const void* bytes, size_t size) { data_.append(static_cast<const char*>(bytes), size); }
  void Text(const AnsiString& utf8);
  void Value(const Variant& value);
  // The elements of a byte array.
  void Bytes(const AnsiString& bytes);

  const AnsiString& Data() const { return data_; }
  AnsiString Take() { return std::move(data_); }
  // Empties what is written and keeps its room for what follows.
  void Clear() { data_.clear(); }
  // Appends size bytes for the caller to write through the pointer, which
  // stays valid until the next write; Truncate gives back what was not used.
  char* Extend(size_t size);
  // Drops the bytes written past size.
  void Truncate(size_t size);
  // Writes over bytes already written (a count known only at the end).
  void Overwrite(size_t at, const void* bytes, size_t size);
  // Puts pieces[ends[k-1], ends[k]) at offset at[k] of what is written
  // (ascending offsets), moving the bytes after it once, in place.
  void Insert(const std::vector<size_t>& at, const AnsiString& pieces, const std::vector<size_t>& ends);

 private:
  AnsiString data_;
};

// Reads a payload; every read past its end or of a malformed value raises
// EWireError. A reader of a payload still arriving (TSocketReader) holds part
// of it and gets the rest through Fill.
class TWireReader {
 public:
  TWireReader(const char* data, size_t size) : data_(data), left_(size) {}
  explicit TWireReader(const AnsiString& data) : TWireReader(data.data(), data.size()) {}
  virtual ~TWireReader() = default;

  // Inline: a data packet's every cell comes through these.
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
  AnsiString Text();
  Variant Value();
  bool AtEnd() const { return left_ == 0 && pending_ == 0; }
  // Bounds the memory of the values read from here on; a value past it
  // raises EWireError.
  void LimitMemory(size_t bytes) { memoryLeft_ = memoryLimit_ = bytes; }
  // Rows read ahead of the value that holds them (RowsSentAhead); they are
  // taken from rows when that value is read.
  void TakeRowsAhead(std::vector<Variant>* rows) { rowsAhead_ = rows; }

 protected:
  // A payload of size bytes of which none has arrived yet.
  explicit TWireReader(size_t size) : data_(nullptr), left_(0), pending_(size) {}
  // Makes at least need bytes readable at data_ (need is at most left_ +
  // pending_), moving bytes from pending_ to left_.
  virtual void Fill(size_t need);

  const char* data_;
  size_t left_;         // readable at data_
  size_t pending_ = 0;  // of the payload, not yet arrived

 private:
  const char* Take(size_t size) {
    if (size > left_) MakeReadable(size);
    const char* at = data_;
    data_ += size;
    left_ -= size;
    return at;
  }
  void MakeReadable(size_t size);
  size_t Remaining() const { return left_ + pending_; }
  void Charge(uint64_t bytes);
  Variant Value(int depth);
  Variant RowsAhead(int depth);
  Variant ByteArray(int32_t count, int depth);

  uint64_t memoryLeft_ = UINT64_MAX;
  uint64_t memoryLimit_ = UINT64_MAX;
  std::vector<Variant>* rowsAhead_ = nullptr;
};

AnsiString FrameHeader(TFrameKind kind, size_t payloadSize);
// Raises EWireError for a header that is not version 1 of this wire.
TFrameKind ReadFrameHeader(const char* header, uint32_t& payloadSize);

using TProof = std::array<uint8_t, ProofSize>;
TProof SecretProof(const AnsiString& secret, const char* role, const AnsiString& nonce, const AnsiString& extra = "");
bool SameProof(const TProof& a, const TProof& b);  // in constant time
AnsiString RandomNonce();
