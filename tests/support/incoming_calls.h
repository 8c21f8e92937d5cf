// A call for the simulated modem to ring with, its caller ID dated Dec 24,
// 9:30 (the test machine's clock agrees).
#pragma once

#include <string>

#include "modemsim/modem_sim.h"

namespace telorin::testing {

inline modemsim::IncomingCall CallAt(Millis at, const std::string& number, const std::string& name,
                                     int rings = 4, bool spaced = false) {
  modemsim::IncomingCall c;
  c.at = at;
  c.number = number;
  c.name = name;
  c.date = "1224";
  c.time = "0930";
  c.rings = rings;
  c.spaced = spaced;
  return c;
}

}  // namespace telorin::testing
