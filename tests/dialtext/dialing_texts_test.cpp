/*
 * Checks the texts shown while dialing: the note, the number and the count of tries, each with its
 * zeros turned into the letter O.
 */
#include "dialtext/dialing_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(DialingTexts, Note) {
  EXPECT_EQ(DialingNoteText(""), "- No Description -");
  EXPECT_EQ(DialingNoteText("Room 101"), "Room 1O1");
}

TEST(DialingTexts, Number) {
  // Up to 70 characters are shown whole; a longer text is cut to 70 and " >>" is added. In the
  // last case "5|" leaves room for 68 stars.
  struct Case {
    std::string dialText;
    std::string shown;
  } cases[] = {
      {"555-0100", "555-O1OO"},
      {"0-555-0100|4111 0000", "O-555-O1OO|*********"},
      {std::string(70, '1'), std::string(70, '1')},
      {std::string(71, '1'), std::string(70, '1') + " >>"},
      // The mask comes before the cut: a long card number shows only stars.
      {"5|" + std::string(80, '0'), "5|" + std::string(68, '*') + " >>"},
  };
  for (const Case& c : cases) EXPECT_EQ(DialingNumberText(c.dialText), c.shown) << c.dialText;
}

TEST(DialingTexts, TryLine) {
  EXPECT_EQ(TryLineText(1), " Try #1 ");
  EXPECT_EQ(TryLineText(10), " Try #1O ");
  EXPECT_EQ(TryLineText(100000), " Try #1OOOOO ");
}

}  // namespace
}  // namespace telorin
