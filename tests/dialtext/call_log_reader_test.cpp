/*
 * Checks that a call log can be read back into LoggedCall values. The good text comes from the log
 * writer itself, CallLogHeader and CallLogRecord, so the writer and ReadCallLog are held to the
 * same layout. The bad text is a written record damaged at a known offset, or lines put together
 * by hand. In both cases the result is judged by the calls, the badLine and the problem text,
 * where a badLine of 0 means that nothing was out of place.
 */
#include "dialtext/call_log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialtext/call_log.h"
#include "dialtext/date_time_text.h"
#include "platform/cp437.h"

namespace telorin {
namespace {

// The length comes in as seconds and goes through CallLengthText, because a CallRecord holds it as
// the text the log shows.
CallRecord Record(std::string name, std::string number, std::string date, std::string time,
                  long long seconds, std::vector<std::string> notes) {
  return {std::move(name), std::move(number),       std::move(date),
          std::move(time), CallLengthText(seconds), std::move(notes)};
}

TEST(ReadCallLog, EveryRecordAsWritten) {
  // The two sides differ where writing loses something: a name is cut to 36 characters, digits
  // after the bar come back as stars, an "Incoming call" number comes back as "Unknown", and empty
  // notes at the end are gone.
  struct Case {
    CallRecord record;
    LoggedCall want;
  } cases[] = {
      {Record("Hardware store", "555-0100", "01-05-1994", "14:45:09", 192, {"a note"}),
       {"Hardware store", "555-0100", "1994-01-05", "14:45:09", 192, {"a note"}, 0}},
      {Record("Midnight", "1", "10-10-2001", "00:00:00", 0, {}),
       {"Midnight", "1", "2001-10-10", "00:00:00", 0, {}, 0}},
      {Record("Noon", "1", "12-31-2000", "12:05:00", 59, {}),
       {"Noon", "1", "2000-12-31", "12:05:00", 59, {}, 0}},
      {Record("Long call", "10 0", "02-20-2010", "23:59:59", 100 * 3600 + 61, {}),
       {"Long call", "10 0", "2010-02-20", "23:59:59", 100 * 3600 + 61, {}, 0}},
      {Record(kIncomingCall, kIncomingCall, "06-01-2020", "09:30:00", 30, {"", "third line", ""}),
       {kIncomingCall, "Unknown", "2020-06-01", "09:30:00", 30, {"", "third line"}, 0}},
      {Record("A name well over thirty-six characters long", "9|1234", "03-03-2003", "03:03:03", 3,
              {}),
       {"A name well over thirty-six characte", "9|****", "2003-03-03", "03:03:03", 3, {}, 0}},
      {Record("Zero O'Brien 0", "0800 OO", "01-01-2000", "10:00:00", 600, {"O 0"}),
       {"Zero O'Brien 0", "0800 OO", "2000-01-01", "10:00:00", 600, {"O 0"}, 0}},
  };
  std::string log = CallLogHeader();
  std::vector<LoggedCall> want;
  int line = 2;
  for (const Case& c : cases) {
    log += CallLogRecord(c.record);
    LoggedCall w = c.want;
    // A record starts with an empty line, so its name line, the one a LoggedCall carries, is two
    // further on: 4 for the first record.
    w.line = line + 2;
    // Empty line, name line and number line, plus the notes that were really written. That is why
    // the wanted notes are counted and not those of the record: the incoming call has three but
    // writes two.
    line += 3 + static_cast<int>(w.notes.size());
    want.push_back(w);
  }
  const CallLogRead read = ReadCallLog(log);
  EXPECT_EQ(read.badLine, 0) << read.problem;
  ASSERT_EQ(read.calls.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(read.calls[i], want[i]);
  }
}

TEST(ReadCallLog, HeaderOptionalAndTrailingBlankLinesIgnored) {
  const std::string record = CallLogRecord(Record("Ann", "1", "01-05-1994", "14:45:09", 192, {}));
  EXPECT_EQ(ReadCallLog(record + "\r\n\r\n").calls.size(), 1u);
  EXPECT_EQ(ReadCallLog("").calls.size(), 0u);
  EXPECT_EQ(ReadCallLog(CallLogHeader()).badLine, 0);
}

TEST(ReadCallLog, ALineOutOfPlaceNamesItsNumber) {
  const std::string good = CallLogRecord(Record("Ann", "1", "01-05-1994", "14:45:09", 192, {}));
  std::string badDate = good;
  // The 2 steps over the opening line break, and offset 41 is column 42, where "Jan" stands.
  badDate.replace(2 + 41, 3, "Foo");
  std::string badTime = good;
  // Offset 58 is the colon after the hour. The problem still names column 57, where the time field
  // begins.
  badTime.replace(2 + 58, 1, "x");
  std::string badLength = good;
  badLength.replace(2 + 72, 1, "x");
  struct Case {
    std::string log;
    int line;
    std::string problem;
  } cases[] = {
      {CallLogHeader() + "stray\r\n", 3, "an empty line should begin a call record"},
      {CallLogHeader() + good + badDate, 7, "no date at column 42"},
      {badTime, 2, "no start time at column 57"},
      {badLength, 2, "no call length at column 71"},
      {"\r\nshort line\r\n  Telephone number: 1\r\n", 2, "a call record's name line is too short"},
      {good.substr(0, good.rfind("  Telephone")) + "  Phone: 1\r\n", 3,
       "no \"Telephone number:\" line after the name line"},
      {"\r\n" + good.substr(2, 80), 1, "a call record ends early"},
      {good + "note without its blanks\r\n", 4,
       "a line that is neither a note (two blanks first) nor a new call record"},
  };
  for (const Case& c : cases) {
    const CallLogRead read = ReadCallLog(c.log);
    EXPECT_EQ(read.badLine, c.line) << c.problem;
    EXPECT_EQ(read.problem, c.problem);
  }
}

}  // namespace
}  // namespace telorin
