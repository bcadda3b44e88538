// Amounts in capital words and the print formats by text type.
#include <gtest/gtest.h>

#include <string>

#include "library/LibStrs.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/report/QXQRCtrls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StringList.h"
#include "reportframework/ZRBaseFmtF.h"
#include "tests/support/LogFolders.h"

namespace {

// Each test gets a fresh layout form. Amounts run straight through the form's conversion methods,
// while print formats take the longer path: a text changes its type, the form binds a print
// handler to it, and Printed calls that handler on a value. The handler rewrites the value in
// place, so comparing input with output shows the whole format.
class ZRBaseFmtCapitalsTest : public LogFoldersTest {
 protected:
  void SetUp() override {
    LogFoldersTest::SetUp();
    layout_ = New<TfrmZRBaseFmt>(nullptr);
  }
  void TearDown() override {
    layout_->Free();
    LogFoldersTest::TearDown();
  }
  AnsiString Words(const AnsiString& amount) {
    AnsiString words;
    layout_->AmountToChinese(amount, words);
    return words;
  }
  // The value comes in by copy because the handler overwrites it. A text with no handler returns
  // its value unchanged, which is what the qxtNone row expects.
  AnsiString Printed(TQXQRDBText* text, AnsiString value) {
    if (text->OnPrint) text->OnPrint(text, value);
    return value;
  }
  // The event is bound before the type is set, because the change of type is what makes the layout
  // choose the print handler. In the other order OnPrint would stay empty.
  TQXQRDBText* NewText(TQXTextType type) {
    auto* text = New<TQXQRDBText>(layout_);
    text->OnTextTypeChange = TQXTextTypeEvent::Bind<&TfrmZRBaseFmt::BindOnPrint>(layout_);
    text->SetTextType(type);
    return text;
  }

  TfrmZRBaseFmt* layout_ = nullptr;
};

// Cents are rounded half up, so 1,234.565 ends in 柒分 and 9999.995 carries over to 壹万元整. A zero is
// spoken between yuan and fen (12.05) but not when there are no yuan (0.05). 整 closes only amounts
// without jiao and fen, and text that is no plain decimal number, such as 1e5, counts as zero.
TEST_F(ZRBaseFmtCapitalsTest, AmountsInCapitalWords) {
  const struct {
    const char* Amount;
    const char* Words;
  } cases[] = {
      {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
      {"100000", "壹拾万元整"},
      {"1,000,001", "壹佰万零壹元整"},
      {"12.5", "壹拾贰元伍角"},
      {"12.05", "壹拾贰元零伍分"},
      {"0.05", "伍分"},
      {"0.5", "伍角"},
      {"-12.5", "负壹拾贰元伍角"},
      {"0", "零元整"},
      {"", "零元整"},
      {"abc", "零元整"},
      {"100000.10", "壹拾万元壹角"},
      {"0.00", "零元整"},
      {"-0.5", "负伍角"},
      {"999999999999", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
      {"1e5", "零元整"},
      {"0x10", "零元整"},
      {"1,234.565", "壹仟贰佰叁拾肆元伍角柒分"},
      {".5", "伍角"},
      {"1.001", "壹元整"},
      {"9999.995", "壹万元整"},
      {"100010001", "壹亿零壹万零壹元整"},
      {"1.-5", "零元整"},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.Amount), c.Words) << "amount \"" << c.Amount << "\"";
}

TEST_F(ZRBaseFmtCapitalsTest, MoreThanTwelveDigitsPrintInDigitsAndTheLogSaysWhy) {
  // The log is written below the client path, so the path must be set before the conversion that
  // fails. The date in the log's name means the clock has to stand at that day.
  SetSuiteValue("ClientPath", "C:\\Client");
  EXPECT_EQ(Words("1234567890123"), "1234567890123");
  const std::string log = NativeFile(root_ + "/c/Client/Log/Alert_ZRBaseFmt_20240115.log");
  EXPECT_NE(log.find("1234567890123 has more than 12 integer digits"), std::string::npos) << log;
}

// Leading zeros of a group are silent (0010 gives 壹拾), an inner gap is read as one 零 (1001), and a
// group of zeros gives no words. A character that is no digit counts as zero, so 1x01 reads like
// 1001.
TEST_F(ZRBaseFmtCapitalsTest, FourDigitGroups) {
  const struct {
    const char* Group;
    const char* Words;
  } cases[] = {{"1001", "壹仟零壹"}, {"0010", "壹拾"}, {"1010", "壹仟零壹拾"},
               {"0101", "壹佰零壹"}, {"0000", ""},     {"1x01", "壹仟零壹"}};
  for (const auto& c : cases) {
    AnsiString words;
    layout_->DigitsToChinese(c.Group, words);
    EXPECT_EQ(words, c.Words) << c.Group;
  }
}

// A date needs eight digits that form a real day: seven digits or month 13 print as blank, not as
// the raw text. Percentages must come out without binary residue, so 0.07 gives 7% and 1.005 gives
// 100.5%.
TEST_F(ZRBaseFmtCapitalsTest, TextTypesBindTheirPrintFormats) {
  layout_->DateType = 1;
  layout_->DateSeparator = "/";
  const struct {
    TQXTextType Type;
    const char* Value;
    const char* Printed;
  } cases[] = {
      {qxtNone, "20240115", "20240115"},
      {qxtDate, "20240115", "2024/01/15"},
      {qxtDate, "2024011", ""},
      {qxtDate, "", ""},
      {qxtDate, "20241340", ""},
      {qxtPercent, "0.17", "17%"},
      {qxtPercent, "0.07", "7%"},
      {qxtPercent, "1.005", "100.5%"},
      {qxtPercent, "abc", "0%"},
      {qxtChinese, "12.05", "壹拾贰元零伍分"},
      {qxtAsterisk, "1234.50", "1234.50"},
  };
  for (const auto& c : cases) {
    TQXQRDBText* text = NewText(c.Type);
    EXPECT_EQ(Printed(text, c.Value), c.Printed) << "type " << c.Type << " value \"" << c.Value << "\"";
  }
  // Back to no type clears the handler; an unknown type keeps it.
  TQXQRDBText* text = NewText(qxtPercent);
  text->SetTextType(static_cast<TQXTextType>(9));
  EXPECT_EQ(Printed(text, "0.5"), "50%");
  text->SetTextType(qxtNone);
  EXPECT_FALSE(text->OnPrint);
}

TEST_F(ZRBaseFmtCapitalsTest, DictionaryGivesTheTextOfTheWholeCode) {
  TQXQRDBText* text = NewText(qxtDictionary);
  // Entries are parted by || and each code from its text by \x03. The literal is broken after
  // every \x03 because a hex escape swallows all hex digits after it: joined up, the E of Eleven
  // would become part of the escape. Code 11 stands before 1, so a search for a mere part of a
  // code would give the wrong text.
  text->Dictionary =
      "11\x03"
      "Eleven||1\x03"
      "One||2\x03"
      "Two";
  const struct {
    const char* Value;
    const char* Printed;
  } cases[] = {{"1", "One"}, {" 11 ", "Eleven"}, {"2", "Two"}, {"3", "3"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Printed(text, c.Value), c.Printed) << c.Value;
  text->Dictionary.clear();
  EXPECT_EQ(Printed(text, "1"), "1");
}

}  // namespace

namespace {

TEST_F(ZRBaseFmtCapitalsTest, DataTextsWithoutHandlersOfTheirOwnPrintConvertedWhenTheDataNeedsIt) {
  auto* plain = New<TQRDBText>(layout_);
  auto* codes = New<TQRDBIDText>(layout_);
  auto* codesWithItems = New<TQRDBIDText>(layout_);
  // This one entry is the only difference from codes, and it is what keeps the layout from binding
  // its own handler below.
  codesWithItems->Items()->Add("1=one");
  TQXQRDBText* percent = NewText(qxtPercent);
  auto* label = New<TQRLabel>(layout_);

  // The type that needs no conversion goes first, while the texts still have no handler. After the
  // pass with type 2 the check for an empty OnPrint would prove nothing.
  layout_->DataChangeType = 0;
  layout_->InitDataSets();
  EXPECT_FALSE(plain->OnPrint);
  EXPECT_EQ(layout_->dsBarCode->DataSet(), layout_->ClientDataSet1);
  EXPECT_EQ(layout_->ClientDataSet1->ProviderName, "Provider1");

  layout_->DataChangeType = 2;
  layout_->InitDataSets();
  EXPECT_TRUE(plain->OnPrint);
  EXPECT_TRUE(codes->OnPrint);
  EXPECT_FALSE(codesWithItems->OnPrint);
  EXPECT_FALSE(label->OnPrint);
  // A text with a print format of its own keeps it.
  EXPECT_EQ(Printed(percent, "0.5"), "50%");
}

}  // namespace
