/*
 * Runs one table of phone numbers through two filters: DigitsOf keeps ASCII digits alone, while
 * DialledDigitsOf keeps * and # as well, in their order. "*67 555.0101" gives 675550101 and
 * *675550101.
 */
#include <gtest/gtest.h>

#include "platform/letters.h"

namespace telorin {
namespace {

TEST(NumberDigits, DigitsAloneOrTheKeysDialled) {
  struct Case {
    const char* number;
    const char* digits;
    const char* dialled;
  } cases[] = {
      {"+1 (555) 010-1 *7#, ext", "155501017", "15550101*7#"},
      {"*67 555.0101", "675550101", "*675550101"},
      {"#31#5550101", "315550101", "#31#5550101"},
      {"P", "", ""},
      {"", "", ""},
      {"\xd9\xa1\xef\xbc\x91", "", ""},  // only ASCII digits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigitsOf(c.number), c.digits) << c.number;
    EXPECT_EQ(DialledDigitsOf(c.number), c.dialled) << c.number;
  }
}

}  // namespace
}  // namespace telorin
