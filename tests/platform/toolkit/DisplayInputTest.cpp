#include <gtest/gtest.h>

#include "platform/toolkit/DisplayInput.h"

namespace {

// The second press doubles the first only close by in time, place and window.
TEST(DoubleClicksTest, TheSecondPressDoublesOnlyCloseByInTimePlaceAndWindow) {
  struct TCase {
    const char* What;
    uint32_t Window, Time;
    int X, Y;
    bool Doubled;
  };
  const TCase cases[] = {
      {"within time and distance", 7, 1000 + TDoubleClicks::TimeMs, 10 + TDoubleClicks::Distance, 20, true},
      {"too late", 7, 1001 + TDoubleClicks::TimeMs, 10, 20, false},
      {"too far across", 7, 1100, 11 + TDoubleClicks::Distance, 20, false},
      {"too far down", 7, 1100, 10, 21 + TDoubleClicks::Distance, false},
      {"another window", 8, 1100, 10, 20, false},
  };
  for (const TCase& test : cases) {
    TDoubleClicks clicks;
    EXPECT_FALSE(clicks.Press(7, 1000, 10, 20)) << test.What;
    EXPECT_EQ(clicks.Press(test.Window, test.Time, test.X, test.Y), test.Doubled) << test.What;
  }
}

TEST(DoubleClicksTest, APressAfterADoubleClickStartsAfreshAndTheClockMayWrap) {
  TDoubleClicks clicks;
  EXPECT_FALSE(clicks.Press(1, 0xFFFFFF00u, 5, 5));
  EXPECT_TRUE(clicks.Press(1, 0x00000010u, 5, 5));
  EXPECT_FALSE(clicks.Press(1, 0x00000020u, 5, 5));
  EXPECT_TRUE(clicks.Press(1, 0x00000030u, 5, 5));
  clicks.Reset();
  EXPECT_FALSE(clicks.Press(1, 0x00000040u, 5, 5));
}

}  // namespace
