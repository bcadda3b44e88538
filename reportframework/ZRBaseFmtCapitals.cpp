// Amounts in Chinese capital words and the print formats that data texts
// get by their text type. Edition 7 has neither; it keeps only the percent
// format, which its layouts call themselves.
#include <cstdio>
#include <cstdlib>

#include "library/LibStrs.h"
#include "platform/report/QXQRCtrls.h"
#include "platform/runtime/StrUtils.h"
#include "platform/runtime/StringList.h"
#include "platform/toolkit/StdCtrls.h"
#include "reportframework/ZRBaseFmtF.h"

namespace {

#if KROP_EDITION != 7
// Word indexes in CapitalWords.
constexpr int Zero = 0;
constexpr int Thousand = 10;
constexpr int Hundred = 11;
constexpr int Ten = 12;
constexpr int Jiao = 13;
constexpr int Fen = 14;
// Twelve integer digits make three groups, so this reaches 17 at the highest; a fourth group would
// land on Yuan at 18.
constexpr int GroupUnit = 14;  // + the group's place from the right, 1 to 3
constexpr int Yuan = 18;
constexpr int Whole = 19;
constexpr int MinusLine = 20;  // read from the memo itself
constexpr size_t MaxIntegerDigits = 12;
#endif

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal text: an optional sign, digits and at most one point, with
// at least one digit. Thousands commas are taken out before.
struct TDecimal {
  bool Negative = false;
  AnsiString Integer;   // without leading zeros; "0" for none
  AnsiString Fraction;  // as written
};

// Takes the text as a whole: a blank or letter left over after the digits fails it. "007.50" gives
// Integer "7" and Fraction "50", ".5" gives "0" and "5", "5." has an empty Fraction, and "-" alone
// fails. The fields count only after a true result.
bool ParseDecimal(const AnsiString& text, TDecimal& result) {
  size_t i = 0;
  result = TDecimal();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) result.Negative = text[i++] == '-';
  AnsiString integer, fraction;
  while (i < text.size() && IsDigit(text[i])) integer += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) fraction += text[i++];
  }
  if (i != text.size() || (integer.empty() && fraction.empty())) return false;
  const size_t first = integer.find_first_not_of('0');
  result.Integer = first == AnsiString::npos ? AnsiString("0") : integer.substr(first);
  result.Fraction = fraction;
  return true;
}

#if KROP_EDITION != 7
// Rounds to two decimals, half away from zero, on the digits themselves.
void RoundToCents(TDecimal& value) {
  // Text is used because a binary double cannot hold a value such as 1.005 exactly; here it gives
  // 1.01.
  AnsiString cents = value.Fraction.substr(0, 2);
  while (cents.size() < 2) cents += '0';
  // The third decimal alone decides, and the sign plays no part: 0.125 gives 0.13 and -0.125 gives
  // -0.13.
  const bool up = value.Fraction.size() > 2 && value.Fraction[2] >= '5';
  value.Fraction = cents;
  if (!up) return;
  AnsiString digits = value.Integer + cents;
  int i = static_cast<int>(digits.size()) - 1;
  // The carry runs through the nines: 9.995 starts as "999", becomes "000", and the inserted 1
  // makes "1000", split into 10 and 00.
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i < 0)
    digits.insert(digits.begin(), '1');
  else
    ++digits[i];
  value.Integer = digits.substr(0, digits.size() - 2);
  value.Fraction = digits.substr(digits.size() - 2);
  const size_t first = value.Integer.find_first_not_of('0');
  value.Integer = first == AnsiString::npos ? AnsiString("0") : value.Integer.substr(first);
}
#endif

AnsiString PercentText(const AnsiString& text) {
  TDecimal value;
  AnsiString plain = Trim(text);
  double number = 0;
  // Text that is no plain decimal, an empty one included, prints as "0%".
  if (ParseDecimal(plain, value)) number = std::strtod(plain.c_str(), nullptr);
  // Fifteen significant digits hide the noise of the binary product.
  char buffer[64];
  // 0.07 * 100 is 7.000000000000001 in binary and prints as 7.
  std::snprintf(buffer, sizeof buffer, "%.15G", number * 100);
  AnsiString result = buffer;
  if (result == "-0") result = "0";
  return result + "%";
}

}  // namespace

void TfrmZRBaseFmt::OnPercentPrint(TObject*, AnsiString& value) { value = PercentText(value); }

#if KROP_EDITION != 7
// Words one group of up to four digits, thousands first. "1005" gives 1, Thousand, Zero, 5: a run
// of zeros writes a single Zero, and only between two other digits. Leading and trailing zeros
// write nothing, so "0050" gives 5, Ten, and the caller adds the Zero in front.
void TfrmZRBaseFmt::DigitsToChinese(const AnsiString& group, AnsiString& words) {
  // The fifth entry stays 0, so digits[j + 1] at the last place reads a zero instead of running
  // past the end.
  int digits[5] = {0, 0, 0, 0, 0};
  for (int j = 0; j < 4 && j < static_cast<int>(group.size()); ++j) digits[j] = IsDigit(group[j]) ? group[j] - '0' : 0;
  static constexpr int places[3] = {Thousand, Hundred, Ten};
  words.clear();
  for (int j = 0; j < 4; ++j) {
    if (digits[j] != 0) {
      words += CapitalWords[digits[j]];
      if (j < 3) words += CapitalWords[places[j]];
    } else if (digits[j + 1] != 0 && !words.empty()) {
      words += CapitalWords[Zero];
    }
  }
}

// Words the integer digits in groups of four, then the decimals. 10050.5 is padded to "00010050":
// "0001" gives 1 and unit 16, "0050" gives Zero, 5, Ten and unit 15, and Yuan, 5, Jiao follow.
void TfrmZRBaseFmt::AmountToChinese(const AnsiString& amount, AnsiString& words) {
  AnsiString text;
  for (char c : Trim(amount))
    if (c != ',') text += c;
  if (text.empty()) text = "0";
  TDecimal value;
  const AnsiString zeroWords = CapitalWords[Zero] + CapitalWords[Yuan] + CapitalWords[Whole];
  if (!ParseDecimal(text, value)) {
    words = zeroWords;
    return;
  }
  RoundToCents(value);
  // Tested after rounding, so -0.004 prints as plain zero without a minus.
  if (value.Integer == "0" && value.Fraction == "00") {
    words = zeroWords;
    return;
  }
  // Also tested after rounding, since a carry can add a digit: 999999999999.995 becomes
  // 1000000000000.00.
  if (value.Integer.size() > MaxIntegerDigits) {
    // The word table has units up to hundreds of millions only.
    words = amount;
    WriteToAlertFile("ZRBaseFmt",
                     "AmountToChinese: " + amount + " has more than " + IntToStr(MaxIntegerDigits) +
                         " integer digits and prints in digits",
                     "D");
    return;
  }
  AnsiString integer = value.Integer;
  while (integer.size() % 4 != 0) integer.insert(integer.begin(), '0');
  const int groups = static_cast<int>(integer.size() / 4);
  AnsiString result;
  for (int g = 0; g < groups; ++g) {
    const AnsiString group = integer.substr(g * 4, 4);
    // The unit counts from the right: with three groups, g = 0 takes GroupUnit + 3 and g = 2 takes
    // GroupUnit + 1.
    const AnsiString& unit = CapitalWords[GroupUnit + groups - g];
    AnsiString w;
    DigitsToChinese(group, w);
    // The first group gets no Zero in front; a later one does when its thousands digit is 0. A
    // group of "0000" writes neither words nor unit.
    if (g == 0 && !w.empty())
      result += w + unit;
    else if (group[0] != '0')
      result += w + unit;
    else if (group != "0000")
      result += CapitalWords[Zero] + w + unit;
  }
  const char d1 = value.Fraction[0];
  const char d2 = value.Fraction[1];
  // Below 1 the amount starts with its decimals: 0.05 gives 5, Fen, while 3.05 gives 3, unit 15,
  // Yuan, Zero, 5, Fen.
  const bool noInteger = integer == "0000";
  if (d1 == '0' && d2 == '0') {
    result += CapitalWords[Yuan] + CapitalWords[Whole];
  } else {
    if (d1 == '0') {
      if (!noInteger) result += CapitalWords[Yuan] + CapitalWords[Zero];
    } else {
      if (!noInteger) result += CapitalWords[Yuan];
      result += CapitalWords[d1 - '0'] + CapitalWords[Jiao];
    }
    if (d2 != '0') result += CapitalWords[d2 - '0'] + CapitalWords[Fen];
  }
  // The minus word goes in front once the rest is complete. A memo that ends before line MinusLine
  // adds nothing.
  if (value.Negative) {
    TStrings* lines = memoChCapital->Lines();
    result.insert(0, lines->Count() > MinusLine ? lines->Strings(MinusLine) : AnsiString());
  }
  words = result;
}

// Keeps OnPrint in step with the text type; qxtNone takes the handler off again.
void TfrmZRBaseFmt::BindOnPrint(TQXQRDBText* dbText) {
  if (!dbText) return;
  switch (dbText->TextType()) {
    case qxtNone:
      dbText->OnPrint = TQRLabelOnPrintEvent();
      break;
    case qxtDate:
      dbText->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::OnDatePrint>(this);
      break;
    case qxtPercent:
      dbText->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::OnPercentPrint>(this);
      break;
    case qxtChinese:
      dbText->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::OnChinesePrint>(this);
      break;
    case qxtAsterisk:
      dbText->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::OnAsteriskPrint>(this);
      break;
    case qxtDictionary:
      dbText->OnPrint = TQRLabelOnPrintEvent::Bind<&TfrmZRBaseFmt::OnDictionaryPrint>(this);
      break;
  }
}

void TfrmZRBaseFmt::OnAsteriskPrint(TObject*, AnsiString&) {}

void TfrmZRBaseFmt::OnDatePrint(TObject*, AnsiString& value) {
  try {
    // Only an eight-character text is converted; other lengths give date 0 and print empty. If the
    // conversion raises, value keeps its text, because it is assigned last.
    const TDateTime date = value.size() == 8 ? TransDateIn(value) : TDateTime(0);
    value = date == 0 ? AnsiString() : DateToString(date, DateType, DateSeparator);
  } catch (const Exception&) {
  }
}

void TfrmZRBaseFmt::OnChinesePrint(TObject*, AnsiString& value) {
  try {
    // The words go into a local first, so value is unchanged when the conversion raises.
    AnsiString words;
    AmountToChinese(value, words);
    value = words;
  } catch (const Exception&) {
  }
}

void TfrmZRBaseFmt::OnDictionaryPrint(TObject* sender, AnsiString& value) {
  auto* text = As<TQXQRDBText>(sender);
  if (!text || text->Dictionary.empty()) return;
  const AnsiString& dictionary = text->Dictionary;
  // The dictionary is a row of entries "code, #3, text" joined by "||". When no entry matches,
  // value stays as it is.
  const AnsiString key = Trim(value) + '\x03';
  // A code matches only as a whole entry, so code 1 never finds the text of 11.
  for (size_t at = 0; at <= dictionary.size();) {
    // When the dictionary ends with "||", at reaches its size; compare accepts that position and
    // finds no match, as key holds at least the #3.
    if (dictionary.compare(at, key.size(), key) == 0) {
      const size_t start = at + key.size();
      const size_t end = dictionary.find("||", start);
      value = dictionary.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
      return;
    }
    const size_t next = dictionary.find("||", at);
    if (next == AnsiString::npos) return;
    at = next + 2;
  }
}
#endif
