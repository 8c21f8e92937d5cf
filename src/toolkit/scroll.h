// The scrolling pick list.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/kb.h"
#include "toolkit/wind_rez.h"

namespace telorin {

// What ends a PickList: its return value.
namespace pick {
constexpr int kDrawn = 0;                                   // mode V: the list was only drawn
constexpr int kF1 = 1, kF2 = 2, kF3 = 3, kF4 = 4, kF5 = 5;  // function keys (key letters 1-0)
constexpr int kF6 = 6, kF7 = 7, kF8 = 8, kF9 = 9, kF10 = 10;
constexpr int kEnter = 13;     // ENTER (R) or a mouse pick (M)
constexpr int kEsc = 27;       // ESC (E)
constexpr int kIns = 40;       // Ins (I)
constexpr int kDel = 45;       // Del (D)
constexpr int kBack = 14;      // Shift-TAB (T), or Left (A)
constexpr int kForward = 15;   // TAB (T), or Right (A)
constexpr int kOutside = 200;  // a click outside the window (O)
// Edge mode (X): keys that would leave the page.
constexpr int kEdgePgUp = 11, kEdgePgDn = 12, kEdgeUp = 16, kEdgeDown = 19;
constexpr int kEdgeHome = 30, kEdgeEnd = 35;
constexpr int kEdgeMark = 50, kEdgeUnmark = 55;  // with marking (M)
}  // namespace pick

class Scroll {
 public:
  Scroll(Machine& machine, Kb& kb, WindRez& wind) : m_(machine), kb_(kb), wind_(wind) {}

  // Options for the next PickList only: ending-key letters from
  // "1234567890ERDIXTMOAC" ("" = "ER"), initial marks, mark colour, and
  // whether the page is already drawn.
  void SetPickOptions(const std::string& keys, const std::string& marks, int markColour,
                      int noRedraw);

  // Shows lines[0..count-1] (entry i is lines[i-1]) in the active window and
  // runs until an enabled key ends the list; returns that key (pick::k...). `modes` holds
  // letters from "AMSLVNP"; with M it receives the mark string on return. With P
  // the lines are data shown as they stand: no "@" hot-letter sign and no "-"
  // divider; the hot letter is the first, and a long line is cut to the window.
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
