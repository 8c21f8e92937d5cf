// Every reader of the modem's text takes it line by line through ModemLines:
// what each finds must not depend on how the bytes were cut into reads, nor
// on which of CR, LF, CR LF or LF CR ends the lines, and lines past the cap
// are cut the same way for all of them.
#include "dialtext/modem_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialtext/call_blocker.h"
#include "dialtext/caller_id.h"
#include "dialtext/modem_answers.h"
#include "dialtext/modem_primer.h"
#include "dialtext/modem_result.h"

namespace telorin {
namespace {

using Reads = std::vector<std::string_view>;
constexpr std::size_t kCap = ModemLines::kMaxLine;

// The ways `bytes` is cut into reads: whole, every split into two reads, and
// one byte at a time. The reads point into `bytes`.
std::vector<Reads> Cuttings(std::string_view bytes) {
  std::vector<Reads> all{{bytes}};
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    all.push_back({bytes.substr(0, at), bytes.substr(at)});
  }
  Reads bytewise;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
  all.push_back(bytewise);
  return all;
}

std::string ShowLines(const Reads& reads) {
  ModemLines lines;
  std::string out;
  for (std::string_view r : reads) {
    lines.Feed(
        r, [&](const ModemLine& l) { out += std::string(l.text) + (l.cut ? "|cut\n" : "|\n"); });
  }
  return out;
}

std::string ShowCallerId(const Reads& reads) {
  CallerIdReader reader;
  int rings = 0, fields = 0;
  for (std::string_view r : reads) {
    const CallerIdNews n = reader.Feed(r);
    rings += n.rings;
    fields += n.fields;
  }
  const CallerId& id = reader.Heard();
  return "rings " + std::to_string(rings) + " fields " + std::to_string(fields) + " date " +
         id.date + " time " + id.time + " name " + id.name + " number " + id.number;
}

std::string ShowReportWatch(const Reads& reads) {
  ReportWatch watch;
  CallerIdReader reader;
  for (std::string_view r : reads) watch.Feed(reader, r, 0);
  return watch.CompleteByLines() ? "whole by lines" : "not yet";
}

std::string ShowAnswers(const Reads& reads) {
  ModemAnswers answers;
  ModemLines lines;
  for (std::string_view r : reads) {
    lines.Feed(r, [&](const ModemLine& line) { answers.Read(line); });
  }
  switch (answers.Last()) {
    case ModemAnswers::Answer::kOk:
      return "OK";
    case ModemAnswers::Answer::kError:
      return "ERROR";
    case ModemAnswers::Answer::kNone:
      break;
  }
  return "none";
}

std::string ShowResults(const Reads& reads) {
  ResultLines watch;
  for (std::string_view r : reads) watch.Add(r);
  const FoundResults f = watch.Take();
  return std::string(f.busy ? "busy " : "") + (f.noCarrier ? "no-carrier " : "") +
         (f.noDialTone ? "no-dialtone " : "") + (f.connect ? "connect" : "");
}

// The primer after its caller-ID command, fed the answer.
std::string ShowPrimer(const Reads& reads) {
  ModemPrimer primer({});
  ModemLines lines;
  std::string sent = primer.Advance(0);
  for (std::string_view r : reads) lines.Feed(r, {&primer});
  sent += primer.Advance(10);
  return sent + (primer.Done() ? " done" : " waiting") + (primer.CallerIdOn() ? " on" : " off");
}

// One stream read once for all: the caller-ID reader splits it, the report
// watch counts its news and the primer takes the same lines.
std::string ShowOneSplitForAll(const Reads& reads) {
  ReportWatch watch;
  CallerIdReader reader;
  ModemPrimer primer({});
  std::string sent = primer.Advance(0);
  for (std::string_view r : reads) watch.Feed(reader, r, 0, {&primer, nullptr});
  sent += primer.Advance(10);
  return sent + (primer.Done() ? " done" : " waiting") + (primer.CallerIdOn() ? " on " : " off ") +
         (watch.CompleteByLines() ? "whole " : "not yet ") + reader.Heard().name + "/" +
         reader.Heard().number;
}

struct Handler {
  const char* name;
  std::string (*show)(const Reads&);
};
constexpr Handler kHandlers[] = {
    {"lines", ShowLines},
    {"caller ID", ShowCallerId},
    {"report watch", ShowReportWatch},
    {"answers", ShowAnswers},
    {"results", ShowResults},
    {"primer", ShowPrimer},
    {"one split for all", ShowOneSplitForAll},
};

using namespace std::string_literals;

// Streams with "|" where a line ends.
const std::string kStreams[] = {
    "|RING||DATE = 1225|TIME = 0253|NMBR = 5550101|NAME = Busy Bakery||RING|",
    "|DATE=1225||NAME=Busy Bakery||NMBR=5550101||ANID=<NONE>||RING|",
    "2|2|0|4|",
    "RING|RING|NAME=Late Report|",  // two rings before any report: whole at the second
    "AT+VCID=1||NAME=BOOKSHOP|OK|",
    "AT+VCID=1||NMBR=5550101|NAME=BOOKSHOP|RING|OK|",
    "AT+VCID=1||ERROR|",
    "ATDT5550101||BUSY|",
    "ATDT5550101|7|",
    "|NO DIALTONE|",
    "CONNECT 2400|",
    "\tOK \x07|NA\x1bME=\tEvil\x7f Co\t|NMBR=555"s + '\0' + "0101|RI" + '\0' + "NG|",
};

std::string WithEnds(std::string_view stream, std::string_view end) {
  std::string out;
  for (char c : stream) {
    if (c == '|') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(ModemStreamReaders, EveryCutGivesWhatTheWholeTextGives) {
  for (const std::string& stream : kStreams) {
    const std::string bytes = WithEnds(stream, "\r\n");
    for (const Handler& h : kHandlers) {
      const std::string whole = h.show({bytes});
      for (const Reads& reads : Cuttings(bytes)) {
        ASSERT_EQ(h.show(reads), whole) << h.name << ": " << stream << " in " << reads.size();
      }
    }
  }
}

TEST(ModemStreamReaders, AnyLineEndGivesTheSame) {
  for (const std::string& stream : kStreams) {
    for (const Handler& h : kHandlers) {
      const std::string byCrLf = h.show({WithEnds(stream, "\r\n")});
      for (const char* end : {"\r", "\n", "\n\r"}) {
        const std::string bytes = WithEnds(stream, end);
        EXPECT_EQ(h.show({bytes}), byCrLf) << h.name << ": " << stream;
        // Both bytes of a two-byte end in different reads too.
        for (const Reads& reads : Cuttings(bytes)) ASSERT_EQ(h.show(reads), byCrLf) << h.name;
      }
    }
  }
}

TEST(ModemLines, WhatALineBecomes) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string lines;
  } cases[] = {
      {"OK\r\n", "OK|\n"},
      {"\r\n\r\n\n\r", ""},  // empty lines are not given
      {"OK", ""},            // no line end yet
      {"A\rB\nC\r\nD\n\rE\r", "A|\nB|\nC|\nD|\nE|\n"},
      {"\t 7 \t\r", "7|\n"},  // a TAB is a blank; blanks at both ends go
      {"\x1b[2JO\x07K\x7f"s + '\0' + "\r", "[2JOK|\n"},
      {"\x01\x02\x1b\r", ""},                 // nothing but controls: empty
      {"\xc3\xab\x85\r", "\xc3\xab\x85|\n"},  // 8-bit bytes are the readers' to read
  };
  for (const Case& c : cases) EXPECT_EQ(ShowLines({c.bytes}), c.lines) << c.bytes;
}

TEST(ModemLines, LinesAtTheCap) {
  for (std::size_t length : {kCap - 1, kCap, kCap + 1, 2 * kCap + 3}) {
    const std::string line = "N" + std::string(length - 2, 'x') + "Z";
    const bool cut = length > kCap;
    const std::string kept = cut ? line.substr(0, kCap) : line;
    // What follows the cut up to the line end is dropped; the next line is whole.
    const std::string bytes = line + "\r\nOK\r\n";
    for (const Reads& reads : Cuttings(bytes)) {
      ASSERT_EQ(ShowLines(reads), kept + (cut ? "|cut\n" : "|\n") + "OK|\n") << length;
    }
  }
  // The cap counts the bytes received, before cleaning; a cut line that
  // cleaning leaves empty is not given.
  EXPECT_EQ(ShowLines({std::string(kCap - 2, '\x07') + "OK\r"}), "OK|\n");
  EXPECT_EQ(ShowLines({std::string(kCap - 1, '\x07') + "OK\r"}), "O|cut\n");
  EXPECT_EQ(ShowLines({std::string(kCap + 2, '\x07') + "\rOK\r"}), "OK|\n");
}

// What each reader makes of a line of kCap - 1, kCap and kCap + 1 bytes: the
// caller-ID reader and the answers pass a cut line over; the results read its
// leading number.
TEST(ModemStreamReaders, LongLinesAtTheCap) {
  struct Case {
    std::string (*show)(const Reads&);
    std::string start;  // the line is this padded with `pad`
    char pad;
    std::string upToCap;
    std::string pastCap;
  } cases[] = {
      {ShowAnswers, "OK", ' ', "OK", "none"},
      {ShowAnswers, "ERROR", '\t', "ERROR", "none"},
      {ShowResults, "7", ' ', "busy ", "busy "},
      {ShowResults, "3", 'x', "no-carrier ", "no-carrier "},
      {ShowResults, "ATDT5550101", ';', "", ""},
  };
  for (const Case& c : cases) {
    for (std::size_t length : {kCap - 1, kCap, kCap + 1}) {
      const std::string line = c.start + std::string(length - c.start.size(), c.pad);
      const std::string& expected = length > kCap ? c.pastCap : c.upToCap;
      const std::string bytes = line + "\r";
      for (const Reads& reads : Cuttings(bytes)) {
        ASSERT_EQ(c.show(reads), expected) << c.start << " " << length;
      }
    }
  }
  for (std::size_t length : {kCap - 1, kCap, kCap + 1}) {
    const std::string number(length - 5, '1');
    const std::string expected = length > kCap
                                     ? "rings 1 fields 0 date  time  name  number "
                                     : "rings 1 fields 1 date  time  name  number " + number;
    const std::string bytes = "NMBR=" + number + "\r\nRING\r\n";
    for (const Reads& reads : Cuttings(bytes)) {
      ASSERT_EQ(ShowCallerId(reads), expected) << length;
    }
  }
}

}  // namespace
}  // namespace telorin
