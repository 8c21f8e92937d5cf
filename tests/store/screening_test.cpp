/*
 * Checks the path from a list of blocked callers to a verdict on one call. ParseBlockRules turns
 * phone list entries into number, prefix and name rules and reports the entries it refuses;
 * ReadBlockRules does the same from the file in the working directory. ScreenCaller weighs those
 * rules, the screening mode and the name under which the caller is already known, and
 * PatternMatches compares names with patterns. The later tests make sure that the blocked list
 * never supplies a caller's name and that numbers can be compared in the terms of the line's own
 * country.
 */
#include "store/screening.h"

#include <gtest/gtest.h>

#include "store/caller_lookup.h"
#include "support/scratch_dir.h"

namespace telorin {
namespace {

// Builds entries with an empty note and no calls, since the rules are made from name and number.
PhoneList ListOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  PhoneList l;
  for (auto [name, number] : entries) l.entries.push_back(MakeEntry(name, "", number, 0));
  return l;
}

ScreenedCaller Number(const char* number, const char* name = "") {
  return {NumberKind::kNumber, number, name};
}
// These callers have no digits, so a number or prefix rule has nothing to match.
ScreenedCaller Special(NumberKind kind, const char* name = "") { return {kind, "", name}; }

TEST(PatternMatches, StarAndQuestionMarkOverTheWholeName) {
  // A pattern has to cover the whole text, in any letter case: SMITH matches smith but not SMITHS.
  // A question mark takes exactly one character, so ?OB needs something before OB, while a star
  // may take none. In AXXBYYBZC the second star has to run over another B to reach the final C.
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"V*", "VOTE NOW", true},
      {"V*", "AVON", false},
      {"*CHARITY*", "Big Charity Ltd", true},
      {"*CHARITY*", "CHARIT", false},
      {"?OB", "BOB", true},
      {"?OB", "OB", false},
      {"B?B", "BOB", true},
      {"B?B", "BOOB", false},
      {"*", "", true},
      {"a*b*c", "AXXBYYBZC", true},
      {"a*b*c", "AXXBYYBZ", false},
      {"SMITH", "smith", true},
      {"SMITH", "SMITHS", false},
      {"**x", "abx", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternMatches(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
  }
}

TEST(BlockRules, EachEntryIsOneRuleAndABareStarIsRefused) {
  // An entry with a number becomes a number rule in bare digits, or a prefix rule if a star ends
  // it, and the star is dropped. An entry with only a name becomes a name rule and keeps its star.
  // The entry with neither makes no rule and no problem. Seven entries therefore give four rules
  // and two problems, numbered from 1 by their place in the list.
  const BlockRules r = ParseBlockRules(ListOf({{"Cruise line", "(800) 555-0199"},
                                               {"Premium", "1900*"},
                                               {"Everyone", "*"},
                                               {"V*", ""},
                                               {"Odd", "55x5"},
                                               {"", ""},
                                               {"Short", "611"}}),
                                       "BLOCKED.LST");
  ASSERT_EQ(r.rules.size(), 4u);
  EXPECT_EQ(r.rules[0].kind, BlockRule::Kind::kNumber);
  EXPECT_EQ(r.rules[0].text, "8005550199");
  EXPECT_EQ(r.rules[0].name, "Cruise line");
  EXPECT_EQ(r.rules[1].kind, BlockRule::Kind::kPrefix);
  EXPECT_EQ(r.rules[1].text, "1900");
  EXPECT_EQ(r.rules[2].kind, BlockRule::Kind::kName);
  EXPECT_EQ(r.rules[2].text, "V*");
  EXPECT_EQ(r.rules[3].text, "611");
  EXPECT_EQ(r.problems,
            (std::vector<std::string>{"BLOCKED.LST, entry 3 (Everyone): \"*\" is no rule.",
                                      "BLOCKED.LST, entry 5 (Odd): \"55x5\" is no rule."}));
}

TEST(ScreenCaller, EachRuleFormAgainstCallers) {
  const BlockRules rules = ParseBlockRules(ListOf({{"Cruise line", "800-555-0199"},
                                                   {"Premium", "1900*"},
                                                   {"Three", "611"},
                                                   {"V*", ""},
                                                   {"*charity*", ""},
                                                   {"J?NE", ""}}),
                                           "blocked.lst");
  // With seven or more digits on both sides, the shorter number must be the end of the longer one:
  // 5550199 ends 8005550199, which in turn ends 18005550199. A prefix counts only from the first
  // digit, so 2190055501 passes although 1900 stands inside it. A short rule such as 611 needs the
  // very same digits.
  struct Case {
    ScreenedCaller caller;
    bool blocked;
    const char* logName;
  } cases[] = {
      // The last 7 or more digits, as the caller lookup matches.
      {Number("8005550199"), true, "Cruise line"},
      {Number("18005550199", "CRUISES"), true, "Cruise line"},
      {Number("5550199"), true, "Cruise line"},
      {Number("8005550198"), false, ""},
      {Number("9005550199"), false, ""},  // the last 10 differ
      // A prefix.
      {Number("19005550100"), true, "Premium"},
      {Number("1900"), true, "Premium"},
      {Number("2190055501"), false, ""},
      // Fewer than 7 digits: exactly those.
      {Number("611"), true, "Three"},
      {Number("6110"), false, ""},
      {Number("5550611"), false, ""},
      // Name patterns: logged under the caller's own name.
      {Number("5550100", "VOTE NOW"), true, ""},
      {Number("5550100", "vance"), true, ""},
      {Number("5550100", "AVON"), false, ""},
      {Number("5550100", "The Charity Fund"), true, ""},
      {Number("5550100", "JANE"), true, ""},
      {Number("5550100", "JOANNE"), false, ""},
      {Number("5550100"), false, ""},
      // Withheld and the rest match only their special names.
      {Special(NumberKind::kWithheld), false, ""},
      {Special(NumberKind::kOutOfArea), false, ""},
      {Special(NumberKind::kMissing), false, ""},
      {Special(NumberKind::kWithheld, "VICTOR"), true, ""},
  };
  for (const Case& c : cases) {
    // The last argument is the name the caller is known by, and an empty one means unknown.
    // logName is the rule's name after a number or prefix match; it stays empty after a name
    // match.
    const Verdict v = ScreenCaller(rules, Screening::kListed, c.caller, "");
    EXPECT_EQ(v.blocked, c.blocked) << c.caller.number << " / " << c.caller.name;
    EXPECT_EQ(v.logName, c.logName) << c.caller.number << " / " << c.caller.name;
  }
}

TEST(ScreenCaller, TheSpecialNames) {
  const BlockRules rules = ParseBlockRules(
      ListOf({{"private NUMBER", ""}, {"Unknown", ""}, {"No caller ID", ""}}), "blocked.lst");
  // The first three callers have neither digits nor a name, so they can be blocked only because a
  // rule's name stands for their kind. The same rules still work as ordinary name patterns over
  // the whole name: UNKNOWN is caught and "Unknown Caller" is not.
  struct Case {
    ScreenedCaller caller;
    bool blocked;
  } cases[] = {
      {Special(NumberKind::kWithheld), true},
      {Special(NumberKind::kOutOfArea), true},
      {Special(NumberKind::kMissing), true},
      {Number("5550100", "UNKNOWN"), true},  // as a network name, too
      {Number("5550100", "Unknown Caller"), false},
      {Number("5550100"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCaller(rules, Screening::kListed, c.caller, "").blocked, c.blocked)
        << static_cast<int>(c.caller.kind) << " " << c.caller.name;
  }
  // One special name does not stand for another.
  const BlockRules withheld = ParseBlockRules(ListOf({{"Private number", ""}}), "blocked.lst");
  EXPECT_FALSE(
      ScreenCaller(withheld, Screening::kListed, Special(NumberKind::kOutOfArea), "").blocked);
  EXPECT_FALSE(
      ScreenCaller(withheld, Screening::kListed, Special(NumberKind::kMissing), "").blocked);
}

TEST(ScreenCaller, TheModesAndTheKnownCallerWhoWins) {
  const BlockRules rules =
      ParseBlockRules(ListOf({{"Spam", "555-0199"}, {"V*", ""}}), "blocked.lst");
  // A known name lets a caller through in both active modes, even when a rule matches: VERA fits
  // V* but is known as Aunt Vera. For unknown callers, kListed blocks what the rules match and
  // kKnownOnly blocks the rest as well, including those without a number. With kOff nothing is
  // blocked, whatever the rules say.
  struct Case {
    Screening mode;
    ScreenedCaller caller;
    const char* known;
    bool blocked;
  } cases[] = {
      {Screening::kListed, Number("5550199"), "", true},
      {Screening::kListed, Number("5550199"), "Aunt Vera", false},
      {Screening::kListed, Number("5550100", "VERA"), "Aunt Vera", false},
      {Screening::kListed, Number("5550100"), "", false},
      {Screening::kKnownOnly, Number("5550100"), "", true},
      {Screening::kKnownOnly, Number("5550100"), "Bob", false},
      {Screening::kKnownOnly, Number("5550199"), "Bob", false},
      {Screening::kKnownOnly, Special(NumberKind::kWithheld), "", true},
      {Screening::kKnownOnly, Special(NumberKind::kOutOfArea), "", true},
      {Screening::kKnownOnly, Special(NumberKind::kMissing), "", true},
      {Screening::kOff, Number("5550199"), "", false},
      {Screening::kOff, Special(NumberKind::kMissing), "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCaller(rules, c.mode, c.caller, c.known).blocked, c.blocked)
        << static_cast<int>(c.mode) << " " << c.caller.number << " " << c.known;
  }
  // A known-only block that no rule made is logged under the caller's name.
  EXPECT_EQ(ScreenCaller(rules, Screening::kKnownOnly, Number("5550100", "ACME"), "").logName, "");

  // Listed screening has work to do only if there are rules, whereas known-only needs none.
  EXPECT_TRUE(ScreeningActive(rules, Screening::kListed));
  EXPECT_FALSE(ScreeningActive(BlockRules{}, Screening::kListed));
  EXPECT_TRUE(ScreeningActive(BlockRules{}, Screening::kKnownOnly));
  EXPECT_FALSE(ScreeningActive(rules, Screening::kOff));
}

TEST(BlockRules, ReadFromTheDirectoryInAnyLetterCase) {
  testing::ScratchDir dir;
  EXPECT_TRUE(ReadBlockRules().rules.empty());
  EXPECT_TRUE(ReadBlockRules().problems.empty());
  // The rules file has the same format as a phone list, so FormatList can write it. Problems name
  // the file as it is spelled on disk. Before it exists, reading gives no rules and no problems.
  dir.Write("Blocked.LST", FormatList(ListOf({{"Spam", "555-0199"}, {"All", "*"}})));
  const BlockRules r = ReadBlockRules();
  ASSERT_EQ(r.rules.size(), 1u);
  EXPECT_EQ(r.rules[0].text, "5550199");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], "Blocked.LST, entry 2 (All): \"*\" is no rule.");
}

TEST(ListNameForNumber, TheRulesNameNoCaller) {
  testing::ScratchDir dir;
  dir.Write("BLOCKED.lst", FormatList(ListOf({{"Spam", "555-0199"}})));
  dir.Write("friends.lst", FormatList(ListOf({{"Friend", "555-0100"}})));
  // The current list is empty, so a name can come only from the other lists in the directory.
  // friends.lst is searched, and the blocked list is passed over whatever its letter case.
  EXPECT_EQ(ListNameForNumber(PhoneList{}, "qd.lst", "5550199"), "");
  EXPECT_EQ(ListNameForNumber(PhoneList{}, "qd.lst", "5550100"), "Friend");
  // Loaded as the current list, it names nobody either, in a line country's
  // terms too.
  EXPECT_EQ(ListNameForNumber(ListOf({{"Spam", "555-0199"}}), "blocked.lst", "5550199"), "");
  // The same searches have to give the same answers when numbers are compared through a country.
  const LineCountry us{"1", "011", "1"};
  EXPECT_EQ(ListNameForNumber(ListOf({{"Spam", "555-0199"}}), "blocked.lst", "5550199", us), "");
  EXPECT_EQ(ListNameForNumber(PhoneList{}, "qd.lst", "5550199", us), "");
  EXPECT_EQ(ListNameForNumber(PhoneList{}, "qd.lst", "5550100", us), "Friend");
}

}  // namespace
}  // namespace telorin

namespace telorin {
namespace {

TEST(ScreenCaller, InTheLineCountrysTermsWhenItIsSet) {
  const BlockRules rules = ParseBlockRules(
      ListOf({{"London spam", "+44 20 7946 0000"}, {"Short", "555-0199"}}), "blocked.lst");
  ASSERT_TRUE(rules.problems.empty());
  const LineCountry uk{"44", "00", "0"};
  // With the country set, 02079460000 loses its trunk 0 and gains 44, and 00442079460000 loses its
  // 00; both become the rule's 442079460000. Without it the plain digits are compared, and
  // 02079460000 does not end the rule's number, whose last eleven digits are 42079460000. The rule
  // 555-0199 has no area code and still matches by the last seven digits.
  struct Case {
    const char* number;
    bool withLine, blocked;
  } cases[] =
      {
          {"02079460000", true, true},
          {"442079460000", true, true},
          {"00442079460000", true, true},
          {"02079460001", true, false},
          {"02079460000", false, false},  // without a country the digits differ
          {"442079460000", false, true},
          {"01615550199", true, true},  // the rule without an area code, on its last digits
      };
  for (const Case& c : cases) {
    // A null pointer in the last place means that no line country is set.
    EXPECT_EQ(
        ScreenCaller(rules, Screening::kListed, Number(c.number), "", c.withLine ? &uk : nullptr)
            .blocked,
        c.blocked)
        << c.number << (c.withLine ? " in the UK" : "");
  }
}

}  // namespace
}  // namespace telorin
