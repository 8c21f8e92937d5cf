// The whole program on the test machine in a scratch directory. The machine
// is guarded: a loop that stops reading its input fails the test instead of
// hanging it.
#pragma once

#include <string>
#include <vector>

#include "program/flow.h"
#include "program/state.h"
#include "screens/startup.h"
#include "store/phone_list.h"
#include "support/guarded_machine.h"
#include "support/scratch_dir.h"

namespace telorin::testing {

// A banner whose cells are all 'T' in attribute 0x1E.
inline std::string TestBanner() {
  std::string b;
  for (int i = 0; i < kBannerBytes / 2; ++i) b += "T\x1E";
  return b;
}

// A "qd.cnf" with the defaults and the given dial options (lines 23 to 27).
inline std::string DefaultConfigFile(
    const std::string& options = " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n") {
  return "1\r\n2400\r\nTYPE\r\nT\r\n2\r\nAT S7=45 M1 X4 V1 Q0 L3\r\nATH0\r\n\r\n"
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
         "5\r\n\r\n0-\r\n\r\n" +
         options;
}

inline std::string ListFile(const std::vector<std::string>& names) {
  PhoneList l;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int calls = static_cast<int>(i) + 1;
    l.entries.push_back(
        MakeEntry(names[i], "note " + names[i], "555-01" + std::to_string(9 + calls), calls));
  }
  return FormatList(l);
}

struct App {
  ScratchDir dir;
  GuardedMachine m;
  Program p{m};

  explicit App(bool withBanner = true) {
    if (withBanner) dir.Write(kTitleFile, TestBanner());
  }

  // Runs from start-up until the program ends (its exit status) or waits for
  // input after the script is used up (-1).
  int Run(const std::string& tail = "") {
    TakeCommandTail(p, tail);
    try {
      return RunSteps(p, StartUp);
    } catch (const ScriptEnded&) {
      return -1;
    }
  }

  std::string Row(int row) const { return m.RowText(row); }
  std::string At(int row, int col, int len) const { return m.Text(row, col, len); }
};

}  // namespace telorin::testing
