/*
 * Finds the outcome of a dial attempt in modem text that arrives in pieces, as words or as numeric
 * codes. ResultLines looks for words in each chunk joined to the tail of the earlier ones, and for
 * codes in finished lines. What it finds adds up until Take, and MatchDialResult joins that with
 * the words in the kept text to choose one result.
 */
#include "dialtext/modem_result.h"

#include <utility>

#include "store/phone_list.h"

namespace telorin {

// The numeric form needs a carriage return on both sides, so the 0 in "10" does not count.
bool IsOkText(std::string_view taken) {
  return taken.find("OK") != std::string_view::npos ||
         taken.find("\r0\r") != std::string_view::npos;
}

void FoundResults::AddWords(std::string_view text) {
  const auto has = [&](std::string_view word) { return text.find(word) != std::string_view::npos; };
  busy = busy || has("BUSY");
  noCarrier = noCarrier || has("NO CARRIER");
  noDialTone = noDialTone || has("NO DIALTONE");
  connect = connect || has("CONNECT");
}

void FoundResults::AddLine(std::string_view line) {
  const double code = NumericValue(std::string(line));
  busy = busy || code == 7;
  noCarrier = noCarrier || code == 3;
  noDialTone = noDialTone || code == 6;
  connect = connect || code == 1 || code == 5 || code >= 10;
}

void ResultLines::Add(std::string_view chunk) {
  // The longest word less one character is all a cut can split.
  constexpr std::size_t kTail = std::string_view("NO DIALTONE").size() - 1;
  // Must run before the tail is cut down: "NO DIAL" kept from one chunk and "TONE" in the next are
  // found together here.
  found_.AddWords(tail_ + std::string(chunk));
  tail_.append(chunk);
  if (tail_.size() > kTail) tail_.erase(0, tail_.size() - kTail);
  for (char c : chunk) {
    if (c == '\r' || c == '\n') {
      // Codes wait for the line end, so "1" and then "2" from two chunks are read as 12, not as 1.
      found_.AddLine(line_);
      line_.clear();
    } else if (line_.size() < kModemTextLimit) {
      line_ += c;
    }
  }
}

// The half-read line and the tail stay, so a result cut at this moment can still be completed;
// Clear drops them as well.
FoundResults ResultLines::Take() { return std::exchange(found_, FoundResults{}); }

void ResultLines::Clear() {
  line_.clear();
  tail_.clear();
  found_ = FoundResults{};
}

DialResult MatchDialResult(std::string_view modemText, const FoundResults& found) {
  FoundResults all = found;
  all.AddWords(modemText);
  // The order decides when several were found: "BUSY" together with "CONNECT" gives kBusy.
  if (all.busy) return DialResult::kBusy;
  if (all.noCarrier) return DialResult::kNoCarrier;
  if (all.noDialTone) return DialResult::kNoDialTone;
  if (all.connect) return DialResult::kConnect;
  return DialResult::kNone;
}

void AppendModemText(std::string& modemText, std::string_view chunk) {
  if (chunk.size() >= kModemTextLimit) {
    modemText.assign(chunk.substr(chunk.size() - kModemTextLimit));
    return;
  }
  modemText.append(chunk);
  if (modemText.size() > kModemTextLimit) modemText.erase(0, modemText.size() - kModemTextLimit);
}

}  // namespace telorin
