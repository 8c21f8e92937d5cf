// The pick list's model alone: moves, paging, offsets and marks, no screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pick_fixture.h"  // Names
#include "toolkit/scroll_model.h"

namespace telorin {
namespace {

// The marks as letters: '*' marked, '>' the pointer, '.' none.
std::string MarksShown(const PickModel& m) {
  // One letter per mark character, so entry n is at position n - 1. Whatever is neither mark nor
  // pointer comes out as '.', including the space that kUnmark writes.
  std::string out;
  for (char c : m.Marks()) out += c == kPickMark ? '*' : c == kPickPointer ? '>' : '.';
  return out;
}

enum class Op { kDown, kUp, kPgDn, kPgUp, kHome, kEnd, kShiftTo, kMoveTo, kMark, kUnmark, kAll };

// One call on the model. For the steps other than kShiftTo and kMoveTo, arg is not read and stays
// 0.
struct Step {
  Op op;
  int arg = 0;  // kShiftTo: the offset; kMoveTo: the entry (passed over forwards)
};

// Runs `steps` on `m`; true when the last one changed something.
bool Apply(PickModel& m, const std::vector<Step>& steps) {
  // Each step overwrites this, so an earlier change is forgotten when the last step changes
  // nothing. With no steps it stays false, which is what the cases that just place the bar expect.
  bool changed = false;
  for (const Step& s : steps) {
    switch (s.op) {
      case Op::kDown:
        changed = m.Down();
        break;
      case Op::kUp:
        changed = m.Up();
        break;
      case Op::kPgDn:
        changed = m.PageDown();
        break;
      case Op::kPgUp:
        changed = m.PageUp();
        break;
      case Op::kHome:
        changed = m.Home();
        break;
      case Op::kEnd:
        changed = m.End();
        break;
      case Op::kShiftTo:
        changed = m.ShiftTo(s.arg);
        break;
      case Op::kMoveTo:
        // The direction tells the model which way to pass over a separator. A target equal to the
        // current entry counts as forwards.
        changed = m.MoveTo(s.arg, s.arg >= m.Current() ? +1 : -1);
        break;
      case Op::kMark:
        // Mark gives no result here, so the step reports true whatever the model did with it; the
        // same holds for kUnmark and kAll. Cases that end in a mark are therefore proved by the
        // marks they expect, not by lastChanged.
        m.Mark(kPickMark), changed = true;
        break;
      case Op::kUnmark:
        m.Mark(' '), changed = true;
        break;
      case Op::kAll:
        m.MarkAllOrNone(), changed = true;
        break;
    }
  }
  return changed;
}

// The place of the bar, as Place takes it and the getters return it, counted from 1. current is
// the entry in the whole list and cursorRow its row on the page, so the page starts at current -
// cursorRow + 1: {12, 3, 1} shows entries 10 to 14 on five rows. offset is the first column shown.
struct Bar {
  int current, cursorRow, offset;
};

// Place corrects a bar that cannot be shown instead of refusing it, so the cases without steps
// test that correction alone. The others start from a valid place and test the moves, the shifts
// or the marks.
TEST(PickModel, MovesPagingOffsetsAndMarks) {
  // The widest line sets the last offset. A width of 20 leaves 16 columns for text, so 30
  // characters end at offset 30 - 16 + 1 = 15, which shows columns 15 to 30.
  const std::vector<std::string> wide = {"Short", std::string(30, 'w'), "Also short"};
  // Four lines fit on the five rows, so the "-" divides: the bar passes over entry 2 and marking
  // all leaves it out. It still counts as an entry, which makes "Gamma" number 3.
  const std::vector<std::string> divided = {"Alpha", "-", "Gamma", "Delta"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int visible;
    Bar place;
    std::vector<Step> steps;
    Bar want;
    bool lastChanged;
    std::string marks;  // "" = none marked
    // The marks handed to the constructor, one character per line. A string of another length is
    // dropped as a whole: two marks for three lines leave none set.
    std::string given = "";
    bool pointer = false;
  };
  // Paging goes by whole pages. From {1, 1, 1} the page is 1 to 5, the next one 6 to 10, and page
  // down puts the bar on its last entry, 10. From {15, 5, 1} the page is 11 to 15, and page up
  // goes to the first entry of the one before, 6. For {19, 1, 1} a page from 19 would run past
  // entry 20, so it becomes 16 to 20 and the bar lands on row 4. Up and down wrap round the ends
  // when all entries fit and stop there when they do not.
  const Case cases[] = {
      {"a kept bar stays", Names(20), 5, {12, 3, 1}, {}, {12, 3, 1}, false, ""},
      {"a bar off the list goes to the first entry",
       Names(20),
       5,
       {25, 4, 1},
       {},
       {1, 1, 1},
       false,
       ""},
      {"a bar row above the entry is the first row",
       Names(20),
       5,
       {2, 4, 1},
       {},
       {2, 1, 1},
       false,
       ""},
      {"near the end the page ends with the last entry",
       Names(20),
       5,
       {19, 1, 1},
       {},
       {19, 4, 1},
       false,
       ""},
      {"when all fit the row is the entry", Names(4), 5, {3, 1, 1}, {}, {3, 3, 1}, false, ""},
      {"down from the page's last row scrolls one",
       Names(20),
       5,
       {5, 5, 1},
       {{Op::kDown}},
       {6, 5, 1},
       true,
       ""},
      {"down from the last entry wraps when all fit",
       Names(4),
       5,
       {4, 4, 1},
       {{Op::kDown}},
       {1, 1, 1},
       true,
       ""},
      {"up from the first entry wraps when all fit",
       Names(4),
       5,
       {1, 1, 1},
       {{Op::kUp}},
       {4, 4, 1},
       true,
       ""},
      {"down from the last of a long list stays",
       Names(20),
       5,
       {20, 5, 1},
       {{Op::kDown}},
       {20, 5, 1},
       false,
       ""},
      {"up from the first of a long list stays",
       Names(20),
       5,
       {1, 1, 1},
       {{Op::kUp}},
       {1, 1, 1},
       false,
       ""},
      {"page down: the last entry of the next page",
       Names(20),
       5,
       {1, 1, 1},
       {{Op::kPgDn}},
       {10, 5, 1},
       true,
       ""},
      {"page down twice",
       Names(20),
       5,
       {1, 1, 1},
       {{Op::kPgDn}, {Op::kPgDn}},
       {15, 5, 1},
       true,
       ""},
      {"page down on the last page goes to the last entry",
       Names(20),
       5,
       {18, 3, 1},
       {{Op::kPgDn}},
       {20, 5, 1},
       true,
       ""},
      {"page down at the last entry changes nothing",
       Names(20),
       5,
       {20, 5, 1},
       {{Op::kPgDn}},
       {20, 5, 1},
       false,
       ""},
      {"page up: the first entry of the previous page",
       Names(20),
       5,
       {15, 5, 1},
       {{Op::kPgUp}},
       {6, 1, 1},
       true,
       ""},
      {"page up on the first page goes to the first entry",
       Names(20),
       5,
       {3, 3, 1},
       {{Op::kPgUp}},
       {1, 1, 1},
       true,
       ""},
      {"end: the last entry on the last row",
       Names(20),
       5,
       {7, 2, 1},
       {{Op::kEnd}},
       {20, 5, 1},
       true,
       ""},
      {"home from the end", Names(20), 5, {20, 5, 1}, {{Op::kHome}}, {1, 1, 1}, true, ""},
      {"home at the first entry only shifts back",
       wide,
       5,
       {1, 1, 4},
       {{Op::kHome}},
       {1, 1, 1},
       true,
       ""},
      {"an offset past the widest line is not kept", wide, 5, {1, 1, 16}, {}, {1, 1, 1}, false, ""},
      {"the widest line's end is the last offset", wide, 5, {1, 1, 15}, {}, {1, 1, 15}, false, ""},
      {"shifting stops at the last offset",
       wide,
       5,
       {1, 1, 1},
       {{Op::kShiftTo, 99}},
       {1, 1, 15},
       true,
       ""},
      {"shifting stops at the first offset",
       wide,
       5,
       {1, 1, 3},
       {{Op::kShiftTo, -5}},
       {1, 1, 1},
       true,
       ""},
      {"nothing wider than the window: no shift",
       Names(3),
       5,
       {1, 1, 1},
       {{Op::kShiftTo, 2}},
       {1, 1, 1},
       false,
       ""},
      {"a bar on a separator goes on to the next entry",
       divided,
       5,
       {2, 2, 1},
       {},
       {3, 3, 1},
       false,
       ""},
      {"a move onto a separator passes over it",
       divided,
       5,
       {1, 1, 1},
       {{Op::kDown}},
       {3, 3, 1},
       true,
       ""},
      {"a move up onto a separator passes over it",
       divided,
       5,
       {3, 3, 1},
       {{Op::kUp}},
       {1, 1, 1},
       true,
       ""},
      {"one entry: nothing moves",
       Names(1),
       5,
       {1, 1, 1},
       {{Op::kDown}, {Op::kUp}, {Op::kPgDn}, {Op::kPgUp}, {Op::kEnd}, {Op::kHome}},
       {1, 1, 1},
       false,
       ""},
      {"marking one entry", Names(4), 5, {2, 2, 1}, {{Op::kMark}}, {2, 2, 1}, true, ".*.."},
      {"marking all where some are unmarked",
       Names(4),
       5,
       {2, 2, 1},
       {{Op::kMark}, {Op::kAll}},
       {2, 2, 1},
       true,
       "****"},
      {"unmarking all where all are marked",
       Names(4),
       5,
       {2, 2, 1},
       {{Op::kAll}, {Op::kAll}},
       {2, 2, 1},
       true,
       "...."},
      {"marking all leaves separators out",
       divided,
       5,
       {1, 1, 1},
       {{Op::kAll}},
       {1, 1, 1},
       true,
       "*.**"},
      {"unmarking one of the given marks",
       Names(3),
       5,
       {3, 3, 1},
       {{Op::kUnmark}},
       {3, 3, 1},
       true,
       "**.",
       std::string(3, kPickMark)},
      {"given marks of another length are none",
       Names(3),
       5,
       {1, 1, 1},
       {},
       {1, 1, 1},
       false,
       "",
       std::string(2, kPickMark)},
      {"the pointer mark follows the bar",
       Names(4),
       5,
       {2, 2, 1},
       {{Op::kDown}},
       {3, 3, 1},
       true,
       "..>.",
       "",
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PickModel::Shape shape;
    shape.visible = k.visible;
    shape.width = 20;
    shape.pointer = k.pointer;
    PickModel m(k.lines, static_cast<int>(k.lines.size()), shape, k.given);
    // Must come before the steps, since they move from this place.
    m.Place(k.place.current, k.place.cursorRow, k.place.offset);
    // This runs the steps as well as checking their result, so it has to stay ahead of the getters
    // below.
    EXPECT_EQ(Apply(m, k.steps), k.lastChanged);
    EXPECT_EQ(m.Current(), k.want.current);
    EXPECT_EQ(m.CursorRow(), k.want.cursorRow);
    EXPECT_EQ(m.Offset(), k.want.offset);
    // Built to the length of the list, because Marks holds a character for each line even when
    // none is marked.
    const std::string none(k.lines.size(), '.');
    EXPECT_EQ(MarksShown(m), k.marks.empty() ? none : k.marks);
  }
}

TEST(PickModel, AnEmptyListHasNoBarAndNothingMoves) {
  PickModel m({}, 0, PickModel::Shape{}, "");
  m.Place(1, 1, 1);
  // The value is that of the last step, kMoveTo. What the others leave behind shows in the getters
  // below.
  EXPECT_FALSE(Apply(m, {{Op::kDown},
                         {Op::kUp},
                         {Op::kPgDn},
                         {Op::kPgUp},
                         {Op::kEnd},
                         {Op::kHome},
                         {Op::kShiftTo, 3},
                         {Op::kMoveTo, 1}}));
  // The result is not checked, as Apply reports true for marks even on an empty list.
  Apply(m, {{Op::kMark}, {Op::kAll}});
  // Entry and row are 0 when there is no entry to stand on, while the offset keeps its lowest
  // value, 1.
  EXPECT_EQ(m.Current(), 0);
  EXPECT_EQ(m.CursorRow(), 0);
  EXPECT_EQ(m.Offset(), 1);
  EXPECT_EQ(m.Marks(), "");
  EXPECT_EQ(m.FindLetter('E', true), 0);
  EXPECT_FALSE(m.TakeRedraw().Any());
}

TEST(PickModel, TypeAheadFindsTheNextEntryByItsLetter) {
  PickModel::Shape shape;
  shape.visible = 5;
  shape.width = 20;
  shape.hot = true;
  // Hot letters: the first, or the one after "@" (from the third character on).
  PickModel m({"Apple", "Banana", "Berry", "Ch@erry", "-", "Da@te"}, 6, shape, "");
  // The bar stays on "Banana" for all the cases, because FindLetter returns an entry without
  // moving to it.
  m.Place(2, 2, 1);
  struct Case {
    char typed;
    // True starts the search at the bar's own entry, false at the one after it: 'b' gives 2 or 3.
    // A result of 0 means that no entry has the letter.
    bool fromCurrent;
    int want;
  };
  // Upper and lower case match alike. The letter just before "@" is the hot one: 'h' finds
  // "Ch@erry" and 'A' finds "Da@te". Other letters inside a line do not count, so 'p' misses
  // "Apple".
  const Case cases[] = {
      {'b', false, 3}, {'b', true, 2},
      {'p', false, 0}, {'A', false, 6},  // the first "A" after the bar is Date's hot letter
      {'h', false, 4},                   // the letter before "@"
      {'C', false, 0}, {'D', false, 0},  // a hot letter stands for the first
      {'-', false, 5},                   // a divider only divides a list that fits
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.typed) + (k.fromCurrent ? " from the bar" : " after it"));
    EXPECT_EQ(m.FindLetter(k.typed, k.fromCurrent), k.want);
  }
  // From entry 3 the search goes through 4, 5, 6 and 1 before it reaches "Banana" at 2.
  m.MoveTo(3, +1);
  EXPECT_EQ(m.FindLetter('b', false), 2);  // round the end
}

TEST(PickModel, EachChangeNotesWhatToRedraw) {
  PickModel::Shape shape;
  shape.visible = 5;
  shape.width = 20;
  std::vector<std::string> lines = Names(20);
  // Entry 10 gives the shift case room to move. It is not on that case's page, 1 to 5: the last
  // offset follows the widest line of the whole list.
  lines[9] = std::string(30, 'w');
  struct Case {
    const char* what;
    Bar place;
    std::vector<Step> steps;
    bool page, bar;
    // Entry numbers, not rows: with the bar at {8, 2, 1} the page holds 7 to 11. The list stays
    // empty when the whole page is to be redrawn, and marks on entries off the page are not noted.
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"nothing changed", {1, 1, 1}, {{Op::kUp}}, false, false, {}},
      {"a move on the page: the two lines", {2, 2, 1}, {{Op::kDown}}, false, true, {2, 3}},
      {"a move off the page: the page", {5, 5, 1}, {{Op::kDown}}, true, true, {}},
      {"a shift: the page, the bar stays", {2, 2, 1}, {{Op::kShiftTo, 3}}, true, false, {}},
      {"a mark: its line", {2, 2, 1}, {{Op::kMark}}, false, false, {2}},
      {"marking all: the lines on the page",
       {8, 2, 1},
       {{Op::kAll}},
       false,
       false,
       {7, 8, 9, 10, 11}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PickModel m(lines, 20, shape, "");
    m.Place(k.place.current, k.place.cursorRow, k.place.offset);
    // Placing the bar notes nothing to redraw, so what is taken below comes from the steps alone.
    EXPECT_FALSE(m.TakeRedraw().Any());
    Apply(m, k.steps);
    // Kept in a variable because taking the notes also clears them; a second call would find
    // nothing to compare.
    const PickRedraw r = m.TakeRedraw();
    EXPECT_EQ(r.page, k.page);
    EXPECT_EQ(r.bar, k.bar);
    EXPECT_EQ(r.lines, k.lines);
    EXPECT_FALSE(m.TakeRedraw().Any());  // taken once
  }
}

TEST(PickModel, ThumbsStayBetweenTheArrows) {
  PickModel::Shape shape;
  shape.visible = 5;
  shape.width = 20;
  std::vector<std::string> lines = Names(20);
  lines[0] = std::string(30, 'w');  // offsets 1 .. 15
  PickModel m(lines, 20, shape, "");
  m.Place(1, 1, 1);
  // The arrows hold the first and last of the five rows, which leaves rows 2 to 4 for the thumb.
  EXPECT_EQ(m.ThumbRow(), 2);
  EXPECT_EQ(m.ThumbColumn(), 2);
  m.End();
  m.ShiftTo(m.MaxOffset());
  EXPECT_EQ(m.MaxOffset(), 15);
  EXPECT_EQ(m.ThumbRow(), 4);      // visible - 1
  EXPECT_EQ(m.ThumbColumn(), 17);  // width - 3
  // After End the page is 16 to 20, so its first row is entry 16.
  EXPECT_EQ(m.EntryAtRow(1), 16);
  EXPECT_EQ(m.EntryAtRow(9), 20);  // below the list: the last entry
}

}  // namespace
}  // namespace telorin
