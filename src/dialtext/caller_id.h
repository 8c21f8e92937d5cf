// Caller ID as a modem reports it between its RING lines: tag lines such as
// "NMBR=5550101" or "NMBR = 5550101" (DATE as MMDD, TIME as HHMM, NAME,
// NMBR; other tags are skipped), read from bytes however they were cut.
// A value is taken as UTF-8 (networks send ASCII), or as Windows-1252 where it
// is not valid UTF-8, and kept as CP437: control bytes (C0, DEL, C1) are
// dropped, a TAB becomes a blank, and what CP437 lacks is spelt in plain
// letters ("?" for the rest). No byte below 0x20, nor 0x7F, is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialtext/modem_lines.h"
#include "platform/machine.h"

namespace telorin {

// The commands that switch caller ID on: the first, and the second when the
// modem answers the first with ERROR.
constexpr const char* kCallerIdCommand = "AT+VCID=1";
constexpr const char* kCallerIdFallback = "AT#CID=1";

// What the modem reported for the call ringing now; empty fields were not sent.
struct CallerId {
  std::string date;    // MMDD
  std::string time;    // HHMM
  std::string name;    // as the network sent it, cleaned
  std::string number;  // as the network sent it, cleaned
  friend bool operator==(const CallerId&, const CallerId&) = default;
};

// What one Feed found.
struct CallerIdNews {
  int rings = 0;   // RING lines (or "2", the numeric form)
  int fields = 0;  // DATE, TIME, NAME and NMBR lines
  bool Any() const { return rings > 0 || fields > 0; }
};

class CallerIdReader {
 public:
  // A longer line is not a report: it is passed over.
  static constexpr std::size_t kMaxLine = ModemLines::kMaxLine;

  CallerIdNews Feed(std::string_view bytes) {
    return Feed(bytes, [](const ModemLine&, const CallerIdNews&) {});
  }
  // The same, calling `eachLine(const ModemLine&, const CallerIdNews&)` with
  // each line and what it said as it is read.
  template <class EachLine>
  CallerIdNews Feed(std::string_view bytes, EachLine&& eachLine) {
    CallerIdNews all;
    lines_.Feed(bytes, [&](const ModemLine& line) {
      const CallerIdNews news = Read(line);
      all.rings += news.rings;
      all.fields += news.fields;
      eachLine(line, news);
    });
    return all;
  }
  // What one line says; the fields it gives are kept.
  CallerIdNews Read(const ModemLine& line);
  const CallerId& Heard() const { return heard_; }
  // Forgets the call's fields (a half-read line is kept).
  void NextCall() { heard_ = {}; }
  // The port was opened again: the line begun on the old one is dropped.
  void NewPort() { lines_.Clear(); }

 private:
  ModemLines lines_;
  CallerId heard_;
};

// The number to show and log: "Private number" for "P" or "PRIVATE",
// "Unknown" for "O" or "OUT OF AREA" (any letter case), else as sent.
std::string ShownNumber(const std::string& number);
// The network's name, or "" when it sent none or only a withheld code
// ("P", "PRIVATE", "O", "OUT OF AREA").
std::string ShownName(const std::string& name);

// When the call came in: the modem's DATE and TIME where both are sensible
// (seconds 0; the year of `now`, or the year before for a date after it; a
// day that year's month lacks is not sensible), else `fallback`.
LocalTime ReportedTime(const CallerId& id, const LocalTime& now, const LocalTime& fallback);

}  // namespace telorin
