// The dial-option table: the panel's lines, the keys and the letters agree.
#include "screens/dial_options.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(DialOptionTable, EachRowShowsItsKeyAndEnablesIt) {
  const char* const lines[] = {
      "Redial:         No    F6 ", "Note Taking:    No    F7 ", "Keypad Tones:   No    F8 ",
      "Credit Card:    No    F9 ", "Dial Prefix:    No    F10",
  };
  ASSERT_EQ(std::size(kDialOptionRows), std::size(lines));
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    const DialOptionRow& r = kDialOptionRows[i];
    EXPECT_EQ(DialOptionLine(r), lines[i]) << r.label;
    // The letter enables the very key the row answers to: F6 is '6', F10 '0'.
    EXPECT_EQ(static_cast<char>(r.letter), "0123456789"[r.key.code() % 10]) << r.label;
  }
  EXPECT_EQ(DialOptionLetters(), "67890");
}

}  // namespace
}  // namespace telorin
