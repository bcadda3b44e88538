/*
 * Converts fixed byte sequences and wide texts both ways in several code pages, and checks how the
 * machine code page is chosen and kept. That code page is shared by the whole process and serves
 * as the default of the conversions, so the fixture saves it before a test and restores it after.
 * Tests that depend on the default set it themselves; the others name a code page in each call.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/runtime/CodePage.h"

namespace {

class CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetACP(); }
  void TearDown() override { SetACP(saved_); }

 private:
  int saved_ = 0;
};

const WideString Chinese = u"\u4E2D\u6587";  // the two characters meaning "Chinese"

TEST_F(CodePageTest, RoundTripsRealBytes) {
  struct Case {
    int CodePage;
    AnsiString Bytes;
    WideString Wide;
  } cases[] = {
      {936, "\xD6\xD0\xCE\xC4", Chinese},
      {950, "\xA4\xA4\xA4\xE5", Chinese},
      {65001, "\xE4\xB8\xAD\xE6\x96\x87", Chinese},
      {936, "No.\xD6\xD0-1", u"No.\u4E2D-1"},
      {936, "\x80", u"\u20AC"},  // the euro sign of the Windows table
      {950, "\xA3\xE1", u"\u20AC"},
      {437, "\xB3\x82", u"\u2502\u00E9"},
      {65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
      {936, AnsiString("a\0b", 3), WideString(u"a\0b", 3)},
  };
  // Each row must hold in both directions, so it can contain only bytes that are also the ones
  // written back. The row with a zero byte gives its length, as the text would otherwise end at
  // the zero.
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToWide(c.Bytes, c.CodePage), c.Wide) << c.CodePage << " " << c.Bytes;
    EXPECT_EQ(WideToAnsi(c.Wide, c.CodePage), c.Bytes) << c.CodePage << " " << c.Bytes;
  }
  EXPECT_EQ(WideToUtf8(Chinese), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD\xE6\x96\x87"), Chinese);
}

TEST_F(CodePageTest, MachineCodePageIsTheDefault) {
  SetACP(950);
  EXPECT_EQ(GetACP(), 950);
  EXPECT_EQ(AnsiToWide("\xA4\xA4\xA4\xE5"), Chinese);
  EXPECT_EQ(WideToAnsi(Chinese), "\xA4\xA4\xA4\xE5");
  SetACP(936);
  // CP_ACP stands for the code page set last, here 936 and no longer 950.
  EXPECT_EQ(WideToAnsi(Chinese, CP_ACP), "\xD6\xD0\xCE\xC4");
}

TEST_F(CodePageTest, TheMachineCodePageIsAskedOfItsSourceOnce) {
  // The variables are static so that the lambdas can use them without a capture, which a plain
  // function pointer would not allow.
  static int asked = 0;
  static int answer = 0;
  // The call returns the source that was installed before, which is put back at the end for the
  // tests that follow.
  const TMachineCodePageSource registry = SetMachineCodePageSource([] { return ++asked, answer; });
  struct TCase {
    int Answer;
    int Expected;
  };
  // Answers of 0 and 70000 cannot be used and lead to the default 936. That default is kept as
  // well: the source is asked once for two calls of GetACP in each case.
  for (const TCase& c : {TCase{950, 950}, TCase{437, 437}, TCase{0, 936}, TCase{70000, 936}}) {
    asked = 0;
    answer = c.Answer;
    SetACP(0);  // forget the code page, so that the source is asked again
    EXPECT_EQ(GetACP(), c.Expected) << c.Answer;
    EXPECT_EQ(GetACP(), c.Expected) << c.Answer;
    EXPECT_EQ(asked, 1) << c.Answer;
  }
  // Without a source the default is answered and nothing is kept.
  SetMachineCodePageSource(nullptr);
  SetACP(0);
  EXPECT_EQ(GetACP(), 936);
  answer = 950;
  SetMachineCodePageSource([] { return ++asked, answer; });
  // SetACP(0) is not called again before this, so 950 can only come out if the 936 answered above
  // was not remembered.
  EXPECT_EQ(GetACP(), 950);
  SetMachineCodePageSource(registry);
}

TEST_F(CodePageTest, ConvertsBetweenCodePages) {
  EXPECT_EQ(ConvertCodePage("\xD6\xD0\xCE\xC4", 936, 950), "\xA4\xA4\xA4\xE5");
  EXPECT_EQ(ConvertCodePage("\xA4\xA4\xA4\xE5", 950, 65001), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(ConvertCodePage("plain", 936, 437), "plain");
  // The simplified character for "piece" has no BIG5 code.
  EXPECT_EQ(ConvertCodePage("\xB8\xF6\xD6\xD0", 936, 950), "?\xA4\xA4");
}

TEST_F(CodePageTest, UnconvertibleTextBecomesQuestionMarks) {
  // A broken sequence gives one question mark, not one per byte: the pair C0 AF becomes a single
  // mark, and so does a UTF-8 character cut after two of its three bytes. The literal is split
  // before the b because b is a hex digit and would be read as part of the escape.
  struct Narrow {
    int CodePage;
    AnsiString Bytes;
    WideString Wide;
  } narrow[] = {
      {936, "\xFF", u"?"},
      {936, "A\x81", u"A?"},       // the text ends inside a character
      {936, "\x81\x20z", u"? z"},  // a lead byte before a single-byte character
      {950, "x\xFFy", u"x?y"},
      {65001,
       "a\xC0\xAF"
       "b",
       u"a?b"},
      {65001, "\xE4\xB8", u"?"},
  };
  for (const Narrow& c : narrow) EXPECT_EQ(AnsiToWide(c.Bytes, c.CodePage), c.Wide) << c.CodePage << " " << c.Bytes;

  // The mark stands for one character here too, so an emoji made of two units gives one. Half a
  // surrogate pair also gives one mark, and the text after it is kept.
  struct Wide {
    int CodePage;
    WideString Wide;
    AnsiString Bytes;
  } wide[] = {
      {437,
       u"A\u4E2D"
       "B",
       "A?B"},
      {950, u"\u4E2A\u4E2D", "?\xA4\xA4"},
      {936, u"\U0001F600!", "?!"},  // a surrogate pair is one character
      {936, WideString(u"\xD800x", 2), "?x"},
      {936, WideString(u"x\xDC00", 2), "x?"},
  };
  for (const Wide& c : wide) EXPECT_EQ(WideToAnsi(c.Wide, c.CodePage), c.Bytes) << c.CodePage << " " << c.Bytes;
}

TEST_F(CodePageTest, LongTextCrossesTheBufferBoundary) {
  AnsiString gb;
  WideString expected;
  // The single bad bytes shift the two-byte characters between even and odd offsets, so a buffer
  // boundary can also fall inside a character.
  for (int i = 0; i < 5000; ++i) {
    gb += i % 7 == 0 ? "\xFF" : "\xD6\xD0";
    expected += i % 7 == 0 ? u'?' : u'\u4E2D';
  }
  EXPECT_EQ(AnsiToWide(gb, 936), expected);
  // Indexes 0, 7, up to 4998 give 5000 / 7 + 1 = 715 question marks. Each takes one byte instead
  // of three, so the size is 15000 - 1430 = 13570.
  EXPECT_EQ(WideToUtf8(expected).size(), 5000u * 3 - (5000 / 7 + 1) * 2);
}

TEST_F(CodePageTest, LeadBytes) {
  struct Case {
    unsigned char Byte;
    int CodePage;
    bool Lead;
  } cases[] = {
      {0x81, 936, true},  {0xFE, 936, true},  {0xB0, 936, true},    {0x80, 936, false},
      {0xFF, 936, false}, {0x41, 936, false}, {0x81, 950, true},    {0xFE, 950, true},
      {0x80, 950, false}, {0xB0, 437, false}, {0xE4, 65001, false},
  };
  // In code page 936 the lead bytes run from 0x81 to 0xFE. Page 437 has none, and the first byte
  // of a UTF-8 sequence does not count as one either.
  for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByte(c.Byte, c.CodePage), c.Lead) << int(c.Byte) << " " << c.CodePage;
  SetACP(437);
  EXPECT_FALSE(IsDBCSLeadByte(0xB0));
  SetACP(936);
  EXPECT_TRUE(IsDBCSLeadByte(0xB0));
}

TEST_F(CodePageTest, ConcurrentConversionsShareDescriptorsSafely) {
  std::vector<std::thread> threads;
  // Each thread writes to its own element, so the counters need no lock, and they are read after
  // all threads have been joined.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        // The bad byte at the end takes every round through the error path too, so state left over
        // from it would spoil a later conversion.
        if (AnsiToWide("\xD6\xD0\xCE\xC4\xFF", 936) != Chinese + u"?") ++failures[t];
        if (WideToAnsi(Chinese, 950) != "\xA4\xA4\xA4\xE5") ++failures[t];
      }
    });
  for (auto& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
