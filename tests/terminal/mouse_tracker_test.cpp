/*
 * Feeds whole batches of mouse reports to a tracker before taking any state out, and checks that
 * button changes come back one per Take, in order. Apply adds and Take consumes, so the order of
 * calls matters and each case starts with a new tracker. The second test applies 1001 button
 * changes and cares only about the final state.
 */
#include "platform/posix/terminal/mouse_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace telorin::terminal {
namespace {

using Kind = MouseReport::Kind;

// Button 0 shows up as left and 2 as right; 1 sets neither, and 3 stands for no button or an
// unknown one.
MouseReport Press(int button, int row, int col) { return {Kind::kPress, button, row, col}; }
MouseReport Release(int button, int row, int col) { return {Kind::kRelease, button, row, col}; }
MouseReport Move(int button, int row, int col) { return {Kind::kMotion, button, row, col}; }

TEST(MouseTracker, EachCallSeesOneButtonChange) {
  struct Case {
    const char* what;
    std::vector<MouseReport> reports;  // all arrive before the first call
    std::vector<MouseState> calls;     // what successive calls see
  };
  const Case cases[] = {
      {"nothing yet", {}, {{0, 0, false, false}}},
      {"quick click: down, then up",
       {Press(0, 5, 10), Release(0, 5, 10)},
       {{5, 10, true, false}, {5, 10, false, false}, {5, 10, false, false}}},
      {"right button", {Press(2, 3, 4)}, {{3, 4, false, true}, {3, 4, false, true}}},
      {"drag: the held button moves",
       {Press(0, 5, 10), Move(0, 6, 12), Move(0, 7, 14)},
       {{7, 14, true, false}}},
      {"two clicks",
       {Press(0, 1, 1), Release(0, 1, 1), Press(0, 2, 2), Release(0, 2, 2)},
       {{1, 1, true, false}, {1, 1, false, false}, {2, 2, true, false}, {2, 2, false, false}}},
      {"motion without buttons", {Move(3, 9, 9)}, {{9, 9, false, false}}},
      {"middle button is no button", {Press(1, 4, 4)}, {{4, 4, false, false}}},
      {"unknown-button release lets go of both",
       {Press(0, 1, 1), Press(2, 1, 1), Release(3, 1, 2)},
       {{1, 1, true, false}, {1, 1, true, true}, {1, 2, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MouseTracker t;
    for (const MouseReport& r : c.reports) t.Apply(r);
    for (const MouseState& want : c.calls) EXPECT_EQ(t.Take(), want);
  }
}

TEST(MouseTracker, ManyChangesKeepTheLatestState) {
  MouseTracker t;
  for (int i = 0; i < 500; ++i) {
    t.Apply(Press(0, 1, 1));
    t.Apply(Release(0, 1, 1));
  }
  t.Apply(Press(2, 8, 9));
  MouseState last;
  // Takes one state more than kMaxChanges, so the last one read must be the newest: the right
  // button alone at row 8, column 9.
  for (std::size_t i = 0; i <= MouseTracker::kMaxChanges; ++i) last = t.Take();
  EXPECT_EQ(last, (MouseState{8, 9, false, true}));
}

}  // namespace
}  // namespace telorin::terminal
