#include "dialtext/dial_text.h"

#include <gtest/gtest.h>

#include "dialtext/modem_plan.h"
#include "plan_text.h"

namespace telorin {
namespace {

using testing::PlanText;

// The settings of the worked examples: prefix "9,", card prefix "0-",
// ignore "1-555-", tilde delay 2, tone; A holds 1-555-010-, B holds A4477.
struct Example {
  Settings settings;
  MacroTable macros;
  Example() {
    settings.dialPrefix = "9,";
    settings.creditCardPrefix = "0-";
    settings.creditCardNumber = "4111 2222-3333";
    settings.ignoreNumbers = "1-555-";
    settings.tildeDelay = "2";
    settings.tildeDelayNumber = 2;
    settings.dialMode = "T";
    macros[0] = "1-555-010-";
    macros[1] = "A4477";
  }
};

DialOptions Options(int card, int prefix, int keypad) {
  DialOptions o;
  o.useCreditCard = card;
  o.useDialPrefix = prefix;
  o.useKeypadTones = keypad;
  return o;
}

TEST(DialText, WorkedExamples) {
  const Example ex;
  struct Case {
    const char* number;
    DialOptions options;
    const char* dialText;
    const char* sent;
    int dialWait;
  } cases[] = {
      {"555-0100", Options(0, 0, 0), "555-0100", "ATDT5550100\r", 3},
      {"555-0100", Options(0, 1, 0), "9,555-0100", "ATDT9,5550100\r", 3},
      {"(555) 010-4477 ~ 22#", Options(0, 0, 0), "(555) 010-4477 ~ 22#", "ATDT5550104477,22#\r", 5},
      {"B", Options(0, 0, 0), "1-555-010-4477", "ATDT0104477\r", 3},
      {"555-0100", Options(1, 0, 1), "0-555-0100|4111 2222-3333",
       "ATDT05550100;\r[key]atdt411122223333;\r", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string text = BuildDialText(c.number, ex.settings, ex.macros, c.options);
    EXPECT_EQ(text, c.dialText);
    const DialCommandPlan plan = PlanDialCommand(text, ex.settings, c.options);
    EXPECT_EQ(PlanText(plan.actions), c.sent);
    EXPECT_EQ(plan.dialWait, c.dialWait);
  }
}

TEST(DialText, FramingByTheTwoOptions) {
  const Example ex;
  MacroTable none;
  struct Case {
    DialOptions options;
    const char* framed;
  } cases[] = {
      {Options(0, 0, 0), "555"},
      {Options(0, 1, 0), "9,555"},
      {Options(1, 0, 0), "0-555|4111 2222-3333"},
      {Options(1, 1, 0), "9,0-555|4111 2222-3333"},
      // Only 1 means on: a hand-edited 2 frames nothing.
      {Options(2, 2, 0), "555"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildDialText("555", ex.settings, none, c.options), c.framed);
}

TEST(DialText, MacroExpansion) {
  MacroTable m;
  m[0] = "12";   // A
  m[1] = "A3";   // B holds A
  m[2] = "";     // C removes itself
  m[9] = "|99";  // J holds a bar
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"A-A", "12-12"},                 // a letter twice is replaced at both places
      {"B", "123"},                     // recursive
      {"BA", "12312"},  {"xCy", "xy"},  // an empty macro removes the letter
      {"abcj", "abcj"},                 // small letters are not macro letters
      {"TWKZ", "TWKZ"},                 // nor are letters after J
      {"J5", "|995"},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMacros(c.text, m), c.expanded) << c.text;
}

TEST(DialText, MacroCycleStopsAtTheReplacementBound) {
  MacroTable m;
  m[0] = "B";  // A holds B, B holds A
  m[1] = "A";
  const std::string out = ExpandMacros("A1", m);
  // An even number of replacements brings A back.
  static_assert(kMaxMacroReplacements % 2 == 0);
  EXPECT_EQ(out, "A1");
  m[1] = "xA";  // each round trip adds one x until the count runs out
  const std::string grown = ExpandMacros("A", m);
  EXPECT_EQ(grown, std::string(kMaxMacroReplacements / 2, 'x') + "A");
}

TEST(DialText, MacroGrowthStopsAtTheLengthBound) {
  MacroTable m;
  m[0] = "AAAAAAAAAA";  // each A becomes ten
  m[1] = "9999999999";
  const std::string out = ExpandMacros("A", m);
  EXPECT_LE(out.size(), kMaxExpandedLength);
  EXPECT_GT(out.size(), kMaxExpandedLength - m[0].size());
  // Stopped before the replacement that would pass the bound: the first B
  // brings the text to exactly the bound, the second is left.
  const std::string ones(kMaxExpandedLength - 11, '1');
  const std::string flat = ExpandMacros(ones + "BB", m);
  EXPECT_EQ(flat, ones + "9999999999B");
  EXPECT_EQ(flat.size(), kMaxExpandedLength);
  // Past the bound already (a long prefix): letters that shrink or keep the
  // length are still replaced.
  m[1] = "";
  m[2] = "5";
  m[3] = "9999999999";
  const std::string longText(kMaxExpandedLength + 50, '1');
  EXPECT_EQ(ExpandMacros(longText + "BCD", m), longText + "5D");
}

TEST(DialText, CardNumberExpandsWithoutTouchingTheNumber) {
  Settings s;
  s.creditCardNumber = "AAAA";
  MacroTable m;
  m[0] = "BB";
  m[1] = "AA";  // a cycle inside the card number
  m[2] = "7";
  const std::string text = BuildDialText("C55", s, m, Options(1, 0, 0));
  EXPECT_EQ(text.substr(0, text.find('|')), "755");
}

TEST(DialText, IgnoreNumbers) {
  struct Case {
    const char* text;
    const char* ignore;
    const char* cut;
  } cases[] = {
      {"1-555-010-4477", "1-555-", "010-4477"},
      {"1555", "1-555-", "1555"},
      {"1-555-1-555-9", "1-555-", "9"},  // both occurrences
      {"11-555--5", "1-555-", "1-5"},    // a cut that joins a new occurrence is cut too
      {"555", "", "555"},                // empty: nothing cut
      {"ABC", "abc", "ABC"},             // case-sensitive
      // The bars stay: the pieces between them are cut one by one.
      {"0-555|987", "|", "0-555|987"},
      {"0-559|987", "9|", "0-559|987"},
      {"0-559|987", "|9", "0-559|987"},
      {"1-555-|1-555-9|1-555-", "1-555-", "|9|"},
      {"1-5|55-", "1-555-", "1-5|55-"},  // no occurrence across a bar
  };
  for (const Case& c : cases) EXPECT_EQ(CutIgnoreNumbers(c.text, c.ignore), c.cut) << c.text;
}

TEST(DialText, MaskCardNumber) {
  EXPECT_EQ(MaskCardNumber("0-555|12 3|4"), "0-555|******");
  EXPECT_EQ(MaskCardNumber("555-0100"), "555-0100");
  EXPECT_EQ(MaskCardNumber("|"), "|");
  EXPECT_EQ(MaskCardNumber(""), "");
}

TEST(DialCommand, Characters) {
  Settings s;
  s.dialMode = "T";
  s.tildeDelay = "3";
  struct Case {
    const char* dialText;
    int keypad;
    const char* sent;
    int dialWait;
  } cases[] = {
      {"1 (555) 010-4477", 0, "ATDT15550104477\r", 3},        // blanks, brackets, dashes dropped
      {"- () -", 0, "ATDT\r", 3},                             // only dropped characters
      {"a5#*,TW", 0, "ATDTa5#*,TW\r", 3},                     // the rest is sent as it is
      {"5~~5", 0, "ATDT5,,5\r", 9},                           // each tilde adds the delay
      {"555", 1, "ATDT555;\r", 3},                            // keypad tones end with ";"
      {"5|", 0, "ATDT5;\r[key]atdt\r", 3},                    // empty card number
      {"5|6|7", 1, "ATDT5;\r[key]atdt6;\r[key]atdt7;\r", 3},  // two bars, two pauses
      {"9~|~1", 0, "ATDT9,;\r[key]atdt,1\r", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialText);
    DialOptions o;
    o.useKeypadTones = c.keypad;
    const DialCommandPlan plan = PlanDialCommand(c.dialText, s, o);
    EXPECT_EQ(PlanText(plan.actions), c.sent);
    EXPECT_EQ(plan.dialWait, c.dialWait);
  }
}

TEST(DialCommand, PulseModeAddsSevenSeconds) {
  Settings s;
  s.dialMode = "P";
  s.tildeDelay = "2";
  const DialCommandPlan plan = PlanDialCommand("5~5", s, DialOptions{});
  EXPECT_EQ(PlanText(plan.actions), "ATDP5,5\r");
  EXPECT_EQ(plan.dialWait, 2 + 3 + 7);
}

TEST(DialCommand, CutsTheIgnoreTextAndKeepsTheResult) {
  Settings s;
  s.dialMode = "T";
  s.ignoreNumbers = "9,";
  const DialCommandPlan first = PlanDialCommand("9,555-9,0100", s, DialOptions{});
  EXPECT_EQ(first.dialText, "555-0100");
  EXPECT_EQ(PlanText(first.actions), "ATDT5550100\r");
  // The cut repeated on a redial changes nothing.
  const DialCommandPlan again = PlanDialCommand(first.dialText, s, DialOptions{});
  EXPECT_EQ(again.dialText, first.dialText);
  EXPECT_EQ(again.actions, first.actions);
}

TEST(DialCommand, AnIgnoreTextWithABarKeepsTheCardTonePause) {
  Settings s;
  s.dialMode = "T";
  for (const char* ignore : {"|", "9|", "|9", "0|9"}) {
    SCOPED_TRACE(ignore);
    s.ignoreNumbers = ignore;
    const DialCommandPlan plan = PlanDialCommand("0-5550|9876", s, DialOptions{});
    EXPECT_EQ(plan.dialText, "0-5550|9876");
    EXPECT_EQ(PlanText(plan.actions), "ATDT05550;\r[key]atdt9876\r");
  }
}

TEST(DialCommand, UsesTheDelayTextNotAStaleNumericCopy) {
  Settings s;
  s.dialMode = "T";
  s.tildeDelay = "4";
  s.tildeDelayNumber = 0;
  EXPECT_EQ(PlanDialCommand("~", s, DialOptions{}).dialWait, 7);
}

TEST(DialCommand, DialWaitStaysInSixteenBits) {
  Settings s;
  s.dialMode = "P";
  s.tildeDelay = "30000";
  EXPECT_EQ(PlanDialCommand("~~~~", s, DialOptions{}).dialWait, 32767);
  s.tildeDelay = "-30000";
  EXPECT_EQ(PlanDialCommand("~~~~", s, DialOptions{}).dialWait, -32768 + 10);
}

}  // namespace
}  // namespace telorin
