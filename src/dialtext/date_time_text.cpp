/*
 * Cuts fixed positions out of "mm-dd-yyyy" and "hh:mm:ss" texts and joins the pieces again as
 * status-line and log texts. The status functions first turn the clock into such a text, so screen
 * and log share the same cutting code. Swapping zeros for the letter O comes last, because the
 * number reading here stops at anything but a digit.
 */
#include "dialtext/date_time_text.h"

#include <algorithm>

#include "platform/clock_text.h"
#include "platform/cp437.h"

namespace telorin {

namespace {

struct MonthNames {
  const char* longName;
  const char* shortName;
};

constexpr MonthNames kMonths[12] = {
    {"  January", "Jan"}, {" February", "Feb"}, {"    March", "Mar"}, {"    April", "Apr"},
    {"      May", "May"}, {"     June", "Jun"}, {"     July", "Jul"}, {"   August", "Aug"},
    {"September", "Sep"}, {"  October", "Oct"}, {" November", "Nov"}, {" December", "Dec"},
};

// Month 0, which LeadingNumber gives for unreadable text, lands on index 0 too, so the table is
// never read outside its 12 entries.
const MonthNames& Month(int month) { return kMonths[month >= 2 && month <= 12 ? month - 1 : 0]; }

// The characters from `pos` (0-based), at most `count`; empty past the end.
std::string_view Piece(std::string_view text, std::size_t pos, std::size_t count) {
  // substr throws when `pos` is past the end; this check turns a short date or time into empty
  // pieces instead.
  return pos < text.size() ? text.substr(pos, count) : std::string_view();
}

// The whole number the piece starts with (0 when none).
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string TwoDigits(std::int64_t n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DigitsAsLetterO(std::string text) {
  std::replace(text.begin(), text.end(), '0', 'O');
  return text;
}

const char* LongMonthName(int month) { return Month(month).longName; }
const char* ShortMonthName(int month) { return Month(month).shortName; }

std::string StatusDateText(std::string_view date) {
  return std::string(LongMonthName(LeadingNumber(Piece(date, 0, 2)))) + " " +
         std::to_string(LeadingNumber(Piece(date, 3, 2))) + ", " + std::string(Piece(date, 6, 4));
}

std::string TwelveHourTime(std::string_view time) {
  int hour = LeadingNumber(Piece(time, 0, 2));
  // Taken before the hour is changed: "00" becomes 12 am, "12" stays 12 pm and "14" becomes 2 pm.
  const bool pm = hour >= 12;
  if (hour == 0) hour = 12;
  if (hour > 12) hour -= 12;
  std::string text(hour < 10 ? 1 : 0, ' ');
  text += std::to_string(hour);
  text += Piece(time, 2, 6);
  text += pm ? " pm" : " am";
  return text;
}

std::string FormatLogTime(std::string_view time) { return DigitsAsLetterO(TwelveHourTime(time)); }

std::string FormatLogDate(std::string_view date) {
  const int day = LeadingNumber(Piece(date, 3, 2));
  return std::string(ShortMonthName(LeadingNumber(Piece(date, 0, 2)))) + (day < 10 ? " " : "") +
         " " + std::to_string(day) + ", " + std::string(Piece(date, 6, 4));
}

StatusText StatusClockDate(const LocalTime& now) {
  const std::string date = StatusDateText(DateText(now));
  // A 17-character date gives column 39: bar and two blanks fill 39 to 41, the date 42 to 58.
  return {56 - static_cast<int>(date.size()), Cp437("│  ") + DigitsAsLetterO(date)};
}

StatusText StatusClockTime(const LocalTime& now) {
  return {61, Cp437("│ Time: ") + DigitsAsLetterO(TwelveHourTime(TimeText(now)))};
}

std::string CallLengthText(std::int64_t elapsedSeconds) {
  const std::int64_t s = std::max<std::int64_t>(elapsedSeconds, 0);
  // 3792 seconds give 1 hour, 192 / 60 = 3 minutes and 12 seconds: "O1:O3:12".
  return DigitsAsLetterO(TwoDigits(s / 3600) + ":" + TwoDigits(s % 3600 / 60) + ":" +
                         TwoDigits(s % 60));
}

}  // namespace telorin
