/*
 * Checks the converter's string, array, font and message dialog functions under different machine,
 * interface and database code pages. A test first writes a profile and sets the machine's code
 * page, then creates a converter, whose change types and translator follow from them. Longer texts
 * are compared with the answers of the opencc and iconv commands, which must be installed where
 * the tests run. Shorter ones are compared with literals re-encoded to code page 950.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "library/CodeConverter.h"
#include "library/TranslatorU.h"
#include "platform/runtime/CodePage.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Graphics.h"
#include "tests/platform/toolkit/TestUIDriver.h"
#include "tests/support/LogFolders.h"

namespace {

namespace fs = std::filesystem;

// This file's literals are GB bytes at run time (GBK holds the traditional
// characters too); the outside programs get UTF-8.
std::string Utf8(const AnsiString& gb) { return ConvertCodePage(gb, 936, CP_UTF8); }
// Changes only the encoding. The characters stay the same, so an expected text has to be written
// in traditional form already.
AnsiString Big5(const AnsiString& gb) { return ConvertCodePage(gb, 936, 950); }

// What the outside programs make of text: the command reads UTF-8 on its
// standard input from a file and writes the bytes it answers.
std::string RunFilter(const std::string& command, const std::string& input) {
  // The process id in the name keeps test programs running side by side from overwriting each
  // other's input.
  fs::path file = fs::temp_directory_path() / ("converter-input-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary) << input;
  std::string result;
  // The parentheses make the redirection feed the first command of the pipeline; without them the
  // shell would attach it to the last one. If popen fails, the result stays empty and the caller's
  // comparison fails.
  if (FILE* pipe = ::popen(("(" + command + ") < '" + file.string() + "'").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  fs::remove(file);
  return result;
}

class CodeConverterTest : public LogFoldersTest {
 protected:
  // A client profile with these code pages on a machine of machineCodePage.
  void UseProfile(int machineCodePage, const std::string& codePages) {
    // Call this before creating a converter, because a converter's change types are fixed by what
    // it finds at creation.
    SetACP(machineCodePage);
    SetSuiteValue("ClientPath", "C:\\Client");
    fs::create_directories(root_ + "/c/Client");
    // Opening the stream truncates the file, so a second call in one test replaces the earlier
    // profile completely.
    std::ofstream(root_ + "/c/Client/DravelloC.ini", std::ios::binary) << "[CodePage]\r\n" << codePages;
  }
  // Freed by the test, or with its owner.
  TCodeConverter* NewConverter(TComponent* owner = nullptr) {
    TCodeConverter* converter = New<TCodeConverter>(owner);
    // Only a converter without an owner is remembered for TearDown; one with an owner would be
    // freed twice. There is room for one, so call this without an owner at most once per test.
    if (!owner) converter_ = converter;
    return converter;
  }
  void TearDown() override {
    // The converter goes before the base class tears down its folders. The pointer is still null
    // in tests that gave an owner or made no converter.
    FreeAndNil(converter_);
    LogFoldersTest::TearDown();
  }

 private:
  TCodeConverter* converter_ = nullptr;
};

TEST_F(CodeConverterTest, AGBProfileNeedsNoTranslatorAndCopies) {
  UseProfile(936, "UICodePage=936\r\nDBCodePage=936\r\n");
  TCodeConverter* converter = NewConverter();
  EXPECT_EQ(converter->Translator, nullptr);
  EXPECT_EQ(converter->UIChangeType, 0);
  EXPECT_EQ(converter->DataChangeType, 0);
  EXPECT_EQ(converter->ConvertUIString("工单").AsString(), "工单");
  EXPECT_EQ(converter->StrTransCode(2, "工单").AsString(), "工单");
  EXPECT_EQ(converter->GBToBig5("工单"), "工单");
  Variant number = converter->StrTransCode(2, 12);
  EXPECT_EQ(number.VarType(), varInteger);  // no translator: not even turned into text
  TFont font;
  // Fonts need no translator: change type 0 still sets the name and the GB charset.
  converter->SetUIFont(0, &font);
  EXPECT_EQ(font.Name(), "SimSun");
  EXPECT_EQ(font.Charset(), GB2312_CHARSET);
}

TEST_F(CodeConverterTest, RealTextsAgreeWithOpenCCAndIconv) {
  // Interface 950 over GB data on a GB machine gives change type 2, so a translator is needed and
  // GBToBig5 really converts.
  UseProfile(936, "UICodePage=950\r\nDBCodePage=936\r\n");
  TCodeConverter* converter = NewConverter();
  ASSERT_NE(converter->Translator, nullptr);
  EXPECT_EQ(converter->UIChangeType, 2);

  EXPECT_EQ(converter->ConvertUIString("工单").AsString(), Big5("工單"));
  EXPECT_EQ(converter->RecoverUIString(Big5("工單")).AsString(), "工单");

  const AnsiString texts[] = {"工单打印报表：计划开工日期、审核状态与打印次数",
                              "委外加工单的供应商，厂别与工作中心；预计完工 2024/01/15",
                              "这个软件里面的发票金额为壹仟贰佰元整（含税）"};
  for (const AnsiString& text : texts) {
    // opencc works on UTF-8, so the characters are translated first and encoded as CP950
    // afterwards.
    std::string expected = RunFilter("opencc -c s2tw.json | iconv -f UTF-8 -t CP950", Utf8(text));
    AnsiString big5 = converter->GBToBig5(text);
    EXPECT_EQ(big5, expected) << Utf8(text);
    // The way back starts from the converter's own BIG5 output and runs the steps in reverse
    // order. It is compared with what the tools answer, not with the starting text, because
    // simplified and traditional characters do not map one to one.
    std::string back = RunFilter("iconv -f CP950 -t UTF-8 | opencc -c tw2s.json | iconv -f UTF-8 -t CP936", big5);
    EXPECT_EQ(converter->Big5ToGB(big5), back) << Utf8(text);
  }
  EXPECT_EQ(converter->GBToBig5(""), "");
  EXPECT_EQ(converter->StrTransCode(2, 12).AsString(), "12");  // a number comes back as its text
  EXPECT_EQ(converter->StrTransCode(2, 12).VarType(), varString);
  // A single Null or Empty value keeps its kind, unlike the same value inside a one-dimensional
  // array.
  EXPECT_TRUE(converter->StrTransCode(2, Variant::Null()).IsNull());
  EXPECT_TRUE(converter->StrTransCode(2, Variant()).IsEmpty());
  // With 5 as the change type the text comes back unchanged, although a translator is present.
  EXPECT_EQ(converter->StrTransCode(5, "工单").AsString(), "工单");
  // A character BIG5 lacks becomes "?" rather than failing.
  EXPECT_EQ(converter->GBToBig5("王喆"), Big5("王") + "?");
}

TEST_F(CodeConverterTest, ArraysKeepTheirShapeAndNullsAsThePartSays) {
  UseProfile(936, "UICodePage=950\r\nDBCodePage=936\r\n");
  TCodeConverter* converter = NewConverter();

  Variant one = converter->ConvertUIString(VarArrayOf({"工单", 12, Variant::Null(), Variant()}));
  ASSERT_EQ(one.DimCount(), 1);
  EXPECT_EQ(one[0].AsString(), Big5("工單"));
  EXPECT_EQ(one[1].VarType(), varString);
  EXPECT_EQ(one[1].AsString(), "12");
  EXPECT_EQ(one[2].VarType(), varString);  // Null and Empty become empty texts
  EXPECT_EQ(one[2].AsString(), "");
  EXPECT_EQ(one[3].VarType(), varString);

  // The first dimension runs from 1 to 2 and the second from 0 to 1. The result has to keep the
  // lower bound of 1, and cell (2, 1) is never assigned, so it stays Empty.
  Variant two = Variant::CreateArray({{1, 2}, {0, 1}});
  two.At(1, 0) = "工单";
  two.At(1, 1) = Variant::Null();
  // A cell can hold an array itself, which is converted in place: the text is then found at At(2,
  // 0)[0].
  two.At(2, 0) = VarArrayOf({"单"});
  Variant converted = converter->ConvertUIString(two);
  EXPECT_EQ(converted.LowBound(1), 1);
  EXPECT_EQ(converted.At(1, 0).AsString(), Big5("工單"));
  EXPECT_TRUE(converted.At(1, 1).IsNull());  // two dimensions keep Null
  EXPECT_TRUE(converted.At(2, 1).IsEmpty());
  EXPECT_EQ(converted.At(2, 0)[0].AsString(), Big5("單"));

  // Arrays nest three deep here, and texts are reached at each depth. Numbers on the way turn into
  // text, so 1 comes back as "1".
  Variant nested = VarArrayOf({VarArrayOf({VarArrayOf({"工单"}), 1}), "单"});
  Variant deep = converter->ConvertUIString(nested);
  EXPECT_EQ(deep[0][0][0].AsString(), Big5("工單"));
  EXPECT_EQ(deep[0][1].AsString(), "1");
  EXPECT_EQ(deep[1].AsString(), Big5("單"));
  EXPECT_EQ(converter->RecoverUIString(deep)[0][0][0].AsString(), "工单");
  EXPECT_EQ(nested[0][0][0].AsString(), "工单");  // the argument is left alone
}

TEST_F(CodeConverterTest, AGBInterfaceOnABig5MachineHasNoInverse) {
  UseProfile(950, "UICodePage=936\r\nDBCodePage=936\r\n");
  TCodeConverter* converter = NewConverter();
  EXPECT_EQ(converter->UIChangeType, 4);
  EXPECT_EQ(converter->SysCodePage, "950");
  ASSERT_NE(converter->Translator, nullptr);
  AnsiString gb = "工单";
  EXPECT_EQ(converter->ConvertUIString(gb).AsString(), gb);  // type 4 converts no text
  EXPECT_EQ(converter->RecoverUIString(gb).AsString(), gb);
  TFont font;
  // SetUIFont goes by the change type passed in, not by the converter's own: 4 gives the GB
  // charset and 3 the BIG5 one, on the same converter.
  converter->SetUIFont(4, &font);
  EXPECT_EQ(font.Charset(), GB2312_CHARSET);
  converter->SetUIFont(3, &font);
  EXPECT_EQ(font.Charset(), CHINESEBIG5_CHARSET);
  // A name set by hand shows whether the next call touches the font at all; type 9 leaves it
  // alone.
  font.SetName("Arial");
  converter->SetUIFont(9, &font);
  EXPECT_EQ(font.Name(), "Arial");
}

// The data of a BIG5 database reaches a GB interface converted: the
// translator is there although the interface needs none.
TEST_F(CodeConverterTest, Big5DataOnAGBInterfaceIsConverted) {
  UseProfile(936, "UICodePage=936\r\nDBCodePage=950\r\n");
  TCodeConverter* converter = NewConverter();
  EXPECT_EQ(converter->UIChangeType, 0);
  EXPECT_EQ(converter->DataChangeType, 1);
  ASSERT_NE(converter->Translator, nullptr);
  // Data and interface texts have separate change types: here 1 turns BIG5 data into GB and back
  // again, while 0 leaves interface text as it is.
  EXPECT_EQ(converter->ConvertDataString(Big5("工單")).AsString(), "工单");
  EXPECT_EQ(converter->RecoverDataString("工单").AsString(), Big5("工單"));
  EXPECT_EQ(converter->ConvertUIString("工单").AsString(), "工单");
}

TEST_F(CodeConverterTest, QxCodeMessageDlgAsksTheUIDriver) {
  UseProfile(936, "UICodePage=936\r\n");
  TTestUIDriver driver;
  driver.DialogAnswer = mrYes;
  TForm* form = New<TForm>(nullptr);
  form->SetCaption("工单打印");
  // Minimized beforehand, because showing the dialog has to bring the form back to its normal
  // state.
  form->SetWindowState(wsMinimized);
  TCodeConverter* converter = NewConverter(form);

  // An empty message returns 0 without opening a dialog, so the driver has recorded nothing yet.
  EXPECT_EQ(converter->QxCodeMessageDlg("", mtConfirmation, {mbYes, mbNo}), 0);
  EXPECT_TRUE(driver.Dialogs.empty());
  EXPECT_EQ(converter->QxCodeMessageDlg("确定删除?", mtConfirmation, {mbYes, mbNo}), mrYes);
  ASSERT_EQ(driver.Dialogs.size(), 1u);
  EXPECT_EQ(driver.Dialogs[0].Text, "确定删除?      ");  // six blanks on a GB interface
  EXPECT_EQ(driver.Dialogs[0].Caption, "工单打印");
  EXPECT_EQ(driver.Dialogs[0].Kind, mtConfirmation);
  EXPECT_EQ(driver.Dialogs[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(form->WindowState(), wsNormal);
  // Frees the converter as well, since the form owns it.
  form->Free();

  UseProfile(950, "UICodePage=950\r\n");
  TScriptedUIDriver scripted("No");
  TUIDriver* previous = SetUIDriver(&scripted);
  // This converter has no owner, so the dialog has to work without a form to take its caption
  // from.
  TCodeConverter* big5 = New<TCodeConverter>(nullptr);
  EXPECT_EQ(big5->QxCodeMessageDlg("x", mtWarning, {mbYes, mbNo}), mrNo);
  big5->Free();
  // The scripted driver is a local, so the earlier one is put back before it goes out of scope.
  SetUIDriver(previous);
}

}  // namespace
