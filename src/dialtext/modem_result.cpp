#include "dialtext/modem_result.h"

#include <utility>

#include "store/phone_list.h"

namespace telorin {

bool IsOkText(std::string_view taken) {
  return taken.find("OK") != std::string_view::npos ||
         taken.find("\r0\r") != std::string_view::npos;
}

void NumericResults::Add(std::string_view line) {
  const double code = NumericValue(std::string(line));
  busy = busy || code == 7;
  noCarrier = noCarrier || code == 3;
  noDialTone = noDialTone || code == 6;
  connect = connect || code == 1 || code == 5 || code >= 10;
}

void ResultLines::Add(std::string_view chunk) {
  for (char c : chunk) {
    if (c == '\r' || c == '\n') {
      found_.Add(line_);
      line_.clear();
    } else if (line_.size() < kModemTextLimit) {
      line_ += c;
    }
  }
}

NumericResults ResultLines::Take() { return std::exchange(found_, NumericResults{}); }

void ResultLines::Clear() {
  line_.clear();
  found_ = NumericResults{};
}

DialResult MatchDialResult(std::string_view modemText, const NumericResults& numeric) {
  const auto has = [&](std::string_view word) {
    return modemText.find(word) != std::string_view::npos;
  };
  if (has("BUSY") || numeric.busy) return DialResult::kBusy;
  if (has("NO CARRIER") || numeric.noCarrier) return DialResult::kNoCarrier;
  if (has("NO DIALTONE") || numeric.noDialTone) return DialResult::kNoDialTone;
  if (has("CONNECT") || numeric.connect) return DialResult::kConnect;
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
