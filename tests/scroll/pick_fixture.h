// A pick-list test bench: one framed window on the test machine, a call that
// runs PickList on scripted input, and helpers that read its rows back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "toolkit/kb.h"
#include "toolkit/scroll.h"
#include "toolkit/toolkit_error.h"
#include "toolkit/wind_rez.h"
#include "support/guarded_machine.h"

namespace telorin {

struct PickArgs {
  std::vector<std::string> lines{};
  std::vector<std::string> info{};
  std::string header{};
  int count = -1;  // -1: all the lines
  std::string modes{};
  int current = 1, cursorRow = 1, offset = 1;
  int hot = 0, bars = 0, buttons = 0;
  // SetPickOptions
  std::string keys{};
  std::string marks{};
  int markColour = 0;
  int noRedraw = 0;
};

struct PickResult {
  int key = -1;
  int current = 0, cursorRow = 0, offset = 0;
  std::string modes;
};

// The modes a test names by their letters.
inline PickModes ModesOf(const std::string& letters) {
  PickModes modes;
  for (char c : letters) modes.Add(PickMode{c});
  return modes;
}

// Entry 1 .. Entry n, as "Entry 01".
inline std::vector<std::string> Names(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) {
    out.push_back("Entry " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  }
  return out;
}

class PickFixture : public ::testing::Test {
 protected:
  static constexpr int kTop = 3, kLeft = 5, kWidth = 20, kColour = 31;
  static constexpr int kSwapped = 0x71;  // 31 with foreground and background swapped

  void SetUp() override { wind.InitWindows(1, 1, Colour{7}, 0, Colour{15}); }

  // A window whose list shows `visible` rows.
  void OpenList(int visible, int width = kWidth, int border = 2, int colour = kColour) {
    titleArea_ = border >= 100;
    wind.OpenWindow(Slot{1}, "", kTop, kLeft, width, visible + 2 + (titleArea_ ? 2 : 0),
                    Colour{colour}, Border{border});
  }

  void UseMouse() {
    fake.SetMousePresent(true);
    kb.MouseOn(1);
  }

  PickResult Pick(PickArgs a) {
    scroll.SetPickOptions({.keys = a.keys,
                           .marks = a.marks,
                           .markColour = Colour{a.markColour},
                           .pageDrawn = a.noRedraw == 1});
    const int count = a.count < 0 ? static_cast<int>(a.lines.size()) : a.count;
    const PickModes modes = ModesOf(a.modes);
    const PickOutcome out = scroll.PickList(a.lines, a.info, a.header, count,
                                            {.modes = modes,
                                             .place = {a.current, a.cursorRow, a.offset},
                                             .hotColour = Colour{a.hot},
                                             .scrollBars = a.bars == 1,
                                             .buttons = static_cast<PickButtons>(a.buttons)});
    PickResult r;
    r.key = out.key.code();
    r.current = out.place.current;
    r.cursorRow = out.place.cursorRow;
    r.offset = out.place.offset;
    r.modes = modes.Has(PickMode::kMarking) ? out.marks : a.modes;
    return r;
  }

  // The toolkit error a run ends with (0 = none).
  int FaultOf(const PickArgs& a) {
    try {
      Pick(a);
    } catch (const ToolkitFault& f) {
      return f.number;
    }
    return 0;
  }

  // Screen row of list row r (1 = first inside row), and the frame's columns.
  int Row(int r) const { return kTop + (titleArea_ ? 2 : 0) + r; }
  static int MarkCol() { return kLeft + 1; }
  static int TextCol() { return kLeft + 2; }
  static int RightCol(int width = kWidth) { return kLeft + width - 1; }

  // The text of list row r as shown (columns 2 .. width-3), in UTF-8.
  std::string LineText(int r, int width = kWidth) const {
    return fake.Text(Row(r), TextCol(), width - 4);
  }
  static std::string Pad(const std::string& s, int width = kWidth) {
    std::string out = s;
    out.resize(static_cast<std::size_t>(width - 4), ' ');
    return out;
  }

  testing::GuardedMachine fake;
  Kb kb{fake};
  WindRez wind{fake, kb};
  Scroll scroll{fake, kb, wind};

 private:
  bool titleArea_ = false;
};

}  // namespace telorin
