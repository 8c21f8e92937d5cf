// The purposes' colours: the monochrome column uses only what a monochrome
// screen shows, and what stands together stays apart on either screen.
#include "program/colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace telorin {
namespace {

// Checks the monochrome column alone; a new purpose's row is covered without a change here.
TEST(PurposeColours, MonochromeUsesTheFourMonochromeAttributes) {
  const std::array<Colour, 4> shown{mono::kNormal, mono::kBright, mono::kInverse,
                                    mono::kInverseBlinking};
  for (const PurposeColours& row : kPurposeColours) {
    // find gives end() for an attribute outside the four, and that is the failure.
    EXPECT_NE(std::find(shown.begin(), shown.end(), row.monochrome), shown.end())
        << "purpose " << static_cast<int>(row.purpose) << ": " << row.monochrome.code();
  }
}

// Each pair is what is drawn in front and what it stands on or beside. Only listed pairs are
// compared: kFieldPressed must differ from kField, but nothing here compares it with kWindow.
TEST(PurposeColours, WhatStandsTogetherStaysApartOnEitherScreen) {
  struct Pair {
    Purpose front, behind;
  };
  const Pair pairs[] = {
      {Purpose::kField, Purpose::kWindow},         {Purpose::kFieldPressed, Purpose::kField},
      {Purpose::kWindowHeading, Purpose::kWindow}, {Purpose::kWarning, Purpose::kWindow},
      {Purpose::kInfoLine, Purpose::kBackground},  {Purpose::kCaution, Purpose::kMenuText},
      {Purpose::kHotLetter, Purpose::kWindow},     {Purpose::kWarning, Purpose::kBackground},
      {Purpose::kWindow, Purpose::kBackground},
  };
  for (const Pair& p : pairs) {
    // Both displays are needed, as two purposes may differ in colour and still share one of the
    // few monochrome attributes. Nine pairs make 18 comparisons.
    for (Display d : {Display::kColour, Display::kMonochrome}) {
      EXPECT_NE(ColourFor(p.front, d), ColourFor(p.behind, d))
          << static_cast<int>(p.front) << " over " << static_cast<int>(p.behind)
          << (d == Display::kColour ? " in colour" : " in monochrome");
    }
  }
}

}  // namespace
}  // namespace telorin
