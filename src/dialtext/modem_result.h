// Recognising what the modem answers: the OK after a command and the result
// of a dialing attempt. Pure functions over the received text, which never
// depend on how that text was cut into reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialtext/modem_lines.h"

namespace telorin {

// modemText holds only the last this many received characters; so does the
// text an OK wait has taken.
constexpr std::size_t kModemTextLimit = 100;

// The text taken since an OK wait began ends it: it contains "OK", or a
// carriage return, "0" and a carriage return (the numeric OK).
bool IsOkText(std::string_view taken);

enum class DialResult { kNone, kBusy, kNoCarrier, kNoDialTone, kConnect };

// Results found in the modem's output: the words ("BUSY", "NO CARRIER",
// "NO DIALTONE", "CONNECT") and the numeric codes of whole lines (a line's
// numeric value, 0 unless it starts with a number: 7 busy, 3 no carrier,
// 6 no dial tone, 1, 5 or 10 and more connect; 8 and others are nothing).
struct FoundResults {
  bool busy = false;
  bool noCarrier = false;
  bool noDialTone = false;
  bool connect = false;
  void AddWords(std::string_view text);
  void AddLine(std::string_view line);
};

// Watches the modem's output as it comes, however it is cut into reads: the
// words wherever they stand, and the lines, each ended by a carriage return
// or a line feed.
class ResultLines {
 public:
  // Adds received text; each word in it and each line it completes counts.
  void Add(std::string_view chunk);
  // What was found since the last Take or Clear.
  FoundResults Take();
  // Also forgets the line begun and the text before.
  void Clear();

 private:
  ModemLines lines_;  // a line's number stands at its start: a cut line counts
  std::string tail_;  // the end of the text before, for a word cut in two
  FoundResults found_;
};

// The result of one pass of Results: words anywhere in modemText, or what
// the output watch found since the last pass. The first that holds wins, in
// the order busy, no carrier, no dial tone, connect.
DialResult MatchDialResult(std::string_view modemText, const FoundResults& found);

// Appends a chunk to modemText and keeps only its last kModemTextLimit
// characters.
void AppendModemText(std::string& modemText, std::string_view chunk);

}  // namespace telorin
