// The field-text rules on their own: numbers, dates, case, widths, codes.
#include <gtest/gtest.h>

#include "toolkit/inptwind_text.h"

namespace telorin::fieldtext {
namespace {

// Halves round away from zero: 12.5 gives 13 and -0.05 gives -0.1. A result that rounds to zero
// loses its sign, as -0.04 does, and a carry may lengthen the number, from 99.95 to 100.0.
TEST(FieldText, NumbersAsTheyAreShown) {
  struct Case {
    const char* typed;
    int decimals;
    char point;
    const char* shown;  // "" when refused
  } cases[] = {
      {"12", 0, '.', "12"},     {"12.5", 0, '.', "13"},     {"12.49", 1, '.', "12.5"},
      {"-0.04", 1, '.', "0.0"}, {"-0.05", 1, '.', "-0.1"},  {"+7", 2, '.', "7.00"},
      {".5", 0, '.', "1"},      {"99.95", 1, '.', "100.0"}, {"007", 0, '.', "7"},
      {"1,5", 1, ',', "1,5"},   {"1.5", 1, ',', ""},        {"-", 0, '.', ""},
      {".", 0, '.', ""},        {"1e3", 0, '.', ""},        {"", 0, '.', ""},
      {"1 2", 0, '.', ""},
  };
  for (const Case& c : cases) {
    auto n = ParseNumber(c.typed, c.point);
    // A refused text becomes "" here, so both outcomes fit in one column.
    EXPECT_EQ(n ? FormatNumber(*n, c.decimals, c.point) : "", c.shown) << c.typed;
  }
}

// Zeros go between sign and digits, and a text already longer than the width is returned whole,
// never cut.
TEST(FieldText, ZeroPadding) {
  EXPECT_EQ(PadWithZeros("42", 5), "00042");
  EXPECT_EQ(PadWithZeros("-4", 4), "-004");
  EXPECT_EQ(PadWithZeros("12345", 3), "12345");
}

// The width sets the form of the year: 8 takes two digits, 10 needs four, so "1-1-26" fails at 10.
// Any accepted separator is shown as '-', and the day keeps the place it was typed in.
TEST(FieldText, Dates) {
  struct Case {
    const char* typed;
    int width;
    bool dayFirst;
    const char* shown;  // "" when refused
  } cases[] = {
      {"1-2-2026", 10, false, "01-02-2026"},
      {"12/31/1999", 10, false, "12-31-1999"},
      {"31.12.1999", 10, true, "31-12-1999"},
      {"2-29-2024", 10, false, "02-29-2024"},
      {"2-29-2023", 10, false, ""},
      {"2-29-1900", 10, false, ""},
      {"1-1-49", 8, false, "01-01-49"},
      {"13-1-2026", 10, false, ""},
      {"1-32-2026", 10, false, ""},
      {"1-1-26", 10, false, ""},
      {"1--2026", 10, false, ""},
      {"1-1-2026x", 10, false, ""},
      {"2-30-2000", 10, false, ""},
      {"2-29-2000", 10, false, "02-29-2000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDate(c.typed, c.width, c.dayFirst).value_or(""), c.shown) << c.typed;
  }
}

// The escapes are CP437 bytes, such as 0x81 to 0x9A for u with umlaut. A hex escape runs on
// through following hex digits, so the letter after one must not be a to f; 'z' ends it.
TEST(FieldText, LetterCaseOfTheCodes) {
  EXPECT_EQ(ApplyCase(kTypeUpper, std::string("ab\x81\x94z9")), "AB\x9A\x99Z9");
  EXPECT_EQ(ApplyCase(kTypeLower, std::string("AB\x8E\xA5z9")), "ab\x84\xA4z9");
  EXPECT_EQ(ApplyCase(kTypeText, std::string("aB\x81")), "aB\x81");
  EXPECT_EQ(ToUpper(0xE1), 0xE1);  // other CP437 letters keep their case
}

// Two decimals need at least width 3, for a digit, the point and the decimals would not fit in 2.
// Dates fit only 8 or 10.
TEST(FieldText, WidthsAndCodes) {
  struct Case {
    int type, width;
    bool fits;
  } cases[] = {
      {kTypeText, 1, true}, {kTypeText, 79, true}, {kTypeText, 80, false},
      {kTypeDate, 8, true}, {kTypeDate, 9, false}, {kTypeDate, 10, true},
      {2, 3, true},         {2, 2, false},         {12, 15, true},
      {12, 16, false},      {kTypeRaw, 1, true},   {kTypeRawZeros, 16, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WidthFits(c.type, c.width), c.fits) << c.type << " " << c.width;
  for (int t : {0, 6, 10, 16, kTypeRaw, kTypeRawZeros}) EXPECT_TRUE(IsNumber(t)) << t;
  for (int t : {7, 8, 9, 17, 20, 27, 41}) EXPECT_FALSE(IsNumber(t)) << t;
  EXPECT_FALSE(KnownType(9));
  EXPECT_TRUE(ZeroPadded(13));
  EXPECT_FALSE(ZeroPadded(kTypeRaw));
}

// Letters count in either case, digits name their own number type up to 6, and 99 marks a code
// that is not known.
TEST(FieldText, InputBoxLetters) {
  struct Case {
    const char* code;
    int type;
  } cases[] = {{"A", kTypeText}, {"u", kTypeUpper}, {"L", kTypeLower}, {"d", kTypeDate},
               {"R", kTypeRaw},  {"0", 0},          {"6", 6},          {"7", 99},
               {"X", 99},        {"", 99}};
  for (const Case& c : cases) EXPECT_EQ(BoxFieldType(c.code), c.type) << c.code;
}

// Only the ends are trimmed; the blank inside "a b" stays.
TEST(FieldText, Trimming) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

}  // namespace
}  // namespace telorin::fieldtext
