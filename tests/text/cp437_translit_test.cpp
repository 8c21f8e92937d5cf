/*
 * Checks the path of outside text into CP437: UTF-8 is decoded to code points, with the offset of
 * the first malformed sequence on failure, and the code points are then replaced by CP437 bytes or
 * by plain spellings. Latin-1 and Windows-1252 input is turned into UTF-8 instead.
 */
#include "platform/cp437_translit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace telorin {
namespace {

// Joins the two steps for the table below. Bad UTF-8 in a row fails the test here, with the row's
// text, but the conversion still runs on whatever was decoded.
Cp437Text FromUtf8(const std::string& utf8) {
  std::u32string decoded;
  std::size_t bad = 0;
  EXPECT_TRUE(DecodeUtf8(utf8, decoded, bad)) << utf8;
  return Cp437Transliterated(decoded);
}

TEST(Cp437Transliterated, KeepsWhatCp437HasAndSpellsOutTheRest) {
  struct Case {
    const char* utf8;
    std::string cp437;
    bool changed;
  } cases[] = {
      {"Ann Baker", "Ann Baker", false},
      {"Jörg Müller, Straße", Cp437("Jörg Müller, Straße"), false},
      {"Zoë ½ £ ñ", Cp437("Zoë ½ £ ñ"), false},
      {"Łukasz Wiśniewski", "Lukasz Wisniewski", true},
      {"Čapek Dvořák Ős", "Capek Dvor\xA0k Os", true},  // á is in CP437,
      {"€20 ™", "EUR20 TM", true},
      {"“quoted” ‘single’ „low“", "\"quoted\" 'single' \"low\"", true},
      {"a – b — c…", "a - b - c...", true},
      {"Œuvre Ørsted Þór", "OEuvre Orsted Th\xA2r", true},
      {"谷川", "??", true},
      {"e\xCC\x81t\xE2\x80\x8B", "et", true},  // a combining accent, a zero-width space
      {"tab\there\r\n", "tab here  ", true},   // controls become blanks
      {"• ¶ §", "* P S", true},                // glyphs of control bytes are not used
  };
  for (const Case& c : cases) {
    const Cp437Text got = FromUtf8(c.utf8);
    EXPECT_EQ(got.text, c.cp437) << c.utf8;
    // changed must be true as soon as one character was replaced, even if others in the text, such
    // as á, kept their own byte.
    EXPECT_EQ(got.changed, c.changed) << c.utf8;
  }
}

TEST(Cp437Transliterated, EveryCp437LetterAbove127ComesBackAsItsByte) {
  // Starts at 128 because the glyphs of control bytes are deliberately replaced, as the bullet row
  // above shows.
  for (int b = 128; b < 256; ++b) {
    const char32_t cp = CodepointFromCp437(static_cast<std::uint8_t>(b));
    const Cp437Text got = Cp437Transliterated(std::u32string(1, cp));
    EXPECT_EQ(got.text, std::string(1, static_cast<char>(b))) << b;
    EXPECT_FALSE(got.changed) << b;
  }
}

TEST(DecodeUtf8, RefusesMalformedSequencesAtTheirOffset) {
  struct Case {
    std::string bytes;
    std::size_t badAt;
  } cases[] = {
      {"ab\x80", 2},            // a stray continuation byte
      {"a\xC3", 1},             // truncated
      {"\xC0\xAF", 0},          // overlong "/"
      {"x\xED\xA0\x80", 1},     // a surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"ok \xE2\x82", 3},       // truncated at the end
      {"J\xF6rg", 1},           // Latin-1 is not UTF-8
  };
  for (const Case& c : cases) {
    std::u32string out;
    // No row expects 99, so a decoder that fails without setting the offset is caught.
    std::size_t bad = 99;
    EXPECT_FALSE(DecodeUtf8(c.bytes, out, bad)) << c.bytes;
    // The offset is that of the sequence's first byte, not of the byte that broke it: "ok
    // \xE2\x82" gives 3.
    EXPECT_EQ(bad, c.badAt) << c.bytes;
  }
  std::u32string out;
  std::size_t bad = 0;
  EXPECT_TRUE(DecodeUtf8("Zoë 😀", out, bad));
  EXPECT_EQ(out, U"Zoë 😀");
}

TEST(SingleByteCharsets, Latin1AndWindows1252AsUtf8) {
  EXPECT_EQ(Utf8FromLatin1("J\xF6rg \xA0\xFF"), "Jörg \u00A0ÿ");
  // 0x81 has no character in Windows-1252 and becomes U+FFFD.
  EXPECT_EQ(Utf8FromWindows1252("\x80 \x93x\x94 \x96 \xE9 \x81"), "€ “x” – é \uFFFD");
}

}  // namespace
}  // namespace telorin
