// Numbers written in international form ("+", the calling code, the rest)
// as the line's own country dials and reports them: the dialling form of a
// "+" number, and whether two numbers written in different forms are the
// same telephone number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "store/house_conf.h"

namespace telorin {

// The fewest digits a number holds for any match to name a line by it.
constexpr std::size_t kLeastMatchDigits = 7;

// The visual separators a written number may hold between its digits.
constexpr bool IsNumberSeparator(char c) {
  return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')';
}

// Where the line is: its country's calling code and the prefixes its
// network takes before another country's number and before a number of
// another area of the same country.
struct LineCountry {
  std::string callingCode;          // "44"
  std::string internationalPrefix;  // "00"
  std::string trunkPrefix;          // "0"; may be empty

  friend bool operator==(const LineCountry&, const LineCountry&) = default;
};

// The line country telorin.conf describes: `country` as a calling code or a
// region code, the prefixes as set, else the country's usual ones (trunk
// prefix from the table of calling codes, international prefix "011" in the
// North American plan and "00" elsewhere). nullopt when no country is set;
// `problem` is set (and nullopt returned) for a region or calling code that
// is in no table.
std::optional<LineCountry> LineCountryOf(const HouseConf& conf, std::string& problem);

// The calling code a number in international form starts with, and where
// the rest of the number begins; nullopt when the text (after leading
// blanks) is not "+" and a known calling code (separators may stand between
// the "+" and the code, not inside the code).
struct InternationalStart {
  std::string callingCode;
  std::size_t restAt = 0;
};
std::optional<InternationalStart> InternationalStartOf(const std::string& number);

// What the line dials for a list number: a number in international form
// loses its "+" and its visual separators (blanks, "-", ".", "(", ")"), and
// a "(0)" just after the calling code; it then starts with the trunk prefix
// when its calling code is the line's own (the calling code dropped), else
// with the international prefix and the calling code. Every other character
// (pauses "~" and ",", "#", "*", "W", macro letters) stays where it was. A
// number not in international form is returned as it is.
std::string LineDialling(const std::string& number, const LineCountry& line);

// How well two numbers name one line in the line country's terms:
//   kFull   they are the same number once read with the country's prefixes
//           ("+44 20 7946 0000", "020 7946 0000", "00442079460000" and a
//           reported "442079460000" are one number in the UK);
//   kShort  they agree over the last 7 or more digits (the whole of the
//           shorter digit string) and at least one of them carries no
//           country of its own (no "+", international or trunk prefix): a
//           number written without its area code;
//   kNone   otherwise, and always when either has fewer than 7 digits.
enum class NumberMatch { kNone, kShort, kFull };
NumberMatch MatchInCountry(const std::string& a, const std::string& b, const LineCountry& line);

}  // namespace telorin
