// Input forms on the test machine: a toolkit initialised as the program does
// it, over a screen of background pattern.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "support/fault_of.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_error.h"
#include "support/guarded_machine.h"

namespace telorin::testing {

constexpr int kBackAttr = 127;

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    m.Screen().Fill(176, kBackAttr);
    tk.wind.InitWindows(1, 1, Colour{7}, 0, Colour{15});
  }

  struct Outcome {
    int key = -1;
    int field = 0;
    int button = -1;
  };

  // Runs EditForm with all fields refreshed.
  Outcome Edit(int form, std::vector<std::string>& values, int field = 1,
               const std::string& options = "") {
    Outcome out;
    out.field = field;
    int refresh = 0;
    LeaveCode key{out.key};
    input.EditForm(form, out.field, options, refresh, key, values, out.button);
    out.key = key.code();
    return out;
  }

  GuardedMachine m;
  Toolkit tk{m};
  InputWind& input = tk.input;
};

}  // namespace telorin::testing
