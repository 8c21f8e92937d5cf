// "telorin.conf": the optional settings beyond "qd.cnf", one "key = value" a
// line, "#" starting a comment line, blank lines ignored. Every key is one
// row of kHouseConfRows: its name, what it takes, and where it is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telorin {

constexpr const char* kHouseConfFile = "telorin.conf";

enum class Screening { kListed, kKnownOnly, kOff };
enum class BlockAction { kHangUp, kFaxTone };

struct HouseConf {
  Screening screening = Screening::kListed;
  BlockAction blockAction = BlockAction::kHangUp;
  // The line's own country: a calling code ("44") or a region code ("GB",
  // held in capitals); "" when not set, and numbers are then dialled and
  // matched as they stand.
  std::string country;
  std::string internationalPrefix;  // "00", "011"; digits only
  std::string trunkPrefix;          // "0", "1"; digits only

  friend bool operator==(const HouseConf&, const HouseConf&) = default;
};

// A line the reader refused: its number (1 = first) and what is wrong.
struct HouseConfProblem {
  int line = 0;
  std::string what;
  friend bool operator==(const HouseConfProblem&, const HouseConfProblem&) = default;
};

// Reads the file's text into `conf`, key by key in file order; a later line
// for the same key wins. Stops at the first bad line and returns it (the
// keys before it are kept). Line ends CR LF, LF or CR.
std::optional<HouseConfProblem> ParseHouseConf(std::string_view text, HouseConf& conf);

// The whole result of reading "telorin.conf" in the working directory: the
// defaults when there is no such file (any letter case); `problem` is the
// text to show, "telorin.conf:3: ..." with the file's own name, when the file
// cannot be read or has a bad line (and `conf` then holds the defaults).
struct HouseConfRead {
  HouseConf conf;
  std::optional<std::string> problem;
};
HouseConfRead ReadHouseConf();

}  // namespace telorin
