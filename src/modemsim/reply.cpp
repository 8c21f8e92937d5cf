/*
 * Builds replies to a dial command from the last digit of a number or from a name, both ending in
 * the same small factory functions. Each factory sets just the fields its kind needs and leaves
 * the others at their defaults. A reply holds the code rather than its word, which ResultWord
 * looks up separately.
 */
#include "modemsim/reply.h"

#include <array>
#include <charconv>
#include <utility>

namespace telorin::modemsim {

std::string_view ResultWord(int code) {
  static constexpr std::array<std::string_view, 13> kWords = {
      "OK",           "CONNECT",      "RING",        "NO CARRIER", "ERROR",
      "CONNECT 1200", "NO DIALTONE",  "BUSY",        "NO ANSWER",  "CONNECT 600",
      "CONNECT 2400", "CONNECT 4800", "CONNECT 9600"};
  if (code < 0) return {};
  if (code >= static_cast<int>(kWords.size())) return "CONNECT";
  return kWords[static_cast<std::size_t>(code)];
}

Reply Reply::Result(int code, Millis afterMs) {
  Reply r;
  r.kind = Kind::kResult;
  r.code = code;
  r.afterMs = afterMs;
  return r;
}

Reply Reply::Split(int code, std::size_t at, Millis gapMs, Millis afterMs) {
  // Still a kResult reply: with code 3 in word form and `at` 4, CR LF "NO" goes first.
  Reply r = Result(code, afterMs);
  r.splitAt = at;
  r.splitGapMs = gapMs;
  return r;
}

Reply Reply::Raw(std::vector<Piece> pieces) {
  Reply r;
  r.kind = Kind::kRaw;
  r.raw = std::move(pieces);
  return r;
}

Reply Reply::Silence() { return Reply{}; }

Reply ByLastDigit(const std::string& number) {
  static constexpr std::pair<char, int> kByDigit[] = {
      {'1', kBusy}, {'2', kNoCarrier}, {'3', kNoDialtone}, {'4', kConnect}};
  // back() must not be called on an empty string.
  if (number.empty()) return Reply::Silence();
  for (const auto& [digit, code] : kByDigit) {
    if (number.back() == digit) return Reply::Result(code);
  }
  return Reply::Silence();
}

std::optional<Reply> ParseReply(std::string_view name, Millis afterMs) {
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"busy", kBusy},          {"no-carrier", kNoCarrier}, {"no-dialtone", kNoDialtone},
      {"no-answer", kNoAnswer}, {"connect", kConnect},
  };
  if (name == "silence") return Reply::Silence();
  for (const auto& [n, code] : kNames) {
    if (name == n) return Reply::Result(code, afterMs);
  }
  int code = 0;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
  // The whole name has to be a number: "7" passes, while "7x" stops early, "-1" is negative and a
  // value too big for int sets ec.
  if (name.empty() || ec != std::errc() || ptr != name.data() + name.size() || code < 0) {
    return std::nullopt;
  }
  return Reply::Result(code, afterMs);
}

}  // namespace telorin::modemsim
