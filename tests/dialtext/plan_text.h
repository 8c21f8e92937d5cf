// A modem plan written out as one readable string: sends as their bytes, the
// waits as bracketed marks.
#pragma once

#include <string>

#include "dialtext/modem_plan.h"

namespace telorin::testing {

inline std::string PlanText(const ModemPlan& plan) {
  std::string out;
  for (const ModemAction& a : plan) {
    switch (a.kind) {
      case ModemAction::Kind::kSend:
        out += a.text;
        break;
      case ModemAction::Kind::kTimedWait:
        out += "[wait " + std::to_string(a.seconds) + "]";
        break;
      case ModemAction::Kind::kWaitForOk:
        out += "[ok]";
        break;
      case ModemAction::Kind::kCardTonePause:
        out += "[key]";
        break;
    }
  }
  return out;
}

}  // namespace telorin::testing
