#pragma once
// Variant: the automation value type that crosses every late-bound call and
// the host's binary interface. It is 16 bytes (a type word and an 8-byte
// payload); texts, arrays and by-reference targets live behind the payload,
// wide text in one block with its length. Short wide text is held in the
// Variant itself: up to four code units in the payload, or up to ten units
// below 256 (codes, numbers, dates) as bytes, so most database cells cost
// no allocation.
// Copies have value semantics: copying an array copies its elements.
// A one-dimensional byte array keeps its bytes packed until an element is
// reached by reference (operator[], At), so a blob costs a byte per byte.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/Strings.h"

using TDateTime = double;  // days since 1899-12-30, time as the fraction

// Currency: a fixed-point number with four decimals, stored scaled by 10000.
struct Currency {
  int64_t Scaled = 0;
  static Currency FromDouble(double value);
  double ToDouble() const { return Scaled / 10000.0; }
  bool operator==(const Currency&) const = default;
};

enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,  // 16-bit
  varInteger = 0x0003,   // 32-bit
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,  // wide text
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,  // element type of variant arrays; with varByRef, a reference to a Variant
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varString = 0x0100,  // narrow text in the machine's code page
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
  varByRef = 0x4000,
};

class Variant;

// Room for the units of a short text that a Variant holds as bytes.
using TWideScratch = std::array<char16_t, 10>;

// The late-bound object interface. Members are found by name without regard
// to case; arguments are in their natural order, and a by-reference Variant among
// them lets the callee write back to the caller's variable. A missing member
// raises EOleError. Objects are reference counted.
enum class TInvokeKind : uint8_t {
  Method = 1,
  PropertyGet = 2,
  MethodOrGet = 3,  // a bare "Obj.Name" or "Obj.Name(args)", as late binding reads it
  PropertyPut = 4,
};

class IDispatch {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual Variant Invoke(const AnsiString& name, TInvokeKind Kind, std::vector<Variant>& args) = 0;

 protected:
  ~IDispatch() = default;
};

class Variant {
 public:
  Variant() noexcept : type_(varEmpty) { payload_.Int64 = 0; }
  Variant(const Variant& other);
  // An element of a typed array is copied, not emptied, when moved from: it
  // must keep a value of its type.
  Variant(Variant&& other) noexcept
      : type_(other.type_), inlineSize_(other.inlineSize_), spare_(other.spare_), payload_(other.payload_) {
    if (other.pin_) {
      type_ = varEmpty;
      inlineSize_ = 0;
      CopyFrom(other);
      return;
    }
    other.type_ = varEmpty;
    other.inlineSize_ = 0;
    other.payload_.Int64 = 0;
  }
  Variant& operator=(const Variant& other);
  // Not noexcept: a store into an element of a typed array converts, and may raise.
  Variant& operator=(Variant&& other);
  // Numbers, Null and short text own nothing: most cells of a row end here.
  ~Variant() {
    if ((type_ & varArray) || type_ == varString || type_ == varDispatch || (type_ == varOleStr && !inlineSize_))
      Clear();
  }

  Variant(bool value);
  Variant(int16_t value);
  Variant(int32_t value);
  Variant(int64_t value);
  Variant(uint8_t value);
  Variant(double value);
  Variant(Currency value);
  Variant(const char* value);  // narrow text
  Variant(const AnsiString& value);
  Variant(AnsiString&& value);
  Variant(const char16_t* value);  // wide text
  Variant(const WideString& value);
  Variant(WideString&& value);
  Variant(IDispatch* value);  // takes a reference of its own; null gives an empty dispatch

  static Variant Null();
  static Variant FromDate(TDateTime value);
  static Variant FromSingle(float value);
  static Variant FromError(int32_t code);
  static Variant OfType(TVarType Type, int64_t value);  // integer kinds by their exact type
  // A reference to Target (varByRef | varVariant); reads and writes reach target.
  static Variant ByRef(Variant& target);
  // An array with one pair of bounds per dimension (one or two dimensions).
  static Variant CreateArray(std::initializer_list<std::pair<int, int>> bounds, TVarType elementType = varVariant);
  // A variant array [0..n-1] that takes over the values.
  static Variant ArrayOf(std::vector<Variant>&& values);
  // A byte array [0..size-1] holding bytes (varArray | varByte).
  static Variant FromBytes(AnsiString bytes);
  // Wide text of size code units for the caller to write through units,
  // which stays valid until the Variant changes or moves: text made in place.
  static Variant WideOfSize(size_t size, char16_t*& units);
  static Variant FromWideText(std::u16string_view text);
  // Wide text whose code units are these bytes (ASCII or Latin-1).
  static Variant WideFromBytes(const char* bytes, size_t size);

  TVarType VarType() const { return static_cast<TVarType>(type_); }
  bool IsEmpty() const;  // through references
  bool IsNull() const;
  bool IsArray() const;
  bool IsByRef() const { return (type_ & varByRef) != 0; }
  // The Variant a reference points to, or this one.
  const Variant& Deref() const;
  Variant& Deref();

  // Conversions as automation does them; a value that does not convert
  // raises EVariantTypeCastError. Empty converts to 0, "" and false;
  // Null raises except for IsNull tests. A date's text is
  // "yyyy-mm-dd hh:nn:ss", or "yyyy-mm-dd" when the time is midnight, and
  // AsDate reads that form back.
  AnsiString AsString() const;
  WideString AsWideString() const;
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDate() const;
  bool AsBoolean() const;
  IDispatch* AsDispatch() const;  // null when not a dispatch value; no reference taken
  // The text a narrow or wide text value holds, without a copy (through
  // references); null for a value of another type.
  const AnsiString* NarrowText() const;
  // Wide text is viewed where it lies, or in scratch when the Variant holds it as bytes.
  std::optional<std::u16string_view> WideText(TWideScratch& scratch) const;
  // The code of an Error value; another type raises EVariantTypeCastError.
  int32_t ErrorCode() const;
  // A Variant of exactly type (a scalar kind; varVariant gives a plain copy).
  Variant AsType(TVarType type) const;

  // Arrays. Dimensions count from 1; an index outside the bounds raises
  // EVariantBadIndexError, a non-array raises EVariantInvalidOpError
  // (DimCount answers 0 for it instead).
  int DimCount() const;
  int LowBound(int dim = 1) const;
  int HighBound(int dim = 1) const;
  Variant& operator[](int index);
  const Variant& operator[](int index) const;
  Variant& At(int index1, int index2);
  const Variant& At(int index1, int index2) const;
  void Redim(int highBound);  // one-dimensional arrays: keeps the low bound and the elements that remain
  // The bytes of a byte array that holds them packed (through references);
  // null for any other value, or once its elements were reached one by one.
  const AnsiString* PackedBytes() const;

  // Late-bound calls on a dispatch value. An empty or non-object value
  // raises EVariantInvalidOpError; a missing member raises EOleError.
  Variant Call(const AnsiString& name, std::vector<Variant> args = {}) const;  // method or property get
  Variant Get(const AnsiString& name) const;
  void Set(const AnsiString& name, const Variant& value) const;

 private:
  struct Heap;
  void Clear() noexcept;
  void CopyFrom(const Variant& other);

  uint16_t type_;
  uint16_t pin_ = 0;  // the element type of a typed array's element
  // Wide text held in place: its length + 1 for units in the payload, or
  // Variant.cpp's BytesInPlace with its length for bytes from spare_ on; 0
  // for text on the heap.
  uint16_t inlineSize_ = 0;
  uint16_t spare_ = 0;
  union Payload {
    int64_t Int64;
    double Double;
    void* Pointer;
    char16_t Units[4];
  } payload_;
};

static_assert(sizeof(Variant) == 16, "Variant crosses the host interface as 16 bytes");

// A one-dimensional variant array with bounds 0 .. n-1.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
Variant VarArrayOf(std::vector<Variant>&& values);
bool VarIsArray(const Variant& value);
bool VarIsEmpty(const Variant& value);
bool VarIsNull(const Variant& value);
// True for the integer types (Boolean is none), also behind a reference.
bool VarIsInteger(const Variant& value);
int VarArrayLowBound(const Variant& value, int dim);
int VarArrayHighBound(const Variant& value, int dim);
int VarArrayDimCount(const Variant& value);
Variant VarAsType(const Variant& value, TVarType type);
// The text of value; Null gives "" instead of raising.
AnsiString VarToStr(const Variant& value);
// A readable name of a Variant's type for messages ("Integer", "String", ...).
AnsiString VarTypeName(TVarType type);
