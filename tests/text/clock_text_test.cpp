/*
 * Checks the clock's date and time texts, month first and zero-padded, and the conversion between
 * milliseconds and timer ticks in both directions.
 */
#include "platform/clock_text.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace telorin {
namespace {

TEST(ClockText, DateTimeAndSeconds) {
  struct Case {
    LocalTime t;
    const char* date;
    const char* time;
  } cases[] = {
      {{2026, 12, 24, 9, 5, 7}, "12-24-2026", "09:05:07"},
      {{2027, 1, 1, 0, 0, 0}, "01-01-2027", "00:00:00"},
      {{1999, 7, 31, 23, 59, 59}, "07-31-1999", "23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateText(c.t), c.date);
    EXPECT_EQ(TimeText(c.t), c.time);
  }
}

TEST(ClockText, TicksRunAtEighteenPointTwoASecond) {
  EXPECT_EQ(TicksFromMs(0), 0);
  // 18.2 ticks are cut to 18, yet the fraction is not lost over time: an hour gives 3600 * 18.2 =
  // 65520.
  EXPECT_EQ(TicksFromMs(1000), 18);
  EXPECT_EQ(TicksFromMs(10000), 182);
  EXPECT_EQ(TicksFromMs(3600 * 1000), 65520);
  // MsForTicks gives the first millisecond at which that many ticks have passed.
  for (int ticks : {1, 3, 10, 182}) {
    EXPECT_EQ(TicksFromMs(MsForTicks(ticks)), ticks);
    EXPECT_LT(TicksFromMs(MsForTicks(ticks) - 1), ticks);
  }
}

}  // namespace
}  // namespace telorin
