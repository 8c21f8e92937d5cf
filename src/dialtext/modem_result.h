// Recognising what the modem answers: the OK after a command and the result
// of a dialing attempt. Pure functions over the received text, which never
// depend on how that text was cut into reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telorin {

// modemText holds only the last this many received characters; so does the
// text an OK wait has taken, and a line begun.
constexpr std::size_t kModemTextLimit = 100;

// The text taken since an OK wait began ends it: it contains "OK", or a
// carriage return, "0" and a carriage return (the numeric OK).
bool IsOkText(std::string_view taken);

enum class DialResult { kNone, kBusy, kNoCarrier, kNoDialTone, kConnect };

// The numeric results found in whole lines: a line's numeric value (0 unless
// it starts with a number) 7 is busy, 3 no carrier, 6 no dial tone, 1, 5 or
// 10 and more connect; 8 and others are nothing.
struct NumericResults {
  bool busy = false;
  bool noCarrier = false;
  bool noDialTone = false;
  bool connect = false;
  void Add(std::string_view line);
};

// Cuts the modem's output into lines, each ended by a carriage return or a
// line feed, and gathers the numeric results of the whole ones.
class ResultLines {
 public:
  // Adds received text; each line it completes counts.
  void Add(std::string_view chunk);
  // The results of the lines completed since the last Take or Clear.
  NumericResults Take();
  // Also forgets the line begun.
  void Clear();

 private:
  std::string line_;  // the line begun: its first kModemTextLimit characters
  NumericResults found_;
};

// The result of one pass of Results. Words are found anywhere in modemText
// ("BUSY", "NO CARRIER", "NO DIALTONE", "CONNECT"), codes in the whole lines
// completed since the last pass. The first that holds wins, in the order
// busy, no carrier, no dial tone, connect.
DialResult MatchDialResult(std::string_view modemText, const NumericResults& numeric);

// Appends a chunk to modemText and keeps only its last kModemTextLimit
// characters.
void AppendModemText(std::string& modemText, std::string_view chunk);

}  // namespace telorin
