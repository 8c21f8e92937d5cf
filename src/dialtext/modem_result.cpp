/*
 * Finds dial results by two routes that set the same flags: words searched anywhere in the text,
 * and numeric codes read from completed lines. ResultLines gathers the flags as chunks arrive,
 * Take hands them over and resets them, and MatchDialResult adds the words still in modemText
 * before it picks one result.
 */
#include "dialtext/modem_result.h"

#include <utility>

#include "store/phone_list.h"

namespace telorin {

// The "0" needs a carriage return on both sides, so the end of a "10" does not pass for an OK.
bool IsOkText(std::string_view taken) {
  return taken.find("OK") != std::string_view::npos ||
         taken.find("\r0\r") != std::string_view::npos;
}

namespace {

// Each result: its word, wherever it stands, and the numeric codes of a line.
struct ResultRow {
  std::string_view word;
  bool FoundResults::*found;
  bool (*isCode)(double code);
};
constexpr ResultRow kResultRows[] = {
    {"BUSY", &FoundResults::busy, [](double code) { return code == 7; }},
    {"NO CARRIER", &FoundResults::noCarrier, [](double code) { return code == 3; }},
    {"NO DIALTONE", &FoundResults::noDialTone, [](double code) { return code == 6; }},
    {"CONNECT", &FoundResults::connect,
     [](double code) { return code == 1 || code == 5 || code >= 10; }},
};

}  // namespace

void FoundResults::AddWords(std::string_view text) {
  for (const ResultRow& r : kResultRows) {
    if (text.find(r.word) != std::string_view::npos) this->*r.found = true;
  }
}

void FoundResults::AddLine(std::string_view line) {
  const double code = NumericValue(std::string(line));
  for (const ResultRow& r : kResultRows) {
    if (r.isCode(code)) this->*r.found = true;
  }
}

void ResultLines::Add(std::string_view chunk) {
  // The longest word less one character is all a cut can split.
  constexpr std::size_t kTail = std::string_view("NO DIALTONE").size() - 1;
  // With "NO DIAL" in the tail and "TONE" in the chunk, the joined text holds the whole word.
  found_.AddWords(tail_ + std::string(chunk));
  tail_.append(chunk);
  if (tail_.size() > kTail) tail_.erase(0, tail_.size() - kTail);
  lines_.Feed(chunk, [this](const ModemLine& line) { found_.AddLine(line.text); });
}

// Leaves tail_ and lines_ alone, so a word or line begun before the call can still be completed
// after it.
FoundResults ResultLines::Take() { return std::exchange(found_, FoundResults{}); }

void ResultLines::Clear() {
  lines_.Clear();
  tail_.clear();
  found_ = FoundResults{};
}

DialResult MatchDialResult(std::string_view modemText, const FoundResults& found) {
  FoundResults all = found;
  all.AddWords(modemText);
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
  // 90 characters kept and 20 new ones make 110, so the oldest 10 go.
  if (modemText.size() > kModemTextLimit) modemText.erase(0, modemText.size() - kModemTextLimit);
}

}  // namespace telorin
