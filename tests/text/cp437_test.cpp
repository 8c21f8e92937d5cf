/*
 * Checks the conversion between UTF-8 and CP437 bytes both ways, by character and by string. What
 * CP437 lacks becomes '?' in a string and -1 for a single code point.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace telorin {
namespace {

TEST(Cp437, LiteralsConvertToTheirBytes) {
  struct Case {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"A", "A"},
      {"░", "\xB0"},
      {"▓", "\xB2"},
      {"│", "\xB3"},
      {"╡", "\xB5"},
      {"╞", "\xC6"},
      {"═", "\xCD"},
      {"►", "\x10"},
      {"»", "\xAF"},
      {"ü", "\x81"},
      {"Ñ", "\xA5"},
      {"↑↓←→", "\x18\x19\x1B\x1A"},
      {"€", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // Byte 0 is left out of the round trip.
  for (int b = 1; b < 256; ++b) {
    char32_t cp = CodepointFromCp437(static_cast<std::uint8_t>(b));
    // Control bytes show as their glyphs, and the glyph maps back to the byte.
    EXPECT_EQ(Cp437FromCodepoint(cp), b) << b;
  }
  EXPECT_EQ(Cp437FromCodepoint(0x20AC), -1);
}

TEST(Cp437, TextToUtf8AndBack) {
  std::string s = "\xC9\xCD\xBB Tel \x10";
  EXPECT_EQ(Utf8FromCp437(s), "╔═╗ Tel ►");
  EXPECT_EQ(Cp437(Utf8FromCp437(s)), s);
}

TEST(Cp437, BrokenUtf8BecomesQuestionMarks) {
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(Cp437("a\xFF" "b"), "a?b");
  // A character cut short gives one '?', not one per byte.
  EXPECT_EQ(Cp437("\xE2\x95"), "?");
}

}  // namespace
}  // namespace telorin
