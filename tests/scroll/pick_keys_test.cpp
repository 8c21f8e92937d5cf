// The pick list driven by keys: moves, paging, key letters, edge mode,
// marking, type-ahead and the argument checks.
#include <string>
#include <vector>

#include "pick_fixture.h"
#include "platform/keycodes.h"

namespace telorin {
namespace {

using PickKeys = PickFixture;

// A starting place, the keys pressed before Enter, and the entry, list row and number of clicks
// expected at the end.
struct MoveCase {
  const char* name;
  int entries, visible, current, cursorRow;
  std::vector<int> keys;
  int wantCurrent, wantRow, wantClicks;
};

TEST_F(PickKeys, MovesLandOnTheRightEntryAndRow) {
  // Wrapping happens when the whole list fits; in a longer list the same key clicks and stays.
  // Paging goes by the page shown: entry 3 on row 3 means 1 to 8 are visible, so PgDn shows 9 to
  // 16 and lands on 16. Entry 20 on row 5 means 16 to 23, so PgUp shows 8 to 15 and lands on 8.
  // From 25 on row 3 the last entry is already visible, so the bar just drops to it.
  const MoveCase cases[] = {
      {"down", 5, 8, 1, 1, {key::kDown}, 2, 2, 0},
      {"down on the last wraps when all fit", 5, 8, 5, 5, {key::kDown}, 1, 1, 0},
      {"up on the first wraps when all fit", 5, 8, 1, 1, {key::kUp}, 5, 5, 0},
      {"down on the last of 30 stays", 30, 8, 30, 8, {key::kDown}, 30, 8, 1},
      {"up on the first of 30 stays", 30, 8, 1, 1, {key::kUp}, 1, 1, 1},
      {"down off the page: bottom row", 30, 8, 8, 8, {key::kDown}, 9, 8, 0},
      {"up off the page: top row", 30, 8, 9, 1, {key::kUp}, 8, 1, 0},
      {"pgdn: last of the next page", 30, 8, 3, 3, {key::kPgDn}, 16, 8, 0},
      {"pgdn near the end: last entry", 30, 8, 25, 3, {key::kPgDn}, 30, 8, 0},
      {"pgdn on the last entry clicks", 30, 8, 30, 8, {key::kPgDn}, 30, 8, 1},
      {"pgup: first of the previous page", 30, 8, 20, 5, {key::kPgUp}, 8, 1, 0},
      {"pgup on the first page: entry 1", 30, 8, 5, 5, {key::kPgUp}, 1, 1, 0},
      {"end", 30, 8, 1, 1, {key::kEnd}, 30, 8, 0},
      {"home", 30, 8, 20, 4, {key::kHome}, 1, 1, 0},
      {"one entry: down and up stay", 1, 8, 1, 1, {key::kDown, key::kUp}, 1, 1, 2},
      {"other keys click", 30, 8, 1, 1, {key::kCtrlEnd, key::kF4, key::kIns}, 1, 1, 3},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    wind.DiscardWindow(Slot{1});
    OpenList(c.visible);
    // The machine keeps counting clicks across runs, so each case starts from zero.
    fake.clicks = 0;
    for (int k : c.keys) fake.Key(k);
    fake.Key(key::kEnter);
    const PickResult r =
        Pick({.lines = Names(c.entries), .current = c.current, .cursorRow = c.cursorRow});
    EXPECT_EQ(r.key, 13);
    EXPECT_EQ(r.current, c.wantCurrent);
    EXPECT_EQ(r.cursorRow, c.wantRow);
    EXPECT_EQ(fake.clicks, c.wantClicks);
    // The highlighted row shows the current entry.
    EXPECT_EQ(LineText(c.wantRow), Pad(Names(c.entries)[c.wantCurrent - 1]));
    EXPECT_EQ(fake.Attr(Row(c.wantRow), TextCol()), kSwapped);
  }
}

// The place asked for and the place the list settles on before any key.
struct PlaceCase {
  const char* name;
  int entries, current, cursorRow;
  int wantCurrent, wantRow;
};

TEST_F(PickKeys, StartPlacesTheBarWithinThePage) {
  // A current entry outside 1..count becomes 1. Entry 28 on row 2 would leave blank rows below
  // entry 30, so the page becomes 23 to 30 and 28 sits on row 6. Entry 3 on row 5 would need
  // entries before the first, and row 9 is not on an 8-row page; both fall back to row 1.
  const PlaceCase cases[] = {
      {"current 0", 30, 0, 4, 1, 1},
      {"current above count", 30, 31, 4, 1, 1},
      {"all fit: row = current", 5, 4, 1, 4, 4},
      {"near the end the page ends with the last", 30, 28, 2, 28, 6},
      {"row kept", 30, 15, 5, 15, 5},
      {"row above current", 30, 3, 5, 3, 1},
      {"row past the page", 30, 15, 9, 15, 1},
  };
  OpenList(8);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PickResult r = Pick(
        {.lines = Names(c.entries), .modes = "V", .current = c.current, .cursorRow = c.cursorRow});
    EXPECT_EQ(r.key, 0);
    EXPECT_EQ(r.current, c.wantCurrent);
    EXPECT_EQ(r.cursorRow, c.wantRow);
    // The entry on the top row follows from the result: 28 on row 6 gives 28 - 6 + 1 = 23.
    const int first = c.wantCurrent - c.wantRow + 1;
    EXPECT_EQ(LineText(1), Pad(Names(c.entries)[first - 1]));
  }
}

// A string of key letters, one key pressed, and the code the list should end with.
struct EndKeyCase {
  const char* keys;
  int press;
  int want;  // -1: the key clicks and the list goes on
};

TEST_F(PickKeys, KeyLettersChooseTheEndingKeys) {
  const EndKeyCase cases[] = {
      {"E05MC", key::kEnter, -1}, {"E05MC", key::kF10, 10},  {"E05MC", key::kF5, 5},
      {"E05MC", key::kEsc, 27},   {"E05MC", key::kF1, -1},   {"", key::kEnter, 13},
      {"", key::kEsc, 27},        {"R", key::kEsc, -1},      {"13", key::kF3, 3},
      {"T", key::kTab, 15},       {"T", key::kShiftTab, 14}, {"R", key::kTab, -1},
      {"A", key::kLeft, 14},      {"A", key::kRight, 15},    {"R", key::kLeft, -1},
      {"I", key::kIns, 40},       {"D", key::kDel, 45},      {"R", key::kDel, -1},
  };
  OpenList(8);
  for (const EndKeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " key " + std::to_string(c.press));
    fake.clicks = 0;
    fake.Key(c.press);
    // A key that does not end the list needs another one after it, or the run would go on past the
    // script. F9 is added to the accepted keys for that, so the result is 9 with one click for the
    // refused key.
    if (c.want < 0) fake.Key(key::kF9);
    const std::string keys = c.want < 0 ? std::string(c.keys) + "9" : c.keys;
    const PickResult r = Pick({.lines = Names(3), .keys = keys});
    EXPECT_EQ(r.key, c.want < 0 ? 9 : c.want);
    EXPECT_EQ(fake.clicks, c.want < 0 ? 1 : 0);
    EXPECT_EQ(r.current, 1);
  }
}

// One key pressed in edge mode, with the code and the entry the list should end on.
struct EdgeCase {
  const char* name;
  int current;
  int press;
  int want, wantCurrent;
};

TEST_F(PickKeys, EdgeModeEndsOnKeysThatLeaveThePage) {
  // Up and Down end the list only from the first and last entry. PgUp and PgDn move to that entry
  // and then end, while Home and End leave the bar where it was. The plus and minus keys are
  // handed back as codes 50 and 55 even though marking is on.
  const EdgeCase cases[] = {
      {"up on the first", 1, key::kUp, 16, 1},
      {"down on the last", 5, key::kDown, 19, 5},
      {"pgup moves first", 3, key::kPgUp, 11, 1},
      {"pgdn moves last", 3, key::kPgDn, 12, 5},
      {"home", 3, key::kHome, 30, 3},
      {"end", 3, key::kEnd, 35, 3},
      {"mark", 2, '+', 50, 2},
      {"unmark", 2, '-', 55, 2},
  };
  OpenList(8);
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Key(c.press);
    const PickResult r = Pick({.lines = Names(5), .modes = "M", .current = c.current, .keys = "X"});
    EXPECT_EQ(r.key, c.want);
    EXPECT_EQ(r.current, c.wantCurrent);
  }
}

TEST_F(PickKeys, EdgeModeHasNoTypeAheadAndNoScrollBars) {
  OpenList(8);
  // With type-ahead the E would match "Entry 03" and move the bar without a click. Here it clicks,
  // the first Down moves from 2 to 3, and the second leaves the list with code 19.
  fake.Keys({'E', key::kDown, key::kDown});
  const PickResult r = Pick({.lines = Names(3), .current = 2, .bars = 1, .keys = "X"});
  EXPECT_EQ(r.key, 19);
  EXPECT_EQ(fake.clicks, 1);  // the letter
  EXPECT_EQ(fake.Text(Row(1), RightCol(), 1), "║");
}

TEST_F(PickKeys, MarkingSetsClearsAndReturnsTheMarks) {
  OpenList(8);
  // Two Downs reach entry 3; the plus marks it and moves on to 4, where Enter ends the run.
  fake.Keys({key::kDown, key::kDown, '+', key::kEnter});
  const PickResult plus = Pick({.lines = Names(5), .modes = "M"});
  EXPECT_EQ(plus.key, 13);
  EXPECT_EQ(plus.current, 4);
  // For a run in mode M the fixture returns the marks here, one character per entry: entry 3 of 5
  // is marked.
  EXPECT_EQ(plus.modes, std::string("  \x10  "));
  EXPECT_EQ(fake.Char(Row(3), MarkCol()), 16);
  EXPECT_EQ(fake.Attr(Row(3), MarkCol()), kColour);
  EXPECT_EQ(fake.Attr(Row(4), MarkCol()), kSwapped);

  // Marks to start with, keys pressed before Enter, and the marks expected back; an empty string
  // means none is set.
  struct Case {
    const char* name;
    std::string marks;
    std::vector<int> keys;
    int current;
    std::string want;
    int wantCurrent;
  };
  const std::string all(5, '\x10');
  // Marking or clearing one entry also moves the bar down, except on the last entry. A marks
  // string must have one character per entry: a single character for five entries is dropped
  // whole. Once the last mark is cleared the result is empty, not five blanks.
  const Case cases[] = {
      {"ins marks and moves down", "", {key::kIns}, 2, " \x10   ", 3},
      {"minus clears", " \x10\x10  ", {'-'}, 2, "  \x10  ", 3},
      {"del clears the last only", "    \x10", {key::kDel}, 5, "", 5},
      {"space marks all when any is unmarked", " \x10   ", {' '}, 1, all, 1},
      {"character 16 clears all when all are marked", all, {16}, 1, "", 1},
      {"marks of another length are ignored", "\x10", {}, 1, "", 1},
      {"initial marks are kept", " \x10   ", {}, 1, " \x10   ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) fake.Key(k);
    fake.Key(key::kEnter);
    const PickResult r = Pick({.lines = Names(5),
                               .modes = "M",
                               .current = c.current,
                               .cursorRow = c.current,
                               .marks = c.marks});
    EXPECT_EQ(r.modes, c.want);
    EXPECT_EQ(r.current, c.wantCurrent);
    for (int i = 1; i <= 5; ++i) {
      // An empty result stands for blanks in every row, so it must not be indexed.
      const char shown = i <= static_cast<int>(c.want.size()) ? c.want[i - 1] : ' ';
      EXPECT_EQ(fake.Char(Row(i), MarkCol()), static_cast<std::uint8_t>(shown)) << "row " << i;
    }
  }
}

TEST_F(PickKeys, MarkingIsOffWithPointerModeAndIfInsEnds) {
  OpenList(8);
  // With S the pointer follows the bar; '+' is a type-ahead letter that matches nothing.
  fake.Keys({'+', key::kDown, key::kEnter});
  const PickResult s = Pick({.lines = Names(3), .modes = "S"});
  EXPECT_EQ(s.current, 2);
  EXPECT_EQ(fake.clicks, 1);
  EXPECT_EQ(fake.Char(Row(1), MarkCol()), ' ');
  EXPECT_EQ(fake.Char(Row(2), MarkCol()), 175);
  // S redraws the current line without the bar at the end.
  EXPECT_EQ(fake.Attr(Row(2), TextCol()), kColour);

  fake.Key(key::kIns);
  const PickResult ins = Pick({.lines = Names(3), .modes = "M", .keys = "RI"});
  EXPECT_EQ(ins.key, 40);
  EXPECT_EQ(ins.modes, "");
}

TEST_F(PickKeys, TypeAheadSearchesFromTheNextEntryAndWraps) {
  OpenList(8);
  const std::vector<std::string> lines = {"Adam", "Bob", "Bill", "carl"};
  struct Case {
    const char* name;
    std::string modes;
    int current;
    std::vector<int> keys;
    int wantKey, wantCurrent;
  };
  // From Bob the search tries Bill first; a second B goes on past carl and Adam and wraps to Bob.
  // In mode A a match ends the list as if Enter had been pressed, so no Enter is scripted, and the
  // search begins with the current entry itself: B on Bill picks Bill.
  const Case cases[] = {
      {"B from Bob goes to Bill", "", 2, {'B', key::kEnter}, 13, 3},
      {"B again goes back to Bob", "", 2, {'b', 'B', key::kEnter}, 13, 2},
      {"lower-case line letter matches upper", "", 1, {'C', key::kEnter}, 13, 4},
      {"no match stays", "", 1, {'Z', key::kEnter}, 13, 1},
      {"mode A picks at once", "A", 1, {'b'}, 13, 2},
      {"mode A starts at the current entry", "A", 3, {'B'}, 13, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) fake.Key(k);
    const PickResult r =
        Pick({.lines = lines, .modes = c.modes, .current = c.current, .cursorRow = c.current});
    EXPECT_EQ(r.key, c.wantKey);
    EXPECT_EQ(r.current, c.wantCurrent);
  }
}

TEST_F(PickKeys, SeparatorsAreSkippedAndDrawnAsDividers) {
  // Five rows for four entries: the whole list fits, which is what makes the "-" a divider.
  OpenList(5);
  const std::vector<std::string> lines = {"Alpha", "-", "Beta", "Gamma"};
  fake.Keys({key::kDown, key::kEnter});
  EXPECT_EQ(Pick({.lines = lines}).current, 3);
  // The divider is joined to the frame on both sides, so it also covers the mark column and the
  // frame's own cells.
  EXPECT_EQ(fake.Text(Row(2), kLeft, kWidth), "╟──────────────────╢");

  fake.Keys({key::kUp, key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .current = 3, .cursorRow = 3}).current, 1);

  // Starting on a separator moves on to the next entry.
  fake.Key(key::kEnter);
  EXPECT_EQ(Pick({.lines = lines, .current = 2, .cursorRow = 2}).current, 3);

  // A "-" is an ordinary line when not all entries fit, or at index V or more.
  wind.DiscardWindow(Slot{1});
  OpenList(3);
  fake.Keys({key::kDown, key::kEnter});
  const PickResult r = Pick({.lines = lines});
  EXPECT_EQ(r.current, 2);
  // Four entries no longer fit in three rows, so Down stops on the "-" and it is drawn as text.
  EXPECT_EQ(LineText(2), Pad("-"));
}

// Mode P: the lines are data (names, file names) and show as they stand: no
// "-" divider, no "@" hot-letter sign; the hot letter is the first one, and a
// line longer than the window is cut to it.
TEST_F(PickKeys, PlainItemsShowAsTheyStand) {
  // All six entries fit, so without mode P the "-" would be a divider here.
  OpenList(6);
  const std::vector<std::string> lines = {"Alpha",   "-", "Joe@Home",
                                          "  Dia@l", "@", "A name of twenty-five ch"};
  fake.Keys({key::kDown, key::kEnter});
  PickResult r = Pick({.lines = lines, .modes = "P", .hot = 14});
  EXPECT_EQ(r.current, 2);  // the "-" can be highlighted
  EXPECT_EQ(fake.Text(Row(2), kLeft, kWidth), "║ -                ║");
  EXPECT_EQ(fake.Attr(Row(2), TextCol()), 0x7E);  // on the bar, its hot letter
  EXPECT_EQ(fake.Attr(Row(2), TextCol() + 1), kSwapped);
  EXPECT_EQ(LineText(3), Pad("Joe@Home"));
  EXPECT_EQ(fake.Attr(Row(3), TextCol()), 0x1E);  // the J
  EXPECT_EQ(fake.Attr(Row(3), TextCol() + 3), kColour);
  EXPECT_EQ(LineText(4), Pad("  Dia@l"));
  EXPECT_EQ(LineText(5), Pad("@"));
  EXPECT_EQ(LineText(6), "A name of twenty");
  // Type-ahead goes by the first letter: J finds Joe@Home, @ finds "@", and
  // the first letter of "  Dia@l" is a blank.
  fake.Keys({'j', key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .modes = "P", .hot = 14}).current, 3);
  fake.Keys({'@', key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .modes = "P", .hot = 14}).current, 5);
  // No first letter is an h, so the bar stays on Alpha. The a then passes "  Dia@l", whose a would
  // be hot if the sign counted, and reaches the sixth entry before the search wraps.
  fake.Keys({'h', 'a', key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .modes = "P", .hot = 14}).current, 6);
  // Without hot letters the same: "-" is an entry like any other.
  fake.Keys({key::kDown, key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .modes = "P"}).current, 2);
  EXPECT_EQ(LineText(2), Pad("-"));
}

TEST_F(PickKeys, ArgumentChecksEndTheProgram) {
  OpenList(8);
  const std::vector<std::string> lines = Names(3);
  // Arguments for one run and the number of the toolkit error it should end with; 0 means it runs
  // through.
  struct Case {
    const char* name;
    PickArgs args;
    int want;
  };
  // The cases that expect an error script no keys, since the check comes before the list waits for
  // one; those that expect 0 use mode V to return by themselves. With hot letters a line may have
  // at most the 16 text columns, unless it has a sign or the items are plain: 16 characters pass
  // and 17 give error 16.
  const Case cases[] = {
      {"fewer lines than count", {.lines = lines, .count = 4}, 13},
      {"count 0", {.lines = lines, .count = 0}, 14},
      {"edge mode with more entries than rows", {.lines = Names(9), .keys = "X"}, 14},
      {"hot line without @ too long",
       {.lines = {"Sixteen chars ok", "Seventeen chars!!"}, .hot = 14},
       16},
      {"hot line with @ may be long",
       {.lines = {"Seventeen chars@!!"}, .modes = "V", .hot = 14},
       0},
      {"plain items may be long",
       {.lines = {"Sixteen chars ok", "Seventeen chars!!"}, .modes = "VP", .hot = 14},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf(c.args), c.want);
  }

  wind.DiscardWindow(Slot{1});
  // No window is open now, which is error 1.
  EXPECT_EQ(FaultOf({.lines = lines, .modes = "V"}), 1);
  // A window 4 columns wide has no text column left after the frame, the mark column and the blank
  // one, which gives error 15.
  wind.OpenWindow(Slot{2}, "", 3, 5, 4, 6, Colour{31}, Border{1});
  EXPECT_EQ(FaultOf({.lines = lines, .modes = "V"}), 15);
}

TEST_F(PickKeys, OptionsServeOneRunOnly) {
  OpenList(8);
  fake.Key(key::kF2);
  const PickResult first =
      Pick({.lines = Names(3), .modes = "M", .keys = "2", .marks = "\x10\x10\x10"});
  EXPECT_EQ(first.key, 2);
  EXPECT_EQ(first.modes, "\x10\x10\x10");
  // The next run without SetPickOptions: "ER", no marks.
  fake.Keys({key::kF2, key::kEsc});
  // Pick() sets the options on each call, so this run goes to PickList directly to see what is
  // left of the earlier ones. F2 no longer ends the list and clicks, Esc does end it, and the
  // three marks are gone.
  const PickOutcome next =
      scroll.PickList(Names(3), {}, "", 3, {.modes = {PickMode::kMarking}, .scrollBars = false});
  EXPECT_EQ(next.key.code(), 27);
  EXPECT_EQ(fake.clicks, 1);
  EXPECT_EQ(next.marks, "");
}

TEST_F(PickKeys, NoBarModeNeverHighlightsAndPagesFromTheTopRow) {
  OpenList(4);
  fake.Keys({key::kDown, key::kEnter});
  // Without a bar there is no single entry to move, so Down turns the page: from 1 to 4 it shows 5
  // to 8 and the place becomes 8 on row 4.
  const PickResult r = Pick({.lines = Names(20), .modes = "L"});
  EXPECT_EQ(r.current, 8);  // the last entry of the next page, like PgDn
  EXPECT_EQ(r.cursorRow, 4);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(fake.Attr(Row(row), TextCol()), kColour);
  EXPECT_EQ(LineText(1), Pad("Entry 05"));
}

TEST_F(PickKeys, ModeNRedrawsTheLineWithoutTheBar) {
  OpenList(8);
  fake.Keys({key::kDown, key::kEnter});
  Pick({.lines = Names(3), .modes = "N"});
  // Down left the bar on entry 2; mode N takes it off again when the list ends, while the run
  // below, without the mode, leaves it on the screen.
  EXPECT_EQ(fake.Attr(Row(2), TextCol()), kColour);

  fake.Keys({key::kDown, key::kEnter});
  Pick({.lines = Names(3)});
  EXPECT_EQ(fake.Attr(Row(2), TextCol()), kSwapped);
}

}  // namespace
}  // namespace telorin
