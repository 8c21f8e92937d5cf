/*
 * Fixes the texts for dates, times and call lengths, on the status line and in the call log. Many
 * of them show zero as the letter O, and the columns around them rely on their widths, so the
 * tests check sizes and start columns along with the words. Expected texts with a box line are
 * written in UTF-8 and compared after Utf8FromCp437.
 */
#include "dialtext/date_time_text.h"

#include <gtest/gtest.h>

#include "platform/clock_text.h"
#include "platform/cp437.h"

namespace telorin {
namespace {

TEST(DateTimeText, DigitsAsLetterO) {
  EXPECT_EQ(DigitsAsLetterO("10-10-2000 0x"), "1O-1O-2OOO Ox");
  EXPECT_EQ(DigitsAsLetterO("123"), "123");
  EXPECT_EQ(DigitsAsLetterO(""), "");
}

TEST(DateTimeText, MonthNames) {
  // Long names are filled with blanks on the left to nine characters, the length of "September",
  // so the text after the month does not shift.
  const char* longNames[] = {"  January", " February", "    March", "    April",
                             "      May", "     June", "     July", "   August",
                             "September", "  October", " November", " December"};
  const char* shortNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_STREQ(LongMonthName(m), longNames[m - 1]);
    EXPECT_STREQ(ShortMonthName(m), shortNames[m - 1]);
  }
  // A month outside 1 to 12 gives January, not a read outside the table.
  for (int m : {0, 13, -1, 99}) {
    EXPECT_STREQ(LongMonthName(m), "  January");
    EXPECT_STREQ(ShortMonthName(m), "Jan");
  }
}

TEST(DateTimeText, StatusClockDate) {
  // The start column moves with the day: a one-digit day makes 20 characters from column 39, a
  // two-digit day 21 from column 38.
  struct Case {
    LocalTime now;
    int column;
    const char* text;  // UTF-8
  } cases[] = {
      {{1994, 1, 5, 12, 0, 0}, 39, "│    January 5, 1994"},
      {{2000, 10, 10, 12, 0, 0}, 38, "│    October 1O, 2OOO"},
      {{2026, 5, 31, 12, 0, 0}, 38, "│        May 31, 2O26"},
      {{2026, 9, 1, 12, 0, 0}, 39, "│  September 1, 2O26"},
  };
  for (const Case& c : cases) {
    const StatusText t = StatusClockDate(c.now);
    EXPECT_EQ(t.column, c.column);
    EXPECT_EQ(Utf8FromCp437(t.text), c.text);
    // Always ends at column 58.
    EXPECT_EQ(t.column + static_cast<int>(t.text.size()) - 1, 58);
  }
}

TEST(DateTimeText, StatusClockTime) {
  // Hours 0 and 12 both show as 12, and a one-digit hour gets a blank in front. The text is
  // therefore 19 characters long, from column 61 to 79.
  struct Case {
    int hour, minute, second;
    const char* text;  // UTF-8
  } cases[] = {
      {0, 15, 0, "│ Time: 12:15:OO am"},  // a quarter past midnight
      {12, 0, 0, "│ Time: 12:OO:OO pm"},  // noon
      {13, 7, 9, "│ Time:  1:O7:O9 pm"},   {9, 5, 33, "│ Time:  9:O5:33 am"},
      {11, 59, 59, "│ Time: 11:59:59 am"}, {23, 59, 59, "│ Time: 11:59:59 pm"},
  };
  for (const Case& c : cases) {
    const StatusText t = StatusClockTime({2026, 1, 1, c.hour, c.minute, c.second});
    EXPECT_EQ(t.column, 61);
    EXPECT_EQ(Utf8FromCp437(t.text), c.text);
    EXPECT_EQ(t.column + static_cast<int>(t.text.size()) - 1, 79);
  }
}

TEST(DateTimeText, LogDateAndTime) {
  // A one-digit day is filled with a blank, which keeps the date at the 12 characters its log
  // column expects.
  EXPECT_EQ(FormatLogDate("01-05-1994"), "Jan  5, 1994");
  EXPECT_EQ(FormatLogDate("12-25-1994"), "Dec 25, 1994");
  EXPECT_EQ(FormatLogDate("10-10-2000"), "Oct 10, 2000");  // zeros kept here
  EXPECT_EQ(FormatLogTime("14:05:09"), " 2:O5:O9 pm");
  EXPECT_EQ(FormatLogTime("09:30:00"), " 9:3O:OO am");
  EXPECT_EQ(FormatLogTime("00:00:00"), "12:OO:OO am");
  EXPECT_EQ(FormatLogTime("12:34:56"), "12:34:56 pm");
  for (const char* d : {"01-05-1994", "12-25-1994", "10-10-2000"})
    EXPECT_EQ(FormatLogDate(d).size(), 12u);
}

TEST(DateTimeText, MalformedTextsDoNotReachPastTheirEnd) {
  // Missing parts read as nothing: no month gives January, no day gives 0 and the year stays
  // empty.
  EXPECT_EQ(FormatLogDate(""), "Jan  0, ");
  EXPECT_EQ(FormatLogTime("7"), " 7 am");
  EXPECT_EQ(StatusDateText("1"), "  January 0, ");
}

TEST(DateTimeText, CallLength) {
  // Hours, minutes and seconds have at least two digits each: 192 seconds is 3 * 60 + 12, so
  // "OO:O3:12". From 100 hours on the text grows by a character, and a negative length counts as
  // zero.
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "OO:OO:OO"},
      {3 * 60 + 12, "OO:O3:12"},
      {10 * 3600, "1O:OO:OO"},
      {100 * 3600, "1OO:OO:OO"},  // three hour digits
      {99 * 3600 + 59 * 60 + 59, "99:59:59"},
      {-5, "OO:OO:OO"},
  };
  for (const Case& c : cases) EXPECT_EQ(CallLengthText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace telorin
