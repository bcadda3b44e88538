/*
 * Implements a value whose kind is known at run time: number, text, date, object, array or
 * reference to another Variant. The field type_ decides how payload_ is read and whether it owns
 * memory or an object reference, and Clear and CopyFrom must agree with the constructors about
 * that. Reads follow a reference with Deref and then go through the converters in Heap, while
 * Coerce picks a converter for a wanted type. Assignment builds the new value completely, clears
 * the old one and moves the result in, converting first when pin_ holds an array's element type.
 */
#include "platform/runtime/Variant.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

namespace {

// A reference holds a plain address. Clear and CopyFrom neither free nor clone what it points to,
// so the target must outlive it.
constexpr uint16_t varRefToVariant = varByRef | varVariant;

const char* const InvalidOp = "Invalid variant operation";
const char* const BadIndex = "Variant or safe array index out of bounds";
const char* const NotAnObject = "Variant does not reference an automation object";

// Values of these kinds are kept widened in payload_.Int64, so code that passes this test may read
// that field whatever the declared width. Booleans, currency and error codes use the field too but
// are handled apart.
bool IsIntegerKind(uint16_t type) {
  switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsElementKind(uint16_t type) {
  return IsIntegerKind(type) || type == varSingle || type == varDouble || type == varCurrency || type == varDate ||
         type == varOleStr || type == varDispatch || type == varError || type == varBoolean || type == varVariant ||
         type == varString;
}

bool FitsKind(int64_t value, uint16_t type) {
  switch (type) {
    case varShortInt:
      return value >= INT8_MIN && value <= INT8_MAX;
    case varByte:
      return value >= 0 && value <= UINT8_MAX;
    case varSmallint:
      return value >= INT16_MIN && value <= INT16_MAX;
    case varWord:
      return value >= 0 && value <= UINT16_MAX;
    case varInteger:
      return value >= INT32_MIN && value <= INT32_MAX;
    case varLongWord:
      return value >= 0 && value <= UINT32_MAX;
    default:
      // Any other target, such as varInt64 or varCurrency, takes the full 64-bit range here.
      return true;
  }
}

// Automation rounds half to even, as the processor does by default.
bool RoundToInt64(double value, int64_t& result) {
  // 2.5 gives 2 and 3.5 gives 4.
  double rounded = std::nearbyint(value);
  // Written as a negation so that NaN, which fails every comparison, is refused too. The upper
  // bound is exclusive because 2^63 itself does not fit in int64_t.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return false;
  result = static_cast<int64_t>(rounded);
  return true;
}

int64_t RoundCurrency(Currency value) {
  int64_t whole = value.Scaled / 10000;
  int64_t rest = value.Scaled % 10000;
  int64_t magnitude = rest < 0 ? -rest : rest;
  // Works on the scaled integer: 25000 stands for 2.5 and stays at 2, as 2 is even, while -15000
  // has whole -1 and rest -5000 and becomes -2.
  if (magnitude > 5000 || (magnitude == 5000 && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
  return whole;
}

// Exact, without the rounding a trip through double would bring to large amounts.
AnsiString CurrencyToStr(Currency value) {
  // Negated as unsigned, since the smallest int64_t has no positive counterpart.
  uint64_t magnitude = value.Scaled < 0 ? 0 - static_cast<uint64_t>(value.Scaled) : value.Scaled;
  AnsiString text = value.Scaled < 0 ? "-" : "";
  text += std::to_string(magnitude / 10000);
  unsigned fraction = magnitude % 10000;
  if (fraction == 0) return text;
  char digits[6];
  // Four digits keep the leading zeros: -10500 gives "-1" and ".0500", which is trimmed to
  // "-1.05". A zero fraction has already returned, so the trimming stops at a nonzero digit.
  std::snprintf(digits, sizeof digits, ".%04u", fraction);
  AnsiString tail = digits;
  while (tail.back() == '0') tail.pop_back();
  return text + tail;
}

constexpr double MinDate = -693594.0;  // before 0001-01-01
constexpr double MaxDate = 2958466.0;  // after 9999-12-31

// A date's text is "yyyy-mm-dd hh:nn:ss", or "yyyy-mm-dd" alone when the time
// is midnight.
bool DateToStr(TDateTime value, AnsiString& text) {
  // NaN fails both comparisons and is refused along with dates out of range.
  if (!(value > MinDate && value < MaxDate)) return false;
  int hour, minute, second, msec;
  DecodeTime(value, hour, minute, second, msec);
  text = FormatDateTime(
      hour == 0 && minute == 0 && second == 0 ? "yyyy\"-\"mm\"-\"dd" : "yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss", value);
  return true;
}

// Reads back what DateToStr writes; the seconds may be left out.
bool StrToDate(const AnsiString& text, TDateTime& value) {
  auto number = [&text](size_t at, size_t width, int& result) {
    // Success proves that the text reaches at + width, so the separator test after each call reads
    // at most the terminating zero.
    if (at + width > text.size()) return false;
    result = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      result = result * 10 + (text[i] - '0');
    }
    return true;
  };
  int year, month, day, hour = 0, minute = 0, second = 0;
  if (!number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' || !number(8, 2, day))
    return false;
  // The accepted lengths are 10 for a date, 16 with hours and minutes, and 19 with seconds; all
  // others fail.
  if (text.size() > 10) {
    bool timeRead =
        text.size() >= 16 && text[10] == ' ' && number(11, 2, hour) && text[13] == ':' && number(14, 2, minute);
    if (!timeRead) return false;
    if (text.size() > 16 && (text.size() != 19 || text[16] != ':' || !number(17, 2, second))) return false;
  }
  TDateTime date;
  if (hour > 23 || minute > 59 || second > 59 || !TryEncodeDate(year, month, day, date)) return false;
  const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before day zero the time still counts away from zero: six in the morning on day -1 is -1.25,
  // not -0.75.
  value = date < 0 ? date - fraction : date + fraction;
  return true;
}

}  // namespace

// The array block behind an array Variant's payload, and the Variant's own
// helpers. Elements of an array with a scalar element type carry that type in
// pin_: every assignment to such an element converts to it, so a store
// through operator[], At or a by-reference argument keeps the array typed.
struct Variant::Heap {
  // varVariant leaves the elements unpinned, so they may hold values of different types.
  TVarType ElementType = varVariant;
  int Dims = 1;
  int Low[2] = {0, 0};
  // The second count stays 1 for a one-dimensional array, which lets Item use one formula for both
  // shapes.
  int Count[2] = {0, 1};
  // Two-dimensional arrays are stored row by row, with the second index running fastest.
  std::vector<Variant> Items;
  // A one-dimensional byte array's bytes while Packed; Items is then empty.
  AnsiString Bytes;
  bool Packed = false;

  // Elements reached by reference need Variants of their own.
  void Unpack() {
    // Goes one way: once an element has been reached, the array stays unpacked and PackedBytes
    // answers null for it.
    if (!Packed) return;
    Items.reserve(Bytes.size());
    for (char byte : Bytes) Items.push_back(Variant(static_cast<uint8_t>(byte)));
    Bytes = AnsiString();
    Packed = false;
    Pin();
  }

  // Copying a Variant does not carry pin_ along, so this must run again whenever elements are
  // cloned, created or added by a resize.
  void Pin() {
    if (ElementType == varVariant) return;
    for (Variant& item : Items) item.pin_ = ElementType;
  }

  std::unique_ptr<Heap> Clone() const {
    auto copy = std::make_unique<Heap>(*this);
    copy->Pin();
    return copy;
  }

  // Follows a reference and answers a changeable block even for a const Variant, because a mere
  // read of an element may have to unpack it.
  static Heap& ArrayOf(const Variant& value) {
    const Variant& target = value.Deref();
    if (!(target.type_ & varArray)) throw EVariantInvalidOpError(InvalidOp);
    return *static_cast<Heap*>(target.payload_.Pointer);
  }

  Variant& Item(int index1, int index2, int dims) {
    if (dims != Dims) throw EVariantBadIndexError(BadIndex);
    // The subtraction is done in 64 bits, as a large index minus a negative low bound could
    // overflow an int.
    int64_t offset1 = static_cast<int64_t>(index1) - Low[0];
    int64_t offset2 = static_cast<int64_t>(index2) - Low[1];
    if (offset1 < 0 || offset1 >= Count[0] || offset2 < 0 || offset2 >= Count[1]) throw EVariantBadIndexError(BadIndex);
    Unpack();
    // With bounds 1..2 and 0..2, item (2, 1) has offsets 1 and 1 and lies at 1 * 3 + 1 = 4. The
    // reference points into Items, so a later Redim or a new value for the array can leave it
    // dangling.
    return Items[offset1 * Count[1] + offset2];
  }

  // Takes over the value of from, leaving it empty; the pin of to stays.
  static void Move(Variant& to, Variant& from) noexcept {
    // The target must already be cleared, because its old payload is overwritten without being
    // freed. The spare_ field goes along since it may hold the first bytes of a text.
    to.type_ = from.type_;
    to.inlineSize_ = from.inlineSize_;
    to.spare_ = from.spare_;
    to.payload_ = from.payload_;
    from.type_ = varEmpty;
    from.inlineSize_ = 0;
    from.payload_.Int64 = 0;
  }

  // Does no range check; callers pass a value that already suits the type. FromError uses it for
  // error codes as well.
  static Variant Integer(uint16_t type, int64_t value) {
    Variant result;
    result.type_ = type;
    result.payload_.Int64 = value;
    return result;
  }

  static float Single(const Variant& value) {
    float result;
    // The float occupies the first bytes of the payload, just as FromSingle writes it.
    std::memcpy(&result, &value.payload_, sizeof result);
    return result;
  }

  static const AnsiString& Ansi(const Variant& value) { return *static_cast<AnsiString*>(value.payload_.Pointer); }
  // Wide text: its length, then its code units and a terminating zero, in one allocation.
  struct WideBlock {
    size_t Size;
    // The units begin directly behind this header, so a block must be allocated with room for
    // them, as MakeWide does.
    char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* Units() const { return reinterpret_cast<const char16_t*>(this + 1); }
  };

  // Text up to this length is kept in the payload itself, without a terminating zero.
  static constexpr size_t InlineUnits = sizeof(Payload::Units) / sizeof(char16_t);

  // Makes value (empty, no heap) wide text of size units and answers where they go.
  static char16_t* MakeWide(Variant& value, size_t size) {
    value.type_ = varOleStr;
    if (size <= InlineUnits) {
      // One more than the size is stored, so that zero can mean a heap block; an empty text
      // therefore has 1 here.
      value.inlineSize_ = static_cast<uint16_t>(size + 1);
      return value.payload_.Units;
    }
    // Comes from malloc because Clear releases it with free; the two must stay paired.
    void* memory = std::malloc(sizeof(WideBlock) + (size + 1) * sizeof(char16_t));
    if (!memory) {
      // Back to empty before raising, or a later Clear would take the payload for a text block.
      value.type_ = varEmpty;
      throw std::bad_alloc();
    }
    auto* block = new (memory) WideBlock{size};
    block->Units()[size] = u'\0';
    value.payload_.Pointer = block;
    return block->Units();
  }

  // Text of more units than the payload holds, all below 256, goes in the
  // Variant's last bytes: spare_ and the payload.
  static constexpr uint16_t BytesInPlace = 0x8000;
  // Tied to the size of the scratch buffer, so that Wide can expand any text held as bytes into
  // it.
  static constexpr size_t InlineBytes = std::tuple_size_v<TWideScratch>;

  static unsigned char* PlaceOfBytes(Variant& value) {
    // The text runs across both fields as one stretch of bytes, which holds only while spare_ lies
    // directly before payload_ without padding.
    static_assert(offsetof(Variant, payload_) - offsetof(Variant, spare_) == sizeof(uint16_t) &&
                  sizeof(uint16_t) + sizeof(Payload) == InlineBytes);
    return reinterpret_cast<unsigned char*>(&value) + offsetof(Variant, spare_);
  }

  static const unsigned char* PlaceOfBytes(const Variant& value) {
    return reinterpret_cast<const unsigned char*>(&value) + offsetof(Variant, spare_);
  }

  static bool FitsInBytes(std::u16string_view text) {
    // Shorter text goes in the payload as full units, and longer text needs the heap; this form
    // serves the lengths in between.
    if (text.size() <= InlineUnits || text.size() > InlineBytes) return false;
    for (char16_t unit : text)
      if (unit > 0xFF) return false;
    return true;
  }

  // Makes value (empty) text of size units held as bytes and answers where they go.
  static unsigned char* MakeBytesInPlace(Variant& value, size_t size) {
    value.type_ = varOleStr;
    // The flag keeps inlineSize_ nonzero, so Clear does not take the bytes for a heap pointer, and
    // the lower bits hold the size.
    value.inlineSize_ = static_cast<uint16_t>(BytesInPlace | size);
    return PlaceOfBytes(value);
  }

  static void SetWide(Variant& value, std::u16string_view text) {
    if (FitsInBytes(text)) {
      unsigned char* bytes = MakeBytesInPlace(value, text.size());
      for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<unsigned char>(text[i]);
      return;
    }
    char16_t* units = MakeWide(value, text.size());
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  }

  static void SetWideFromBytes(Variant& value, const char* bytes, size_t size) {
    if (size > InlineUnits && size <= InlineBytes) {
      std::memcpy(MakeBytesInPlace(value, size), bytes, size);
      return;
    }
    char16_t* units = MakeWide(value, size);
    // Each byte becomes the unit of the same number, without a code page. The unsigned cast keeps
    // bytes above 127 from being sign-extended to 0xFF80 and up.
    for (size_t i = 0; i < size; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
  }

  static std::u16string_view Wide(const Variant& value, TWideScratch& scratch) {
    // The flag is tested first, because inlineSize_ is nonzero for both forms held in place. The
    // view may point into scratch, the Variant or its heap block, so it is good only while those
    // last unchanged.
    if (value.inlineSize_ & BytesInPlace) {
      size_t size = value.inlineSize_ & ~BytesInPlace;
      const unsigned char* bytes = PlaceOfBytes(value);
      for (size_t i = 0; i < size; ++i) scratch[i] = bytes[i];
      return std::u16string_view(scratch.data(), size);
    }
    if (value.inlineSize_) return std::u16string_view(value.payload_.Units, value.inlineSize_ - 1u);
    const auto* block = static_cast<const WideBlock*>(value.payload_.Pointer);
    return std::u16string_view(block->Units(), block->Size);
  }

  static WideString WideCopy(const Variant& value) {
    TWideScratch scratch;
    return WideString(Wide(value, scratch));
  }

  [[noreturn]] static void CastError(const Variant& value, uint16_t target) {
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(value.VarType()) + ") into type (" +
                                VarTypeName(static_cast<TVarType>(target)) + ")");
  }

  static AnsiString NarrowText(const Variant& value) {
    // The caller makes sure that value is text; with another type the payload would be read as a
    // string pointer.
    return value.type_ == varOleStr ? WideToAnsi(WideCopy(value)) : Ansi(value);
  }

  static bool IsText(const Variant& value) { return value.type_ == varString || value.type_ == varOleStr; }

  // Text to number reads the invariant form ("1.5"), with blanks around it allowed.
  static double TextToDouble(const Variant& value, uint16_t target) {
    double result;
    if (!TryStrToFloat(Trim(NarrowText(value)), result)) CastError(value, target);
    return result;
  }

  // The target type sets the permitted range and is named in the error. Null, objects, error codes
  // and arrays end in the default branch and raise.
  static int64_t ToInt64(const Variant& variant, uint16_t target) {
    const Variant& value = variant.Deref();
    int64_t result = 0;
    switch (value.type_) {
      case varEmpty:
        return 0;
      case varBoolean:
        return value.payload_.Int64 ? -1 : 0;
      case varCurrency:
        result = RoundCurrency(Currency{value.payload_.Int64});
        break;
      case varSingle:
        if (!RoundToInt64(Single(value), result)) CastError(value, target);
        break;
      case varDouble:
      case varDate:
        if (!RoundToInt64(value.payload_.Double, result)) CastError(value, target);
        break;
      case varString:
      case varOleStr: {
        AnsiString text = Trim(NarrowText(value));
        // Whole numbers are read directly, so large ones keep all their digits. Other text goes
        // through double and is rounded, so "2.5" gives 2.
        if (!TryStrToInt64(text, result) && !RoundToInt64(TextToDouble(value, target), result))
          CastError(value, target);
        break;
      }
      default:
        if (!IsIntegerKind(value.type_)) CastError(value, target);
        result = value.payload_.Int64;
    }
    // The check follows rounding: 255.4 fits varByte as 255, while 255.5 rounds to 256 and raises.
    if (!FitsKind(result, target)) CastError(value, target);
    return result;
  }

  static double ToDouble(const Variant& variant, uint16_t target) {
    const Variant& value = variant.Deref();
    switch (value.type_) {
      case varEmpty:
        return 0;
      case varBoolean:
        return value.payload_.Int64 ? -1 : 0;
      case varSingle:
        return Single(value);
      case varDouble:
      case varDate:
        return value.payload_.Double;
      case varCurrency:
        return Currency{value.payload_.Int64}.ToDouble();
      case varString:
      case varOleStr:
        return TextToDouble(value, target);
      default:
        if (!IsIntegerKind(value.type_)) CastError(value, target);
        // Integers beyond 2^53 may lose low digits here, which is why AsCurrency takes its own way
        // for them.
        return static_cast<double>(value.payload_.Int64);
    }
  }

  // Null raises a cast error here; VarToStr catches it beforehand and gives an empty text.
  static AnsiString ToText(const Variant& variant, uint16_t target) {
    const Variant& value = variant.Deref();
    switch (value.type_) {
      case varEmpty:
        return "";
      case varBoolean:
        return value.payload_.Int64 ? "True" : "False";
      case varSingle:
        // The float is widened first and shown with the digits of a double, so 0.1 held as
        // varSingle reads 0.100000001490116.
        return FloatToStr(Single(value));
      case varDouble:
        return FloatToStr(value.payload_.Double);
      case varCurrency:
        return CurrencyToStr(Currency{value.payload_.Int64});
      case varString:
      case varOleStr:
        return NarrowText(value);
      case varDate: {
        AnsiString text;
        if (!DateToStr(value.payload_.Double, text)) CastError(value, target);
        return text;
      }
      default:
        if (!IsIntegerKind(value.type_)) CastError(value, target);
        return IntToStr(value.payload_.Int64);
    }
  }

  // The value as a Variant of exactly type; varVariant gives an unchanged copy.
  static Variant Coerce(const Variant& variant, uint16_t type) {
    const Variant& value = variant.Deref();
    // A matching type is copied without conversion, which is also how an array can pass through
    // with its own type.
    if (value.type_ == type) return value;
    switch (type) {
      case varVariant:
        return value;
      case varEmpty:
        return Variant();
      case varNull:
        return Variant::Null();
      case varSingle:
        return Variant::FromSingle(static_cast<float>(ToDouble(value, type)));
      case varDouble:
        return Variant(ToDouble(value, type));
      case varCurrency:
        return Variant(value.AsCurrency());
      case varDate:
        return Variant::FromDate(value.AsDate());
      case varOleStr:
        return Variant(value.AsWideString());
      case varString:
        return Variant(value.AsString());
      case varBoolean:
        return Variant(value.AsBoolean());
      case varDispatch:
        // Just an empty value turns into an object, namely a null one. No other type converts to
        // varError, so that case raises.
        if (value.type_ != varEmpty) CastError(value, type);
        return Variant(static_cast<IDispatch*>(nullptr));
      case varError:
        CastError(value, type);
      default:
        if (!IsIntegerKind(type)) throw EVariantInvalidOpError(InvalidOp);
        return Integer(type, ToInt64(value, type));
    }
  }

  // The value that new elements of a typed array start with: zero, an empty text, False or a null
  // object, all converted from an empty Variant. Error codes need their own case because Coerce
  // refuses to make one.
  static Variant ZeroOf(uint16_t type) {
    switch (type) {
      case varVariant:
        return Variant();
      case varError:
        return Variant::FromError(0);
      default:
        return Coerce(Variant(), type);
    }
  }

  // Holds the called object for the length of a call, so a member that drops
  // the caller's last reference cannot free it underneath the call.
  static Variant CallTarget(const Variant& value) {
    const Variant& target = value.Deref();
    if (target.type_ != varDispatch || !target.payload_.Pointer) throw EVariantInvalidOpError(NotAnObject);
    return target;
  }
};

Currency Currency::FromDouble(double value) {
  int64_t scaled;
  // The value is scaled by ten thousand and rounded: 1.25 becomes 12500. NaN and amounts too large
  // for 64 bits raise.
  if (!RoundToInt64(value * 10000.0, scaled))
    throw EVariantTypeCastError("Could not convert variant of type (Double) into type (Currency)");
  return Currency{scaled};
}

Variant::Variant(const Variant& other) : type_(varEmpty) {
  payload_.Int64 = 0;
  CopyFrom(other);
}

Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  // Copy first: other may live inside this Variant's own array.
  Variant copy = pin_ ? Heap::Coerce(other, pin_) : Variant(other);
  // A failed copy or conversion has raised before this point, so the old value survives it.
  // Assigning to a Variant that is a reference replaces the reference and leaves its target alone.
  Clear();
  Heap::Move(*this, copy);
  return *this;
}

Variant& Variant::operator=(Variant&& other) {
  if (this == &other) return *this;
  // Taken out before Clear, because other may be an element of the array that Clear frees. A
  // pinned element converts a copy instead, and other then keeps its value.
  Variant taken = pin_ ? Heap::Coerce(other, pin_) : Variant(std::move(other));
  Clear();
  Heap::Move(*this, taken);
  return *this;
}

Variant::Variant(bool value) : type_(varBoolean) { payload_.Int64 = value ? -1 : 0; }
Variant::Variant(int16_t value) : type_(varSmallint) { payload_.Int64 = value; }
Variant::Variant(int32_t value) : type_(varInteger) { payload_.Int64 = value; }
Variant::Variant(int64_t value) : type_(varInt64) { payload_.Int64 = value; }
Variant::Variant(uint8_t value) : type_(varByte) { payload_.Int64 = value; }
Variant::Variant(double value) : type_(varDouble) { payload_.Double = value; }
Variant::Variant(Currency value) : type_(varCurrency) { payload_.Int64 = value.Scaled; }
// A null pointer is taken as an empty text.
Variant::Variant(const char* value) : type_(varString) { payload_.Pointer = new AnsiString(value ? value : ""); }
Variant::Variant(const AnsiString& value) : type_(varString) { payload_.Pointer = new AnsiString(value); }
Variant::Variant(const char16_t* value) : type_(varEmpty) {
  Heap::SetWide(*this, value ? std::u16string_view(value) : std::u16string_view());
}
Variant::Variant(const WideString& value) : type_(varEmpty) { Heap::SetWide(*this, value); }
Variant::Variant(AnsiString&& value) : type_(varString) { payload_.Pointer = new AnsiString(std::move(value)); }
// The units are copied even from a temporary, since the text is kept in the payload or in a block
// of its own layout.
Variant::Variant(WideString&& value) : type_(varEmpty) { Heap::SetWide(*this, value); }

Variant::Variant(IDispatch* value) : type_(varDispatch) {
  payload_.Pointer = value;
  // The Variant holds its own count on the object, which Clear gives back. A null object is
  // allowed and counts nothing.
  if (value) value->AddRef();
}

// Null is not the same as empty: converting it to a number or text raises, where an empty Variant
// gives 0 or an empty text.
Variant Variant::Null() {
  Variant result;
  result.type_ = varNull;
  return result;
}

Variant Variant::FromDate(TDateTime value) {
  Variant result(value);
  result.type_ = varDate;
  return result;
}

Variant Variant::FromSingle(float value) {
  Variant result;
  result.type_ = varSingle;
  std::memcpy(&result.payload_, &value, sizeof value);
  return result;
}

Variant Variant::FromError(int32_t code) { return Heap::Integer(varError, code); }

Variant Variant::OfType(TVarType type, int64_t value) {
  if (!IsIntegerKind(type)) throw EVariantInvalidOpError(InvalidOp);
  // The value is range-checked on the way: 200 as varByte is kept, 300 raises a cast error.
  return Heap::Coerce(Variant(value), type);
}

Variant Variant::ByRef(Variant& target) {
  Variant result;
  result.type_ = varRefToVariant;
  // Pointing at the final target keeps chains one step long. The address is not counted or
  // tracked, so the reference must not be used after its target is gone.
  result.payload_.Pointer = &target.Deref();
  return result;
}

Variant Variant::CreateArray(std::initializer_list<std::pair<int, int>> bounds, TVarType elementType) {
  if (bounds.size() < 1 || bounds.size() > 2 || !IsElementKind(elementType)) throw EVariantInvalidOpError(InvalidOp);
  auto heap = std::make_unique<Heap>();
  heap->ElementType = elementType;
  heap->Dims = static_cast<int>(bounds.size());
  int dim = 0;
  for (auto [low, high] : bounds) {
    // Computed in 64 bits. Bounds 1..3 give 3 elements, and a high bound one below the low bound
    // gives an empty array; anything lower raises.
    int64_t count = static_cast<int64_t>(high) - low + 1;
    if (count < 0 || count > INT32_MAX) throw EVariantInvalidOpError(InvalidOp);
    heap->Low[dim] = low;
    heap->Count[dim] = static_cast<int>(count);
    ++dim;
  }
  // One-dimensional byte arrays start out as a plain byte string, far smaller than a Variant for
  // each byte.
  if (elementType == varByte && heap->Dims == 1) {
    heap->Bytes.assign(static_cast<size_t>(heap->Count[0]), '\0');
    heap->Packed = true;
  } else if (elementType == varVariant) {
    heap->Items.resize(static_cast<size_t>(heap->Count[0]) * heap->Count[1]);
  } else {
    heap->Items.assign(static_cast<size_t>(heap->Count[0]) * heap->Count[1], Heap::ZeroOf(elementType));
    heap->Pin();
  }
  Variant result;
  result.type_ = varArray | elementType;
  // From here the Variant owns the block; until now the unique_ptr would have freed it on an
  // exception.
  result.payload_.Pointer = heap.release();
  return result;
}

Variant Variant::ArrayOf(std::vector<Variant>&& values) {
  if (values.size() > INT32_MAX) throw EVariantInvalidOpError(InvalidOp);
  // Starts from an empty array with low bound 0 and then takes over the vector, so no element is
  // copied. Count[0] must be set to match Items.
  Variant result = CreateArray({{0, -1}});
  Heap& heap = Heap::ArrayOf(result);
  heap.Count[0] = static_cast<int>(values.size());
  heap.Items = std::move(values);
  return result;
}

Variant Variant::FromBytes(AnsiString bytes) {
  if (bytes.size() > INT32_MAX) throw EVariantInvalidOpError(InvalidOp);
  Variant result = CreateArray({{0, -1}}, varByte);
  Heap& heap = Heap::ArrayOf(result);
  heap.Count[0] = static_cast<int>(bytes.size());
  // The empty byte array made above is already marked Packed, so the bytes can be moved straight
  // in.
  heap.Bytes = std::move(bytes);
  return result;
}

// Gives a view without copying. It is null for other types and for unpacked arrays, and the bytes
// are emptied once an element is reached by index.
const AnsiString* Variant::PackedBytes() const {
  const Variant& value = Deref();
  if (value.type_ != (varArray | varByte)) return nullptr;
  const Heap& heap = Heap::ArrayOf(value);
  return heap.Packed ? &heap.Bytes : nullptr;
}

bool Variant::IsEmpty() const { return Deref().type_ == varEmpty; }
bool Variant::IsNull() const { return Deref().type_ == varNull; }
bool Variant::IsArray() const { return (Deref().type_ & varArray) != 0; }

// References are made to the final target (ByRef follows a reference it is
// given), so one step reaches it.
const Variant& Variant::Deref() const {
  return type_ == varRefToVariant ? *static_cast<const Variant*>(payload_.Pointer) : *this;
}

Variant& Variant::Deref() { return type_ == varRefToVariant ? *static_cast<Variant*>(payload_.Pointer) : *this; }

AnsiString Variant::AsString() const { return Heap::ToText(*this, varString); }

WideString Variant::AsWideString() const {
  const Variant& value = Deref();
  // Wide text is copied as it is, since a detour through the code page could lose characters.
  if (value.type_ == varOleStr) return Heap::WideCopy(value);
  return AnsiToWide(Heap::ToText(value, varOleStr));
}

// Borrowed, not copied: the pointer is good until the value changes. Wide text gives null and is
// not converted.
const AnsiString* Variant::NarrowText() const {
  const Variant& value = Deref();
  return value.type_ == varString ? static_cast<const AnsiString*>(value.payload_.Pointer) : nullptr;
}

int32_t Variant::ErrorCode() const {
  const Variant& value = Deref();
  if (value.type_ != varError) Heap::CastError(value, varError);
  return static_cast<int32_t>(value.payload_.Int64);
}

std::optional<std::u16string_view> Variant::WideText(TWideScratch& scratch) const {
  const Variant& value = Deref();
  if (value.type_ != varOleStr) return std::nullopt;
  return Heap::Wide(value, scratch);
}

Variant Variant::WideOfSize(size_t size, char16_t*& units) {
  Variant result;
  units = Heap::MakeWide(result, size);
  return result;
}

Variant Variant::FromWideText(std::u16string_view text) {
  Variant result;
  Heap::SetWide(result, text);
  return result;
}

Variant Variant::WideFromBytes(const char* bytes, size_t size) {
  Variant result;
  Heap::SetWideFromBytes(result, bytes, size);
  return result;
}

int32_t Variant::AsInteger() const { return static_cast<int32_t>(Heap::ToInt64(*this, varInteger)); }
int64_t Variant::AsInt64() const { return Heap::ToInt64(*this, varInt64); }
double Variant::AsDouble() const { return Heap::ToDouble(*this, varDouble); }

Currency Variant::AsCurrency() const {
  const Variant& value = Deref();
  if (value.type_ == varCurrency) return Currency{value.payload_.Int64};
  // Integers stay integers all the way, so large amounts are exact. The largest whole amount that
  // passes the check is 922337203685477.
  if (IsIntegerKind(value.type_) || value.type_ == varBoolean) {
    int64_t whole = Heap::ToInt64(value, varCurrency);
    if (whole > INT64_MAX / 10000 || whole < INT64_MIN / 10000) Heap::CastError(value, varCurrency);
    return Currency{whole * 10000};
  }
  double number = Heap::ToDouble(value, varCurrency);
  int64_t scaled;
  if (!RoundToInt64(number * 10000.0, scaled)) Heap::CastError(value, varCurrency);
  return Currency{scaled};
}

TDateTime Variant::AsDate() const {
  const Variant& value = Deref();
  if (Heap::IsText(value)) {
    AnsiString text = Trim(Heap::NarrowText(value));
    TDateTime result;
    // Text is tried as a day number first and as a date second, so "1.5" means noon on day 1.
    if (TryStrToFloat(text, result) || StrToDate(text, result)) return result;
    Heap::CastError(value, varDate);
  }
  return Heap::ToDouble(value, varDate);
}

bool Variant::AsBoolean() const {
  const Variant& value = Deref();
  if (Heap::IsText(value)) {
    AnsiString text = Trim(Heap::NarrowText(value));
    // Text other than these two words is read as a number: "0" is false, "2" is true, and "yes"
    // raises a cast error.
    if (SameText(text, "True")) return true;
    if (SameText(text, "False")) return false;
  }
  return Heap::ToDouble(value, varBoolean) != 0;
}

IDispatch* Variant::AsDispatch() const {
  const Variant& value = Deref();
  // The pointer is borrowed, without a count of its own; whoever keeps it longer than the Variant
  // must add one.
  return value.type_ == varDispatch ? static_cast<IDispatch*>(value.payload_.Pointer) : nullptr;
}

int Variant::DimCount() const { return IsArray() ? Heap::ArrayOf(*this).Dims : 0; }

int Variant::LowBound(int dim) const {
  const Heap& heap = Heap::ArrayOf(*this);
  // Dimensions are counted from 1, while Low and Count are indexed from 0. A value that is not an
  // array has already raised above.
  if (dim < 1 || dim > heap.Dims) throw EVariantBadIndexError(BadIndex);
  return heap.Low[dim - 1];
}

int Variant::HighBound(int dim) const {
  const Heap& heap = Heap::ArrayOf(*this);
  if (dim < 1 || dim > heap.Dims) throw EVariantBadIndexError(BadIndex);
  // In 64 bits: an array may end at the largest integer.
  return static_cast<int>(static_cast<int64_t>(heap.Low[dim - 1]) + heap.Count[dim - 1] - 1);
}

Variant& Variant::operator[](int index) {
  Heap& heap = Heap::ArrayOf(*this);
  // Passing the low bound of the second dimension makes its offset 0. An array of two dimensions
  // raises here and needs At.
  return heap.Item(index, heap.Low[1], 1);
}

const Variant& Variant::operator[](int index) const {
  Heap& heap = Heap::ArrayOf(*this);
  return heap.Item(index, heap.Low[1], 1);
}

Variant& Variant::At(int index1, int index2) { return Heap::ArrayOf(*this).Item(index1, index2, 2); }

const Variant& Variant::At(int index1, int index2) const { return Heap::ArrayOf(*this).Item(index1, index2, 2); }

void Variant::Redim(int highBound) {
  Heap& heap = Heap::ArrayOf(*this);
  // The low bound stays and the high bound moves: with low bound 1, a new high bound of 5 gives 5
  // elements, and 0 gives none.
  int64_t count = static_cast<int64_t>(highBound) - heap.Low[0] + 1;
  if (heap.Dims != 1 || count < 0) throw EVariantInvalidOpError(InvalidOp);
  if (heap.Packed) {
    heap.Bytes.resize(static_cast<size_t>(count), '\0');
    heap.Count[0] = static_cast<int>(count);
    return;
  }
  // Elements that remain keep their values, and added ones start at the type's zero. Growing can
  // move the elements, so references to them must not be kept.
  heap.Items.resize(static_cast<size_t>(count), Heap::ZeroOf(heap.ElementType));
  heap.Count[0] = static_cast<int>(count);
  heap.Pin();
}

Variant Variant::Call(const AnsiString& name, std::vector<Variant> args) const {
  // All three calls work through this counted copy, which must stay alive until Invoke returns.
  Variant target = Heap::CallTarget(*this);
  return target.AsDispatch()->Invoke(name, TInvokeKind::MethodOrGet, args);
}

Variant Variant::Get(const AnsiString& name) const {
  Variant target = Heap::CallTarget(*this);
  std::vector<Variant> args;
  return target.AsDispatch()->Invoke(name, TInvokeKind::PropertyGet, args);
}

void Variant::Set(const AnsiString& name, const Variant& value) const {
  Variant target = Heap::CallTarget(*this);
  std::vector<Variant> args{value};
  target.AsDispatch()->Invoke(name, TInvokeKind::PropertyPut, args);
}

void Variant::Clear() noexcept {
  uint16_t type = type_;
  void* pointer = payload_.Pointer;
  // Noted before inlineSize_ is reset, because that field alone tells heap text from text held in
  // place.
  bool heapText = type == varOleStr && !inlineSize_;
  // The fields are reset before anything is freed, so a Release that leads back to this Variant
  // finds it empty and frees nothing twice. The pin stays, so a cleared element keeps its type.
  type_ = varEmpty;
  inlineSize_ = 0;
  payload_.Int64 = 0;
  if (type & varArray)
    delete static_cast<Heap*>(pointer);
  else if (type == varString)
    delete static_cast<AnsiString*>(pointer);
  else if (heapText)
    std::free(pointer);
  else if (type == varDispatch && pointer)
    static_cast<IDispatch*>(pointer)->Release();
}

// Expects an empty Variant, as nothing is freed first. Arrays are cloned with all their elements,
// objects gain a count, and references still point to the same target. The pin is not copied.
void Variant::CopyFrom(const Variant& other) {
  if (other.type_ & varArray)
    payload_.Pointer = static_cast<const Heap*>(other.payload_.Pointer)->Clone().release();
  else if (other.type_ == varString)
    payload_.Pointer = new AnsiString(Heap::Ansi(other));
  else if (other.type_ == varOleStr && other.inlineSize_) {
    // Text held in place lies in these three fields, so all of them must be copied together.
    inlineSize_ = other.inlineSize_;
    spare_ = other.spare_;
    payload_ = other.payload_;
  } else if (other.type_ == varOleStr) {
    TWideScratch unused;
    // Heap text is viewed in its block, so the scratch buffer is not written. The copy may still
    // end up held as bytes if it is short enough and all its units are below 256.
    Heap::SetWide(*this, Heap::Wide(other, unused));
  } else {
    payload_ = other.payload_;
    if (other.type_ == varDispatch && payload_.Pointer) static_cast<IDispatch*>(payload_.Pointer)->AddRef();
  }
  type_ = other.type_;
}

// The list is copied into a temporary vector, which then goes to the overload that takes a vector
// over.
Variant VarArrayOf(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

Variant VarArrayOf(const std::vector<Variant>& values) {
  // No values give the bounds 0..-1, an array without elements.
  Variant result = Variant::CreateArray({{0, static_cast<int>(values.size()) - 1}});
  for (size_t i = 0; i < values.size(); ++i) result[static_cast<int>(i)] = values[i];
  return result;
}

Variant VarArrayOf(std::vector<Variant>&& values) { return Variant::ArrayOf(std::move(values)); }

bool VarIsArray(const Variant& value) { return value.IsArray(); }
bool VarIsEmpty(const Variant& value) { return value.IsEmpty(); }
bool VarIsNull(const Variant& value) { return value.IsNull(); }
bool VarIsInteger(const Variant& value) { return IsIntegerKind(value.Deref().VarType()); }
int VarArrayLowBound(const Variant& value, int dim) { return value.LowBound(dim); }
int VarArrayHighBound(const Variant& value, int dim) { return value.HighBound(dim); }
int VarArrayDimCount(const Variant& value) { return value.DimCount(); }

Variant Variant::AsType(TVarType type) const { return Heap::Coerce(*this, type); }

Variant VarAsType(const Variant& value, TVarType type) { return value.AsType(type); }

// The test for null comes first because AsString would raise on it.
AnsiString VarToStr(const Variant& value) { return value.IsNull() ? AnsiString() : value.AsString(); }

AnsiString VarTypeName(TVarType type) {
  // Flags are peeled off from the outside in: a reference reads "ByRef Variant" and a byte array
  // "Array Byte".
  if (type & varByRef) return "ByRef " + VarTypeName(static_cast<TVarType>(type & ~varByRef));
  if (type & varArray) return "Array " + VarTypeName(static_cast<TVarType>(type & ~varArray));
  switch (type) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varOleStr:
      return "OleStr";
    case varDispatch:
      return "Dispatch";
    case varError:
      return "Error";
    case varBoolean:
      return "Boolean";
    case varVariant:
      return "Variant";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varString:
      return "String";
    default: {
      char buffer[8];
      // A code without a name is shown in hexadecimal, so 255 gives $00FF.
      std::snprintf(buffer, sizeof buffer, "$%04X", static_cast<unsigned>(type));
      return buffer;
    }
  }
}
