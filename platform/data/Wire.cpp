/*
 * Turns Variants into bytes and back, and supplies the frame headers and secret proofs that go
 * with them. A value is a two-byte type tag and its payload; an array adds its bounds and then
 * writes each element as a full value, so writing and reading both recurse. The writer's buffer
 * can afterwards be cut, patched or widened. For values, the reader charges a memory budget before
 * it allocates. A change to one Value method needs the matching change in the other and in the
 * byte-array shortcuts.
 */
#include "platform/data/Wire.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <vector>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/StrUtils.h"

namespace {

constexpr char Magic[4] = {'K', 'R', 'A', 'S'};
constexpr int MaxDepth = 32;

bool IsFixedKind(uint16_t type, size_t& size) {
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

}  // namespace

void TWireWriter::Text(const AnsiString& utf8) {
  // The length counts bytes, not characters, and no terminator follows: "ab" takes six bytes.
  U32(static_cast<uint32_t>(utf8.size()));
  data_ += utf8;
}

void TWireWriter::Value(const Variant& variant) {
  const Variant& value = variant.Deref();
  // Deref has followed a reference, so the by-reference flag is taken off; the reader refuses a
  // type that carries it.
  uint16_t type = value.VarType() & ~varByRef;
  U16(type);
  if (type & varArray) {
    int dims = value.DimCount();
    U8(static_cast<uint8_t>(dims));
    for (int d = 1; d <= dims; ++d) {
      // An empty dimension with bounds 0 and -1 gives a count of 0.
      int32_t low = value.LowBound(d), count = value.HighBound(d) - low + 1;
      Raw(&low, 4);
      Raw(&count, 4);
    }
    if (const AnsiString* bytes = value.PackedBytes()) {
      Bytes(*bytes);
    } else if (dims == 1) {
      for (int i = value.LowBound(); i <= value.HighBound(); ++i) Value(value[i]);
    } else if (value.HighBound(2) >= value.LowBound(2)) {  // rows of no columns hold nothing to walk
      // Row by row: the second index runs fastest, and the reader fills in that order.
      for (int i = value.LowBound(1); i <= value.HighBound(1); ++i)
        for (int j = value.LowBound(2); j <= value.HighBound(2); ++j) Value(value.At(i, j));
    }
    return;
  }
  switch (type) {
    case varEmpty:
    case varNull:
      return;
    case varBoolean:
      U8(value.AsBoolean() ? 1 : 0);
      return;
    case varShortInt:
    case varByte:
      U8(static_cast<uint8_t>(value.AsInt64()));
      return;
    case varSmallint:
    case varWord:
      U16(static_cast<uint16_t>(value.AsInt64()));
      return;
    case varInteger:
    case varLongWord:
      U32(static_cast<uint32_t>(value.AsInt64()));
      return;
    case varError:
      U32(static_cast<uint32_t>(value.ErrorCode()));
      return;
    case varInt64: {
      int64_t v = value.AsInt64();
      Raw(&v, 8);
      return;
    }
    case varCurrency: {
      int64_t v = value.AsCurrency().Scaled;
      Raw(&v, 8);
      return;
    }
    case varSingle: {
      float v = static_cast<float>(value.AsDouble());
      Raw(&v, 4);
      return;
    }
    case varDouble:
    case varDate: {
      double v = type == varDate ? value.AsDate() : value.AsDouble();
      Raw(&v, 8);
      return;
    }
    case varOleStr: {
      TWideScratch scratch;
      std::u16string_view text = *value.WideText(scratch);
      U32(static_cast<uint32_t>(text.size()));
      Raw(text.data(), text.size() * 2);
      return;
    }
    case varString: {
      const AnsiString& text = *value.NarrowText();
      // The sender's code page goes along, because a reader under another one has to convert the
      // bytes.
      U16(static_cast<uint16_t>(GetACP()));
      U32(static_cast<uint32_t>(text.size()));
      data_ += text;
      return;
    }
    default:
      // By now the tag, and for an array element the start of its array, is in the buffer;
      // Truncate can take it back.
      throw EWireError("A value of type " + VarTypeName(static_cast<TVarType>(type)) + " cannot travel");
  }
}

char* TWireWriter::Extend(size_t size) {
  size_t at = data_.size();
  // The pointer returned holds only until the buffer next grows.
  data_.resize(at + size);
  return data_.data() + at;
}

void TWireWriter::Truncate(size_t size) {
  if (size > data_.size()) throw EWireError("Truncating past the written bytes");
  data_.resize(size);
}

void TWireWriter::Overwrite(size_t at, const void* bytes, size_t size) {
  // Compared by subtraction because at + size could wrap round.
  if (at > data_.size() || size > data_.size() - at) throw EWireError("Overwriting past the written bytes");
  std::memcpy(data_.data() + at, bytes, size);
}

// Each at[k] is an offset into the data as it was before the call, and piece k is pieces from
// ends[k - 1] to ends[k]. With data "abcd", at {1, 3}, pieces "XYZ" and ends {1, 3} the result is
// "aXbcYZd".
void TWireWriter::Insert(const std::vector<size_t>& at, const AnsiString& pieces, const std::vector<size_t>& ends) {
  bool fits = at.size() == ends.size() && (ends.empty() ? pieces.empty() : ends.back() == pieces.size());
  // Offsets and ends may repeat but not fall; since the last end equals the pieces' size, all ends
  // lie inside pieces.
  for (size_t k = 0; fits && k < at.size(); ++k)
    fits = at[k] <= data_.size() && (k == 0 || (at[k - 1] <= at[k] && ends[k - 1] <= ends[k]));
  if (!fits) throw EWireError("Inserted pieces do not match their offsets");
  size_t end = data_.size();
  data_.resize(end + pieces.size());
  char* bytes = data_.data();
  // From the last piece back, so every byte moves once.
  for (size_t k = at.size(); k-- > 0;) {
    size_t from = at[k], begin = k ? ends[k - 1] : 0;
    // The stretch from this offset moves by the total size of pieces 0 to k: in the example "d"
    // moves by 3, then "bc" by 1. Source and target can overlap, hence memmove.
    std::memmove(bytes + from + ends[k], bytes + from, end - from);
    std::memcpy(bytes + from + begin, pieces.data() + begin, ends[k] - begin);
    end = from;
  }
}

// Each byte travels as a value of its own, as every array element does.
void TWireWriter::Bytes(const AnsiString& bytes) {
  size_t at = data_.size();
  data_.resize(at + bytes.size() * 3);
  char* out = data_.data() + at;
  const uint16_t type = varByte;
  for (char byte : bytes) {
    std::memcpy(out, &type, 2);
    out[2] = byte;
    out += 3;
  }
}

void TWireReader::MakeReadable(size_t size) {
  // A size the rest of the message cannot hold fails at once instead of asking for more input.
  if (size > Remaining()) throw EWireError("The message ends too early");
  Fill(size);
}

void TWireReader::Fill(size_t) { throw EWireError("The message ends too early"); }

AnsiString TWireReader::Text() {
  uint32_t size = U32();
  const char* bytes = Take(size);
  return AnsiString(bytes, size);
}

void TWireReader::Charge(uint64_t bytes) {
  // Compared before subtracting, so that the budget cannot drop below zero. A limit under 1 MB is
  // told in KB: 524288 reads as 512 KB.
  if (bytes > memoryLeft_)
    throw EWireError("The message needs more than " +
                     (memoryLimit_ >= (1u << 20) ? IntToStr(static_cast<int64_t>(memoryLimit_ >> 20)) + " MB"
                                                 : IntToStr(static_cast<int64_t>(memoryLimit_ >> 10)) + " KB") +
                     " of memory");
  memoryLeft_ -= bytes;
}

Variant TWireReader::Value() {
  // Only the outermost value is charged here; elements are charged by their array, all at once,
  // before it is built.
  Charge(sizeof(Variant));
  return Value(0);
}

Variant TWireReader::RowsAhead(int depth) {
  // The rows can be taken once: after that the pointer is null and the marker counts as an unknown
  // type.
  if (!rowsAhead_) throw EWireError("Unknown value type");
  std::vector<Variant>& rows = *rowsAhead_;
  // What follows is the row count, the column count, then per column its index and an array with
  // one value per row. Column 2 with [x, y] sets rows[0][2] to x and rows[1][2] to y.
  if (U32() != rows.size()) throw EWireError("The rows sent ahead do not match their packet");
  for (uint16_t columns = U16(); columns > 0; --columns) {
    uint32_t column = U32();
    Variant values = Value(depth + 1);
    if (!values.IsArray() || values.DimCount() != 1 || values.LowBound() != 0 ||
        static_cast<size_t>(values.HighBound() + 1) != rows.size())
      throw EWireError("The rows sent ahead do not match their packet");
    for (size_t r = 0; r < rows.size(); ++r) {
      Variant& row = rows[r];
      if (!row.IsArray() || row.DimCount() != 1 || row.LowBound() != 0 ||
          column > static_cast<uint32_t>(row.HighBound()))
        throw EWireError("The rows sent ahead do not match their packet");
      row[static_cast<int>(column)] = std::move(values[static_cast<int>(r)]);
    }
  }
  rowsAhead_ = nullptr;
  return Variant::ArrayOf(std::move(rows));
}

Variant TWireReader::Value(int depth) {
  // Bounds the recursion, so that arrays nested in arrays cannot exhaust the stack.
  if (depth > MaxDepth) throw EWireError("Values are nested too deeply");
  uint16_t type = U16();
  if (type == RowsSentAhead) return RowsAhead(depth);
  if (type & varArray) {
    uint16_t element = type & varTypeMask;
    size_t size;
    // Arrays hold values; Empty and Null are none of an array's element types.
    if (type & ~(varArray | varTypeMask) || element == varEmpty || element == varNull ||
        !(IsFixedKind(element, size) || element == varOleStr || element == varString || element == varVariant))
      throw EWireError("Unknown array type");
    int dims = U8();
    if (dims < 1 || dims > 2) throw EWireError("Arrays have one or two dimensions");
    int32_t low[2] = {0, 0}, count[2] = {1, 1}, high[2] = {0, 0};
    for (int d = 0; d < dims; ++d) {
      Raw(&low[d], 4);
      Raw(&count[d], 4);
      // In 64 bits, because the sum can leave the 32-bit range: low 2147483647 with count 2 ends
      // at 2147483648 and is refused.
      int64_t last = static_cast<int64_t>(low[d]) + count[d] - 1;
      if (count[d] < 0 || last > INT32_MAX || last < INT32_MIN) throw EWireError("Bad array bounds");
      high[d] = static_cast<int32_t>(last);
    }
    // Every element takes two bytes at least. An array with a dimension of
    // no elements has none, whatever the other dimension says.
    uint64_t elements = static_cast<uint64_t>(count[0]) * static_cast<uint64_t>(count[1]);
    // Both counts are below 2^31, so the product times 2 still fits in 64 bits. For one dimension
    // the second count stays 1.
    if (elements * 2 > Remaining()) throw EWireError("The array is larger than its message");
    if (element == varByte && dims == 1 && low[0] == 0) return ByteArray(count[0], depth);
    Charge(elements * sizeof(Variant));
    if (element == varVariant && dims == 1 && low[0] == 0) {
      std::vector<Variant> items;
      items.reserve(static_cast<size_t>(count[0]));
      for (int32_t i = 0; i < count[0]; ++i) items.push_back(Value(depth + 1));
      return Variant::ArrayOf(std::move(items));
    }
    Variant array = dims == 1
                        ? Variant::CreateArray({{low[0], high[0]}}, static_cast<TVarType>(element))
                        : Variant::CreateArray({{low[0], high[0]}, {low[1], high[1]}}, static_cast<TVarType>(element));
    // Not only a shortcut: 2000000000 rows of no columns pass the size check, and the loop would
    // still step through all the rows.
    if (elements == 0) return array;
    // The array has a fixed element type, so a stored value of another kind is converted or
    // raises; the caller sees the failure as a wire error.
    try {
      if (dims == 1) {
        for (int32_t i = 0; i < count[0]; ++i) array[low[0] + i] = Value(depth + 1);
      } else {
        for (int32_t i = 0; i < count[0]; ++i)
          for (int32_t j = 0; j < count[1]; ++j) array.At(low[0] + i, low[1] + j) = Value(depth + 1);
      }
    } catch (const EVariantError& error) {
      throw EWireError("An array element does not fit its array: " + error.Message);
    }
    return array;
  }
  switch (type) {
    case varEmpty:
      return Variant();
    case varNull:
      return Variant::Null();
    case varBoolean:
      return Variant(U8() != 0);
    case varShortInt:
      // The signed cast brings back the sign: a byte of 255 is -1 here and stays 255 as varByte.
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
    case varInt64: {
      int64_t v;
      Raw(&v, 8);
      return Variant(v);
    }
    case varCurrency: {
      Currency v;
      Raw(&v.Scaled, 8);
      return Variant(v);
    }
    case varSingle: {
      float v;
      Raw(&v, 4);
      return Variant::FromSingle(v);
    }
    case varDouble: {
      double v;
      Raw(&v, 8);
      return Variant(v);
    }
    case varDate: {
      double v;
      Raw(&v, 8);
      return Variant::FromDate(v);
    }
    case varOleStr: {
      uint32_t count = U32();
      // Halving Remaining avoids doubling count, which could wrap in 32 bits.
      if (count > Remaining() / 2) throw EWireError("The message ends too early");
      Charge(static_cast<uint64_t>(count) * 2);
      // A short text is read aside, so that it can be kept in the Variant itself.
      TWideScratch scratch;
      if (count <= scratch.size()) {
        Raw(scratch.data(), static_cast<size_t>(count) * 2);
        return Variant::FromWideText(std::u16string_view(scratch.data(), count));
      }
      char16_t* units = nullptr;
      Variant text = Variant::WideOfSize(count, units);
      Raw(units, static_cast<size_t>(count) * 2);
      return text;
    }
    case varString: {
      int codePage = U16();
      uint32_t size = U32();
      Charge(size);
      const char* bytes = Take(size);
      AnsiString text(bytes, size);
      // Under the same code page the text stays narrow; otherwise it is converted and comes back
      // as wide text, so its type differs from the one sent.
      if (codePage == GetACP()) return Variant(std::move(text));
      return Variant(AnsiToWide(text, codePage));
    }
    default:
      throw EWireError("Unknown value type");
  }
}

// A byte array stays packed; an element sent as another type is converted as
// a store into the array would convert it.
Variant TWireReader::ByteArray(int32_t count, int depth) {
  Charge(static_cast<uint64_t>(count));
  AnsiString bytes(static_cast<size_t>(count), '\0');
  for (int32_t i = 0; i < count; ++i) {
    // The short way for an element that lies whole in the buffer: type low byte, type high byte 0,
    // value. Anything else, even a byte element split at the buffer's end, goes through Value.
    if (left_ >= 3 && static_cast<uint8_t>(data_[0]) == varByte && data_[1] == 0) {
      bytes[static_cast<size_t>(i)] = data_[2];
      data_ += 3;
      left_ -= 3;
      continue;
    }
    try {
      bytes[static_cast<size_t>(i)] = static_cast<char>(Value(depth + 1).AsType(varByte).AsInteger());
    } catch (const EVariantError& error) {
      throw EWireError("An array element does not fit its array: " + error.Message);
    }
  }
  return Variant::FromBytes(std::move(bytes));
}

AnsiString FrameHeader(TFrameKind kind, size_t payloadSize) {
  if (payloadSize > UINT32_MAX) throw EWireError("The message is too large for the wire");
  // Twelve bytes: magic 4, version 1, kind 1, two zero bytes, payload size 4. ReadFrameHeader
  // relies on the kind at offset 5 and the size at offset 8.
  TWireWriter header;
  header.Raw(Magic, 4);
  header.U8(WireVersion);
  header.U8(static_cast<uint8_t>(kind));
  header.U16(0);
  header.U32(static_cast<uint32_t>(payloadSize));
  return header.Take();
}

TFrameKind ReadFrameHeader(const char* header, uint32_t& payloadSize) {
  // The caller must have twelve bytes ready. payloadSize is set only when the checks have passed.
  if (std::memcmp(header, Magic, 4) != 0) throw EWireError("Not an application-server message");
  if (static_cast<uint8_t>(header[4]) != WireVersion) throw EWireError("Unknown wire version");
  auto kind = static_cast<uint8_t>(header[5]);
  // A range check, so a kind added to the enumeration outside Challenge to Rows would be refused.
  if (kind < static_cast<uint8_t>(TFrameKind::Challenge) || kind > static_cast<uint8_t>(TFrameKind::Rows))
    throw EWireError("Unknown message kind");
  std::memcpy(&payloadSize, header + 8, 4);
  return static_cast<TFrameKind>(kind);
}

TProof SecretProof(const AnsiString& secret, const char* role, const AnsiString& nonce, const AnsiString& extra) {
  AnsiString message = AnsiString(role) + nonce + extra;
  TProof proof{};
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), proof.data(), &size);
  return proof;
}

// Takes the same time wherever the first difference lies, so timing does not tell how much of a
// proof was right.
bool SameProof(const TProof& a, const TProof& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

AnsiString RandomNonce() {
  AnsiString nonce(NonceSize, '\0');
  // Without this check a failure could leave a nonce of zero bytes, the same each time.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1)
    throw EWireError("No random bytes for the challenge");
  return nonce;
}
