/*
 * Table-driven tests that turn house settings into a line's country rules, then use such rules to
 * dial and compare phone numbers. The first two tests go through LineCountryOf, for settings that
 * resolve and settings that do not. The dialling and matching tests take ready-made rules from Uk
 * and NorthAmerica, so their results do not depend on that lookup. The checks in the loops do not
 * stop a test, so one failing row leaves the later rows running.
 */
#include "store/world_number.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

// The values stand in the order calling code, international prefix, trunk prefix. All three are
// string literals, so swapped fields would still compile.
LineCountry Uk() { return {"44", "00", "0"}; }
LineCountry NorthAmerica() { return {"1", "011", "1"}; }

// An empty prefix asks for the country's usual one: RU with "810" and no trunk gives 7, 810 and 8.
LineCountry Resolve(const std::string& country, const std::string& intl = "",
                    const std::string& trunk = "") {
  HouseConf conf;
  conf.country = country;
  conf.internationalPrefix = intl;
  conf.trunkPrefix = trunk;
  std::string problem;
  std::optional<LineCountry> line = LineCountryOf(conf, problem);
  EXPECT_TRUE(line.has_value()) << country << ": " << problem;
  // The expectation above does not return on failure, so an empty optional can still get here;
  // value_or avoids reading it.
  return line.value_or(LineCountry{});
}

TEST(LineCountry, CallingCodeOrRegionWithTheCountrysUsualPrefixes) {
  struct Case {
    std::string country, intl, trunk;
    LineCountry want;
  } cases[] = {
      {"44", "", "", {"44", "00", "0"}},    {"GB", "", "", {"44", "00", "0"}},
      {"US", "", "", {"1", "011", "1"}},    {"1", "", "", {"1", "011", "1"}},
      {"IT", "", "", {"39", "00", ""}},      // Italian numbers keep their 0
      {"RU", "810", "", {"7", "810", "8"}},  // a prefix set wins
      {"DE", "00", "0", {"49", "00", "0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.country, c.intl, c.trunk), c.want) << c.country;
}

TEST(LineCountry, NoneWithoutCountryAndAProblemForUnknownCodes) {
  // Starts non-empty so that the check for "" proves the call cleared it. No country set is a
  // valid state, not a problem.
  std::string problem = "stale";
  EXPECT_FALSE(LineCountryOf(HouseConf{}, problem).has_value());
  EXPECT_EQ(problem, "");
  for (const char* country : {"QQ", "999", "42"}) {
    HouseConf conf;
    conf.country = country;
    EXPECT_FALSE(LineCountryOf(conf, problem).has_value()) << country;
    // The string is not reset between passes, but a leftover message naming only QQ would fail the
    // search for 999.
    EXPECT_NE(problem.find(country), std::string::npos) << problem;
  }
}

// For Uk, "+44 (0)20 7946 0000" loses +44 and the bracketed 0, then gains the trunk 0:
// 02079460000. From NorthAmerica the bracketed 0 goes too, giving 011, 44, 2079460000.
TEST(LineDialling, InternationalNumbersBecomeWhatTheLineDials) {
  struct Case {
    LineCountry line;
    std::string number, want;
  } cases[] = {
      // Same country: the trunk prefix in place of the calling code.
      {Uk(), "+44 20 7946 0000", "02079460000"},
      {Uk(), "+44 (0)20 7946 0000", "02079460000"},
      {Uk(), "  +44-20-7946-0000", "02079460000"},
      {NorthAmerica(), "+1 (555) 555-0101", "15555550101"},
      {NorthAmerica(), "+1.555.555.0101", "15555550101"},
      // Another country: the international prefix and the calling code.
      {Uk(), "+1 555 555 0101", "0015555550101"},
      {NorthAmerica(), "+44 20 7946 0000", "011442079460000"},
      {NorthAmerica(), "+44 (0) 20 7946 0000", "011442079460000"},
      {Uk(), "+353 1 234 5678", "0035312345678"},
      // Pauses, tones and macro letters stay where they were.
      {Uk(), "+44 20 7946 0000 ~ 22#", "02079460000~22#"},
      {NorthAmerica(), "+1 555 555 0101,,*9W", "15555550101,,*9W"},
      {Uk(), "+1 555 555 0101 A", "0015555550101A"},
      // Not in international form: as it stands.
      {Uk(), "020 7946 0000", "020 7946 0000"},
      {Uk(), "A555-0101", "A555-0101"},
      {Uk(), "5+44 1", "5+44 1"},
      {Uk(), "+", "+"},
      {Uk(), "+42 123", "+42 123"},  // no calling code 42
      {Uk(), "", ""},
  };
  // The label omits the line; for +44 20 7946 0000, listed under both, the expected value tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(LineDialling(c.number, c.line), c.want) << c.number;
}

// Equal endings are not enough: +44 20 7946 0000 and +1 207 946 0000 both leave 2079460000 after
// the calling code, yet must not match.
TEST(MatchInCountry, SameNumberAcrossFormsAndShortNumbersOnlyAsShort) {
  struct Case {
    LineCountry line;
    std::string a, b;
    NumberMatch want;
  } cases[] = {
      {Uk(), "+44 20 7946 0000", "02079460000", NumberMatch::kFull},
      {Uk(), "+44 20 7946 0000", "442079460000", NumberMatch::kFull},
      {Uk(), "+44 20 7946 0000", "00442079460000", NumberMatch::kFull},
      {Uk(), "+44 (0)20 7946 0000", "+442079460000", NumberMatch::kFull},
      {Uk(), "020 7946 0000", "2079460000", NumberMatch::kFull},
      {Uk(), "+1 555 555 0101", "0015555550101", NumberMatch::kFull},
      {NorthAmerica(), "+1 (555) 555-0101", "5555550101", NumberMatch::kFull},
      {NorthAmerica(), "+1 (555) 555-0101", "15555550101", NumberMatch::kFull},
      {NorthAmerica(), "555-555-0101", "15555550101", NumberMatch::kFull},
      {NorthAmerica(), "+44 20 7946 0000", "011442079460000", NumberMatch::kFull},
      // Written without the area code: the last 7 digits, as a short match.
      {NorthAmerica(), "555-0101", "5555550101", NumberMatch::kShort},
      {NorthAmerica(), "555-0101", "+1 555 555 0101", NumberMatch::kShort},
      // Two numbers that each say their country differ when their readings do.
      {Uk(), "+44 20 7946 0000", "+1 207 946 0000", NumberMatch::kNone},
      {NorthAmerica(), "+1 555 555 0101", "+44 555 555 0101", NumberMatch::kNone},
      {NorthAmerica(), "555-0101", "555-0102", NumberMatch::kNone},
      {Uk(), "946 0000", "20 7946 0001", NumberMatch::kNone},
      {Uk(), "123456", "123456", NumberMatch::kNone},  // too short to tell
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchInCountry(c.a, c.b, c.line), c.want) << c.a << " / " << c.b;
    // Each pair is listed once and tried both ways, since the result must not depend on argument
    // order.
    EXPECT_EQ(MatchInCountry(c.b, c.a, c.line), c.want) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace telorin
