/*
 * Turns a decimal text into capital money words by working on its digits as text, so no binary
 * rounding takes part. AmountInCapitals has ReadPlainAmount split the amount into sign, integer
 * digits and rounded cents, then passes the integer part in groups of four through GroupInCapitals
 * and adds the fraction's words last. Zero words inside a group come from GroupInCapitals, those
 * between groups from AmountInCapitals.
 */
#include "reports/krop19/Krop19Capitals.h"

#include <algorithm>

#include "frame/Edition.h"
#include "library/LibStrs.h"
#include "platform/runtime/StrUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const AnsiString& text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// Digits with commas only between groups of three, the first of one to three.
bool TakeIntegerDigits(const AnsiString& text, AnsiString& digits) {
  digits.clear();
  if (text.find(',') == AnsiString::npos) {
    digits = text;
    return AllDigits(text);
  }
  size_t start = 0;
  // The test start <= size lets the empty group after a trailing comma be seen and refused: for
  // "1," start becomes 2, the group is "" and the result false.
  for (size_t comma = text.find(','); start <= text.size(); comma = text.find(',', start)) {
    const AnsiString group = text.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start);
    const bool first = start == 0;
    if (!AllDigits(group) || group.empty() || (first ? group.size() > 3 : group.size() != 3)) return false;
    digits += group;
    if (comma == AnsiString::npos) break;
    start = comma + 1;
  }
  return true;
}

// Adds one to a text of decimal digits.
AnsiString Increment(AnsiString digits) {
  // The carry runs from the right: "199" becomes "200", and a text of nines grows by a digit,
  // "999" to "1000".
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

struct TPlainAmount {
  bool Negative = false;
  AnsiString Integer;   // without leading zeros, "0" at least
  AnsiString Fraction;  // two digits, or empty without a point
};

// Reads Amount as a plain decimal rounded to two places; false when it is none.
bool ReadPlainAmount(const AnsiString& amount, TPlainAmount& result) {
  AnsiString text = Trim(amount);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    result.Negative = text[0] == '-';
    text.erase(0, 1);
  }
  const size_t point = text.find('.');
  AnsiString integer;
  if (!TakeIntegerDigits(point == AnsiString::npos ? text : text.substr(0, point), integer)) return false;
  AnsiString fraction = point == AnsiString::npos ? AnsiString() : text.substr(point + 1);
  if (!AllDigits(fraction) || (integer.empty() && fraction.empty())) return false;
  if (integer.empty()) integer = "0";
  if (point != AnsiString::npos) {
    // The third decimal alone decides. For "1.995" the cents "199" are raised to "200", giving
    // integer "2" and fraction "00", so the carry crosses the point.
    const bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
    fraction = (fraction + "00").substr(0, 2);
    if (roundUp) {
      AnsiString cents = Increment(integer + fraction);
      integer = cents.substr(0, cents.size() - 2);
      fraction = cents.substr(cents.size() - 2);
    }
  }
  // For all zeros the search gives npos, and the minimum then keeps one digit: "000" becomes "0".
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  result.Integer = integer;
  result.Fraction = fraction;
  return true;
}

}  // namespace

AnsiString GroupInCapitals(const TCapitalWords& words, const AnsiString& group) {
  // The fifth element stays 0 so that digits[j + 1] can be read at the last place.
  int digits[5] = {0, 0, 0, 0, 0};
  for (size_t j = 0; j < 4 && j < group.size(); ++j) digits[j] = IsDigit(group[j]) ? group[j] - '0' : 0;
  AnsiString result;
  for (int j = 0; j < 4; ++j) {
    if (digits[j] != 0) {
      result += words[static_cast<size_t>(digits[j])];
      if (j < 3) result += words[static_cast<size_t>(10 + j)];
    } else if (digits[j + 1] != 0 && !result.empty()) {
      result += words[0];
    }
  }
  return result;
}

AnsiString AmountInCapitals(const TCapitalWords& words, const AnsiString& minusWord, const AnsiString& amount) {
  const AnsiString zero = words[0] + words[18] + words[19];
  TPlainAmount plain;
  if (!ReadPlainAmount(amount, plain)) return zero;
  if (plain.Integer == "0" && (plain.Fraction.empty() || plain.Fraction == "00")) return zero;
  // Three groups use words 17, 16 and 15; a fourth would index word 18, which is 元 and no group
  // word.
  if (plain.Integer.size() > 12) {
    WriteToAlertFile("KROP19", "Amount " + amount + " has more than twelve integer digits: printed in digits", "D");
    return (plain.Negative ? "-" : "") + plain.Integer + (plain.Fraction.empty() ? "" : "." + plain.Fraction);
  }

  AnsiString integer = AnsiString((4 - plain.Integer.size() % 4) % 4, '0') + plain.Integer;
  const size_t groups = integer.size() / 4;
  AnsiString result;
  bool started = false;
  for (size_t g = 0; g < groups; ++g) {
    const AnsiString group = integer.substr(g * 4, 4);
    const AnsiString digits = GroupInCapitals(words, group);
    const AnsiString& groupWord = words[14 + (groups - g)];
    // A later group starting with 0 gets the zero word first, and an all-zero group adds nothing,
    // not even its group word: "10005" is padded to "00010005" and gives 1万零5.
    if (!started && !digits.empty()) {
      result += digits + groupWord;
      started = true;
    } else if (group[0] != '0') {
      result += digits + groupWord;
    } else if (group != "0000") {
      result += words[0] + digits + groupWord;
    }
  }

  // Below one the 元 is left out: "0.05" gives 5分, while "5.05" gives 5元零5分.
  const bool noInteger = integer == "0000";
  if (plain.Fraction.empty() || plain.Fraction == "00") {
    result += words[18] + words[19];
  } else {
    const char c1 = plain.Fraction[0], c2 = plain.Fraction[1];
    if (c1 == '0') {
      if (c2 != '0' && !noInteger) result += words[18] + words[0];
    } else {
      result += (noInteger ? AnsiString() : words[18]) + words[static_cast<size_t>(c1 - '0')] + words[13];
    }
    if (c2 != '0')
      result += words[static_cast<size_t>(c2 - '0')] + words[14];
    else if constexpr (!Edition7)  // edition 7 ends an amount with its jiao
      result += words[19];
  }
  return plain.Negative ? minusWord + result : result;
}
