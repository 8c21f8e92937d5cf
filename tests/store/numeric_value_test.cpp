/*
 * Checks the two number readers of the phone list: NumericValue, which turns the start of a text
 * into a double, and RoundedValue, which turns it into a whole number within sixteen bits. Text
 * that begins with no number gives 0 in both, so neither has a way to report an error.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "store/phone_list.h"

namespace telorin {
namespace {

TEST(NumericValue, ReadsTheNumberThatBeginsTheText) {
  // Leading blanks and tabs are skipped, then a sign, digits and one point are taken until
  // something else stops the reading. A blank after the sign leaves no number, and 1e5 is 1
  // because exponents are not read.
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},          {"12", 12}, {"   12", 12},  {"\t 7", 7},        {"12abc", 12}, {"abc", 0},
      {"a12", 0},       {"-5", -5}, {"+5", 5},      {"3.25", 3.25},     {".5", 0.5},   {"5.", 5},
      {"-.25", -0.25},  {"-", 0},   {".", 0},       {"- 5", 0},         {"1 2", 1},    {"1,2", 1},
      {"99999", 99999}, {"007", 7}, {"1.2.3", 1.2}, {" 32767 ", 32767}, {"1e5", 1},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, DigitsBeyondADoubleStayOrdered) {
  // Four hundred nines exceed any double, yet the result must still compare as larger than
  // ordinary values.
  EXPECT_GT(NumericValue(std::string(400, '9')), 1e300);
  EXPECT_LT(NumericValue("-" + std::string(400, '9')), -1e300);
  EXPECT_DOUBLE_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0.0);
}

// The value is the correctly rounded double of the digits, bit for bit what
// the library's from_chars gives, on both sides of the exact short path.
TEST(NumericValue, IsTheCorrectlyRoundedDoubleOfItsDigits) {
  const std::string zeros308(308, '0');
  const std::string cases[] = {
      "0.1",
      "0.3",
      "2.675",
      "123456789012345",
      "1234567890123456",
      "9007199254740993",
      "0.1000000000000000055511151231257827",
      "3.14159265358979323846",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "12345678901234567890.5",
      "." + zeros308 + "1",     // subnormal
      "." + zeros308 + "0001",  // below the smallest subnormal: zero
      "1" + zeros308,           // 1e308
      "2" + zeros308,           // beyond the largest double
      "5.",
      ".5",
      "007.250",
  };
  for (const std::string& text : cases) {
    double expected = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
    const double got = NumericValue(text);
    // On this error from_chars leaves expected unchanged, so there is nothing to compare with. 2
    // followed by 308 zeros ends here and must give the largest double.
    if (error == std::errc::result_out_of_range) {
      EXPECT_TRUE(got == 0.0 || got == std::numeric_limits<double>::max()) << text;
    } else {
      ASSERT_EQ(end, text.data() + text.size()) << text;
      // Comparing bytes also tells 0.0 from -0.0, which == would not.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
          << text << ": " << got << " against " << expected;
    }
  }
  EXPECT_GT(NumericValue("." + zeros308 + "1"), 0.0);
  EXPECT_EQ(NumericValue("2" + zeros308), std::numeric_limits<double>::max());
}

TEST(RoundedValue, RoundsHalfToEvenAndClampsToSixteenBits) {
  // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The limits hold after
  // rounding too: 32767.5 would round to 32768 and is held at 32767.
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.4999", 2},
      {"2.6", 3},
      {"-0.4", 0},
      {"0.5", 0},
      {"1.5", 2},
      {"99999", 32767},
      {"32767.5", 32767},
      {"32766.6", 32767},
      {"-32768.5", -32768},
      {"-40000", -32768},
      {"abc", 0},
      {"", 0},
      {std::string(400, '9'), 32767},
      // Whole numbers as list counts hold them, and their neighbours.
      {" 12", 12},
      {"\t+7", 7},
      {"-0", 0},
      {"12abc", 12},
      {"12.", 12},
      {"12 5", 12},
      {"- 5", 0},
      {"+", 0},
      {"32767", 32767},
      {"32768", 32767},
      {"-32769", -32768},
      {"999999999", 32767},
      {"1234567890123", 32767},
      {"0000000000007", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace telorin
