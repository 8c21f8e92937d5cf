// Dialing from a list file written by hand beyond its field widths.
#include <gtest/gtest.h>

#include <string>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

TEST(HandEditedList, AMillionDigitNumberLineDialsItsFirstSixty) {
  DialApp app(std::vector<std::string>{});
  const std::string digits = "0123456789";
  std::string line3;
  while (line3.size() < 1'000'000) line3 += digits;
  // One entry takes three lines: the name padded to 36 columns with its call count, a blank
  // 60-column note, then the oversized number.
  app.dir.Write("qd.lst", std::string(36, 'x').replace(0, 4, "Long") + " 0\r\n" +
                              std::string(60, ' ') + "\r\n" + line3 + "\r\n");
  app.m.Key(key::kEnter);
  EXPECT_EQ(app.Start("", 5000), -1);
  ASSERT_FALSE(app.Received().empty());
  const std::string dial = app.Received().back().bytes;
  // 4 for "ATDT", 60 digits and 1 for the CR; checking the size first keeps a failure from
  // printing a million digits.
  ASSERT_EQ(dial.size(), 65u) << dial.substr(0, 80);
  EXPECT_EQ(dial, "ATDT" + line3.substr(0, 60) + "\r");
}

}  // namespace
}  // namespace telorin::testing
