#pragma once
// Format with its directives (d u x e f g n m s, with index, width and
// precision), and FormatFloat with its masks.
// Format texts come from message tables and language files, so Format
// accepts any text: a bad directive, a missing argument or one of the wrong
// kind raises EConvertError "Format '<format>' invalid or incompatible with
// argument" and nothing is read beyond the text or the arguments.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/runtime/Strings.h"

enum class TFormatArgKind : uint8_t { Integer, Int64, Float, Text };

// One argument. Wide text is converted to the machine's code page at once.
struct FormatArg {
  FormatArg(int value) : Kind(TFormatArgKind::Integer), Integer(value) {}
  FormatArg(unsigned value) : Kind(TFormatArgKind::Int64), Integer(value) {}
  FormatArg(long value) : Kind(TFormatArgKind::Int64), Integer(value) {}
  FormatArg(long long value) : Kind(TFormatArgKind::Int64), Integer(value) {}
  FormatArg(unsigned long value) : Kind(TFormatArgKind::Int64), Integer(static_cast<int64_t>(value)) {}
  FormatArg(char value) : Kind(TFormatArgKind::Text), Text(1, value) {}
  FormatArg(double value) : Kind(TFormatArgKind::Float), Float(value) {}
  FormatArg(const char* value) : Kind(TFormatArgKind::Text), Text(value ? value : "") {}
  FormatArg(const AnsiString& value) : Kind(TFormatArgKind::Text), Text(value) {}
  FormatArg(const char16_t* value);
  FormatArg(const WideString& value);
  // Format takes no Booleans, and pointers would otherwise arrive as one.
  FormatArg(bool) = delete;

  TFormatArgKind Kind;
  int64_t Integer = 0;
  double Float = 0;
  AnsiString Text;
};

// %[index:][-][width][.precision]type with the types d u x e f g n m s and
// "%%"; index, width and precision may be "*", taken from the next argument.
// The index counts from 0.
AnsiString Format(const AnsiString& format, std::initializer_list<FormatArg> args);
AnsiString Format(const AnsiString& format, const std::vector<FormatArg>& args);

// The currency of %m; callers that know the site's currency set it.
extern AnsiString CurrencyString;
extern int CurrencyDecimals;

// Masks of "0" and "#" placeholders, one "." for the decimal point, "," for
// thousands, "E+"/"E-" for an exponent, literal text in quotes, and up to
// three sections separated by ";" for positive, negative and zero values.
AnsiString FormatFloat(const AnsiString& format, double value);
