#pragma once
// Text routines on narrow text. Case changes and case-blind comparisons touch
// ASCII letters only, so double-byte characters pass unchanged. Positions are
// 1-based byte positions, as the system's code expects.
#include <cstdint>
#include <vector>

#include "platform/runtime/Strings.h"

AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
bool SameText(const AnsiString& a, const AnsiString& b);
int CompareText(const AnsiString& a, const AnsiString& b);  // <0, 0, >0
int CompareStr(const AnsiString& a, const AnsiString& b);
AnsiString Trim(const AnsiString& s);  // spaces and control characters at both ends
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);
int Pos(const AnsiString& sub, const AnsiString& s);         // 0 when absent
AnsiString Copy(const AnsiString& s, int index, int count);  // clamps index and count to the text
// Every piece of text between the separators, empty ones too; nothing for an empty text.
std::vector<AnsiString> SplitString(const AnsiString& text, char separator);
AnsiString StringOfChar(char c, int count);

AnsiString IntToStr(int64_t value);
int32_t StrToInt(const AnsiString& s);  // raises EConvertError "'%s' is not a valid integer value"
int32_t StrToIntDef(const AnsiString& s, int32_t defaultValue);
bool TryStrToInt(const AnsiString& s, int32_t& value);
bool TryStrToInt64(const AnsiString& s, int64_t& value);
// Floats in the invariant form ("1.5"); FloatToStr gives up to 15 significant digits.
AnsiString FloatToStr(double value);
double StrToFloat(const AnsiString& s);  // raises EConvertError "'%s' is not a valid floating point value"
bool TryStrToFloat(const AnsiString& s, double& value);

// The decimal digits of a finite value, rounded half away from zero to at most
// precision significant digits (1 to 18) and at most decimals digits after the
// point. Value = 0.Digits * 10^Exponent; zero gives empty Digits. Every float
// text (FloatToStr, Format, FormatFloat) is cut from this.
struct TFloatRec {
  int Exponent = 0;
  bool Negative = false;
  AnsiString Digits;  // without trailing zeros
};
void FloatToDecimal(TFloatRec& result, double value, int precision, int decimals);

// File name parts; both "\" and "/" separate folders.
AnsiString ExtractFileName(const AnsiString& path);
AnsiString ExtractFilePath(const AnsiString& path);  // with its trailing separator
AnsiString ExtractFileExt(const AnsiString& path);   // with the point, empty when none
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);  // adds "\" when missing
