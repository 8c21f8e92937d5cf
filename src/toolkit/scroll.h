// The scrolling pick list.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/kb.h"
#include "toolkit/wind_rez.h"

namespace telorin {

class Scroll {
 public:
  Scroll(Machine& machine, Kb& kb, WindRez& wind) : m_(machine), kb_(kb), wind_(wind) {}

  // Options for the next PickList only: ending-key letters from
  // "1234567890ERDIXTMOAC" ("" = "ER"), initial marks, mark colour, and
  // whether the page is already drawn.
  void SetPickOptions(const std::string& keys, const std::string& marks, int markColour,
                      int noRedraw);

  // Shows lines[0..count-1] (entry i is lines[i-1]) in the active window and
  // runs until an enabled key ends the list; returns that key. `modes` holds
  // letters from "AMSLVN"; with M it receives the mark string on return.
  // current, cursorRow and hOffset are 1-based and kept by the caller.
  int PickList(const std::vector<std::string>& lines, const std::vector<std::string>& infoTexts,
               const std::string& header, int count, std::string& modes, int& current,
               int& cursorRow, int& hOffset, int hotColour, int scrollBars, int buttons);

 private:
  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  std::string keys_;
  std::string marks_;
  int markColour_ = 0;
  int noRedraw_ = 0;
};

}  // namespace telorin
