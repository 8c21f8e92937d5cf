// Call screening: the rules of "blocked.lst" (an ordinary list, one rule an
// entry) and the verdict on a caller. Pure but for ReadBlockRules, which reads
// the file of the working directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/house_conf.h"
#include "store/phone_list.h"
#include "store/world_number.h"

namespace telorin {

constexpr const char* kBlockedListFile = "blocked.lst";

// The names that stand for a caller with no number to show.
constexpr const char* kWithheldName = "Private number";
constexpr const char* kOutOfAreaName = "Unknown";
constexpr const char* kNoReportName = "No caller ID";

struct BlockRule {
  enum class Kind {
    kNumber,  // the digits, matched as the caller lookup matches (7 or more)
              // or exactly (fewer)
    kPrefix,  // every number beginning with the digits
    kName,    // a pattern over the network's name: "*" any run, "?" one
  };
  Kind kind = Kind::kNumber;
  std::string text;    // the digits, or the pattern in capitals
  std::string name;    // the entry's name, what a number rule logs the call as
  std::string number;  // a number rule's number as written ("+44 20 7946 0000")
};

struct BlockRules {
  std::vector<BlockRule> rules;
  // One text for row 25 per entry refused, naming the file and the entry.
  std::vector<std::string> problems;
};

// The rules of the list; `fileName` is what the problems name.
BlockRules ParseBlockRules(const PhoneList& list, const std::string& fileName);

// "blocked.lst" of the working directory (any letter case): no rules when
// there is none; a file that cannot be read is one problem.
BlockRules ReadBlockRules();

// How the caller's number stands.
enum class NumberKind {
  kNumber,     // a number with digits
  kWithheld,   // "P" or "PRIVATE"
  kOutOfArea,  // "O", "OUT OF AREA", or no digits
  kMissing,    // no caller-ID report, or one without a number
};

// What the modem reported of a call.
struct ScreenedCaller {
  NumberKind kind = NumberKind::kMissing;
  std::string number;  // as sent, when kind is kNumber
  std::string name;    // the network's name; "" when none or a withheld code
};

struct Verdict {
  bool blocked = false;
  // The name the call is logged under: the number rule's name, else the
  // network's, else "" (logged as an incoming call).
  std::string logName;
};

// The verdict on `caller`. `knownName` is the caller's name in the other
// lists ("" when no list has the number): a known caller is never blocked.
// With the line's country (telorin.conf), a number rule of 7 or more digits
// matches as the caller lookup does in that country's terms (in full, or on
// the last digits where one side has no country of its own).
Verdict ScreenCaller(const BlockRules& rules, Screening mode, const ScreenedCaller& caller,
                     const std::string& knownName, const LineCountry* line = nullptr);

// True when `mode` and `rules` could block some caller at all.
bool ScreeningActive(const BlockRules& rules, Screening mode);

// "*" any run of characters, "?" one, letters in any case, over the whole text.
bool PatternMatches(const std::string& pattern, const std::string& text);

}  // namespace telorin
