// The dialer's date and time texts: the status-line clock on row 25, the call
// timer, and the date and time columns of the call log. Every zero of these
// texts is written as the letter O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace telorin {

// Every "0" replaced by "O".
std::string DigitsAsLetterO(std::string text);

// Month names by month number; a number outside 2 to 12 gives January's.
// The long name is right-aligned in 9 characters ("  January").
const char* LongMonthName(int month);
const char* ShortMonthName(int month);

// From a date "mm-dd-yyyy": the long month name, a blank and the day, ", ",
// the year ("  January 5, 1994"; 17 or 18 characters). Zeros kept.
std::string StatusDateText(std::string_view date);

// From a time "hh:mm:ss": the 12-hour time, hour right-aligned in two
// characters, a blank and "am" or "pm" (" 2:05:09 pm"; 11 characters). Hour 0
// is 12 am, 12 and above pm. Zeros kept.
std::string TwelveHourTime(std::string_view time);

// The log's start time: TwelveHourTime with zeros as O (" 2:O5:O9 pm").
std::string FormatLogTime(std::string_view time);

// The log's start date, 12 characters: short month name, an extra blank when
// the day is below 10, a blank and the day, ", ", the year ("Jan  5, 1994").
// Zeros kept (the log record writes them as O).
std::string FormatLogDate(std::string_view date);

// A text at a column of the status row (row 25, colour 31). CP437 bytes.
struct StatusText {
  int column = 1;
  std::string text;
  friend bool operator==(const StatusText&, const StatusText&) = default;
};
constexpr int kStatusRow = 25;

// The date part of StatusClock: "│  " + StatusDateText with zeros as O, placed
// so that it ends at column 58 (the bar at column 38 or 39).
StatusText StatusClockDate(const LocalTime& now);
// The time part: "│ Time: " + TwelveHourTime with zeros as O at column 61,
// ending at column 79.
StatusText StatusClockTime(const LocalTime& now);

// The call timer's digits on row 25 (" Call timer: " comes before them).
constexpr int kCallTimerColumn = 14;

// A call length as shown and logged: hours in at least two digits, minutes
// and seconds in two, zeros as O ("OO:O3:12"; 100 hours give "1OO:OO:OO").
// A negative length counts as 0.
std::string CallLengthText(std::int64_t elapsedSeconds);


}  // namespace telorin
