// A window toolkit on the test machine, initialised as the program does it,
// over a screen of background pattern.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/cp437.h"
#include "support/fault_of.h"
#include "toolkit/kb.h"
#include "toolkit/toolkit_error.h"
#include "toolkit/wind_rez.h"
#include "support/guarded_machine.h"

namespace telorin::testing {

constexpr int kBackAttr = 127;
constexpr int kShadow = 8;  // differs from every colour the tests draw in

class WindRezTest : public ::testing::Test {
 protected:
  WindRezTest() {
    m.Screen().Fill(176, kBackAttr);
    wind.InitWindows(1, 1, Colour{kShadow}, 0, Colour{15});
  }

  GuardedMachine m;
  Kb kb{m};
  WindRez wind{m, kb};
};

}  // namespace telorin::testing
