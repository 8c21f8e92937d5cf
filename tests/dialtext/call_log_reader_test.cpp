/*
 * Checks the call log reader mostly by a round trip: records are formatted by the log's own
 * writer, joined into one text, sometimes damaged, and read back. ReadCallLog takes a whole text
 * and returns the calls, the skipped records and the first problem with its line; CallLogReader
 * hands out one call at a time from a byte source. Line numbers start at 1 and count the two
 * header lines when they are there. A record is an empty line, a name line, a number line and then
 * its notes, and the expected line numbers rest on that layout.
 */
#include "dialtext/call_log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dialtext/call_log.h"
#include "dialtext/date_time_text.h"
#include "platform/cp437.h"
#include "platform/file_stream.h"

namespace telorin {
namespace {

// Takes the length in seconds and has CallLengthText turn it into the log's text, so a case can
// give the same number going in and coming out.
CallRecord Record(std::string name, std::string number, std::string date, std::string time,
                  long long seconds, std::vector<std::string> notes) {
  return {std::move(name), std::move(number),       std::move(date),
          std::move(time), CallLengthText(seconds), std::move(notes)};
}

TEST(ReadCallLog, EveryRecordAsWritten) {
  struct Case {
    CallRecord record;
    // What comes back differs from what went in: dates turn from month-day-year to year-month-day,
    // names are cut to 36 characters, digits after "|" come back as asterisks, and a trailing
    // empty note is dropped. Midnight and noon try both meanings of 12 on a 12-hour clock, and
    // names mixing O with 0 must not be altered.
    LoggedCall want;
  } cases[] = {
      {Record("Hardware store", "555-0100", "01-05-1994", "14:45:09", 192, {"a note"}),
       {"Hardware store", "555-0100", "1994-01-05", "14:45:09", 192, {"a note"}, 0}},
      {MissedCallRecord("Busy Bakery", "5550101", "12-25-2026", "02:53:00"),
       {"Busy Bakery", "5550101", "2026-12-25", "02:53:00", 0, {"Not answered."}, 0}},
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
    w.line = line + 2;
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
  // An empty line normally begins a record, so these two at the end must not be taken for a record
  // that ends early.
  EXPECT_EQ(ReadCallLog(record + "\r\n\r\n").calls.size(), 1u);
  EXPECT_EQ(ReadCallLog("").calls.size(), 0u);
  EXPECT_EQ(ReadCallLog(CallLogHeader()).badLine, 0);
}

TEST(ReadCallLog, ALineOutOfPlaceNamesItsNumber) {
  const std::string good = CallLogRecord(Record("Ann", "1", "01-05-1994", "14:45:09", 192, {}));
  std::string badDate = good;
  // The first 2 bytes are the record's empty line, so column 42 of the name line is at offset 2 +
  // 41.
  badDate.replace(2 + 41, 3, "Foo");
  std::string badTime = good;
  // This offset and the one for the length each hit the first colon inside the field, at columns
  // 59 and 73, yet the problem names the column where the field starts, 57 or 71.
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

// A record cut short by a kill at any byte, then the next record appended
// with (as the programs now write) or without a line end first: the records
// around it are read whole, and the cut one is either read or left out with
// one skip.
TEST(CallLogReader, ARecordCutAnywhereLeavesTheOthersWhole) {
  const std::string a =
      CallLogRecord(Record("Ann", "555-0101", "01-05-1994", "14:45:09", 192, {"a"}));
  const std::string b =
      CallLogRecord(Record("Bob", "555-0102", "01-06-1994", "09:00:00", 61, {"first", "second"}));
  const std::string c = CallLogRecord(Record("Cy", "555-0103", "01-07-1994", "10:00:00", 5, {}));
  for (bool lineEndFirst : {false, true}) {
    // Stops one byte short of the whole record, so Bob's is cut every time. A cut inside the notes
    // can still leave a readable call, which is why two or three calls are accepted.
    for (std::size_t cut = 1; cut < b.size(); ++cut) {
      // Without a line end first, the CRLF that should be Cy's empty line only finishes Bob's
      // broken line. Cy's name line then follows directly, and the reader must know it as a new
      // record without an empty line before it.
      const std::string head = CallLogHeader() + a + b.substr(0, cut);
      const std::string log =
          head + (lineEndFirst ? files::LineEndBefore(head.back()) : std::string()) + c;
      const CallLogRead read = ReadCallLog(log);
      SCOPED_TRACE(::testing::Message() << "cut at " << cut << (lineEndFirst ? " +CRLF" : ""));
      // Fatal checks, because front, back and calls[1] below need these calls to exist.
      ASSERT_GE(read.calls.size(), 2u);
      ASSERT_LE(read.calls.size(), 3u);
      EXPECT_EQ(read.calls.front().name, "Ann");
      EXPECT_EQ(read.calls.front().notes, std::vector<std::string>{"a"});
      EXPECT_EQ(read.calls.back().name, "Cy");
      EXPECT_EQ(read.calls.back().seconds, 5);
      // Nothing left of Bob's record may end up as a note of Cy's.
      EXPECT_TRUE(read.calls.back().notes.empty());
      if (read.calls.size() == 3) {
        EXPECT_EQ(read.calls[1].name, "Bob");
        EXPECT_TRUE(read.skipped.empty()) << read.problem;
      } else {
        EXPECT_LE(read.skipped.size(), 1u) << read.problem;
      }
    }
  }
}

TEST(CallLogReader, TheSkipNamesTheLineAndTheRecordLeftOut) {
  const std::string a = CallLogRecord(Record("Ann", "555-0101", "01-05-1994", "14:45:09", 192, {}));
  const std::string c = CallLogRecord(Record("Cy", "555-0103", "01-07-1994", "10:00:00", 5, {}));
  const std::string head = CallLogHeader() + a;  // lines 1-5; a cut record from line 6
  struct Case {
    const char* what;
    std::string log;
    int line, recordLine;
    std::string problem;
    std::size_t calls;
    std::string last;
  } cases[] = {
      {"cut in the number line, the next record right after it",
       head + a.substr(0, a.find("555")) + "55" + c, 9, 7,
       "a line that is neither a note (two blanks first) nor a new call record", 2, "Cy"},
      {"cut in the name line", head + a.substr(0, 20) + c, 7, 7,
       "a call record's name line is too short", 2, "Cy"},
      {"cut in the name line, with its line end", head + a.substr(0, 20) + "\r\n" + c, 7, 7,
       "a call record's name line is too short", 2, "Cy"},
      {"cut at the end of the log", head + a.substr(0, 30), 6, 0, "a call record ends early", 1,
       "Ann"},
      {"a stray line after the header", CallLogHeader() + "stray\r\n" + c, 3, 0,
       "an empty line should begin a call record", 1, "Cy"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const CallLogRead read = ReadCallLog(k.log);
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_EQ(read.skipped[0].line, k.line);
    EXPECT_EQ(read.skipped[0].recordLine, k.recordLine);
    EXPECT_EQ(read.skipped[0].problem, k.problem);
    // With a single skip, the overall bad line is the same as the skip's own.
    EXPECT_EQ(read.badLine, k.line);
    ASSERT_EQ(read.calls.size(), k.calls);
    EXPECT_EQ(read.calls.back().name, k.last);
  }
}

// The reader takes the log a line at a time from wherever the lines come.
TEST(CallLogReader, RecordByRecordFromAnySource) {
  std::string log = CallLogHeader();
  for (int i = 0; i < 50; ++i) {
    log +=
        CallLogRecord(Record("Caller " + std::to_string(i), "1", "01-05-1994", "14:45:09", i, {}));
  }
  std::size_t at = 0;
  // Hands over at most 7 bytes a call, so lines and their CRLF pairs get split between reads. It
  // returns 0 once the log is used up, which marks the end. The lambda holds log and at by
  // reference, so both must outlive the reader.
  CallLogReader reader(LineReader([&](char* buf, std::size_t n) {
    const std::size_t take = std::min<std::size_t>({n, 7, log.size() - at});
    log.copy(buf, take, at);
    at += take;
    return take;
  }));
  for (int i = 0; i < 50; ++i) {
    const std::optional<LoggedCall> call = reader.Next();
    ASSERT_TRUE(call.has_value()) << i;
    EXPECT_EQ(call->name, "Caller " + std::to_string(i));
    EXPECT_EQ(call->seconds, i);
    // Records without notes take 3 lines, so the name lines run 4, 7, 10 and so on up to 151 for
    // the last.
    EXPECT_EQ(call->line, 4 + 3 * i);
  }
  // The end of the source gives an empty result, not a blank call.
  EXPECT_FALSE(reader.Next().has_value());
}

}  // namespace
}  // namespace telorin
