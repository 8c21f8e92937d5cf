/*
 * Exercises the keyboard, mouse, cursor and clock layer against a fake machine, then the window
 * calls that build on it. Key presses and clicks are queued on the machine and arrive as it idles,
 * so time passes only on its own clock. Mouse readings come from the last PollMouse, which is why
 * the tests poll after each move before they look at a position or ask MouseWhere. MouseWhere then
 * sorts that position into a part of a given window's frame, its inside or the outside.
 */
#include <string>

#include "windrez/windrez_fixture.h"

namespace telorin::testing {
namespace {

// The fake machine has no mouse until SetMousePresent is called, so MouseOn(1) answers 0 and the
// later move and poll have no effect on the readings.
TEST(KbTest, WithoutAMouseEverythingReadsZero) {
  FakeMachine m;
  Kb kb{m};
  EXPECT_EQ(kb.MouseOn(1), 0);
  EXPECT_FALSE(kb.MousePresent());
  kb.SetMousePosition(5, 5);
  kb.PollMouse();
  EXPECT_EQ(kb.MouseRow(), 0);
  EXPECT_EQ(kb.MouseColumn(), 0);
  EXPECT_EQ(kb.LeftButton(), 0);
  EXPECT_EQ(kb.RightButton(), 0);
}

TEST(KbTest, MouseOnPlacesThePointerAndMouseOffStopsUsingIt) {
  FakeMachine m;
  m.SetMousePresent(true);
  Kb kb{m};
  // Starts the pointer away from the corner, so the reading of 1, 1 below can come only from
  // MouseOn placing it there.
  m.SetMousePosition(9, 9);
  EXPECT_EQ(kb.MouseOn(1), 1);
  EXPECT_TRUE(kb.MousePresent());
  kb.PollMouse();
  EXPECT_EQ(kb.MouseRow(), 1);
  EXPECT_EQ(kb.MouseColumn(), 1);
  kb.SetMousePosition(7, 30);
  kb.PollMouse();
  EXPECT_EQ(kb.MouseRow(), 7);
  EXPECT_EQ(kb.MouseColumn(), 30);

  // Switching off clears the readings at once: the row is 0 without another PollMouse.
  EXPECT_EQ(kb.MouseOn(0), 0);
  EXPECT_FALSE(kb.MousePresent());
  EXPECT_EQ(kb.MouseRow(), 0);
  kb.SetMousePosition(3, 3);  // not forwarded any more
  // Still 7 from the move made while the mouse was in use, so the call with 3, 3 did not reach the
  // machine.
  EXPECT_EQ(m.Mouse().row, 7);
}

// One click is two events, a press and a release, and each Idle call lets one of them arrive.
// Polling between them freezes the pressed state.
TEST(KbTest, PollMouseSamplesOnceForAllAccessors) {
  FakeMachine m;
  m.SetMousePresent(true);
  Kb kb{m};
  kb.MouseOn(1);
  m.Click(4, 12);
  m.Idle(kNoDeadline);  // the press arrives
  kb.PollMouse();
  m.Idle(kNoDeadline);  // the release arrives, but is not sampled yet
  EXPECT_EQ(kb.LeftButton(), 1);
  // Read twice on purpose: asking for the button does not use up the press.
  EXPECT_EQ(kb.LeftButton(), 1);
  EXPECT_EQ(kb.MouseRow(), 4);
  EXPECT_EQ(kb.MouseColumn(), 12);
  kb.PollMouse();
  EXPECT_EQ(kb.LeftButton(), 0);
  EXPECT_EQ(kb.MouseRow(), 4);
}

TEST(KbTest, WaitKeyDiscardsEarlierKeysAndBlocksForTheNext) {
  FakeMachine m;
  Kb kb{m};
  m.Key('a');
  m.Idle(kNoDeadline);  // 'a' is typed before the question
  m.Key(key::kF1, 5000);
  // Taken after 'a' has arrived, so the difference measures just the wait for F1.
  const Millis start = m.MonotonicMs();
  EXPECT_EQ(kb.WaitKey(), key::kF1);
  EXPECT_EQ(m.MonotonicMs() - start, 5000);
  // Neither the discarded 'a' nor F1 is left in the queue.
  EXPECT_EQ(m.ReadKey(), 0);
  EXPECT_THROW(kb.WaitKey(), ScriptEnded);  // nothing more to come: it waits in Idle
}

// Mouse news while a key is awaited is taken and dropped, with the mouse in
// use or not, so the wait blocks instead of spinning on it.
TEST(KbTest, WaitKeyTakesMouseNewsWithoutSpinning) {
  // A new machine and Kb for each setting, so no event carries over from the first round to the
  // second.
  for (const int mouseOn : {1, 0}) {
    SCOPED_TRACE(mouseOn == 1 ? "mouse in use" : "mouse not in use");
    GuardedMachine m;
    m.SetMousePresent(true);
    Kb kb{m};
    kb.MouseOn(mouseOn);
    m.Click(4, 12);
    m.Key(key::kF2, 3000);
    EXPECT_EQ(kb.WaitKey(), key::kF2);
    // The click's events must be gone even when MouseOn(0) was called, since a waiting event would
    // end each idle period early.
    EXPECT_EQ(m.PendingEvents(), 0u);
  }
}

TEST(KbTest, CursorIsSavedAndRestored) {
  FakeMachine m;
  Kb kb{m};
  kb.PlaceCursor(5, 6);
  kb.SetCursorShape(CursorShape::kBlock);
  const Kb::CursorState saved = kb.SaveCursor();
  kb.HideCursor();
  // The shape differs from the saved one, so finding the block again proves that RestoreCursor set
  // it.
  kb.SetCursorShape(CursorShape::kUnderline);
  EXPECT_FALSE(m.Screen().CursorVisible());
  kb.RestoreCursor(saved);
  EXPECT_EQ(m.Screen().CursorRow(), 5);
  EXPECT_EQ(m.Screen().CursorCol(), 6);
  EXPECT_EQ(m.Screen().Shape(), CursorShape::kBlock);
}

TEST(KbTest, ReadTicksFollowsTheClock) {
  FakeMachine m;
  Kb kb{m};
  const auto before = kb.ReadTicks();
  m.Advance(10000);
  // The timer ticks about 18.2 times a second, so 10000 ms give 10 * 18.2 = 182 ticks.
  EXPECT_EQ(kb.ReadTicks() - before, 182);
}

struct Where {
  int row, col;
  // 0 outside, 1 top row, 2 right side, 3 bottom row, 4 left side, 5 inside. Corners count as top
  // or bottom, not as a side.
  int result;
  int rowOffset, colOffset;  // -1: left as it was
};

// Window 3: frame rows 5 to 10, columns 10 to 19.
class MouseWhereTest : public WindRezTest, public ::testing::WithParamInterface<Where> {
 protected:
  // The mouse must be present before MouseOn(1), which otherwise answers 0 and leaves it unused.
  MouseWhereTest() {
    m.SetMousePresent(true);
    kb.MouseOn(1);
    wind.OpenWindow(Slot{3}, "", 5, 10, 10, 6, Colour{31}, Border{1});
  }
};

TEST_P(MouseWhereTest, ClassifiesThePointer) {
  const Where& w = GetParam();
  wind.OpenWindow(Slot{1}, "", 15, 1, 10, 3, Colour{31},
                  Border{1});  // the active window, restored afterwards
  kb.SetMousePosition(w.row, w.col);
  kb.PollMouse();
  // The -1 values reveal whether MouseWhere wrote to its output arguments; it does so just for
  // result 5.
  int rowOffset = -1, colOffset = -1;
  EXPECT_EQ(wind.MouseWhere(Slot{3}, rowOffset, colOffset), w.result);
  EXPECT_EQ(rowOffset, w.rowOffset);
  EXPECT_EQ(colOffset, w.colOffset);
  // Asking about window 3 must not leave it active, or the caller's next print would land in the
  // wrong window.
  EXPECT_EQ(wind.active().number, 1);
  EXPECT_EQ(wind.active().top, 15);
}

// Offsets count from the frame corner at 5, 10: the pointer at 9, 18 gives 9 - 5 = 4 and 18 - 10 =
// 8. The last four places lie one cell beyond the top, bottom, left and right edges.
INSTANTIATE_TEST_SUITE_P(Places, MouseWhereTest,
                         ::testing::Values(Where{5, 10, 1, -1, -1},   // top-left corner
                                           Where{5, 19, 1, -1, -1},   // top-right corner
                                           Where{5, 14, 1, -1, -1},   //
                                           Where{7, 19, 2, -1, -1},   //
                                           Where{10, 10, 3, -1, -1},  // bottom-left corner
                                           Where{10, 19, 3, -1, -1},  //
                                           Where{8, 10, 4, -1, -1},   //
                                           Where{6, 11, 5, 1, 1},     //
                                           Where{9, 18, 5, 4, 8},     //
                                           Where{4, 10, 0, -1, -1},   //
                                           Where{11, 15, 0, -1, -1},  //
                                           Where{7, 9, 0, -1, -1},    //
                                           Where{7, 20, 0, -1, -1}));

TEST_F(WindRezTest, MouseWhereUsesTheTextAreaOfATitledWindow) {
  m.SetMousePresent(true);
  kb.MouseOn(1);
  wind.OpenWindow(Slot{2}, "@List", 9, 2, 40, 14, Colour{79},
                  Border{101});  // text area from row 11
  // The two title rows, 9 and 10, count as outside. The title divider on row 11 acts as the top
  // edge, row 12 has offset 12 - 11 = 1, and the bottom frame is on row 9 + 14 - 1 = 22.
  const std::pair<int, int> rowsAndResults[] = {{9, 0}, {10, 0}, {11, 1}, {12, 5}, {22, 3}};
  for (const auto& [row, result] : rowsAndResults) {
    kb.SetMousePosition(row, 5);
    kb.PollMouse();
    int ro = 0, co = 0;
    EXPECT_EQ(wind.MouseWhere(Slot{2}, ro, co), result) << "row " << row;
    if (result == 5) {
      EXPECT_EQ(ro, 1);
    }
  }
}

TEST_F(WindRezTest, MouseWhereWithoutAMouseIsOutside) {
  // The window covers the whole screen, so no real pointer position could be outside it; the 0
  // comes from the missing mouse.
  wind.OpenWindow(Slot{2}, "", 1, 1, 80, 25, Colour{31}, Border{1});
  kb.PollMouse();
  int ro = 0, co = 0;
  EXPECT_EQ(wind.MouseWhere(Slot{2}, ro, co), 0);
}

TEST_F(WindRezTest, MouseWhereOnAFreeWindowIsError6) {
  m.SetMousePresent(true);
  kb.MouseOn(1);
  int ro = 0, co = 0;
  EXPECT_EQ(FaultOf([&] { wind.MouseWhere(Slot{7}, ro, co); }), 6);
}

TEST(ClickSoundTest, SoundsInModes1And2Only) {
  const std::pair<int, int> modeAndClicks[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}};
  for (const auto& [mode, clicks] : modeAndClicks) {
    // Created anew for each mode so that the click count starts at zero.
    FakeMachine m;
    Kb kb{m};
    WindRez wind{m, kb};
    wind.InitWindows(1, mode, Colour{7}, 0, Colour{15});
    wind.ClickSound();
    EXPECT_EQ(m.clicks, clicks) << "mode " << mode;
    // The click is a sound of its own and is not counted as a beep.
    EXPECT_EQ(m.beeps, 0);
  }
}

}  // namespace
}  // namespace telorin::testing
