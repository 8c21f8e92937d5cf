// What the simulated modem answers to a dial command: a result code (sent in
// word or numeric form as the modem is set at the time), bytes of our own
// choosing, or nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telorin::modemsim {

using Millis = std::int64_t;

// Hayes result codes (the number is the numeric form).
enum ResultCode : int {
  kOk = 0,
  kConnect = 1,
  kRing = 2,
  kNoCarrier = 3,
  kError = 4,
  kConnect1200 = 5,
  kNoDialtone = 6,
  kBusy = 7,
  kNoAnswer = 8,
  kConnect600 = 9,
  kConnect2400 = 10,
  kConnect4800 = 11,
  kConnect9600 = 12,
};

// The word form of a result code ("NO CARRIER"). Codes above 12 are the
// faster connections, which makers number differently: "CONNECT". Empty for a
// negative code.
std::string_view ResultWord(int code);

// Bytes sent `afterMs` after the previous piece (the first one after the
// command's carriage return).
struct Piece {
  Millis afterMs = 0;
  std::string bytes;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Time from the dial command's carriage return to its result, unless a reply
// says otherwise.
constexpr Millis kDialResultMs = 4000;

struct Reply {
  enum class Kind { kSilence, kResult, kRaw };
  Kind kind = Kind::kSilence;
  int code = kOk;
  Millis afterMs = kDialResultMs;
  std::size_t splitAt = 0;  // 0: the result text in one piece
  Millis splitGapMs = 0;
  std::vector<Piece> raw;

  // The result code in the form the modem is set to (CR LF word CR LF, or
  // the number and CR).
  static Reply Result(int code, Millis afterMs = kDialResultMs);
  // The same text sent in two pieces: its first `at` bytes, then the rest
  // `gapMs` later.
  static Reply Split(int code, std::size_t at, Millis gapMs, Millis afterMs = kDialResultMs);
  // Exactly these bytes, whatever the modem's settings.
  static Reply Raw(std::vector<Piece> pieces);
  // Nothing: the line rings on until something is sent to the modem.
  static Reply Silence();
};

// Chooses the reply to a dial command from the number dialed (its digits,
// "*" and "#").
using DialRule = std::function<Reply(const std::string& number)>;

// The rule of the stand-alone modem: a number ending in 1 is busy, in 2
// unanswered (NO CARRIER), in 3 without dial tone, in 4 answered by a data
// modem (CONNECT); any other number rings until the user takes the call.
Reply ByLastDigit(const std::string& number);

// A reply named on a command line: "busy", "no-carrier", "no-dialtone",
// "no-answer", "connect", "silence", or a result number such as "7". nullopt
// for anything else.
std::optional<Reply> ParseReply(std::string_view name, Millis afterMs = kDialResultMs);

}  // namespace telorin::modemsim
