// The pick list driven by the mouse: clicks on entries and on the frame,
// double clicks on the tick clock, clicks outside, held buttons and buttons.
#include <string>
#include <vector>

#include "pick_fixture.h"
#include "platform/keycodes.h"

namespace telorin {
namespace {

class PickMouse : public PickFixture {
 protected:
  void SetUp() override {
    PickFixture::SetUp();
    UseMouse();
  }
};

TEST_F(PickMouse, ClickOnAnEntryMovesTheBarAndWithMEnds) {
  OpenList(8);
  const std::vector<std::string> lines = {"Alpha", "-", "Beta", "Gamma"};
  struct Case {
    const char* name;
    std::string keys;
    int row;
    bool clickEnds;  // else the list goes on until ESC
    int wantCurrent;
  };
  const Case cases[] = {
      {"moves only", "E", 3, false, 3},
      {"M ends at once", "EM", 4, true, 4},
      {"below the last entry: the last", "EM", 7, true, 4},
      {"a separator is not picked", "EM", 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Click(Row(c.row), TextCol() + 2);
    if (!c.clickEnds) fake.Key(key::kEsc);
    const PickResult r = Pick({.lines = lines, .keys = c.keys});
    EXPECT_EQ(r.key, c.clickEnds ? 13 : 27);
    EXPECT_EQ(r.current, c.wantCurrent);
  }
}

TEST_F(PickMouse, DoubleClickWithinTenTicksOnTheSameEntry) {
  OpenList(8);
  struct Case {
    const char* name;
    Millis gap;  // from the first release to the second press
    int secondRow;
    bool picks;
  };
  const Case cases[] = {
      {"quick, same entry", 200, 2, true},
      {"just inside ten ticks", 500, 2, true},
      {"too slow", 600, 2, false},
      {"another entry", 200, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Click(Row(2), TextCol());
    fake.Click(Row(c.secondRow), TextCol(), c.gap);
    if (!c.picks) fake.Key(key::kEsc, 2000);
    const PickResult r = Pick({.lines = Names(5), .keys = "ERMC"});
    EXPECT_EQ(r.key, c.picks ? 13 : 27);
    EXPECT_EQ(r.current, c.secondRow);
  }
}

TEST_F(PickMouse, ButtonStillHeldFromTheLastListIsWaitedOut) {
  OpenList(8);
  fake.MousePress(Row(3), TextCol());
  EXPECT_EQ(Pick({.lines = Names(5), .keys = "EM"}).key, 13);
  // The next list starts with the button down over entry 2: no pick until it
  // is released and pressed again.
  fake.MousePress(Row(2), TextCol());
  fake.MouseRelease(Row(2), TextCol(), 100);
  fake.Key(key::kEsc);
  const PickResult r = Pick({.lines = Names(5), .keys = "EM"});
  EXPECT_EQ(r.key, 27);
  EXPECT_EQ(r.current, 1);
}

TEST_F(PickMouse, ClickOutsideEndsOnlyWithO) {
  OpenList(8);
  fake.Click(1, 1);
  EXPECT_EQ(Pick({.lines = Names(3), .keys = "RO"}).key, 200);
  fake.Click(1, 1);
  fake.Key(key::kEnter);
  EXPECT_EQ(Pick({.lines = Names(3), .keys = "R"}).key, 13);
  EXPECT_EQ(fake.clicks, 0);
}

TEST_F(PickMouse, FrameClicksActAsMoves) {
  OpenList(8);
  // 30 entries, entry 5 on row 5: the thumb is on row 3.
  struct Case {
    const char* name;
    int row, col;
    int wantCurrent;
  };
  const Case cases[] = {
      {"top row: up", Row(0), TextCol(), 4},
      {"top-left corner: up", Row(0), kLeft, 4},
      {"bottom row without sideways bar: down", Row(9), TextCol(), 6},
      {"up arrow", Row(1), RightCol(), 4},
      {"down arrow", Row(8), RightCol(), 6},
      {"above the thumb: page up", Row(2), RightCol(), 1},
      {"below the thumb: page down", Row(6), RightCol(), 16},
      {"on the thumb: nothing", Row(3), RightCol(), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Click(c.row, c.col);
    fake.Key(key::kEnter);
    const PickResult r = Pick({.lines = Names(30), .current = 5, .cursorRow = 5, .bars = 1});
    EXPECT_EQ(r.current, c.wantCurrent);
  }
}

TEST_F(PickMouse, SidewaysBarClicksShiftTheLines) {
  OpenList(8);
  const std::vector<std::string> lines = {"abcdefghijklmnopqrstuvwxyz0123", "short"};
  // Offset 5 of 15: the thumb is at column 6.
  struct Case {
    const char* name;
    int row, col;
    int wantOffset;
  };
  const Case cases[] = {
      {"left arrow", Row(9), kLeft + 1, 4},        {"right arrow", Row(9), kLeft + kWidth - 2, 6},
      {"left of the thumb", Row(9), kLeft + 3, 1}, {"right of the thumb", Row(9), kLeft + 10, 15},
      {"left frame column", Row(2), kLeft, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Click(c.row, c.col);
    fake.Key(key::kEnter);
    const PickResult r = Pick({.lines = lines, .offset = 5, .bars = 1});
    EXPECT_EQ(r.offset, c.wantOffset);
  }
}

TEST_F(PickMouse, HeldButtonRepeatsEveryTickAndPagesEveryThree) {
  OpenList(10);
  struct Case {
    const char* name;
    int entries, row;
    Millis hold;
    int wantCurrent;
  };
  // Repeats at 0, 55, 110 ... ms for moves; at 0, 165, 330 ... for paging.
  const Case cases[] = {
      {"down arrow held 250 ms: five moves", 100, Row(10), 250, 6},
      {"page down held 200 ms: two pages", 100, Row(5), 200, 30},
      {"page down held long stops at the pointer", 100, Row(5), 3000, 40},
      // Of 30 the first page down puts the thumb on row 7, past the pointer.
      {"paging does not turn back when the thumb passes", 30, Row(4), 200, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.MousePress(c.row, RightCol());
    fake.MouseRelease(c.row, RightCol(), c.hold);
    fake.Key(key::kEnter);
    const PickResult r = Pick({.lines = Names(c.entries), .bars = 1});
    EXPECT_EQ(r.current, c.wantCurrent);
  }
}

TEST_F(PickMouse, KeyEndsTheHeldButtonsAction) {
  OpenList(10);
  fake.MousePress(Row(10), RightCol());  // down arrow: moves at 0 and 55 ms
  fake.Key(key::kDown, 100);
  fake.MouseRelease(Row(10), RightCol(), 500);
  fake.Key(key::kEnter);
  const PickResult r = Pick({.lines = Names(100), .bars = 1});
  EXPECT_EQ(r.current, 4);
}

// Once a held action stops changing anything the list waits for the next
// input, not the next tick: a long hold costs a handful of timed waits.
TEST_F(PickMouse, HeldButtonThatChangesNothingWaitsWithoutTheClock) {
  OpenList(10);
  struct Case {
    const char* name;
    int row, col;
    int wantCurrent;
    int mostTimedWaits;  // one per repeat that moved, and one that found nothing to do
  };
  const Case cases[] = {
      {"on an entry", Row(3), TextCol(), 3, 1},
      {"paging by the bar, long past the pointer", Row(5), RightCol(), 40, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.MousePress(c.row, c.col);
    fake.MouseRelease(c.row, c.col, 10000);
    fake.Key(key::kEsc);
    fake.timedIdles = 0;
    const PickResult r = Pick({.lines = Names(100), .bars = 1});
    EXPECT_EQ(r.current, c.wantCurrent);
    EXPECT_LE(fake.timedIdles, c.mostTimedWaits);
  }
}

// A stalled hold still follows the pointer when it moves.
TEST_F(PickMouse, HeldButtonFollowsThePointerAfterStandingStill) {
  OpenList(10);
  fake.MousePress(Row(3), TextCol());
  fake.MousePress(Row(6), TextCol(), 2000);  // moved with the button down
  fake.MouseRelease(Row(6), TextCol(), 2000);
  fake.Key(key::kEsc);
  const PickResult r = Pick({.lines = Names(20)});
  EXPECT_EQ(r.current, 6);
}

// With the toolkit's mouse off, clicks are taken and dropped: the list goes
// on with the keys and does not spin on them.
TEST_F(PickFixture, ClicksAreIgnoredWhenTheMouseIsNotInUse) {
  OpenList(8);
  fake.SetMousePresent(true);
  fake.Click(Row(5), TextCol());
  fake.Key(key::kDown);
  fake.Click(Row(5), TextCol());
  fake.Key(key::kEsc);
  const PickResult r = Pick({.lines = Names(8)});
  EXPECT_EQ(r.current, 2);
  EXPECT_EQ(fake.PendingEvents(), 0u);
}

TEST_F(PickMouse, OkButtonIsDrawnAndClickable) {
  OpenList(4);
  fake.Click(Row(5), kLeft + 8);
  const PickResult r = Pick({.lines = Names(3), .current = 2, .buttons = 1, .keys = "E"});
  EXPECT_EQ(fake.Text(Row(5), kLeft + 7, 6), "< OK >");
  EXPECT_EQ(r.key, 13);
  EXPECT_EQ(r.current, 2);
}

}  // namespace
}  // namespace telorin
