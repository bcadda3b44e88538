/*
 * Turns a text into a bar code symbol and paints it on a canvas. Width and PaintSymbol both go
 * through BuildCodeString, which sets the module widths, checks digit-only types and hands over to
 * the encoder for Typ; CodeWidth then measures the element codes that come back. Encoding may
 * rewrite Text and Ratio through their setters, so even reading Width can fire OnChange, and a
 * second pass over the rewritten values must give the same symbol. DrawBarcodeImage runs the whole
 * path with a temporary barcode: it asks for Width first, sizes the bitmap from it and then
 * paints.
 */
#include "reports/krop19/KROP19frbarcod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/report/QRCtrls.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StrUtils.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Publish.h"

KR_IMPLEMENT_CLASS(TfrBarcode)

namespace {
// Element widths of Code 128 symbol values 0 to 105 (103 to 105 are the
// starts of sets A, B and C), bar first.
constexpr const char* Code128Widths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Has seven elements where the other symbols have six, so that the code ends on a bar.
constexpr const char* Code128Stop = "2331112";
// An index into Code128Widths like any other value. Code128 puts it right after the start symbol
// of the EAN types, where it also counts in the check sum.
constexpr int Code128FNC1 = 102;

// The 43 characters of Code 39 and Code 93 in the order of their values.
constexpr const char* Code39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Code 39 patterns of those characters, bar first, "1" wide.
constexpr const char* Code39Patterns[43] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
    "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000", "000001101", "100001100",
    "001001100", "000011100", "100000011", "001000011", "101000010", "000010011", "100010010", "001010010", "000000111",
    "100000110", "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000", "011010000",
    "010000101", "110000100", "011000100", "010101000", "010100010", "010001010", "000101010"};
// Used as both start and stop. It is kept out of the 43 characters, so a "*" in the data is
// reported as invalid and the mark has no value in the check sum.
constexpr const char* Code39Star = "010010100";

// Code 93 element widths of values 0 to 46 (43 to 46 the shifts ($), (%), (/), (+)).
constexpr const char* Code93Widths[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};
constexpr const char* Code93Start = "111141";
// The seventh element is the bar that closes the symbol.
constexpr const char* Code93Stop = "1111411";

// Two of five: the five elements of each digit, "1" wide.
constexpr const char* TwoOfFivePatterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                               "10100", "01100", "00011", "10010", "01010"};

// A character's position here is the index of its pattern in CodabarPatterns, so the two must stay
// in the same order.
constexpr const char* CodabarChars = "0123456789-$:/.+";
constexpr const char* CodabarPatterns[16] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010",
                                             "0100001", "0100100", "0110000", "1001000", "0001100", "0011000",
                                             "1000101", "1010001", "1010100", "0010101"};
constexpr const char* CodabarStartA = "0011010";
constexpr const char* CodabarStopB = "0101001";

// PostNet: the five bars of each digit, "1" a full bar.
constexpr const char* PostNetPatterns[10] = {"11000", "00011", "00101", "00110", "01001",
                                             "01010", "01100", "10001", "10010", "10100"};

// EAN and UPC digits as module widths: set A (odd parity) and set B (even
// parity) start with a space, set C with a bar and has set A's widths.
constexpr const char* EanSetA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
constexpr const char* EanSetB[10] = {"1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113"};
// Indexed by the first of the 13 digits, which has no bars of its own: the mix of sets A and B in
// the left half carries it. The letters are passed to EanDigit as they stand.
constexpr const char* Ean13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                         "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E of number system 0 by its check digit; number system 1 swaps A and B.
constexpr const char* UpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                        "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Indexed by the two-digit number modulo 4.
constexpr const char* Supp2Parity[4] = {"AA", "AB", "BA", "BB"};
// Indexed by the last digit of the weighted sum that CodeSupp5 takes.
constexpr const char* Supp5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                         "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};
constexpr const char* EanGuard = "505";
// Starts and ends with a space, because the left half ends with a bar and the set C digits after
// it begin with one.
constexpr const char* EanCentre = "05050";
constexpr const char* UpcEEnd = "050505";
constexpr const char* SuppStart = "506";
constexpr const char* SuppSeparator = "05";

// Types listed here have their text trimmed and checked by BuildCodeString before the encoder
// runs. Their encoders use "digit - '0'" as a table index without a test of their own, so a new
// type that does the same must be added here or other characters would index outside the table.
bool IsNumericOnly(TfrBarcodeType typ) {
  switch (typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
    case bcCode128C:
    case bcCodeMSI:
    case bcCodePostNet:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
    case bcCodeEAN128C:
      return true;
    default:
      return false;
  }
}

// Tests ranges of the enumeration, so the A, B and C members of both groups must stay next to each
// other and in this order.
bool IsCode128(TfrBarcodeType typ) {
  return (typ >= bcCode128A && typ <= bcCode128C) || (typ >= bcCodeEAN128A && typ <= bcCodeEAN128C);
}

// Compares directly instead of calling isdigit, which does not accept the negative values a plain
// char can have.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Widths 1 to 4 become the codes of module widths 0 to 3, bars and spaces
// taking turns.
AnsiString WidthsToCodes(const AnsiString& widths, bool barFirst) {
  // The code of a width is one lower in number, as the codes count from 0: "212222" with a bar
  // first gives "606161". An even number of elements ends on the opposite colour to the first, so
  // symbols of six elements can simply follow one another.
  AnsiString codes;
  bool bar = barFirst;
  for (char width : widths) {
    codes += static_cast<char>((bar ? '5' : '0') + (width - '1'));
    bar = !bar;
  }
  return codes;
}

// A narrow-wide pattern ("1" wide) becomes codes of module widths 0 and 1.
AnsiString PatternToCodes(const AnsiString& pattern, bool barFirst) {
  // The Code 39 star "010010100" with a bar first gives "515060605". Patterns with an odd number
  // of elements begin and end with a bar, which is why callers add a "0" as the gap before the
  // next character.
  AnsiString codes;
  bool bar = barFirst;
  for (char element : pattern) {
    codes += static_cast<char>((bar ? '5' : '0') + (element == '1' ? 1 : 0));
    bar = !bar;
  }
  return codes;
}

// The modulo-10 check digit of the digits of data, weighted 3 and 1 from the
// right; other characters carry no weight.
int CheckDigit10(const AnsiString& data) {
  // For "1234567" the sum from the right is 21+6+15+4+9+2+3 = 60, so the digit is 0; for
  // "123456789012" it is 92, so the digit is 8. Counting from the right means that zeros put in
  // front of the data leave the result unchanged, which the padding in FitLength and Code128
  // relies on.
  int sum = 0;
  int weight = 3;
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    if (!IsDigit(*it)) continue;
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  // A sum ending in 0 is taken apart because 10 minus 0 would not be a single digit.
  return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

// Cuts data to its first length characters or pads it with "0" in front.
AnsiString FitLength(const AnsiString& data, size_t length) {
  // Keeping the first characters lets encoders store the number with its check digit in Text: the
  // next pass cuts that digit off and works it out again. Shorter text is filled up, "123" at
  // length 7 becoming "0000123".
  if (data.size() >= length) return data.substr(0, length);
  return AnsiString(length - data.size(), '0') + data;
}

// An EAN or UPC digit in set A, B (left half) or C (right half).
AnsiString EanDigit(char digit, char set) {
  // Digit 0 is "2605" in set A and "7150" in set C: the same widths with the colours exchanged.
  // The digit must be "0" to "9", as it is used as an index unchecked.
  const int d = digit - '0';
  if (set == 'C') return WidthsToCodes(EanSetA[d], true);
  return WidthsToCodes(set == 'A' ? EanSetA[d] : EanSetB[d], false);
}

// Code 39 full ASCII: the character, or its shift and letter, for c below 128.
AnsiString FullAscii(unsigned char c) {
  // Twelve letters for the twelve characters from "!" to ",", so "$", three places after "!",
  // becomes "/D". The shift characters "$", "%" and "+" are in this range and are therefore never
  // returned as themselves.
  static constexpr const char* Punctuation = "ABCDEFGHIJKL";  // "!" to ","
  if (c == 0) return "%U";
  if (c <= 26) return AnsiString("$") + static_cast<char>('A' + c - 1);
  if (c <= 31) return AnsiString("%") + static_cast<char>('A' + c - 27);
  // These characters stand for themselves. Both extended encoders depend on every other result
  // being exactly a shift followed by a letter.
  if (c == ' ' || c == '-' || c == '.' || IsDigit(static_cast<char>(c)) || (c >= 'A' && c <= 'Z'))
    return AnsiString(1, static_cast<char>(c));
  if (c >= '!' && c <= ',') return AnsiString("/") + Punctuation[c - '!'];
  if (c == '/') return "/O";
  if (c == ':') return "/Z";
  if (c >= ';' && c <= '?') return AnsiString("%") + static_cast<char>('F' + c - ';');
  if (c == '@') return "%V";
  if (c >= '[' && c <= '_') return AnsiString("%") + static_cast<char>('K' + c - '[');
  if (c == '`') return "%W";
  if (c >= 'a' && c <= 'z') return AnsiString("+") + static_cast<char>('A' + c - 'a');
  // Reached by the five values 123 to 127, which become "%P" to "%T". A larger c would run on past
  // "T", so callers drop values above 127 first.
  return AnsiString("%") + static_cast<char>('P' + c - '{');  // "{" to DEL
}

// Lets a unique_ptr release toolkit objects through Free instead of delete.
struct TFreer {
  void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreer>;

// Keeps a canvas's font, pen and brush, and gives them back when it goes,
// also when drawing raised.
class TCanvasToolsKeeper {
 public:
  // Takes copies of the settings, not pointers to the tools, because the painter changes the
  // canvas's own pen and brush in place.
  explicit TCanvasToolsKeeper(TCanvas* canvas)
      : canvas_(canvas), font_(New<TFont>()), pen_(New<TPen>()), brush_(New<TBrush>()) {
    font_->Assign(canvas->Font());
    pen_->Assign(canvas->Pen());
    brush_->Assign(canvas->Brush());
  }
  ~TCanvasToolsKeeper() {
    canvas_->Font()->Assign(font_.get());
    canvas_->Pen()->Assign(pen_.get());
    canvas_->Brush()->Assign(brush_.get());
  }
  // A copy would write the same settings back a second time at the end of its own life, undoing
  // changes made in between.
  TCanvasToolsKeeper(const TCanvasToolsKeeper&) = delete;
  TCanvasToolsKeeper& operator=(const TCanvasToolsKeeper&) = delete;

 private:
  TCanvas* canvas_;
  TOwned<TFont> font_;
  TOwned<TPen> pen_;
  TOwned<TBrush> brush_;
};

// Rounds halves to the even neighbour, as the painter's arithmetic does.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The result serves as the Code 39 pattern index, the check sum value and the Code 93 value alike:
// "0" is 0, "A" is 10 and "%" is 42. Lower case letters and "*" give -1.
int Code39Value(char c) {
  for (int v = 0; v < 43; ++v)
    if (Code39Chars[v] == c) return v;
  return -1;
}

// A Code 93 symbol of the values, with its check characters C and K.
AnsiString Code93Codes(std::vector<int> values) {
  // Weights run from 1 at the last value up to maxWeight and then start again at 1.
  auto check = [&values](int maxWeight) {
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      sum += *it * weight;
      weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
  };
  // The order matters: the lambda sees values by reference, so the second sum includes the first
  // check character. For the single value 10 ("A"), C is 10 and K is 10*1 + 10*2 = 30.
  values.push_back(check(20));
  values.push_back(check(15));
  AnsiString widths = Code93Start;
  for (int value : values) widths += Code93Widths[value];
  return WidthsToCodes(widths + Code93Stop, true);
}
}  // namespace

TfrBarcode::TfrBarcode(TComponent* owner) : TComponent(owner) {}

// Writes the fields directly, past the setters and their limits. The pixel widths in moduleWidths_
// are not copied; the next encoding works them out from Modul and Ratio.
void TfrBarcode::Assign(TPersistent* source) {
  auto* other = As<TfrBarcode>(source);
  if (!other) return;
  height_ = other->height_;
  text_ = other->text_;
  top_ = other->top_;
  left_ = other->left_;
  modul_ = other->modul_;
  ratio_ = other->ratio_;
  typ_ = other->typ_;
  checksum_ = other->checksum_;
  angle_ = other->angle_;
  Color = other->Color;
  ColorBar = other->ColorBar;
  CheckSumMethod = other->CheckSumMethod;
  OnChange = other->OnChange;
}

void TfrBarcode::NotifyChange() { OnChange(this); }

// Like most setters here it notifies only on a real change. For Text and Ratio that is essential,
// since encoding sets them again on every pass and would otherwise fire OnChange each time.
void TfrBarcode::SetHeight(int32_t value) {
  if (value == height_) return;
  height_ = value;
  NotifyChange();
}

void TfrBarcode::SetText(const AnsiString& value) {
  if (value == text_) return;
  text_ = value;
  NotifyChange();
}

void TfrBarcode::SetTop(int32_t value) {
  if (value == top_) return;
  top_ = value;
  NotifyChange();
}

void TfrBarcode::SetLeft(int32_t value) {
  if (value == left_) return;
  left_ = value;
  NotifyChange();
}

// A value out of range is dropped without an error and Modul stays as it was. Any accepted value
// notifies, even one equal to the current.
void TfrBarcode::SetModul(int32_t value) {
  if (value < 1 || value >= 50) return;
  modul_ = value;
  NotifyChange();
}

void TfrBarcode::SetRatio(double value) {
  if (value == ratio_) return;
  ratio_ = value;
  NotifyChange();
}

void TfrBarcode::SetTyp(TfrBarcodeType value) {
  if (value == typ_) return;
  typ_ = value;
  NotifyChange();
}

void TfrBarcode::SetChecksum(bool value) {
  if (value == checksum_) return;
  checksum_ = value;
  NotifyChange();
}

// Kept in degrees and not reduced to one turn; PaintSymbol goes by the signs of its sine and
// cosine, so negative and larger angles work too.
void TfrBarcode::SetAngle(double value) {
  if (value == angle_) return;
  angle_ = value;
  NotifyChange();
}

// Encodes the whole text on every call, so it can raise for text that the type refuses. The codes
// must be built before CodeWidth is used, as BuildCodeString fills the widths it reads.
int32_t TfrBarcode::Width() {
  int32_t total = 0;
  for (char code : BuildCodeString()) total += CodeWidth(code);
  return total;
}

// Modul is a whole number, so the width asked for is reached only roughly: with Modul 2 and a
// width of 200, asking for 350 gives 2*350/200 = 3 and a width near 300. A target so small that
// the result is 0 is ignored by SetModul.
void TfrBarcode::SetWidth(int32_t value) {
  const int32_t total = Width();
  if (total > 0) SetModul(modul_ * value / total);
}

// Limits Ratio to what the type allows and derives the four pixel widths from it. It must run
// before anything is measured or drawn, since a change of Modul, Ratio or Typ does not update the
// widths by itself.
void TfrBarcode::ComputeModuleWidths() {
  double ratio = ratio_;
  if (typ_ == bcCode_2_5_matrix)
    ratio = std::clamp(ratio, 2.25, 3.0);
  else if (!IsCode128(typ_) && typ_ != bcCode93 && typ_ != bcCode93Extended && typ_ != bcCodeMSI &&
           typ_ != bcCodePostNet)
    ratio = std::clamp(ratio, 2.0, 3.0);
  // Writes the limited ratio back, so Ratio shows the value in use and OnChange fires if it moved.
  // The next pass finds it within the limits and changes nothing, which also ends any recursion
  // from a handler that asks for the width.
  SetRatio(ratio);

  // Code 128 is defined in whole modules of one to four; a ratio would make
  // its symbols unreadable.
  if (IsCode128(typ_)) {
    for (int i = 0; i < 4; ++i) moduleWidths_[i] = modul_ * (i + 1);
    return;
  }
  moduleWidths_[0] = modul_;
  // With Modul 2 and Ratio 2.5 the widths become 2, 5, 7 and 10, the third from the whole-number
  // division 15/2. With Ratio 2 they are exactly one to four modules, as long as Modul is kept.
  moduleWidths_[1] = static_cast<int32_t>(std::nearbyint(modul_ * ratio_));
  moduleWidths_[2] = moduleWidths_[1] * 3 / 2;
  moduleWidths_[3] = moduleWidths_[1] * 2;
}

// A space, a full bar and a short bar of the same module width are equally wide; the three ranges
// differ only in how PaintSymbol draws them. "4", "9" or any other character in a code string
// means an encoder built it wrongly, and raises.
int32_t TfrBarcode::CodeWidth(char code) const {
  if (code >= '0' && code <= '3') return moduleWidths_[code - '0'];
  if (code >= '5' && code <= '8') return moduleWidths_[code - '5'];
  if (code >= 'A' && code <= 'D') return moduleWidths_[code - 'A'];
  throw Exception(ClassName() + ": internal Error");
}

void TfrBarcode::ReportInvalid(int32_t index, char character) { OnInvalidChar(this, index, character); }

// With csmNone the data comes back without a digit. The EAN and UPC-A encoders then find it one
// digit short and raise, so Checksum needs csmModulo10 there.
AnsiString TfrBarcode::DoCheckSumming(const AnsiString& data) const {
  if (CheckSumMethod == csmNone) return data;
  return data + static_cast<char>('0' + CheckDigit10(data));
}

// Returns the element codes of the current text and is not free of side effects: Ratio may be
// limited, and Text trimmed, padded or completed with its check digit.
AnsiString TfrBarcode::BuildCodeString() {
  ComputeModuleWidths();
  if (IsNumericOnly(typ_)) {
    // The trimmed text is stored in Text, so blanks around a number are accepted while a blank
    // inside it raises.
    SetText(Trim(text_));
    for (char c : text_)
      if (!IsDigit(c)) throw Exception("Barcode must be numeric");
  }
  switch (typ_) {
    case bcCode_2_5_interleaved:
      return Code25Interleaved();
    case bcCode_2_5_industrial:
      return Code25Industrial();
    case bcCode_2_5_matrix:
      return Code25Matrix();
    case bcCode39:
      return Code39(text_);
    case bcCode39Extended:
      return Code39Extended();
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
      return Code128();
    case bcCode93:
      return Code93();
    case bcCode93Extended:
      return Code93Extended();
    case bcCodeMSI:
      return CodeMSI();
    case bcCodePostNet:
      return CodePostNet();
    case bcCodeCodabar:
      return CodeCodabar();
    case bcCodeEAN8:
      return CodeEAN8();
    case bcCodeEAN13:
      return CodeEAN13();
    case bcCodeUPC_A:
      return CodeUPC_A();
    case bcCodeUPC_E0:
      return CodeUPC_E(0);
    case bcCodeUPC_E1:
      return CodeUPC_E(1);
    case bcCodeUPC_Supp2:
      return CodeSupp2();
    case bcCodeUPC_Supp5:
      return CodeSupp5();
  }
  // Reached only when Typ holds a value outside the enumeration.
  throw Exception(ClassName() + ": wrong BarcodeType");
}

// Digits go in pairs, the first in the bars and the second in the spaces between them. "12" joins
// bars "10001" and spaces "01001" into "6051505061".
AnsiString TfrBarcode::Code25Interleaved() const {
  AnsiString codes = "5050";
  for (size_t i = 0; i + 1 < text_.size(); i += 2) {
    const char* bars = TwoOfFivePatterns[text_[i] - '0'];
    const char* spaces = TwoOfFivePatterns[text_[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      codes += bars[k] == '1' ? '6' : '5';
      codes += spaces[k] == '1' ? '1' : '0';
    }
  }
  return codes + "605";
}

// The digits are in the bars alone, wide "60" or narrow "50"; the spaces are all narrow and carry
// nothing.
AnsiString TfrBarcode::Code25Industrial() const {
  AnsiString codes = "606050";
  for (char digit : text_)
    for (const char* p = TwoOfFivePatterns[digit - '0']; *p; ++p) codes += *p == '1' ? "60" : "50";
  return codes + "605060";
}

// Bars and spaces both carry the pattern, so a digit takes five elements and a narrow gap. The "7"
// in the start and stop marks is the third width, half as wide again as a wide element.
AnsiString TfrBarcode::Code25Matrix() const {
  AnsiString codes = "705050";
  for (char digit : text_) codes += PatternToCodes(TwoOfFivePatterns[digit - '0'], true) + "0";
  return codes + "70505";
}

// Takes the data as a parameter so that Code39Extended can pass its expanded text through the same
// encoder.
AnsiString TfrBarcode::Code39(const AnsiString& data) {
  AnsiString codes = PatternToCodes(Code39Star, true) + "0";
  int sum = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const int value = Code39Value(data[i]);
    if (value < 0) {
      ReportInvalid(static_cast<int32_t>(i + 1), data[i]);
      // A character that was reported adds neither bars nor a value, so the check character
      // matches what is really drawn.
      continue;
    }
    sum += value;
    codes += PatternToCodes(Code39Patterns[value], true) + "0";
  }
  // The check character is the one whose value is the sum modulo 43: "A1" has 10+1 = 11, which is
  // "B".
  if (checksum_) codes += PatternToCodes(Code39Patterns[sum % 43], true) + "0";
  return codes + PatternToCodes(Code39Star, true);
}

// The expansion holds only characters that Code39 accepts, so invalid ones are reported here alone
// and with their position in Text, not in the longer expansion. The check sum counts a shift and
// its letter separately, "a" as "+" (41) and "A" (10).
AnsiString TfrBarcode::Code39Extended() {
  AnsiString expanded;
  for (size_t i = 0; i < text_.size(); ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c > 127)
      ReportInvalid(static_cast<int32_t>(i + 1), text_[i]);
    else
      expanded += FullAscii(c);
  }
  return Code39(expanded);
}

// Gathers the widths of start, data, check symbol and stop in one string and turns them into codes
// at the end. The set is chosen by Typ and never changes within the symbol.
AnsiString TfrBarcode::Code128() {
  int start = 0;
  char set = 'B';
  bool ean = false;
  switch (typ_) {
    case bcCodeEAN128A:
      ean = true;
      [[fallthrough]];
    case bcCode128A:
      start = 103;
      set = 'A';
      break;
    case bcCodeEAN128B:
      ean = true;
      [[fallthrough]];
    case bcCode128B:
      start = 104;
      break;
    case bcCodeEAN128C:
      ean = true;
      [[fallthrough]];
    case bcCode128C:
      start = 105;
      set = 'C';
      break;
    default:
      throw Exception(ClassName() + ": wrong BarcodeType in Code_128");
  }
  AnsiString widths = Code128Widths[start];
  // The start value counts once, and the first symbol after it has weight 1. In set B "A" is value
  // 33, so the sum is 104+33 = 137 and the check symbol is 137 % 103 = 34.
  int sum = start;
  int weight = 1;
  auto append = [&](int value) {
    widths += Code128Widths[value];
    sum += value * weight;
    ++weight;
  };

  // The check digit is added to what is encoded, never to Text, so that the
  // width query and the painting encode the same data.
  AnsiString data = text_;
  if (ean) {
    // Must come before the data, as append hands out the weights in order: the first data symbol
    // then has weight 2.
    append(Code128FNC1);
    if (checksum_) data = DoCheckSumming(data);
  }
  if (set == 'C') {
    // Set C packs two digits into a symbol and needs an even count. The zero goes in front of Text
    // as well as data, so the next pass agrees: "1234" with check digit 8 becomes "012348" and
    // Text "01234", which again gives "012348", because a leading zero does not alter the check
    // digit.
    if (data.size() % 2 != 0) {
      SetText("0" + text_);
      data = "0" + data;
    }
    for (size_t i = 0; i < data.size(); i += 2) {
      const bool pair = IsDigit(data[i]) && IsDigit(data[i + 1]);
      if (!pair) ReportInvalid(static_cast<int32_t>(i + 1), IsDigit(data[i]) ? data[i + 1] : data[i]);
      append(pair ? (data[i] - '0') * 10 + (data[i + 1] - '0') : 0);
    }
  } else {
    // Both sets number their characters from the blank, so the value is the character code minus
    // 32. Set A stops at "_", set B goes on through the lower case letters to "~".
    const int last = set == 'A' ? 95 : 126;
    for (size_t i = 0; i < data.size(); ++i) {
      const auto c = static_cast<unsigned char>(data[i]);
      const bool inSet = c >= 32 && c <= last;
      if (!inSet) ReportInvalid(static_cast<int32_t>(i + 1), data[i]);
      // A character outside the set is drawn as value 0 and keeps its place and weight, so the
      // symbol has as many data symbols as the data has characters.
      append(inSet ? c - 32 : 0);
    }
  }
  widths += Code128Widths[sum % 103];
  widths += Code128Stop;
  return WidthsToCodes(widths, true);
}

// Stricter than the extended form: the first character outside the 43 raises, and nothing is
// reported through OnInvalidChar.
AnsiString TfrBarcode::Code93() {
  std::vector<int> values;
  for (char c : text_) {
    const int value = Code39Value(c);
    if (value < 0) throw Exception(ClassName() + ":Code93 bad Data <" + text_ + ">");
    values.push_back(value);
  }
  return Code93Codes(values);
}

AnsiString TfrBarcode::Code93Extended() {
  // The 43 plain characters stand for themselves; every other one becomes
  // a shift and a letter, the shifts ($), (%), (/), (+) being values 43 to 46.
  std::vector<int> values;
  for (size_t i = 0; i < text_.size(); ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c > 127) {
      ReportInvalid(static_cast<int32_t>(i + 1), text_[i]);
      continue;
    }
    // Looked up before FullAscii, so "$", "/", "+" and "%" stay single values here, where
    // Code39Extended writes them as pairs. It also means that FullAscii returns two characters for
    // whatever gets past this test.
    const int plain = Code39Value(static_cast<char>(c));
    if (plain >= 0) {
      values.push_back(plain);
      continue;
    }
    const AnsiString pair = FullAscii(c);
    // The position in this string is the shift's offset from 43: "a" is "+A", giving 46 and then
    // 10.
    values.push_back(43 + static_cast<int>(AnsiString("$%/+").find(pair[0])));
    values.push_back(Code39Value(pair[1]));
  }
  return Code93Codes(values);
}

AnsiString TfrBarcode::CodeMSI() const {
  // The check digit of the Luhn rule: from the right every other digit,
  // the last one first, counts twice, digit by digit.
  int sum = 0;
  bool twice = true;
  for (auto it = text_.rbegin(); it != text_.rend(); ++it) {
    const int d = *it - '0';
    sum += twice ? (2 * d) / 10 + (2 * d) % 10 : d;
    twice = !twice;
  }
  // The check digit is added whatever Checksum says. "1234567" sums to 5+6+1+4+6+2+2 = 26 and gets
  // a 4; the outer modulo turns a 10 into 0.
  const AnsiString data = text_ + static_cast<char>('0' + (10 - sum % 10) % 10);
  AnsiString codes = "60";
  // Each digit is sent as four bits, highest first, a 1 as wide bar and narrow space and a 0 the
  // other way round. 5 is 0101 and becomes "51605160".
  for (char digit : data)
    for (int bit = 3; bit >= 0; --bit) codes += ((digit - '0') >> bit) & 1 ? "60" : "51";
  return codes + "515";
}

// The height of the bars carries the digits, their width and spacing being constant: 1 is "00011"
// and becomes "A1A1A15151". A full bar stands at either end as a frame.
AnsiString TfrBarcode::CodePostNet() const {
  AnsiString codes = "51";
  for (char digit : text_)
    for (const char* p = PostNetPatterns[digit - '0']; *p; ++p) codes += *p == '1' ? "51" : "A1";
  return codes + "5";
}

// The start and stop characters are supplied here, so Text holds the data alone; letters in it are
// reported and left out.
AnsiString TfrBarcode::CodeCodabar() {
  const AnsiString chars = CodabarChars;
  AnsiString codes = PatternToCodes(CodabarStartA, true) + "0";
  for (size_t i = 0; i < text_.size(); ++i) {
    const size_t value = chars.find(text_[i]);
    if (value == AnsiString::npos) {
      ReportInvalid(static_cast<int32_t>(i + 1), text_[i]);
      continue;
    }
    codes += PatternToCodes(CodabarPatterns[value], true) + "0";
  }
  return codes + PatternToCodes(CodabarStopB, true);
}

AnsiString TfrBarcode::CodeEAN8() {
  // Leaves room for the check digit when one is to be added. FitLength always returns the length
  // asked for, so the test below can fail only when DoCheckSumming added nothing.
  AnsiString data = FitLength(text_, checksum_ ? 7 : 8);
  if (checksum_) data = DoCheckSumming(data);
  if (data.size() != 8) throw Exception("Invalid Text len (EAN8)");
  AnsiString codes = EanGuard;
  for (int i = 0; i < 4; ++i) codes += EanDigit(data[i], 'A');
  codes += EanCentre;
  for (int i = 4; i < 8; ++i) codes += EanDigit(data[i], 'C');
  return codes + EanGuard;
}

AnsiString TfrBarcode::CodeEAN13() {
  AnsiString data = FitLength(text_, checksum_ ? 12 : 13);
  if (checksum_) data = DoCheckSumming(data);
  if (data.size() != 13) throw Exception("Invalid Text len (EAN13)");
  // Text then shows the full number, "123456789012" becoming "1234567890128". The next pass cuts
  // it to 12 digits and finds the same check digit, so the text settles after one change.
  if (checksum_) SetText(data);
  // The first digit selects the sets of the next six and is not drawn itself, hence the loops over
  // digits 1 to 12.
  const char* parity = Ean13Parity[data[0] - '0'];
  AnsiString codes = EanGuard;
  for (int i = 1; i <= 6; ++i) codes += EanDigit(data[i], parity[i - 1]);
  codes += EanCentre;
  for (int i = 7; i <= 12; ++i) codes += EanDigit(data[i], 'C');
  return codes + EanGuard;
}

AnsiString TfrBarcode::CodeUPC_A() {
  AnsiString data = FitLength(text_, checksum_ ? 11 : 12);
  if (checksum_) data = DoCheckSumming(data);
  if (data.size() != 12) throw Exception("Invalid Text len (EAN13)");
  // Stored as in CodeEAN13: the next pass cuts the 12 digits back to 11 and adds the same check
  // digit.
  if (checksum_) SetText(data);
  AnsiString codes = EanGuard;
  for (int i = 0; i < 6; ++i) codes += EanDigit(data[i], 'A');
  codes += EanCentre;
  for (int i = 6; i < 12; ++i) codes += EanDigit(data[i], 'C');
  return codes + EanGuard;
}

AnsiString TfrBarcode::CodeUPC_E(int numberSystem) {
  // The parity carries the check digit of the UPC-A number the six digits
  // stand for, so that is the number the check digit is taken of.
  const AnsiString six = FitLength(text_, 6);
  const AnsiString ns(1, static_cast<char>('0' + numberSystem));
  AnsiString upcA;
  // The last of the six digits tells where the left-out zeros belong, and each branch must build
  // 11 digits. For number system 0, "123450" stands for "01200000345" and "123456" for
  // "01234500006".
  switch (six[5]) {
    case '0':
    case '1':
    case '2':
      upcA = ns + six.substr(0, 2) + six[5] + "0000" + six.substr(2, 3);
      break;
    case '3':
      upcA = ns + six.substr(0, 3) + "00000" + six.substr(3, 2);
      break;
    case '4':
      upcA = ns + six.substr(0, 4) + "00000" + six[4];
      break;
    default:
      upcA = ns + six.substr(0, 5) + "0000" + six[5];
  }
  const int check = CheckDigit10(upcA);
  // Text gains the check digit as a seventh character, which FitLength drops again on the next
  // pass. The parity below uses the digit in any case, whether or not Checksum is set.
  if (checksum_ && CheckSumMethod == csmModulo10) SetText(six + static_cast<char>('0' + check));
  AnsiString codes = EanGuard;
  for (int i = 0; i < 6; ++i) {
    // For "123456" in number system 0 the weighted sum is 45 and the check digit 5, so the six
    // digits are drawn in the sets "BAABBA"; in number system 1 they would be "ABBAAB".
    char set = UpcEParity[check][i];
    if (numberSystem == 1) set = set == 'A' ? 'B' : 'A';
    codes += EanDigit(six[i], set);
  }
  return codes + UpcEEnd;
}

// The two digits taken as a number choose the sets: 53 % 4 is 1, which gives "AB". There is no end
// mark, as the last digit already ends with a bar.
AnsiString TfrBarcode::CodeSupp2() const {
  const AnsiString data = FitLength(text_, 2);
  const char* parity = Supp2Parity[((data[0] - '0') * 10 + (data[1] - '0')) % 4];
  return AnsiString(SuppStart) + EanDigit(data[0], parity[0]) + SuppSeparator + EanDigit(data[1], parity[1]);
}

AnsiString TfrBarcode::CodeSupp5() const {
  const AnsiString data = FitLength(text_, 5);
  int sum = 0;
  // Weights are 3 and 9 in turn from the left. "12345" gives 3+18+9+36+15 = 81, so the parity is
  // entry 1, "BABAA".
  for (int i = 0; i < 5; ++i) sum += (data[i] - '0') * (i % 2 == 0 ? 3 : 9);
  const char* parity = Supp5Parity[sum % 10];
  AnsiString codes = SuppStart;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) codes += SuppSeparator;
    codes += EanDigit(data[i], parity[i]);
  }
  return codes;
}

void TfrBarcode::PaintSymbol(TCanvas* canvas) {
  // Set up before the encoding, which can raise, and before the first change to the pen.
  TCanvasToolsKeeper keeper(canvas);
  const AnsiString codes = BuildCodeString();
  int32_t total = 0;
  for (char code : codes) total += CodeWidth(code);

  const double radians = angle_ / 180.0 * std::numbers::pi;
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  const double w = total;
  const double h = height_;
  // The corner the rotation swings furthest up and left comes to (Left, Top).
  TPoint origin{left_, top_};
  // A positive angle turns the symbol anticlockwise, which lifts its right end, so the starting
  // point moves down by that much. At 90 degrees, 100 wide and 40 high with Left 10 and Top 5, it
  // starts at (10, 105), runs upwards to Top and reaches to X = 50.
  if (s >= 0 && c >= 0) {
    origin.Y += RoundEven(w * s);
  } else if (s >= 0) {
    origin.X += -RoundEven(w * c);
    origin.Y += RoundEven(w * s - h * c);
  } else if (c >= 0) {
    origin.X += -RoundEven(h * s);
  } else {
    origin.X += -RoundEven(w * c) - RoundEven(h * s);
    origin.Y += -RoundEven(h * c);
  }
  // Turns a point of the unturned symbol about its top left corner and shifts it to the place
  // found above. Y grows downwards on the canvas, which is why the sine signs are the reverse of
  // the textbook form.
  auto turn = [&](int x, int y) {
    return TPoint{RoundEven(x * c + y * s) + origin.X, RoundEven(-x * s + y * c) + origin.Y};
  };

  canvas->Pen()->SetWidth(1);
  int x = 0;
  for (char code : codes) {
    const int d = CodeWidth(code);
    // Spaces are painted too, in Color, so the symbol covers whatever was on the canvas beneath
    // it. The comparison works because "5" to "8" and "A" to "D" all sort after the spaces "0" to
    // "3".
    const TColor color = code >= '5' ? ColorBar : Color;
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    // Short bars stand on the baseline of the full ones, as PostNet's do.
    const int top = code >= 'A' ? height_ - height_ * 2 / 5 : 0;
    // The outline is one pixel wide and takes in its end points, so x to x + d - 1 covers d pixels
    // and neighbours do not overlap. An element one pixel wide has no inside and appears through
    // the pen alone, so the pen needs the same colour as the brush.
    canvas->Polygon({turn(x, top), turn(x, height_), turn(x + d - 1, height_), turn(x + d - 1, top)});
    x += d;
  }
}

void DrawBarcodeImage(const AnsiString& text, TBarcodeImage& image, bool showText, TfrBarcodeType typ) {
  // Done before the encoding, so text that the type refuses raises with the picture already empty
  // and the image's width unchanged.
  image.Picture->Clear();
  TOwned<TfrBarcode> barcode(New<TfrBarcode>(nullptr));
  barcode->SetText(text);
  barcode->SetTyp(typ);
  // A font height may be negative, meaning the character height without leading, so its size is
  // taken. With an image 60 high and a font of 13 the bars are 45 high, which leaves a gap of two
  // pixels above the characters.
  const int fontHeight = std::abs(image.Font->Height());
  barcode->SetHeight(showText ? image.Height - fontHeight - 2 : image.Height);
  barcode->SetLeft(10);

  TBitmap* bitmap = image.Picture->Bitmap();
  // Asked for once text, type and height are set; Modul and Ratio keep their defaults, so narrow
  // elements are one pixel wide. The extra 20 pixels below are the 10 of Left and as much again on
  // the right.
  const int32_t symbolWidth = barcode->Width();
  bitmap->SetSize(symbolWidth + 20, image.Height);
  image.Width = bitmap->Width();
  TCanvas* canvas = bitmap->Canvas();
  canvas->Pen()->SetStyle(psSolid);
  barcode->PaintSymbol(canvas);
  // Also keeps an empty text away from the division by n below.
  if (!showText || text.empty()) return;

  // Each character starts at the centre of its slot of the symbol's width
  // and the left quiet zone.
  canvas->Font()->Assign(image.Font);
  const double n = static_cast<double>(text.size());
  const int y = bitmap->Height() - std::abs(canvas->Font()->Height());
  for (size_t i = 1; i <= text.size(); ++i) {
    // With a symbol 110 wide and four characters, a slot is 120/4 = 30 pixels and the characters
    // start at 15, 45, 75 and 105. They come from the text passed in, so a zero or check digit
    // added by the encoder is not among them.
    const int x = static_cast<int>((symbolWidth + barcode->Left()) / (2 * n) * (2.0 * static_cast<double>(i) - 1));
    canvas->TextOut(x, y, AnsiString(1, text[i - 1]));
  }
}

// Width goes in and out through a temporary structure. It is written back only after the drawing
// succeeded; the height is read but never changed.
void DrawBarcodeImage(const AnsiString& text, TQRImage* image, bool showText, TfrBarcodeType typ) {
  TBarcodeImage target{image->Picture(), image->Font(), image->Width(), image->Height()};
  DrawBarcodeImage(text, target, showText, typ);
  image->SetWidth(target.Width);
}

void RegisterKROP19frbarcodClasses() {
  // The names stand in the order of the enumerators, and a type added to one list needs the same
  // place in the other.
  RegisterEnumType<TfrBarcodeType>("TfrBarcodeType", {"bcCode_2_5_interleaved",
                                                      "bcCode_2_5_industrial",
                                                      "bcCode_2_5_matrix",
                                                      "bcCode39",
                                                      "bcCode39Extended",
                                                      "bcCode128A",
                                                      "bcCode128B",
                                                      "bcCode128C",
                                                      "bcCode93",
                                                      "bcCode93Extended",
                                                      "bcCodeMSI",
                                                      "bcCodePostNet",
                                                      "bcCodeCodabar",
                                                      "bcCodeEAN8",
                                                      "bcCodeEAN13",
                                                      "bcCodeUPC_A",
                                                      "bcCodeUPC_E0",
                                                      "bcCodeUPC_E1",
                                                      "bcCodeUPC_Supp2",
                                                      "bcCodeUPC_Supp5",
                                                      "bcCodeEAN128A",
                                                      "bcCodeEAN128B",
                                                      "bcCodeEAN128C"});
  RegisterEnumType<TfrCheckSumMethod>("TfrCheckSumMethod", {"csmNone", "csmModulo10"});
  RegisterMethodType<TfrInvalidCharEvent>("TfrInvalidCharEvent");
  // The defaults given here repeat the initial values of the members in the class and must change
  // together with them. Width is not stored because it follows from the text and the other
  // settings, and setting it would rescale Modul.
  Publish<TfrBarcode>()
      .Property("Height", &TfrBarcode::Height, &TfrBarcode::SetHeight, 0)
      .Property("Text", &TfrBarcode::Text, &TfrBarcode::SetText)
      .Property("Top", &TfrBarcode::Top, &TfrBarcode::SetTop, 0)
      .Property("Left", &TfrBarcode::Left, &TfrBarcode::SetLeft, 0)
      .Property("Modul", &TfrBarcode::Modul, &TfrBarcode::SetModul, 1)
      .Property("Ratio", &TfrBarcode::Ratio, &TfrBarcode::SetRatio, 2.0)
      .Property("Typ", &TfrBarcode::Typ, &TfrBarcode::SetTyp, bcCodeEAN13)
      .Property("Checksum", &TfrBarcode::Checksum, &TfrBarcode::SetChecksum, false)
      .Property("CheckSumMethod", &TfrBarcode::CheckSumMethod, csmModulo10)
      .Property("Angle", &TfrBarcode::Angle, &TfrBarcode::SetAngle, 0.0)
      .Property("Width", &TfrBarcode::Width, &TfrBarcode::SetWidth)
      .Stored(false)
      .Property("Color", &TfrBarcode::Color, clWhite)
      .OfType("TColor")
      .Property("ColorBar", &TfrBarcode::ColorBar, clBlack)
      .OfType("TColor")
      .Event("OnChange", &TfrBarcode::OnChange)
      .Event("OnInvalidChar", &TfrBarcode::OnInvalidChar);
}
