// Reads arbitrary text as a telephone link, then dials and matches what it
// gives in two line countries. Checks what must hold for any input: a link is
// either read or refused in one line, a read one holds only dial characters,
// a "+" number always becomes digits the line can dial, and matching is
// symmetric and finds a number itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialtext/tel_link.h"
#include "platform/letters.h"
#include "require.h"
#include "store/world_number.h"

namespace {

using namespace telorin;
using fuzz::Require;

bool OnlyDialCharacters(const std::string& text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TelLink link = ReadTelLink(text);
  Require(link.dialText.empty() != link.problem.empty(), "read or refused, not both");
  Require(link.problem.find_first_of("\r\n") == std::string::npos, "the problem is one line");
  if (link.dialText.empty()) return 0;
  const std::string& d = link.dialText;
  Require(OnlyDialCharacters(d, "+0123456789*#~"), "only dial characters");
  Require(d.find('+', 1) == std::string::npos, "a \"+\" only in front");
  Require(d.find_first_of("0123456789") != std::string::npos, "a digit at least");

  const LineCountry lines[] = {{"44", "00", "0"}, {"1", "011", "1"}};
  for (const LineCountry& line : lines) {
    const std::string dialled = LineDialling(d, line);
    if (InternationalStartOf(d)) {
      Require(OnlyDialCharacters(dialled, "0123456789*#~"), "a \"+\" number becomes digits");
    } else {
      Require(dialled == d, "other numbers stand as they are");
    }
    const std::string other(reinterpret_cast<const char*>(data), size / 2);
    Require(MatchInCountry(d, other, line) == MatchInCountry(other, d, line), "symmetric");
    Require((DigitsOf(d).size() >= 7) == (MatchInCountry(d, d, line) == NumberMatch::kFull),
            "a number of 7 digits or more is itself in full");
  }
  return 0;
}
