/*
 * Checks the life of a window: where it opens, how its frame, shadow and title are drawn, and what
 * discarding, removing and selecting do. The border number steers most of it: its last digit picks
 * the line style, its tens digit the shadow position, and 100 or more adds a title area of two
 * rows. Opening a window makes it active, and later prints and colour changes apply to the active
 * one. Removing puts back what lay beneath, so overlapping windows have to be removed in the
 * reverse order of opening.
 */
#include <string>
#include <vector>

#include "windrez/windrez_fixture.h"

namespace telorin::testing {
namespace {

struct Placement {
  // A top or left of 100 asks for centring in that direction; other values are screen positions
  // counted from 1.
  int top, left, width, rows, border;
  int frameTop, frameLeft;  // where the top-left corner lands
};

class PlacementTest : public WindRezTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, CornersLandWhereExpected) {
  const Placement& p = GetParam();
  wind.OpenWindow(Slot{1}, "", p.top, p.left, p.width, p.rows, Colour{31}, Border{p.border});
  // The last row and column still belong to the window, hence the - 1.
  const int bottom = p.frameTop + p.rows - 1, right = p.frameLeft + p.width - 1;
  EXPECT_EQ(m.Text(p.frameTop, p.frameLeft, 1), "╔");
  EXPECT_EQ(m.Text(p.frameTop, right, 1), "╗");
  EXPECT_EQ(m.Text(bottom, p.frameLeft, 1), "╚");
  EXPECT_EQ(m.Text(bottom, right, 1), "╝");
  EXPECT_EQ(m.Attr(bottom, right), 31);
  // Nothing of the window outside its frame on its own rows.
  if (p.frameLeft > 1) {
    // Asked only when there is a cell to the left, since columns start at 1.
    EXPECT_EQ(m.Attr(p.frameTop, p.frameLeft - 1), kBackAttr);
  }
  if (p.frameTop > 1) {
    EXPECT_EQ(m.Attr(p.frameTop - 1, p.frameLeft), kBackAttr);
  }

  // With a title area, the active window's top and rows describe the text part: the title row and
  // its divider are taken off, while left and width stay those of the frame.
  const int titleRows = p.border >= 100 ? 2 : 0;
  EXPECT_EQ(wind.active().number, 1);
  EXPECT_EQ(wind.active().top, p.frameTop + titleRows);
  EXPECT_EQ(wind.active().left, p.frameLeft);
  EXPECT_EQ(wind.active().width, p.width);
  EXPECT_EQ(wind.active().rows, p.rows - titleRows);
}

// Centring divides in integers, so an odd gap leaves the spare row or column below or to the
// right: (25 - 8) / 2 + 1 = 9 leaves eight rows above and nine below. With 78 by 23 one cell
// remains on each side, (80 - 78) / 2 + 1 = 2. For the title area at row 10 with 14 rows, the
// active top is 12 and 12 rows remain.
INSTANTIATE_TEST_SUITE_P(
    Geometry, PlacementTest,
    ::testing::Values(Placement{100, 5, 20, 8, 2, 9, 5},       // (25 - 8) / 2 + 1
                      Placement{3, 100, 49, 5, 2, 3, 16},      // (80 - 49) / 2 + 1
                      Placement{100, 100, 80, 24, 2, 1, 1},    // too tall and wide to centre
                      Placement{100, 100, 78, 23, 2, 2, 2},    // just small enough to centre
                      Placement{100, 100, 29, 9, 12, 9, 26},   // centring ignores the shadow
                      Placement{1, 1, 80, 25, 2, 1, 1},        // the whole screen
                      Placement{10, 9, 64, 14, 112, 10, 9}));  // title area: text two rows lower

struct FrameCase {
  int border;
  std::vector<std::string> rows;  // the frame, top to bottom
};

class FrameTest : public WindRezTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, DrawsTheStyleInTheWindowColour) {
  const FrameCase& f = GetParam();
  // The number of expected lines is also the height asked for, so a case states its size just
  // once.
  wind.OpenWindow(Slot{3}, "", 4, 6, 5, static_cast<int>(f.rows.size()), Colour{30},
                  Border{f.border});
  for (std::size_t i = 0; i < f.rows.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(m.Text(row, 6, 5), f.rows[i]) << "row " << row;
    // Checks the frame and the inside alike: opening fills the whole rectangle with the window
    // colour.
    for (int c = 6; c <= 10; ++c) EXPECT_EQ(m.Attr(row, c), 30);
  }
  // The frame ends on column 6 + 5 - 1 = 10, so column 11 must still be background.
  EXPECT_EQ(m.Attr(4, 11), kBackAttr);
}

// A blank frame may be a single row high. From 101 on, the third row is the title's divider, drawn
// in the same line style as the frame, which is why these cases have five rows.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameTest,
    ::testing::Values(FrameCase{0, {"     ", "     ", "     "}},
                      FrameCase{1, {"┌───┐", "│   │", "└───┘"}},
                      FrameCase{2, {"╔═══╗", "║   ║", "╚═══╝"}},
                      FrameCase{0, {"     "}},  // one blank row
                      FrameCase{101, {"┌───┐", "│   │", "├───┤", "│   │", "└───┘"}},
                      FrameCase{102, {"╔═══╗", "║   ║", "╠═══╣", "║   ║", "╚═══╝"}}));

// A map of rows 3 to 9, columns 7 to 17 around a 4 x 3 window at row 5,
// column 10: W window colour, S shadow attribute, . untouched background.
std::vector<std::string> AttrMap(const FakeMachine& m) {
  std::vector<std::string> map;
  for (int r = 3; r <= 9; ++r) {
    std::string line;
    for (int c = 7; c <= 17; ++c) {
      const int a = m.Attr(r, c);
      // An unexpected attribute becomes a question mark, which appears in no expected map and so
      // makes the comparison fail.
      line += a == 31 ? 'W' : a == kShadow ? 'S' : a == kBackAttr ? '.' : '?';
    }
    map.push_back(line);
  }
  return map;
}

// The expected map uses the letters of AttrMap, one string for each of the seven rows.
struct ShadowCase {
  int border;
  std::vector<std::string> map;
};

class ShadowTest : public WindRezTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, PaintsTheShadowCellsAndKeepsTheirCharacters) {
  // Fills the screen with a visible character, so a shadow that overwrote characters instead of
  // just recolouring them would be noticed.
  m.Screen().Fill('x', kBackAttr);
  wind.OpenWindow(Slot{1}, "", 5, 10, 4, 3, Colour{31}, Border{GetParam().border});
  EXPECT_EQ(AttrMap(m), GetParam().map);
  // Goes over the whole screen, so shadow cells outside the small map are checked as well.
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      if (m.Attr(r, c) == kShadow) {
        EXPECT_EQ(m.Char(r, c), 'x') << r << "," << c;
      }
    }
  }
}

// The shadow is the window's rectangle moved by two columns and one row, with the part under the
// window hidden. For border 12 the window covers rows 5 to 7 and columns 10 to 13, so the shadow
// covers rows 6 to 8 and columns 12 to 15. Tens digit 1 moves it right and down, 2 left and down,
// 3 left and up, 4 right and up.
INSTANTIATE_TEST_SUITE_P(Positions, ShadowTest,
                         ::testing::Values(ShadowCase{12,
                                                      {"...........",  //
                                                       "...........",  //
                                                       "...WWWW....",  //
                                                       "...WWWWSS..",  //
                                                       "...WWWWSS..",  //
                                                       ".....SSSS..",  //
                                                       "..........."}},
                                           ShadowCase{22,
                                                      {"...........",  //
                                                       "...........",  //
                                                       "...WWWW....",  //
                                                       ".SSWWWW....",  //
                                                       ".SSWWWW....",  //
                                                       ".SSSS......",  //
                                                       "..........."}},
                                           ShadowCase{32,
                                                      {"...........",  //
                                                       ".SSSS......",  //
                                                       ".SSWWWW....",  //
                                                       ".SSWWWW....",  //
                                                       "...WWWW....",  //
                                                       "...........",  //
                                                       "..........."}},
                                           ShadowCase{42,
                                                      {"...........",  //
                                                       ".....SSSS..",  //
                                                       "...WWWWSS..",  //
                                                       "...WWWWSS..",  //
                                                       "...WWWW....",  //
                                                       "...........",  //
                                                       "..........."}}));

struct TitleCase {
  // A leading @ asks for centring and is not printed itself.
  std::string title;
  int width, border;
  int row;               // screen row of the title; the window's top frame row is 15
  std::string expected;  // the whole row of the window
};

class TitleTest : public WindRezTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, PlacesTheTitle) {
  const TitleCase& t = GetParam();
  // The expected texts contain line characters that take several bytes in UTF-8. Converting the
  // title to code page 437 gives one byte for each character, so the length used for centring and
  // cutting is the visible one.
  wind.OpenWindow(Slot{3}, Cp437(t.title), 15, 49, t.width, 8, Colour{127}, Border{t.border});
  EXPECT_EQ(m.Text(t.row, 49, t.width), t.expected);
  // Column 50 is the first one after the frame's left side, and it has the window colour whether
  // it holds title text or frame line.
  EXPECT_EQ(m.Attr(t.row, 50), 127);
}

// A centred title starts after (width - length - 2) / 2 frame cells: for "@ABCD" in width 9 that
// is (9 - 4 - 2) / 2 = 1, with two cells left on the right. A title of width - 3 characters or
// more begins directly after the corner, and is cut to width - 2 if longer. With a title area the
// text moves from the frame row to the row below it.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        TitleCase{"@ Sort telephone list ", 29, 12, 15, "╔═══ Sort telephone list ═══╗"},
        TitleCase{"Left", 10, 1, 15, "┌Left────┐"},
        TitleCase{"ABCDEFGHIJ", 6, 1, 15, "┌ABCD┐"},      // cut to width - 2
        TitleCase{"@ABCDEFGHIJ", 8, 2, 15, "╔ABCDEF╗"},   // too long to centre
        TitleCase{"@ABCD", 9, 2, 15, "╔═ABCD══╗"},        // length 4 < width - 3
        TitleCase{"@ABCDEF", 9, 2, 15, "╔ABCDEF═╗"},      // length 6 = width - 3: not centred
        TitleCase{"@╡ Hi ╞", 12, 2, 15, "╔══╡ Hi ╞══╗"},  // frame joints inside the title
        TitleCase{"@Menu", 12, 112, 16, "║   Menu   ║"},  // title area: first inside row
        TitleCase{"@Menu", 12, 112, 17, "╠══════════╣"},  // its divider below
        TitleCase{"Files", 12, 101, 16, "│Files     │"}));

TEST_F(WindRezTest, TitleAreaTextStartsBelowTheDivider) {
  wind.OpenWindow(Slot{2}, "@Title", 10, 9, 64, 14, Colour{31}, Border{112});
  // The text part starts at screen row 10 + 2 = 12, so window row 1 is screen row 13.
  wind.WindowPrint("first", 1, 1);
  wind.WindowPrint("last", 11, 1);  // rows - 1: the bottom frame row
  EXPECT_EQ(m.Text(13, 10, 5), "first");
  // Window row 11 is screen row 12 + 11 = 23, the same row as the frame's bottom, 10 + 14 - 1.
  EXPECT_EQ(m.Text(23, 10, 4), "last");
  EXPECT_EQ(m.Text(23, 9, 1), "╚");
}

TEST_F(WindRezTest, DiscardLeavesThePictureAndFreesTheSlot) {
  wind.OpenWindow(Slot{2}, "Kept", 5, 5, 20, 6, Colour{31}, Border{12});
  wind.WindowPrint("text", 2, 2);
  const auto picture = m.Screen().Cells();
  // Discarding only forgets the window: frame, text and shadow remain on the screen and what lay
  // beneath is not put back.
  wind.DiscardWindow(Slot{2});
  EXPECT_EQ(m.Screen().Cells(), picture);
  EXPECT_FALSE(wind.IsOpen(Slot{2}));
  // -1 means that no window is active. The toolkit does not fall back to another one, so printing
  // raises error 1 until a window is opened or selected.
  EXPECT_EQ(wind.active().number, -1);
  EXPECT_EQ(FaultOf([&] { wind.WindowPrint("x", 1, 1); }), 1);
  // The slot can be opened again.
  EXPECT_EQ(FaultOf([&] { wind.OpenWindow(Slot{2}, "", 5, 5, 20, 6, Colour{31}, Border{12}); }), 0);
}

TEST_F(WindRezTest, DiscardOfAnotherWindowKeepsTheActiveOne) {
  wind.OpenWindow(Slot{1}, "", 2, 2, 10, 5, Colour{31}, Border{1});
  wind.OpenWindow(Slot{2}, "", 12, 2, 10, 5, Colour{79}, Border{1});
  wind.DiscardWindow(Slot{1});
  // Discarding changes the active window only when it is that very one.
  EXPECT_EQ(wind.active().number, 2);
  wind.DiscardWindow(Slot{5});  // a free slot: nothing to do
  EXPECT_EQ(wind.active().number, 2);
}

TEST_F(WindRezTest, RemoveRestoresTheBackgroundUnderWindowAndShadow) {
  for (int c = 1; c <= kScreenCols; ++c)
    m.Screen().At(8, c) = Cell{static_cast<std::uint8_t>('a' + c % 26), 12};
  const auto before = m.Screen().Cells();
  // Covers the four shadow positions and a title area, since each shadow position reaches a
  // different strip around the frame that has to be put back as well. The slot can be used again
  // in each round because the removal with 1 frees it.
  for (int border : {12, 22, 32, 42, 112}) {
    wind.OpenWindow(Slot{4}, "@Gone", 5, 10, 30, 6, Colour{31}, Border{border});
    wind.WindowPrint("x", 1, 1);
    wind.RemoveWindow(Slot{4}, 1);
    EXPECT_EQ(m.Screen().Cells(), before) << "border " << border;
    EXPECT_FALSE(wind.IsOpen(Slot{4}));
  }
}

TEST_F(WindRezTest, RemoveWithoutForgetKeepsTheSlot) {
  const auto before = m.Screen().Cells();
  wind.OpenWindow(Slot{4}, "", 5, 10, 30, 6, Colour{31}, Border{2});
  // 0 takes the picture off the screen but keeps the window known, so opening slot 4 again would
  // be error 8 while selecting it still works.
  wind.RemoveWindow(Slot{4}, 0);
  EXPECT_EQ(m.Screen().Cells(), before);
  EXPECT_TRUE(wind.IsOpen(Slot{4}));
  EXPECT_EQ(FaultOf([&] { wind.SelectWindow(Slot{4}); }), 0);
}

TEST_F(WindRezTest, StackedWindowsRestoreInReverseOrder) {
  const auto background = m.Screen().Cells();
  wind.OpenWindow(Slot{1}, "", 3, 3, 30, 10, Colour{31}, Border{12});
  const auto withFirst = m.Screen().Cells();
  // Overlaps the first window on rows 6 to 12 and columns 20 to 32, so what lies beneath it
  // includes part of window 1.
  wind.OpenWindow(Slot{2}, "", 6, 20, 30, 10, Colour{79}, Border{12});
  wind.RemoveWindow(Slot{2}, 1);
  // The covered part of window 1 is back. Removing window 1 first would have wiped cells of window
  // 2 as well.
  EXPECT_EQ(m.Screen().Cells(), withFirst);
  wind.RemoveWindow(Slot{1}, 1);
  EXPECT_EQ(m.Screen().Cells(), background);
}

TEST_F(WindRezTest, SelectAndColourFollowTheSlot) {
  wind.OpenWindow(Slot{1}, "", 2, 2, 20, 5, Colour{31}, Border{2});
  // Changes the colour of slot 1 and not a global setting: it is still 112 after window 2 was
  // opened with 79 and slot 1 was selected again.
  wind.SetWindowColour(Colour{112});
  wind.OpenWindow(Slot{2}, "", 10, 2, 20, 5, Colour{79}, Border{112});
  EXPECT_EQ(wind.active().number, 2);
  wind.SelectWindow(Slot{1});
  EXPECT_EQ(wind.active().colour, 112);
  EXPECT_EQ(wind.active().top, 2);
  wind.WindowPrint("abc", 1, 1);
  // Selecting moves the origin too: row 1, column 1 is now screen row 2 + 1 and column 2 + 1.
  EXPECT_EQ(m.Text(3, 3, 3), "abc");
  EXPECT_EQ(m.Attr(3, 3), 112);
  wind.SelectWindow(Slot{2});
  // 10 + 2 for the title area, which also reduces the five rows to three. Selecting brings back
  // the text part and not the frame's size.
  EXPECT_EQ(wind.active().top, 12);  // title area
  EXPECT_EQ(wind.active().rows, 3);
  EXPECT_EQ(wind.active().colour, 79);
}

// Slots 21 and 22 can be opened only through OpenToolkitWindow, while OpenWindow takes 1 to 20. A
// program can thus use all its numbers without meeting a toolkit window.
TEST_F(WindRezTest, ToolkitWindowsUseTheirOwnSlots) {
  wind.OpenToolkitWindow(Slot{21}, "Prompt", 20, 4, 40, 3, Colour{79}, Border{1});
  EXPECT_EQ(wind.active().number, 21);
  wind.OpenWindow(Slot{20}, "", 2, 2, 10, 3, Colour{31}, Border{1});
  // Opening window 20 had made it active, so 21 is selected again before its removal.
  wind.SelectWindow(Slot{21});
  wind.RemoveWindow(Slot{21}, 1);
  EXPECT_FALSE(wind.IsOpen(Slot{21}));
  EXPECT_TRUE(wind.IsOpen(Slot{20}));
}

TEST_F(WindRezTest, SecondInitKeepsWindowsAndChangesSettings) {
  wind.OpenWindow(Slot{1}, "", 2, 2, 10, 3, Colour{31}, Border{1});
  // Calling InitWindows again replaces the shadow attribute, the monochrome flag and the accent
  // colour, but keeps open windows and the active one, so settings can be changed while windows
  // are showing.
  wind.InitWindows(0, 0, Colour{9}, 1, Colour{14});
  EXPECT_TRUE(wind.IsOpen(Slot{1}));
  EXPECT_EQ(wind.active().number, 1);
  EXPECT_EQ(wind.ShadowAttr(), 9);
  EXPECT_EQ(wind.Monochrome(), 1);
  EXPECT_EQ(wind.Accent(), 14);
}

}  // namespace
}  // namespace telorin::testing
