/*
 * Exercises a barcode encoder and its painter at three levels: the code string that
 * BuildCodeString returns, the pixels that PaintSymbol and DrawBarcodeImage leave on a bitmap, and
 * the text zbarimg reads back from a saved PNG. In a code string each character is one bar or
 * space, and the helpers translate between printed widths, codes and pixel runs. The tests of
 * TfrBarcode share one component within a test, so a property set for one table row stays until it
 * is set again. Events are bound to counters on the stack and unbound where the component goes on
 * being used after them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Variant.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TypInfo.h"
#include "reports/krop19/KROP19frbarcod.h"
#include "tests/support/ExpectRaises.h"

namespace {
// The deleter behind TOwned: toolkit objects are released through Free. unique_ptr does not call
// it for a null pointer.
struct TFreer {
  void operator()(TObject* object) const { object->Free(); }
};
// For objects created without an owner, which nothing else would release.
template <class T>
using TOwned = std::unique_ptr<T, TFreer>;

// Element widths, bar first, written as codes the way the encoder writes them.
std::string Codes(const std::string& widths) {
  std::string codes;
  // Even positions are bars and count up from '5', odd ones are spaces and count up from '0'. The
  // widths 211214 become 605153: bar 2 is '6', space 1 is '0', bar 1 is '5', space 2 is '1', bar 1
  // is '5', space 4 is '3'. Only the digits 1 to 4 make valid codes.
  for (size_t i = 0; i < widths.size(); ++i) codes += static_cast<char>((i % 2 == 0 ? '5' : '0') + widths[i] - '1');
  return codes;
}

// A bar (true) or a space and its width in pixels.
using TElements = std::vector<std::pair<bool, int>>;

// Turns a code string into the runs that painting it should leave. Neighbours of the same colour
// are not merged, so the result matches painted runs only for symbologies that alternate bars and
// spaces, as Code 128 does.
TElements ElementsOf(const std::string& codes, const std::array<int32_t, 4>& moduleWidths) {
  TElements elements;
  for (char code : codes) {
    // Letters come after digits in ASCII, so this test takes in the bars coded from 'A' as well.
    const bool bar = code >= '5';
    // The distance from the start of its range picks the width: '7' is a bar of moduleWidths[2],
    // 'B' a bar of moduleWidths[1], '1' a space of moduleWidths[1]. The distance must stay within
    // 0 to 3.
    elements.emplace_back(bar, moduleWidths[(code - (code >= 'A' ? 'A' : bar ? '5' : '0'))]);
  }
  return elements;
}

// The three -S options switch on symbologies the tests need, and --raw leaves out the symbology
// prefix. Error output is discarded, so a symbol that cannot be read comes back as an empty text.
// Only trailing newlines are removed; two symbols found in one picture would still show as two
// lines.
std::string ReadBarcode(const std::string& pngFile) {
  std::string output;
  FILE* pipe = popen(
      ("zbarimg --quiet --raw -Sean2.enable -Sean5.enable -Supca.enable '" + pngFile + "' 2>/dev/null").c_str(), "r");
  // The message is returned as if it had been read, so the caller's comparison fails and shows the
  // reason.
  if (!pipe) return "zbarimg did not start";
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// Bound by address to an OnChange event, so it has to outlive the binding or be unbound first.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

// Keeps what OnInvalidChar reports in the order it arrives. The index counts characters from 1.
struct TInvalidRecorder {
  std::vector<std::pair<int32_t, char>> Reported;
  void Invalid(TObject*, int32_t index, char character) { Reported.emplace_back(index, character); }
};

class TfrBarcodeTest : public ::testing::Test {
 protected:
  void SetUp() override { barcode_.reset(New<TfrBarcode>(nullptr)); }

  // Returns the fixture's one component, not a new one. A second call changes the object an
  // earlier pointer refers to, and everything but Typ and Text keeps its last value.
  TfrBarcode* Barcode(TfrBarcodeType typ, const std::string& text) {
    barcode_->SetTyp(typ);
    barcode_->SetText(text);
    return barcode_.get();
  }

  TOwned<TfrBarcode> barcode_;
};

TEST_F(TfrBarcodeTest, CheckSymbolOfAWorkOrderNumberIsComputedByHand) {
  // Values K 43, A 33, 0 16, 1 17, - 13: 104 + 43*1 + 33*2 + 16*3 + 17*4 + 13*5
  // + 16*6 + 16*7 + 16*8 + 17*9 = 883, and 883 mod 103 = 59.
  const std::string codes = Barcode(bcCode128B, "KA01-0001")->BuildCodeString();
  // Eleven symbols of six elements, namely the start, nine characters and the check symbol, and
  // then the stop with seven: 73 codes.
  ASSERT_EQ(codes.size(), 6u * 11 + 7);
  EXPECT_EQ(codes.substr(0, 6), Codes("211214"));
  EXPECT_EQ(codes.substr(6, 6), Codes("112331"));
  // The check symbol has index 10, after the start and nine characters, so it begins at 10 * 6 =
  // 60. 332111 is the pattern of value 59.
  EXPECT_EQ(codes.substr(60, 6), Codes("332111"));
  EXPECT_EQ(codes.substr(66), Codes("2331112"));
  // An empty text is the start, the check symbol 104 mod 103 = 1 and the stop.
  EXPECT_EQ(Barcode(bcCode128B, "")->BuildCodeString(), Codes("211214") + Codes("222122") + Codes("2331112"));
}

TEST_F(TfrBarcodeTest, Code128WidthIsElevenModulesPerSymbolAndThirteenForTheStop) {
  for (const std::string text : {"", "K", "KA01-0001", "abcdefghijklmnopqrstuvwxyz0123"}) {
    for (int modul : {1, 2, 5}) {
      // Ratio never bends Code 128 out of its whole modules.
      for (double ratio : {2.0, 2.5, 3.0}) {
        TfrBarcode* barcode = Barcode(bcCode128B, text);
        barcode->SetModul(modul);
        barcode->SetRatio(ratio);
        const int n = static_cast<int>(text.size());
        // The 2 stands for the start and the check symbol. "K" takes 11 * 3 + 13 = 46 modules,
        // which is 230 pixels at Modul 5; the empty text still takes 35 modules.
        EXPECT_EQ(barcode->Width(), modul * (11 * (n + 2) + 13)) << text << " " << modul << " " << ratio;
      }
    }
  }
}

// Code 128 rows use whole multiples of Modul. In the ratio rows the second width is Modul times
// the kept ratio, rounded with halves to even, the third is one and a half times the second cut to
// a whole, and the fourth is twice the second. Matrix 2 of 5 at Modul 4 has its ratio raised to
// 2.25, giving 9, then 13 from 13.5, then 18. Code 39 keeps its ratio within 2 to 3, while the MSI
// row keeps 3.5.
TEST_F(TfrBarcodeTest, ModuleWidthsFollowModulAndTheRatioClampedBySymbology) {
  struct TCase {
    TfrBarcodeType Typ;
    int Modul;
    double Ratio;
    double KeptRatio;
    std::array<int32_t, 4> Widths;
  };
  for (const TCase& c : {
           TCase{bcCode128B, 1, 2.5, 2.5, {1, 2, 3, 4}},
           TCase{bcCode128C, 2, 3.0, 3.0, {2, 4, 6, 8}},
           TCase{bcCode39, 1, 1.5, 2.0, {1, 2, 3, 4}},
           TCase{bcCode39, 1, 3.5, 3.0, {1, 3, 4, 6}},
           TCase{bcCode39, 1, 2.5, 2.5, {1, 2, 3, 4}},  // 2.5 goes to the even neighbour
           TCase{bcCode39, 2, 2.5, 2.5, {2, 5, 7, 10}},
           TCase{bcCode_2_5_matrix, 4, 2.0, 2.25, {4, 9, 13, 18}},
           TCase{bcCode93, 1, 1.5, 1.5, {1, 2, 3, 4}},
           TCase{bcCodeMSI, 1, 3.5, 3.5, {1, 4, 6, 8}},
       }) {
    TfrBarcode* barcode = Barcode(c.Typ, "");
    barcode->SetModul(c.Modul);
    barcode->SetRatio(c.Ratio);
    TChangeCounter counter;
    // Bound after the setters, so the counter sees only what BuildCodeString changes. The clamp
    // happens there, not in SetRatio.
    barcode->OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&counter);
    barcode->BuildCodeString();
    EXPECT_EQ(barcode->Ratio(), c.KeptRatio) << c.Typ;
    // A corrected ratio is a change of the property and is told once; a ratio already in range is
    // not told at all.
    EXPECT_EQ(counter.Count, c.Ratio == c.KeptRatio ? 0 : 1) << c.Typ;
    EXPECT_EQ(barcode->ModuleWidths(), c.Widths) << c.Typ << " " << c.Ratio;
    // The counter ends with this pass, but the component lives on and its setters would call it in
    // the next one.
    barcode->OnChange = TNotifyEvent();
  }
}

TEST_F(TfrBarcodeTest, SettersNotifyOnlyWhenTheValueChanges) {
  TfrBarcode* barcode = barcode_.get();
  TChangeCounter counter;
  barcode->OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&counter);
  // Each value here has to differ from the component's default, otherwise the first call would not
  // count as a change.
  std::vector<std::function<void()>> setters = {[&] { barcode->SetHeight(30); },     [&] { barcode->SetText("A"); },
                                                [&] { barcode->SetTop(3); },         [&] { barcode->SetLeft(4); },
                                                [&] { barcode->SetRatio(2.5); },     [&] { barcode->SetTyp(bcCode39); },
                                                [&] { barcode->SetChecksum(true); }, [&] { barcode->SetAngle(90); }};
  for (size_t i = 0; i < setters.size(); ++i) {
    setters[i]();
    // The same value a second time must stay silent, so after the setter at index 3 the count is
    // 4, not 8.
    setters[i]();
    EXPECT_EQ(counter.Count, static_cast<int>(i) + 1) << "setter " << i;
  }
  // Modul tells of every value it takes, and takes 1 to 49 only.
  counter.Count = 0;
  barcode->SetModul(1);
  barcode->SetModul(49);
  barcode->SetModul(0);
  barcode->SetModul(50);
  EXPECT_EQ(counter.Count, 2);
  // The refused 0 and 50 neither notified nor disturbed the 49 taken before them.
  EXPECT_EQ(barcode->Modul(), 49);
  // Writing Width scales Modul: 101 pixels at Modul 1 become 202 at Modul 2.
  Barcode(bcCode128B, "KA01-0");
  barcode->SetModul(1);
  // 210 is no exact multiple of 101, and the scale is brought down to the whole Modul 2.
  barcode->SetWidth(210);
  EXPECT_EQ(barcode->Modul(), 2);
  // 10000 pixels would need a Modul of about 99. That is beyond 49, so it is refused and Modul
  // stays at 2.
  barcode->SetWidth(10000);
  EXPECT_EQ(barcode->Modul(), 2);
}

TEST_F(TfrBarcodeTest, AssignCopiesEveryPropertyWithoutNotifying) {
  TOwned<TfrBarcode> source(New<TfrBarcode>(nullptr));
  TChangeCounter sourceCounter;
  source->SetHeight(40);
  source->SetText("X-1");
  source->SetTop(2);
  source->SetLeft(3);
  source->SetModul(4);
  source->SetRatio(2.5);
  source->SetTyp(bcCode128A);
  source->SetChecksum(true);
  source->SetAngle(180);
  source->Color = clYellow;
  source->ColorBar = clNavy;
  source->CheckSumMethod = csmNone;
  // Bound last, so that setting up the source leaves its counter at 0.
  source->OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&sourceCounter);

  TChangeCounter counter;
  barcode_->OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&counter);
  barcode_->Assign(source.get());
  EXPECT_EQ(counter.Count, 0);
  // Assign carries the source's handler across too, so copying it before the other properties
  // could have made this counter run.
  EXPECT_EQ(sourceCounter.Count, 0);
  EXPECT_EQ(barcode_->Height(), 40);
  EXPECT_EQ(barcode_->Text(), "X-1");
  EXPECT_EQ(barcode_->Top(), 2);
  EXPECT_EQ(barcode_->Left(), 3);
  EXPECT_EQ(barcode_->Modul(), 4);
  EXPECT_EQ(barcode_->Ratio(), 2.5);
  EXPECT_EQ(barcode_->Typ(), bcCode128A);
  EXPECT_TRUE(barcode_->Checksum());
  EXPECT_EQ(barcode_->Angle(), 180);
  EXPECT_EQ(barcode_->Color, clYellow);
  EXPECT_EQ(barcode_->ColorBar, clNavy);
  EXPECT_EQ(barcode_->CheckSumMethod, csmNone);
  // From here on both components notify sourceCounter.
  EXPECT_EQ(barcode_->OnChange, source->OnChange);

  TOwned<TFont> font(New<TFont>());
  // A font is no barcode. Assigning one must neither raise nor touch the properties.
  barcode_->Assign(font.get());
  EXPECT_EQ(barcode_->Text(), "X-1");
}

// The Code 128 rows replace an unencodable character with a blank, so the symbol keeps its length:
// "Ab_" in set A becomes "A _". The Code 39 and Codabar rows drop it: "AB*c" becomes "AB". Either
// way the event gets the character's position in the original text, counted from 1.
TEST_F(TfrBarcodeTest, UnencodableCharactersAreReportedAndDrawnAsBlanksOrLeftOut) {
  struct TCase {
    TfrBarcodeType Typ;
    std::string Text;
    std::vector<std::pair<int32_t, char>> Reported;
    std::string SameAs;  // the text whose symbol this one's must be
  };
  for (const TCase& c : {
           TCase{bcCode128B, "A\tB\xB9", {{2, '\t'}, {4, '\xB9'}}, "A B "},
           TCase{bcCode128B, "KA01-0001", {}, "KA01-0001"},
           TCase{bcCode128A, "Ab_", {{2, 'b'}}, "A _"},
           TCase{bcCodeEAN128A, "a1", {{1, 'a'}}, " 1"},
           TCase{bcCode39, "AB*c", {{3, '*'}, {4, 'c'}}, "AB"},
           TCase{bcCode39Extended, "A\xC0", {{2, '\xC0'}}, "A"},
           TCase{bcCodeCodabar, "1A2", {{2, 'A'}}, "12"},
       }) {
    TInvalidRecorder recorder;
    TfrBarcode* barcode = Barcode(c.Typ, c.Text);
    barcode->OnInvalidChar = TfrInvalidCharEvent::Bind<&TInvalidRecorder::Invalid>(&recorder);
    // Kept in a variable because the comparison below puts another text into the same component.
    const std::string codes = barcode->BuildCodeString();
    // Unbound before the second encoding, so that the recorder holds the reports of c.Text alone.
    barcode->OnInvalidChar = TfrInvalidCharEvent();
    EXPECT_EQ(recorder.Reported, c.Reported) << c.Text;
    EXPECT_EQ(codes, Barcode(c.Typ, c.SameAs)->BuildCodeString()) << c.Text;
  }
}

// Numeric symbologies refuse letters and inner blanks, a type outside the known range is refused
// by number, and the two EAN rows are refused for their length.
TEST_F(TfrBarcodeTest, RefusedTextsAndTypesRaiseTheirMessages) {
  struct TCase {
    TfrBarcodeType Typ;
    std::string Text;
    bool Checksum;
    std::string Message;
  };
  for (const TCase& c : {
           TCase{bcCodeEAN13, "12a", false, "Barcode must be numeric"},
           TCase{bcCode128C, "1 2", false, "Barcode must be numeric"},
           TCase{static_cast<TfrBarcodeType>(23), "1", false, "TfrBarcode: wrong BarcodeType"},
           TCase{bcCode93, "ab", false, "TfrBarcode:Code93 bad Data <ab>"},
           TCase{bcCodeEAN8, "1234567", true, "Invalid Text len (EAN8)"},
           TCase{bcCodeEAN13, "123456789012", true, "Invalid Text len (EAN13)"},
       }) {
    TfrBarcode* barcode = Barcode(c.Typ, c.Text);
    barcode->SetChecksum(c.Checksum);
    // With Checksum on but no method to compute it, the check digit is not supplied. Seven digits
    // for EAN-8 and twelve for EAN-13 are then one short, though the same lengths are accepted
    // under the default method.
    barcode->CheckSumMethod = csmNone;
    SCOPED_TRACE(c.Text);
    ExpectRaises<Exception>([&] { barcode->BuildCodeString(); }, c.Message);
  }
}

// BuildCodeString may rewrite Text: it trims outer blanks, pads set C to an even number of digits
// and, for some types, appends the check digit. A second call starts from that rewritten text, so
// the changes must not pile up: 400638133393 gains its final 1 once, and the thirteen digits then
// stay as they are.
TEST_F(TfrBarcodeTest, EncodingChangesTextOnlySoThatEncodingAgainGivesTheSame) {
  struct TCase {
    TfrBarcodeType Typ;
    std::string Text;
    bool Checksum;
    std::string After;
  };
  for (const TCase& c : {
           TCase{bcCode128C, " 12345 ", false, "012345"},
           TCase{bcCodeEAN13, "400638133393", true, "4006381333931"},
           TCase{bcCodeEAN13, "4006381333931", true, "4006381333931"},
           TCase{bcCodeUPC_A, "03600029145", true, "036000291452"},
           TCase{bcCodeUPC_E0, "123456", true, "1234565"},
           TCase{bcCodeEAN8, "9638507", true, "9638507"},
           // The check digit 8 of 1234 is encoded but never kept in Text.
           TCase{bcCodeEAN128C, "1234", true, "01234"},
           TCase{bcCodeEAN128B, "AB12", true, "AB12"},
       }) {
    TfrBarcode* barcode = Barcode(c.Typ, c.Text);
    barcode->SetChecksum(c.Checksum);
    const std::string first = barcode->BuildCodeString();
    EXPECT_EQ(barcode->Text(), c.After) << c.Text;
    // For 1234 the first call pads to 01234 and encodes 012348. The second starts from 01234, gets
    // the same check digit 8 because a leading 0 adds nothing to the sum, and needs no more
    // padding.
    EXPECT_EQ(barcode->BuildCodeString(), first) << c.Text;
    EXPECT_EQ(barcode->Text(), c.After) << c.Text;
    barcode->SetChecksum(false);
  }
  // 1234 with its check digit 8 is 01 23 48 in set C, after the start and FNC1.
  TfrBarcode* barcode = Barcode(bcCodeEAN128C, "1234");
  barcode->SetChecksum(true);
  // Twelve codes are skipped, six each for the start and FNC1. The next eighteen are the three
  // digit pairs.
  EXPECT_EQ(barcode->BuildCodeString().substr(12, 18), Codes("222122") + Codes("312131") + Codes("313121"));
}

TEST_F(TfrBarcodeTest, FourAnglesTurnTheSymbolAboutItsCornerAndKeepEveryWidth) {
  constexpr int Left = 5;
  constexpr int Top = 7;
  constexpr int Height = 12;
  struct TCase {
    double Angle;
    bool Upright;   // the bars stand vertical
    bool Reversed;  // read right to left, or bottom to top
  };
  for (const TCase& c :
       {TCase{0, true, false}, TCase{90, false, true}, TCase{180, true, true}, TCase{270, false, false}}) {
    SCOPED_TRACE(c.Angle);
    TfrBarcode* barcode = Barcode(bcCode128B, "KA01");
    barcode->SetModul(2);
    barcode->SetHeight(Height);
    barcode->SetLeft(Left);
    barcode->SetTop(Top);
    barcode->SetAngle(c.Angle);
    const int width = barcode->Width();
    TOwned<TBitmap> bitmap(New<TBitmap>());
    // Room for the symbol lying or standing: "KA01" is 79 modules, 158 pixels at Modul 2, so the
    // bitmap is 158 + 12 + 20 = 190 pixels each way.
    bitmap->SetSize(width + Height + 20, width + Height + 20);
    TCanvas* canvas = bitmap->Canvas();
    // Red is neither a bar nor a space colour, so every pixel that is no longer red was painted by
    // the symbol, its white spaces included.
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
    canvas->Brush()->SetColor(clLime);
    barcode->PaintSymbol(canvas);
    // PaintSymbol uses the caller's canvas and must give the brush back in the colour it found.
    EXPECT_EQ(canvas->Brush()->Color(), clLime);

    // Starts inside out, so the first painted pixel sets all four sides. Right and Bottom lie one
    // past the last painted pixel, which makes Width and Height plain pixel counts.
    TRect box{bitmap->Width(), bitmap->Height(), -1, -1};
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x)
        if (canvas->Pixels(x, y) != clRed)
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    EXPECT_GE(box.Left, Left);
    EXPECT_GE(box.Top, Top);
    // The corner may be off by one pixel, but whichever way the symbol turns it stays at Left and
    // Top instead of swinging out of the bitmap.
    EXPECT_LE(box.Left, Left + 1);
    EXPECT_LE(box.Top, Top + 1);
    // The edge at Height may add a row of pixels.
    EXPECT_EQ(c.Upright ? box.Width() : box.Height(), width);
    EXPECT_LE(std::abs((c.Upright ? box.Height() : box.Width()) - Height), 1);

    // Across the middle of the bars, from the start character to the stop.
    TElements seen;
    for (int i = 0; i < width; ++i) {
      // At 90 and 180 degrees the symbol starts at the far end: with a width of 158, step 0 looks
      // at pixel 157.
      const int along = c.Reversed ? width - 1 - i : i;
      const TColor color = c.Upright ? canvas->Pixels(box.Left + along, box.Top + Height / 2)
                                     : canvas->Pixels(box.Left + Height / 2, box.Top + along);
      const bool bar = color == clBlack;
      EXPECT_TRUE(bar || color == clWhite) << i;
      // Pixels of one colour are gathered into a run, and a change of colour opens the next.
      if (seen.empty() || seen.back().first != bar)
        seen.emplace_back(bar, 1);
      else
        ++seen.back().second;
    }
    EXPECT_EQ(seen, ElementsOf(barcode->BuildCodeString(), barcode->ModuleWidths()));
  }
}

// The image record only points at the picture and the font, which the fixture owns and keeps alive
// beside it.
class TDrawBarcodeImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture_.reset(New<TPicture>());
    font_.reset(New<TFont>());
    // A negative height gives the size of the characters themselves, here 12 pixels, without the
    // leading above them.
    font_->SetHeight(-12);
    image_.Picture = picture_.get();
    image_.Font = font_.get();
    // Far too narrow for any symbol on purpose: the drawing has to replace it with the width it
    // needs.
    image_.Width = 5;
    image_.Height = 50;
  }

  // Whether any pixel of the rectangle is dark.
  bool HasInk(const TRect& r) {
    // The rectangle excludes Right and Bottom. Darkness is judged by the green part below 128, so
    // smoothed grey edges of text count once they are dark enough.
    TCanvas* canvas = picture_->Bitmap()->Canvas();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (GetGValue(canvas->Pixels(x, y)) < 128) return true;
    return false;
  }

  TOwned<TPicture> picture_;
  TOwned<TFont> font_;
  TBarcodeImage image_;
};

TEST_F(TDrawBarcodeImageTest, DrawsTheSymbolBetweenQuietZonesWithTheTextUnderIt) {
  DrawBarcodeImage("KA01-0001", image_, true, bcCode128B);
  TBitmap* bitmap = picture_->Bitmap();
  // Nine characters with start, check symbol and stop make 134 modules at one pixel each. Ten
  // pixels of quiet zone on both sides bring the picture to 154.
  const int symbolWidth = 11 * (9 + 2) + 13;
  EXPECT_EQ(bitmap->Width(), symbolWidth + 20);
  EXPECT_EQ(image_.Width, symbolWidth + 20);
  EXPECT_EQ(bitmap->Height(), 50);
  // The characters sit in slots that start at the left edge, so only the
  // bars' rows keep their quiet zones.
  EXPECT_FALSE(HasInk(Rect(0, 0, 10, 38)));
  EXPECT_FALSE(HasInk(Rect(10 + symbolWidth, 0, symbolWidth + 20, 38)));
  // The bars are 50 - 12 - 2 = 36 pixels high, and the start bar begins at 10.
  EXPECT_TRUE(HasInk(Rect(10, 0, 11, 36)));
  // Row 37 is the gap between bars and text. Row 36 is left unchecked, and the characters start at
  // row 38.
  EXPECT_FALSE(HasInk(Rect(0, 37, symbolWidth + 20, 38)));
  EXPECT_TRUE(HasInk(Rect(0, 38, symbolWidth + 20, 50)));

  const std::string file = GetTempFolder() + "ka01.png";
  ASSERT_TRUE(bitmap->SaveToPNG(file));
  EXPECT_EQ(ReadBarcode(file), "KA01-0001");
}

TEST_F(TDrawBarcodeImageTest, WithoutTextTheBarsTakeTheWholeHeight) {
  DrawBarcodeImage("KA01-0001", image_, false, bcCode128B);
  // The start character opens with a bar of two modules and a space of one.
  EXPECT_TRUE(HasInk(Rect(10, 49, 12, 50)));
  EXPECT_FALSE(HasInk(Rect(12, 0, 13, 50)));
  // A new drawing replaces the old picture.
  DrawBarcodeImage("K", image_, false, bcCode128B);
  // One character makes 11 * 3 + 13 = 46 modules, 66 pixels with the quiet zones, although the
  // width was 154 before.
  EXPECT_EQ(image_.Width, 11 * 3 + 13 + 20);
}

// What outside readers make of the symbologies they know.
TEST_F(TfrBarcodeTest, SymbolsAreReadBackByZbarimg) {
  struct TCase {
    TfrBarcodeType Typ;
    std::string Text;
    bool Checksum;
    std::string Read;
  };
  // Read differs from Text where the symbol carries more than the text. Code 39 Extended comes
  // back as its pairs, b as +B and $ as /D; Codabar shows its start and stop letters; EAN and
  // UPC-A gain the check digit. UPC-E is expanded to twelve digits: 123456 ends in 6, so it
  // becomes 0 12345 00006 and check digit 5, while 654321 ends in 1 and becomes 0 65100 00432 and
  // 7.
  for (const TCase& c : {
           TCase{bcCode128A, "ABC-12", false, "ABC-12"},
           TCase{bcCode128B, " !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~", false,
                 " !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~"},
           TCase{bcCode128C, "123456", false, "123456"},
           TCase{bcCodeEAN128B, "12AB", false, "12AB"},
           TCase{bcCode39, "CODE-39", true, "CODE-39P"},  // P is the modulo-43 check character
           TCase{bcCode39Extended, "Ab1$", false, "A+B1/D"},
           TCase{bcCode93, "CODE-93", false, "CODE-93"},
           TCase{bcCode93Extended, "ab$c", false, "ab$c"},
           TCase{bcCodeCodabar, "12345", false, "A12345B"},
           TCase{bcCode_2_5_interleaved, "123456", false, "123456"},
           TCase{bcCodeEAN8, "9638507", true, "96385074"},
           TCase{bcCodeEAN13, "400638133393", true, "4006381333931"},
           TCase{bcCodeUPC_A, "03600029145", true, "036000291452"},
           TCase{bcCodeUPC_E0, "123456", true, "012345000065"},
           TCase{bcCodeUPC_E0, "654321", true, "065100004327"},
           TCase{bcCodeUPC_Supp2, "12", false, "12"},
           TCase{bcCodeUPC_Supp5, "52495", false, "52495"},
       }) {
    TfrBarcode* barcode = Barcode(c.Typ, c.Text);
    barcode->SetChecksum(c.Checksum);
    barcode->SetModul(2);
    barcode->SetHeight(60);
    barcode->SetLeft(20);
    barcode->SetTop(10);
    TOwned<TBitmap> bitmap(New<TBitmap>());
    // With Left at 20 this leaves 20 pixels, or ten modules at Modul 2, clear on both sides for
    // the reader.
    bitmap->SetSize(barcode->Width() + 40, 80);
    barcode->PaintSymbol(bitmap->Canvas());
    const std::string file = GetTempFolder() + "symbol.png";
    ASSERT_TRUE(bitmap->SaveToPNG(file));
    EXPECT_EQ(ReadBarcode(file), c.Read) << c.Typ << " " << c.Text;
    barcode->SetChecksum(false);
  }
}

// The symbologies that no outside reader here knows, written out from their tables.
TEST_F(TfrBarcodeTest, SymbolsWithoutAReaderFollowTheirPublishedTables) {
  struct TCase {
    TfrBarcodeType Typ;
    std::string Text;
    std::string Codes;
  };
  // In MSI a 1 bit is "60", a wide bar and a narrow space, and a 0 bit is "51", so 4 or 0100 reads
  // 51 60 51 51. In PostNet "51" is a full bar and "A1" a short one. Industrial 2 of 5 keeps every
  // space narrow and carries the digit in its bars, while matrix uses bars and spaces both.
  for (const TCase& c : {
           // 1 2 3 4 as four bits each, then the Luhn check digit 4.
           TCase{bcCodeMSI, "1234",
                 "60"
                 "51515160"
                 "51516051"
                 "51516060"
                 "51605151"
                 "51605151"
                 "515"},
           // 1 is 00011 and 2 is 00101, full bars being 1.
           TCase{bcCodePostNet, "12",
                 "51"
                 "A1A1A15151"
                 "A1A151A151"
                 "5"},
           TCase{bcCode_2_5_industrial, "1",
                 "606050"
                 "6050505060"
                 "605060"},
           TCase{bcCode_2_5_matrix, "1",
                 "705050"
                 "605060"
                 "70505"},
       })
    EXPECT_EQ(Barcode(c.Typ, c.Text)->BuildCodeString(), c.Codes) << c.Typ;

  // PostNet's short bars stand on the baseline of the full ones.
  TfrBarcode* barcode = Barcode(bcCodePostNet, "1");
  barcode->SetHeight(10);
  TOwned<TBitmap> bitmap(New<TBitmap>());
  bitmap->SetSize(barcode->Width(), 12);
  barcode->PaintSymbol(bitmap->Canvas());
  // The digit 1 opens with a short bar, so this column belongs to one.
  const int shortBar = barcode->ModuleWidths()[0] + barcode->ModuleWidths()[1];  // after the start bar and space
  // In a symbol 10 pixels high the short bar is missing at row 2 and present in the bottom row 9.
  // The full start bar at column 0 reaches row 2 as well.
  EXPECT_EQ(bitmap->Canvas()->Pixels(shortBar, 2), clWhite);
  EXPECT_EQ(bitmap->Canvas()->Pixels(shortBar, 9), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 2), clBlack);
}

TEST(TfrBarcodeClass, PublishesItsPropertiesInOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* prop : GetPropList(TfrBarcode::StaticClass())) names.push_back(prop->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Height", "Text", "Top", "Left", "Modul", "Ratio", "Typ",
                                             "Checksum", "CheckSumMethod", "Angle", "Width", "Color", "ColorBar",
                                             "OnChange", "OnInvalidChar"}));
  TOwned<TfrBarcode> barcode(New<TfrBarcode>(nullptr));
  // The published enumeration takes the name of its value as text.
  SetPropValue(barcode.get(), "Typ", Variant("bcCode128B"));
  EXPECT_EQ(barcode->Typ(), bcCode128B);
  // Width follows from the text and Modul, and writing it rescales Modul. Storing it would let a
  // loaded value disturb the stored Modul.
  EXPECT_FALSE(IsStoredProp(barcode.get(), GetPropInfo(barcode.get(), "Width")));
}
}  // namespace
