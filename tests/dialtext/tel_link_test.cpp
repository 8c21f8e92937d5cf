#include "dialtext/tel_link.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(TelLink, ReadsTelCalltoSipAndPlainNumbers) {
  struct Case {
    const char* text;
    const char* dialText;
  } cases[] = {
      // The RFC's own examples.
      {"tel:+1-201-555-0123", "+12015550123"},
      {"tel:7042;phone-context=example.com", "7042"},
      {"tel:863-1234;phone-context=+1-914-555", "8631234"},
      // Separators, parameters, extensions, escapes, letter case.
      {"tel:+1(555)555.0101", "+15555550101"},
      {"tel:+44-20-7946-0000;ext=22", "+442079460000~22"},
      {"tel:555-0101;isub=1411;ext=2-2;foo=bar", "5550101~22"},
      {"TEL:+1-555-555-0101;EXT=7", "+15555550101~7"},
      {"tel:%2B1-555-555-0101", "+15555550101"},
      {"tel:*67%23555-0101", "*67#5550101"},
      {"tel:+1-555-555-0101;phone-context=%2B1", "+15555550101"},
      // callto: and sip: with a number as the user.
      {"callto:+15555550101", "+15555550101"},
      {"callto://+1-555-555-0101", "+15555550101"},
      {"sip:+1-212-555-1212:1234@gateway.com;user=phone", "+12125551212"},
      {"sips:+44-20-7946-0000;ext=5@example.org", "+442079460000~5"},
      {"sip:5550101@pbx.example.com", "5550101"},
      // A number as typed.
      {"+1 (555) 555-0101", "+15555550101"},
      {"555-0101 ~ 22#", "5550101~22#"},
  };
  for (const Case& c : cases) {
    const TelLink link = ReadTelLink(c.text);
    EXPECT_EQ(link.dialText, c.dialText) << c.text;
    EXPECT_EQ(link.problem, "") << c.text;
  }
}

TEST(TelLink, RefusesWhatIsNoNumberSayingWhatIsWrong) {
  struct Case {
    const char* text;
    const char* named;  // a piece the one-line problem must hold
  } cases[] = {
      {"mailto:someone@example.com", "\"mailto\""},
      {"http://example.com/tel:555", "\"http\""},
      {"tel:", "no digits"},
      {"tel:+", "no digits"},
      {"tel:+-*1", "after \"+\""},
      {"tel:555-0101x", "\"x\""},
      {"tel:ABCD", "\"A\""},  // letters would be read as macros
      {"tel:555 0101", "\" \""},
      {"tel:555%2", "hex"},
      {"tel:555%zz01", "hex"},
      {"tel:555;ext=", "extension"},
      {"tel:555;ext", "ext"},
      {"tel:555;ext=+1", "extension"},
      {"tel:555;ext=1;ext=2", "more than one"},
      {"tel:555;;x", "parameter name"},
      {"callto:someone", "\"s\""},
      {"sip:alice@example.com", "user part"},
      {"sip:5550101", "no user part"},
      {"", "no digits"},
      {"hello", "\"h\""},
      {"tel:555\n0101", "\"555?0101\" holds \"?\""},  // quoted on one line
  };
  for (const Case& c : cases) {
    const TelLink link = ReadTelLink(c.text);
    EXPECT_EQ(link.dialText, "") << c.text;
    EXPECT_NE(link.problem.find(c.named), std::string::npos) << c.text << ": " << link.problem;
    EXPECT_EQ(link.problem.find('\n'), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace telorin
