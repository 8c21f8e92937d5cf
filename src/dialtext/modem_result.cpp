#include "dialtext/modem_result.h"

#include "store/phone_list.h"

namespace telorin {

bool IsOkChunk(std::string_view lastChunk) {
  return lastChunk.find("OK") != std::string_view::npos ||
         lastChunk.find("\r0\r") != std::string_view::npos;
}

DialResult MatchDialResult(std::string_view modemText, std::string_view lastChunk) {
  const auto has = [&](std::string_view word) {
    return modemText.find(word) != std::string_view::npos;
  };
  bool busy = has("BUSY");
  bool noCarrier = has("NO CARRIER");
  bool noDialTone = has("NO DIALTONE");
  bool connect = has("CONNECT");
  const double code = NumericValue(std::string(lastChunk));
  busy = busy || code == 7;
  noCarrier = noCarrier || code == 3;
  noDialTone = noDialTone || code == 6;
  connect = connect || code == 1 || code == 5 || code >= 10;
  if (busy) return DialResult::kBusy;
  if (noCarrier) return DialResult::kNoCarrier;
  if (noDialTone) return DialResult::kNoDialTone;
  if (connect) return DialResult::kConnect;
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
