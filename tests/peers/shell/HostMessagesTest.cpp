// The shell's message table and the choice of its language.
#include <gtest/gtest.h>

#include "peers/shell/HostMessages.h"
#include "platform/runtime/CodePage.h"
#include "tests/support/CodePageScope.h"

namespace {

// A known name wins over the code page, in any case: "cht" gives Traditional Chinese on a 936
// machine. Without a known name the code page decides: 936 gives Simplified Chinese, 950
// Traditional and 437 English. Code page 1252 also gives Simplified Chinese, so English is not the
// general fallback.
TEST(HostMessagesTest, TheLanguageIsNamedOrFollowsTheMachinesCodePage) {
  struct TCase {
    const char* Name;
    int MachineCodePage;
    THostLanguage Expected;
  } cases[] = {
      {"CHS", 950, THostLanguage::SimplifiedChinese}, {"cht", 936, THostLanguage::TraditionalChinese},
      {"Eng", 936, THostLanguage::English},           {"", 936, THostLanguage::SimplifiedChinese},
      {"", 950, THostLanguage::TraditionalChinese},   {"", 437, THostLanguage::English},
      {"FRA", 437, THostLanguage::English},           {"", 1252, THostLanguage::SimplifiedChinese},
  };
  for (const TCase& c : cases) {
    // Set anew in each round, so the result does not depend on the code page of the machine that
    // runs the test.
    TCodePageScope machine(c.MachineCodePage);
    EXPECT_EQ(HostLanguageOf(c.Name), c.Expected) << "[" << c.Name << "] on " << c.MachineCodePage;
  }
}

TEST(HostMessagesTest, ACodeAnswersItsTextInTheLanguageAndAnUnknownOneNamesItself) {
  EXPECT_EQ(HostMessageText("E", "000037", THostLanguage::SimplifiedChinese), u"必须输入的栏位不可空白！");
  EXPECT_EQ(HostMessageText("E", "000037", THostLanguage::TraditionalChinese), u"必須輸入的欄位不可空白！");
  // The %s in a message comes back unfilled, as the next check shows; putting the value in is left
  // to the caller.
  EXPECT_EQ(HostMessageText("E", "000037", THostLanguage::English), u"A required field is empty!");
  EXPECT_EQ(HostMessageText("e", "000001", THostLanguage::English), u"The value entered is not valid: %s")
      << "the type letter is found without regard to case";
  // The fallback text is English even when Simplified Chinese is asked for, and it carries the
  // type and the code.
  EXPECT_EQ(HostMessageText("W", "999999", THostLanguage::SimplifiedChinese),
            u"Message W;999999 is not in the message table");
}

}  // namespace
