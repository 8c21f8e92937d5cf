// A call that comes in 30 s after the start of a DialApp run.
#pragma once

#include <string>

#include "dial_fixture.h"

namespace telorin::testing {

constexpr Millis kCallAt = kStart + 30'000;
constexpr Millis kRingGap = 6000;

// The modem's clock agrees with the machine's (Dec 24, 9:30).
inline modemsim::IncomingCall CallFrom(const std::string& number, const std::string& name = "",
                                       bool spaced = false, int rings = 4) {
  modemsim::IncomingCall c;
  c.at = kCallAt;
  c.number = number;
  c.name = name;
  c.date = "1224";
  c.time = "0930";
  c.rings = rings;
  c.spaced = spaced;
  return c;
}

}  // namespace telorin::testing
