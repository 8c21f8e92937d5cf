// What the pick list draws: line layout, colours, hot letters, scroll bars,
// the header, sideways scrolling, the info line and what a move repaints.
#include <string>
#include <vector>

#include "pick_fixture.h"
#include "platform/keycodes.h"

namespace telorin {
namespace {

using PickDraw = PickFixture;

TEST_F(PickDraw, LinesFillColumnsTwoToWidthMinusTwoBesideTheMarkColumn) {
  OpenList(4);
  const std::vector<std::string> lines = {"Bob", "A line longer than sixteen"};
  // Mode V draws the page and returns without waiting for a key, so nothing is scripted here. The
  // marks string holds one character per entry: 16 shows as the arrow beside Bob, the blank leaves
  // the second row unmarked.
  Pick({.lines = lines, .modes = "V", .marks = "\x10 "});
  EXPECT_EQ(fake.Text(Row(1), kLeft, kWidth), "║►Bob              ║");
  // Width 20 leaves 16 text columns, so the line is cut after "th". The blank before the frame is
  // a column of its own, which the bar still covers.
  EXPECT_EQ(fake.Text(Row(2), kLeft, kWidth), "║ A line longer th ║");
  // The bar covers the mark column and the text columns, not the frame.
  for (int col = MarkCol(); col <= kLeft + kWidth - 2; ++col) {
    EXPECT_EQ(fake.Attr(Row(1), col), kSwapped) << col;
    EXPECT_EQ(fake.Attr(Row(2), col), kColour) << col;
  }
  EXPECT_EQ(fake.Attr(Row(1), RightCol()), kColour);
  // Rows past the last entry are left alone.
  EXPECT_EQ(fake.Text(Row(3), kLeft, kWidth), "║                  ║");
}

// The window's colour settings, then the screen attributes expected on a plain row and on the bar.
// A hot or markColour of 0 means no colour of its own: those cells then take the colour of the
// rest of the line.
struct ColourCase {
  const char* name;
  int window, monochrome, hot, markColour;
  int normal, current, hotNormal, hotCurrent, markNormal, markCurrent;
};

TEST_F(PickDraw, ColoursFollowTheWindowColour) {
  // An attribute is background * 16 + foreground. 31 is 0x1F; swapped, the bright 15 loses its
  // high bit to become background 7, giving 0x71. Hot colour 14 replaces just the foreground: 0x1E
  // on a plain row, 0x7E on the bar. In monochrome a hot letter shows swapped against its row
  // instead, and mark colour 12 is cut to its low three bits, 4.
  const ColourCase cases[] = {
      {"hot letters", 31, 0, 14, 0, 31, 0x71, 0x1E, 0x7E, 31, 0x71},
      {"blink removed", 31 + 128, 0, 14, 0, 31, 0x71, 0x1E, 0x7E, 31, 0x71},
      {"mark colour", 31, 0, 0, 12, 31, 0x71, 31, 0x71, 0x1C, 0x7C},
      {"monochrome hot letters swap", 7, 1, 15, 0, 7, 0x70, 0x70, 7, 7, 0x70},
      {"monochrome mark colour masked", 7, 1, 0, 12, 7, 0x70, 7, 0x70, 4, 0x74},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    wind.InitWindows(1, 1, Colour{7}, c.monochrome, Colour{15});
    // The slot must be free before OpenList uses it again; on the first pass nothing is open yet.
    if (wind.IsOpen(Slot{1})) wind.DiscardWindow(Slot{1});
    OpenList(4, kWidth, 2, c.window);
    Pick({.lines = {"Bob", "Bill"},
          .modes = "V",
          .hot = c.hot,
          .marks = "\x10\x10",
          .markColour = c.markColour});
    // The second text column is sampled for the line colour, because the first holds the hot
    // letter.
    EXPECT_EQ(fake.Attr(Row(1), TextCol() + 1), c.current);
    EXPECT_EQ(fake.Attr(Row(2), TextCol() + 1), c.normal);
    EXPECT_EQ(fake.Attr(Row(1), TextCol()), c.hotCurrent);
    EXPECT_EQ(fake.Attr(Row(2), TextCol()), c.hotNormal);
    EXPECT_EQ(fake.Attr(Row(1), MarkCol()), c.markCurrent);
    EXPECT_EQ(fake.Attr(Row(2), MarkCol()), c.markNormal);
  }
}

TEST_F(PickDraw, HotLetterIsTheCharacterBeforeTheAtSign) {
  OpenList(6);
  // The last line is longer than the window, so offset 3 is allowed; lines
  // with hot letters are still drawn from their start.
  const std::vector<std::string> lines = {"Bob", "  Dia@l out", "X@y", "carol",
                                          "Seventeen chars@!!"};
  // From Bob, the letter a lands on the second line, whose hot letter is the a before the sign.
  fake.Keys({'a', key::kEnter});
  const PickResult r = Pick({.lines = lines, .offset = 3, .hot = 14});
  EXPECT_EQ(r.current, 2);
  // The longest line has 18 characters, so with 16 columns the largest offset is 18 - 16 + 1 = 3.
  // It comes back unchanged although these lines ignore it when drawn.
  EXPECT_EQ(r.offset, 3);
  EXPECT_EQ(LineText(1), Pad("Bob"));
  // The sign takes no column: without it the line has 17 characters, and the first 16 are shown.
  EXPECT_EQ(LineText(5), "Seventeen chars!");
  EXPECT_EQ(LineText(2), Pad("  Dial out"));
  EXPECT_EQ(fake.Attr(Row(2), TextCol() + 4), 0x7E);  // the a, on the bar
  EXPECT_EQ(fake.Attr(Row(2), TextCol() + 3), kSwapped);
  EXPECT_EQ(fake.Attr(Row(1), TextCol()), 0x1E);  // Bob's B
  EXPECT_EQ(fake.Attr(Row(1), TextCol() + 1), kColour);
  // An "@" before the third character is an ordinary character.
  EXPECT_EQ(LineText(3), Pad("X@y"));
  EXPECT_EQ(fake.Attr(Row(3), TextCol()), 0x1E);
  EXPECT_EQ(fake.Attr(Row(3), TextCol() + 1), kColour);
  // Type-ahead uses the hot letters: X finds X@y, and "Dial out" is no D.
  fake.Keys({'x', 'd', key::kEnter});
  EXPECT_EQ(Pick({.lines = lines, .hot = 14}).current, 3);
  // The one click is the d, which matches no hot letter and leaves the bar on entry 3.
  EXPECT_EQ(fake.clicks, 1);
}

// The place in the list, the rows shown and the row where the thumb is expected; thumbRow 0 means
// there is no room for one.
struct ThumbCase {
  int current, count, visible, thumbRow;
};

TEST_F(PickDraw, VerticalBarPutsTheThumbOnTheComputedRow) {
  // Where there is a thumb, its row is floor((current - 1) * (visible - 3) / (count - 1) + 2.5).
  // Entries 15 and 16 of 30 in 8 rows give 4.91 and 5.09, so rows 4 and 5. Two visible rows hold
  // just the arrows.
  const ThumbCase cases[] = {
      {1, 30, 8, 2}, {30, 30, 8, 7}, {15, 30, 8, 4}, {16, 30, 8, 5},
      {2, 2, 8, 7},  {3, 5, 3, 2},   {1, 5, 2, 0},   {8, 8, 10, 9},
  };
  for (const ThumbCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.count) + " in " +
                 std::to_string(c.visible));
    if (wind.IsOpen(Slot{1})) wind.DiscardWindow(Slot{1});
    OpenList(c.visible);
    Pick({.lines = Names(c.count), .modes = "V", .current = c.current, .bars = 1});
    std::string want;
    for (int r = 1; r <= c.visible; ++r) {
      want += r == 1 ? "↑" : r == c.visible ? "↓" : r == c.thumbRow ? "▓" : "░";
    }
    std::string got;
    for (int r = 1; r <= c.visible; ++r) got += fake.Text(Row(r), RightCol(), 1);
    EXPECT_EQ(got, want);
  }
}

// A bar that was asked for is left out when there is nothing to scroll or no room for two arrows;
// the frame's own character stays in its column.
TEST_F(PickDraw, NoBarsForOneEntryOrOneRow) {
  OpenList(8);
  Pick({.lines = Names(1), .modes = "V", .bars = 1});
  EXPECT_EQ(fake.Text(Row(1), RightCol(), 1), "║");
  wind.DiscardWindow(Slot{1});
  OpenList(1);
  Pick({.lines = Names(5), .modes = "V", .bars = 1});
  EXPECT_EQ(fake.Text(Row(1), RightCol(), 1), "║");
}

TEST_F(PickDraw, AMoveRepaintsOnlyTheTwoLinesAndTheThumb) {
  OpenList(8);
  fake.Key(key::kF2);
  // This run only puts the page on the screen: F2 ends it at once, with entries 10 to 17 shown and
  // the bar on row 6.
  Pick({.lines = Names(30), .current = 15, .cursorRow = 6, .bars = 1, .keys = "2"});
  // Spoil a cell of a row that a one-row move must not touch, then run again
  // on the page already shown.
  fake.Screen().At(Row(3), TextCol()).ch = '#';
  fake.Keys({key::kDown, key::kF2});
  // With noRedraw the list takes the page on the screen as its own, so the spoiled cell survives
  // unless the move itself repaints that row.
  const PickResult down = Pick(
      {.lines = Names(30), .current = 15, .cursorRow = 6, .bars = 1, .keys = "2", .noRedraw = 1});
  EXPECT_EQ(down.current, 16);
  EXPECT_EQ(down.cursorRow, 7);
  EXPECT_EQ(fake.Char(Row(3), TextCol()), '#');
  EXPECT_EQ(LineText(6), Pad("Entry 15"));
  EXPECT_EQ(LineText(7), Pad("Entry 16"));
  EXPECT_EQ(fake.Attr(Row(6), TextCol()), kColour);
  EXPECT_EQ(fake.Attr(Row(7), TextCol()), kSwapped);
  EXPECT_EQ(fake.Text(Row(4), RightCol(), 1), "░");  // thumb of 15 cleared
  EXPECT_EQ(fake.Text(Row(5), RightCol(), 1), "▓");  // thumb of 16

  // A page move repaints every row: PgDn from 16 on row 7 shows 18 to 25.
  fake.Keys({key::kPgDn, key::kF2});
  Pick({.lines = Names(30), .current = 16, .cursorRow = 7, .bars = 1, .keys = "2", .noRedraw = 1});
  EXPECT_EQ(LineText(3), Pad("Entry 20"));
}

TEST_F(PickDraw, HeaderSitsOnTheTitleRowAndShiftsWithTheLines) {
  // A border of 100 or more adds a title area of two rows above the list, which Row() allows for.
  // Row(-1) is then the title row and Row(4) the bottom frame.
  OpenList(3, kWidth, 102);
  const std::string longLine = "abcdefghijklmnopqrstuvwxyz0123";  // 30: offsets 1..15
  const std::vector<std::string> lines = {longLine, "short"};
  struct Case {
    const char* name;
    int offset;
    std::vector<int> keys;
    int wantOffset;
  };
  // The 30-character line sets the limit, not the longer header. A starting offset outside 1..15
  // falls back to 1, even when it is too large, while a key that would overshoot stops at the
  // nearest end: TAB from 5 would reach 19 and stops at 15.
  const Case cases[] = {
      {"offset kept", 5, {}, 5},
      {"offset 0 clamps to 1", 0, {}, 1},
      {"offset past the maximum clamps to 1", 16, {}, 1},
      {"right", 1, {key::kRight}, 2},
      {"left stops at 1", 1, {key::kLeft}, 1},
      {"tab steps 14", 1, {key::kTab}, 15},
      {"tab stops at the maximum", 5, {key::kTab}, 15},
      {"shift-tab steps back 14", 15, {key::kShiftTab}, 1},
      {"home resets", 9, {key::kHome}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) fake.Key(k);
    fake.Key(key::kEnter);
    const PickResult r =
        Pick({.lines = lines, .header = "NAME" + longLine, .offset = c.offset, .bars = 1});
    EXPECT_EQ(r.offset, c.wantOffset);
    const std::size_t skip = static_cast<std::size_t>(c.wantOffset - 1);
    EXPECT_EQ(fake.Text(Row(-1), TextCol(), 16), ("NAME" + longLine).substr(skip, 16));
    EXPECT_EQ(LineText(1), longLine.substr(skip, 16));
    // substr throws when its start lies past the end of the string, so the skip is held to the 5
    // characters of "short"; from there on the row is blank.
    EXPECT_EQ(LineText(2), Pad(std::string("short").substr(std::min<std::size_t>(skip, 5))));
    // The sideways bar: arrows, track, thumb at floor((offset-1)*15/14 + 2.5).
    const int thumb = ((c.wantOffset - 1) * 15 * 2 + 5 * 14) / (2 * 14);
    // Bar columns count from the first one inside the frame: the arrows take 1 and 18, the track 2
    // to 17. Offset 5 gives 190 / 28, so column 6; offset 15 gives 490 / 28, so column 17.
    std::string bar = "←";
    for (int col = 2; col <= kWidth - 3; ++col) bar += col == thumb ? "▓" : "░";
    bar += "→";
    EXPECT_EQ(fake.Text(Row(4), kLeft + 1, kWidth - 2), bar);
  }
}

TEST_F(PickDraw, SidewaysKeysWithoutTheBar) {
  OpenList(3);
  const std::vector<std::string> lines = {"abcdefghijklmnopqrstuvwxyz0123"};
  fake.Keys({key::kRight, key::kTab, key::kEnter});
  const PickResult r = Pick({.lines = lines});
  EXPECT_EQ(r.offset, 2);  // Right still steps; TAB needs the bar
  EXPECT_EQ(fake.clicks, 1);
  EXPECT_EQ(LineText(1), "bcdefghijklmnopq");
}

TEST_F(PickDraw, InfoLineShowsTheCurrentEntrysText) {
  wind.OpenInfoLine(25, 1, 80, Colour{31});
  OpenList(8);
  const std::vector<std::string> info = {"first note", "second note"};
  struct Case {
    int current;
    std::vector<int> keys;
    std::string want;
  };
  // The last case moves to entry 3, which has no text: the line must go blank rather than keep the
  // earlier note.
  const Case cases[] = {
      {1, {}, "first note"},
      {1, {key::kDown}, "second note"},
      {2, {key::kDown}, ""},  // past the end of the texts
  };
  for (const Case& c : cases) {
    for (int k : c.keys) fake.Key(k);
    fake.Key(key::kEnter);
    Pick({.lines = Names(3), .info = info, .current = c.current});
    std::string want = c.want;
    want.resize(80, ' ');
    EXPECT_EQ(fake.RowText(25), want);
    EXPECT_EQ(fake.Attr(25, 1), 31);
  }
}

TEST_F(PickDraw, InfoTextsMadeWhenShownAreAskedForTheEntriesShownOnly) {
  wind.OpenInfoLine(25, 1, 80, Colour{31});
  OpenList(8);
  std::vector<int> asked;
  const PickInfo info([&asked](int entry) {
    asked.push_back(entry);
    return "note " + std::to_string(entry);
  });
  fake.Keys({key::kDown, key::kEnd, key::kEnter});
  // PickList is called directly because PickArgs carries ready-made texts only. The texts are
  // fetched for the first entry, after Down and after End; entries 3 to 29 are jumped over and
  // never asked for.
  scroll.PickList(Names(30), info, "", 30, {});
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 30}));
  std::string want = "note 30";
  want.resize(80, ' ');
  EXPECT_EQ(fake.RowText(25), want);
}

}  // namespace
}  // namespace telorin
