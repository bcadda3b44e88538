/*
 * Builds text from values in two ways: from a percent format with an argument list, and from a
 * digit mask applied to one number. The first walks the format once, copying literal text and
 * sending each directive through argument selection, conversion and padding. The second cuts the
 * mask into sections, parses the chosen one into tokens, rounds the value as that section demands
 * and then replays the tokens over the digits. Both rest on the same decimal record of digits plus
 * exponent. A bad format raises EConvertError, while a mask never fails by itself and falls back
 * to FloatToStr for values it cannot show.
 */
#include "platform/runtime/Format.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"

// Shared by the whole process and read at each "M" conversion, so a change affects the next call
// of Format.
AnsiString CurrencyString = "$";
// Used when an "M" directive gives no precision, and clamped to 0 through 18 at that point.
int CurrencyDecimals = 2;

// A null pointer counts as empty text, so "%s" then writes nothing instead of failing.
FormatArg::FormatArg(const char16_t* value)
    : Kind(TFormatArgKind::Text), Text(value ? WideToAnsi(value) : AnsiString()) {}
FormatArg::FormatArg(const WideString& value) : Kind(TFormatArgKind::Text), Text(WideToAnsi(value)) {}

namespace {

// Widths and precisions beyond this are refused rather than allocated: a
// hostile "%99999999d" must not cost a hundred megabytes.
constexpr int MaxFieldWidth = 4096;
// Caps requested precisions and decimals. It is also the largest count of integer digits written
// out in full; larger values change to another notation.
constexpr int MaxFloatDigits = 18;

// Expects a value already known not to be finite: anything that is neither NaN nor negative is
// reported as positive infinity.
AnsiString SpecialFloat(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Groups the digits of an integer part by thousands.
AnsiString WithThousands(const AnsiString& digits) {
  AnsiString result;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in "1234567" that
    // is before "2" (6 left) and "5" (3 left). The test on i keeps "123" from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
    result += digits[i];
  }
  return result;
}

// The integer part and the decimals places of rec, zero-filled.
void SplitFixed(const TFloatRec& rec, int decimals, AnsiString& integer, AnsiString& fraction) {
  integer.clear();
  fraction.clear();
  // Exponent is the number of digits before the point, so "12345" with Exponent 3 gives "123" and
  // "45". With Exponent zero or below, integer stays empty and the callers decide whether to show
  // a "0".
  for (int i = 0; i < rec.Exponent; ++i)
    integer += static_cast<size_t>(i) < rec.Digits.size() ? rec.Digits[static_cast<size_t>(i)] : '0';
  for (int k = 0; k < decimals; ++k) {
    // The index is negative for the zeros between the point and the first digit: 0.05 has Digits
    // "5" and Exponent -1, so the places read index -1 ("0") and then 0 ("5").
    int index = rec.Exponent + k;
    fraction +=
        index >= 0 && static_cast<size_t>(index) < rec.Digits.size() ? rec.Digits[static_cast<size_t>(index)] : '0';
  }
}

// The general format at the given precision, as FloatToStr writes it at 15.
AnsiString GeneralText(double value, int precision) {
  if (!std::isfinite(value)) return SpecialFloat(value);
  TFloatRec rec;
  FloatToDecimal(rec, value, precision, 9999);
  if (rec.Digits.empty()) return "0";
  AnsiString result = rec.Negative ? "-" : "";
  // Plain notation holds while the integer part fits the precision and at most three zeros follow
  // the point: 0.0001 has Exponent -3 and stays as it is, 0.00001 has -4 and becomes "1E-5".
  if (rec.Exponent > precision || rec.Exponent < -3) {
    result += rec.Digits[0];
    if (rec.Digits.size() > 1) result += "." + rec.Digits.substr(1);
    return result + "E" + std::to_string(rec.Exponent - 1);
  }
  AnsiString integer, fraction;
  // Just enough decimals to show every digit held: 1234.5 has five digits and Exponent 4, hence
  // one. For 1200, held as "12", the difference is negative and becomes 0, and SplitFixed fills in
  // the zeros.
  int decimals = std::max(0, static_cast<int>(rec.Digits.size()) - rec.Exponent);
  SplitFixed(rec, decimals, integer, fraction);
  result += integer.empty() ? "0" : integer;
  if (!fraction.empty()) result += "." + fraction;
  return result;
}

// "-1234.50" or, with thousands, "-1,234.50"; the sign only when a non-zero
// digit remains after rounding.
AnsiString FixedText(double value, int decimals, bool thousands) {
  if (!std::isfinite(value)) return SpecialFloat(value);
  TFloatRec rec;
  FloatToDecimal(rec, value, MaxFloatDigits, decimals);
  // More than 18 integer digits would mostly be filler zeros, so 1E20 comes out as "1E20" here
  // even when thousands were asked for.
  if (rec.Exponent > MaxFloatDigits) return GeneralText(value, 15);
  AnsiString integer, fraction;
  SplitFixed(rec, decimals, integer, fraction);
  if (integer.empty()) integer = "0";
  AnsiString result = rec.Negative ? "-" : "";
  result += thousands ? WithThousands(integer) : integer;
  if (decimals > 0) result += "." + fraction;
  return result;
}

// Precision counts all digits, the one before the point included, and must be at least 1. With
// precision 3, 1234.5 gives "1.23E+003"; the exponent has a sign and at least three digits.
AnsiString ExponentText(double value, int precision) {
  if (!std::isfinite(value)) return SpecialFloat(value);
  TFloatRec rec;
  FloatToDecimal(rec, value, precision, 9999);
  AnsiString digits = rec.Digits;
  int exponent = digits.empty() ? 0 : rec.Exponent - 1;
  digits.resize(static_cast<size_t>(precision), '0');
  AnsiString result = rec.Negative ? "-" : "";
  result += digits[0];
  if (precision > 1) result += "." + digits.substr(1);
  AnsiString power = std::to_string(std::abs(exponent));
  if (power.size() < 3) power.insert(0, 3 - power.size(), '0');
  return result + "E" + (exponent < 0 ? "-" : "+") + power;
}

// The sign is moved in front of the symbol, giving "-$5.00" rather than "$-5.00". NAN and INF
// carry no symbol.
AnsiString CurrencyText(double value, int decimals) {
  AnsiString number = FixedText(value, decimals, true);
  if (!std::isfinite(value)) return number;
  if (!number.empty() && number[0] == '-') return "-" + CurrencyString + number.substr(1);
  return CurrencyString + number;
}

// Takes digits without a sign, because the zeros go in at the very front. Longer digits are never
// cut.
AnsiString ZeroFilled(AnsiString digits, int precision) {
  if (precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return digits;
}

AnsiString HexDigits(uint64_t value) {
  static const char Hex[] = "0123456789ABCDEF";
  AnsiString result;
  // The body runs before the test so that zero still yields "0".
  do {
    result.insert(result.begin(), Hex[value & 15]);
    value >>= 4;
  } while (value != 0);
  return result;
}

// Serves a single pass over one format. It keeps references to the format and the arguments
// without copying them, so both must outlive the call of Run.
class Formatter {
 public:
  Formatter(const AnsiString& format, const FormatArg* args, size_t count)
      : format_(format), args_(args), count_(count) {}

  AnsiString Run() {
    AnsiString out;
    while (pos_ < format_.size()) {
      size_t percent = format_.find('%', pos_);
      if (percent == AnsiString::npos) {
        out.append(format_, pos_, AnsiString::npos);
        break;
      }
      out.append(format_, pos_, percent - pos_);
      // Directive expects the position just after the percent sign. A lone "%" at the end of the
      // format therefore reaches it with nothing to read and is refused.
      pos_ = percent + 1;
      if (pos_ < format_.size() && format_[pos_] == '%') {
        out += '%';
        ++pos_;
        continue;
      }
      out += Directive();
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + format_ + "' invalid or incompatible with argument");
  }

  bool AtEnd() const { return pos_ >= format_.size(); }
  // The zero byte at the end matches none of the characters tested for, which spares the callers a
  // bounds check.
  char Peek() const { return AtEnd() ? '\0' : format_[pos_]; }

  const FormatArg& NextArg() {
    // Running out of arguments is an error, but arguments left over at the end are not.
    if (next_ >= count_) Invalid();
    return args_[next_++];
  }

  // A decimal number or "*"; -1 when neither is there.
  int Number() {
    if (Peek() == '*') {
      ++pos_;
      const FormatArg& arg = NextArg();
      if (arg.Kind != TFormatArgKind::Integer && arg.Kind != TFormatArgKind::Int64) Invalid();
      if (arg.Integer > MaxFieldWidth) Invalid();
      // A negative "*" argument counts as 0; it does not switch to left alignment.
      return arg.Integer < 0 ? 0 : static_cast<int>(arg.Integer);
    }
    if (Peek() < '0' || Peek() > '9') return -1;
    int value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + (format_[pos_++] - '0');
      // Checked after every digit, so value cannot overflow however long the run of digits is.
      if (value > MaxFieldWidth) Invalid();
    }
    return value;
  }

  AnsiString Directive() {
    // The first number is ambiguous until the next character is seen: in "%1:8d" the colon makes
    // it an argument index, in "%8d" it is already the width.
    int number = Number();
    if (Peek() == ':') {
      ++pos_;
      if (number < 0) Invalid();
      // Later directives go on from here: after "%0:d", a plain "%d" takes argument 1. An index
      // past the end is caught by NextArg.
      next_ = static_cast<size_t>(number);
      number = -1;
    }
    bool left = false;
    if (number < 0 && Peek() == '-') {
      left = true;
      ++pos_;
    }
    int width = number >= 0 ? number : Number();
    int precision = -1;
    if (Peek() == '.') {
      ++pos_;
      // A point without a number means precision 0, unlike no point at all, which leaves -1 and
      // lets Convert choose its default.
      precision = std::max(0, Number());
    }
    if (AtEnd()) Invalid();
    char type = format_[pos_++];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 'a' + 'A');

    // The value is taken last, after any "*" arguments, so "%*.*f" consumes width, precision and
    // value in that order.
    AnsiString text = Convert(type, NextArg(), precision);
    if (width > static_cast<int>(text.size())) {
      AnsiString pad(static_cast<size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  AnsiString Convert(char type, const FormatArg& arg, int precision) {
    bool isInteger = arg.Kind == TFormatArgKind::Integer || arg.Kind == TFormatArgKind::Int64;
    switch (type) {
      case 'D': {
        if (!isInteger) Invalid();
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose positive
        // counterpart does not fit int64_t. The sign is added after the zero fill, so "%.5d"
        // writes -42 as "-00042".
        uint64_t magnitude =
            arg.Integer < 0 ? 0 - static_cast<uint64_t>(arg.Integer) : static_cast<uint64_t>(arg.Integer);
        return (arg.Integer < 0 ? "-" : "") + ZeroFilled(std::to_string(magnitude), precision);
      }
      case 'U':
      case 'X': {
        if (!isInteger) Invalid();
        // The argument's kind decides the bit width of a negative value: -1 in hex is "FFFFFFFF"
        // as Integer and sixteen "F" as Int64.
        uint64_t bits = arg.Kind == TFormatArgKind::Integer ? static_cast<uint32_t>(arg.Integer)
                                                            : static_cast<uint64_t>(arg.Integer);
        return ZeroFilled(type == 'U' ? std::to_string(bits) : HexDigits(bits), precision);
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        // Integers are not converted for the float types; passing one is an error.
        if (arg.Kind != TFormatArgKind::Float) Invalid();
        double value = arg.Float;
        if (type == 'E') return ExponentText(value, std::clamp(precision < 0 ? 15 : precision, 1, MaxFloatDigits));
        if (type == 'G') return GeneralText(value, std::clamp(precision < 0 ? 15 : precision, 1, MaxFloatDigits));
        int defaultDecimals = type == 'M' ? std::clamp(CurrencyDecimals, 0, MaxFloatDigits) : 2;
        int decimals = std::min(precision < 0 ? defaultDecimals : precision, MaxFloatDigits);
        if (type == 'M') return CurrencyText(value, decimals);
        return FixedText(value, decimals, type == 'N');
      }
      case 'S': {
        if (arg.Kind != TFormatArgKind::Text) Invalid();
        if (precision >= 0 && static_cast<size_t>(precision) < arg.Text.size())
          return arg.Text.substr(0, static_cast<size_t>(precision));
        return arg.Text;
      }
      default:
        Invalid();
    }
  }

  const AnsiString& format_;
  const FormatArg* args_;
  size_t count_;
  size_t pos_ = 0;
  size_t next_ = 0;
};

// One section of a FormatFloat mask, read once and then applied.
class FloatMask {
 public:
  explicit FloatMask(const AnsiString& section) {
    bool afterPoint = false;
    int codePage = GetACP();
    for (size_t i = 0; i < section.size(); ++i) {
      char c = section[i];
      if (IsDBCSLeadByte(static_cast<unsigned char>(c), codePage) && i + 1 < section.size()) {
        // A trail byte may look like "E"; a double-byte character is always literal.
        tokens_.push_back({Literal, section.substr(i, 2)});
        ++i;
      } else if (c == '\'' || c == '"') {
        size_t close = section.find(c, i + 1);
        // An unclosed quote makes the rest of the section literal.
        if (close == AnsiString::npos) close = section.size();
        tokens_.push_back({Literal, section.substr(i + 1, close - i - 1)});
        i = close;
      } else if ((c == '0' || c == '#') && !scientific_) {
        tokens_.push_back({afterPoint ? DecimalDigit : IntegerDigit, AnsiString(1, c)});
        if (afterPoint) {
          ++decimalCount_;
          // Remembers the place of the last "0", since each decimal up to it must be shown:
          // "0.0#0" forces three, "0.0##" only one.
          if (c == '0') decimalZeros_ = decimalCount_;
        } else {
          ++integerCount_;
          if (c == '0' && firstIntegerZero_ < 0) firstIntegerZero_ = integerCount_ - 1;
        }
      } else if (c == '.' && !afterPoint && !scientific_) {
        afterPoint = true;
      } else if (c == '.') {
        // Only the first point places the decimals; later ones show nothing.
      } else if (c == ',') {
        // A comma anywhere in the section turns grouping on for the whole integer part; its
        // position does not matter.
        thousands_ = true;
      } else if ((c == 'E' || c == 'e') && !scientific_ && i + 1 < section.size() &&
                 (section[i + 1] == '+' || section[i + 1] == '-')) {
        scientific_ = true;
        exponentChar_ = c;
        exponentPlus_ = section[i + 1] == '+';
        i += 2;
        while (i < section.size() && section[i] == '0' && exponentDigits_ < 4) {
          ++exponentDigits_;
          ++i;
        }
        // The loop above stops on the first character after the exponent, and the for loop is
        // about to step once more.
        --i;
        tokens_.push_back({Exponent, AnsiString()});
      } else {
        tokens_.push_back({Literal, AnsiString(1, c)});
      }
    }
  }

  // The value rounded as this mask shows it; zero when nothing significant is left.
  TFloatRec Round(double value) const {
    TFloatRec rec;
    if (scientific_)
      FloatToDecimal(rec, value, std::max(1, integerCount_ + decimalCount_), 9999);
    else
      FloatToDecimal(rec, value, 15, decimalCount_);
    return rec;
  }

  // A scientific mask can show a value of any size, so only plain masks overflow.
  bool Overflows(const TFloatRec& rec) const { return !scientific_ && rec.Exponent > MaxFloatDigits; }

  // Writes rec's magnitude; the caller writes any sign.
  AnsiString Apply(const TFloatRec& rec) const {
    TFloatRec shown = rec;
    int exponent = 0;
    if (scientific_ && !rec.Digits.empty()) {
      // Moves the point so that the integer placeholders are all filled: 12345 under "0.00E+00"
      // rounds to "123" with Exponent 5, which leaves exponent 4 and shows "1.23E+04".
      exponent = rec.Exponent - integerCount_;
      shown.Exponent = integerCount_;
    }
    AnsiString integer, fraction;
    SplitFixed(shown, decimalCount_, integer, fraction);
    // Every integer place from the leftmost "0" rightward needs a digit: "#,##0" forces one,
    // "0###" forces four.
    size_t forced = firstIntegerZero_ < 0 ? 0 : static_cast<size_t>(integerCount_ - firstIntegerZero_);
    if (integer.size() < forced) integer.insert(0, forced - integer.size(), '0');
    while (fraction.size() > static_cast<size_t>(decimalZeros_) && fraction.back() == '0') fraction.pop_back();

    AnsiString out;
    int integerIndex = 0, decimalIndex = 0;
    bool integerWritten = false;
    auto writeInteger = [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i) {
        out += integer[i];
        // Counts this digit and those to its right, so grouping stays correct even when literals
        // split the number over several calls.
        size_t place = integer.size() - i;
        if (thousands_ && place > 1 && (place - 1) % 3 == 0) out += ',';
      }
    };
    for (const Token& token : tokens_) {
      switch (token.Kind) {
        case Literal:
          out += token.Text;
          break;
        case IntegerDigit: {
          // Placeholders are matched to digits from the right. When the number is longer than the
          // mask, the first placeholder also writes the surplus: 12345 under "00-00" gives
          // "123-45". A placeholder beyond the number's length writes nothing.
          int place = integerCount_ - integerIndex++;
          size_t count = integer.size();
          if (!integerWritten && count > static_cast<size_t>(place))
            writeInteger(0, count - static_cast<size_t>(place));
          integerWritten = true;
          if (static_cast<size_t>(place) <= count)
            writeInteger(count - static_cast<size_t>(place), count - static_cast<size_t>(place) + 1);
          break;
        }
        case DecimalDigit:
          // A mask such as ".00" has no integer placeholder, so the whole integer part is written
          // here and 12.5 gives "12.50".
          if (!integerWritten) writeInteger(0, integer.size());
          integerWritten = true;
          if (static_cast<size_t>(decimalIndex) < fraction.size()) {
            // The point appears only together with a first decimal, so 3 under "0.##" is "3"
            // without a trailing point.
            if (decimalIndex == 0) out += '.';
            out += fraction[static_cast<size_t>(decimalIndex)];
          }
          ++decimalIndex;
          break;
        case Exponent: {
          if (!integerWritten) writeInteger(0, integer.size());
          integerWritten = true;
          AnsiString power = std::to_string(std::abs(exponent));
          size_t digits = static_cast<size_t>(std::max(1, exponentDigits_));
          if (power.size() < digits) power.insert(0, digits - power.size(), '0');
          out += exponentChar_;
          if (exponent < 0)
            out += '-';
          else if (exponentPlus_)
            out += '+';
          out += power;
          break;
        }
      }
    }
    return out;
  }

 private:
  enum TokenKind { Literal, IntegerDigit, DecimalDigit, Exponent };
  struct Token {
    TokenKind Kind;
    AnsiString Text;
  };

  std::vector<Token> tokens_;
  int integerCount_ = 0;
  int decimalCount_ = 0;
  // Index among the integer placeholders, counted from the left; -1 when the mask has no "0"
  // there.
  int firstIntegerZero_ = -1;
  int decimalZeros_ = 0;
  bool thousands_ = false;
  bool scientific_ = false;
  bool exponentPlus_ = false;
  char exponentChar_ = 'E';
  int exponentDigits_ = 0;
};

// Cuts a mask at the semicolons outside quotes; the fourth section on is ignored.
std::vector<AnsiString> Sections(const AnsiString& format) {
  std::vector<AnsiString> sections(1);
  char quote = 0;
  for (char c : format) {
    // Quotes stay in the section text because FloatMask has to see them again to find its
    // literals.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      if (sections.size() == 3) break;
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

}  // namespace

AnsiString Format(const AnsiString& format, std::initializer_list<FormatArg> args) {
  return Formatter(format, args.begin(), args.size()).Run();
}

AnsiString Format(const AnsiString& format, const std::vector<FormatArg>& args) {
  return Formatter(format, args.data(), args.size()).Run();
}

// An empty mask, or a value that is not finite, is left to FloatToStr.
AnsiString FormatFloat(const AnsiString& format, double value) {
  if (format.empty() || !std::isfinite(value)) return FloatToStr(value);
  std::vector<AnsiString> sections = Sections(format);
  FloatMask positive(sections[0]);
  // The first section's rounding decides which section applies: 0.004 under "0.00;;none" rounds to
  // nothing and shows "none".
  TFloatRec rec = positive.Round(value);
  if (positive.Overflows(rec)) return FloatToStr(value);

  if (rec.Digits.empty()) {
    if (sections.size() == 3 && !sections[2].empty()) {
      FloatMask zero(sections[2]);
      return zero.Apply(zero.Round(0));
    }
    return positive.Apply(rec);
  }
  if (rec.Negative && sections.size() >= 2 && !sections[1].empty()) {
    FloatMask negative(sections[1]);
    // The section gets the positive value and must supply its own sign, so -5 under "0.00;(0.00)"
    // gives "(5.00)". It rounds again because its number of decimals may differ.
    return negative.Apply(negative.Round(-value));
  }
  return (rec.Negative ? "-" : "") + positive.Apply(rec);
}
