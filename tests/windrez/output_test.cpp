/*
 * Checks what the output calls put on the screen: prints, dividers, boxes, clearing and the info
 * line. Window coordinates count from the frame, so row r and column c of a window land on screen
 * row top + r and column left + c, with column 100 meaning centred. The tests compare characters
 * and colours separately, because a call must change both in its own cells and neither elsewhere.
 * The info line works without a window and keeps the strip beneath it until it is closed.
 */
#include <string>

#include "windrez/windrez_fixture.h"

namespace telorin::testing {
namespace {

// Window 1: frame at row 5, column 11, 20 wide, 6 rows, double line.
class OutputTest : public WindRezTest {
 protected:
  // The frame covers screen rows 5 to 10 and columns 11 to 30, the base for the screen positions
  // in the tests below.
  OutputTest() { wind.OpenWindow(Slot{1}, "", 5, 11, 20, 6, Colour{31}, Border{2}); }
};

TEST_F(OutputTest, PrintsRelativeToTheFrameInTheWindowColour) {
  wind.SetWindowColour(Colour{112});
  wind.WindowPrint("abc", 1, 1);
  // Three characters from column 16 end on 18, the last text column, right beside the frame.
  wind.WindowPrint("end", 2, 16);
  wind.WindowPrint("mid", 3, 100);  // (20 - 3 - 2) / 2 + 1 = 8
  // An odd remainder goes to the right: (20 - 11 - 2) / 2 + 1 = 4, leaving three line characters
  // before the text and four after it. Row 5 is the bottom frame row.
  wind.WindowPrint(" Total: 12 ", 5, 100);
  EXPECT_EQ(m.Text(6, 11, 20), "║abc               ║");
  EXPECT_EQ(m.Text(7, 11, 20), "║               end║");
  EXPECT_EQ(m.Text(8, 11, 20), "║       mid        ║");
  EXPECT_EQ(m.Text(10, 11, 20), "╚═══ Total: 12 ════╝");
  EXPECT_EQ(m.Attr(6, 12), 112);
  EXPECT_EQ(m.Attr(6, 15), 31);  // a blank the print did not touch
}

TEST_F(OutputTest, EmptyTextWritesNothing) {
  const auto before = m.Screen().Cells();
  wind.WindowPrint("", 1, 1);
  wind.WindowPrint("", 3, 100);
  EXPECT_EQ(m.Screen().Cells(), before);
}

TEST_F(OutputTest, ForcedWriteIsClippedToTheScreen) {
  wind.ForceNextWrite();
  // Without the force this call would be error 11. The part left of column 1 is dropped, and so is
  // the part past column 80, rather than wrapping onto row 4 or 6.
  wind.WindowPrint(std::string(100, '#'), 0, -20);  // screen columns -9 to 90 on row 5
  EXPECT_EQ(m.RowText(5), std::string(80, '#'));
  EXPECT_EQ(m.Attr(5, 1), 31);
  EXPECT_EQ(m.Attr(4, 1), kBackAttr);
}

// The last digit of the border selects the frame's lines and style those of the divider; text is
// the full row, including both frame columns.
struct DividerCase {
  int border, style;
  std::string text;
};

class DividerTest : public WindRezTest, public ::testing::WithParamInterface<DividerCase> {};

TEST_P(DividerTest, JoinsTheFrame) {
  wind.OpenWindow(Slot{1}, "", 5, 11, 5, 5, Colour{30}, Border{GetParam().border});
  // Window row 2 is screen row 5 + 2 = 7.
  wind.DrawDivider(2, Line{GetParam().style});
  EXPECT_EQ(m.Text(7, 11, 5), GetParam().text);
  EXPECT_EQ(m.Attr(7, 11), 30);
  EXPECT_EQ(m.Attr(7, 15), 30);
  EXPECT_EQ(m.Text(6, 11, 5), m.Text(8, 11, 5));  // the rows beside it are untouched
}

// The end pieces depend on both values: a double line in a single frame needs ╞ and ╡, a single
// line in a double frame ╟ and ╢. Style 0 erases the line and restores plain frame sides, and
// without a frame the ends stay blank. Border 12 joins like 2, because its shadow digit plays no
// part.
INSTANTIATE_TEST_SUITE_P(AllPairs, DividerTest,
                         ::testing::Values(DividerCase{0, 0, "     "}, DividerCase{0, 1, " ─── "},
                                           DividerCase{0, 2, " ═══ "}, DividerCase{1, 0, "│   │"},
                                           DividerCase{1, 1, "├───┤"}, DividerCase{1, 2, "╞═══╡"},
                                           DividerCase{2, 0, "║   ║"}, DividerCase{2, 1, "╟───╢"},
                                           DividerCase{12, 2, "╠═══╣"}));

TEST_F(WindRezTest, DividerInATitleAreaWindowCountsFromTheTextArea) {
  wind.OpenWindow(Slot{1}, "@T", 5, 11, 6, 8, Colour{31}, Border{101});
  wind.DrawDivider(2, Line{2});  // text top is row 7
  EXPECT_EQ(m.Text(9, 11, 6), "╞════╡");
  // The new line leaves the single-line divider under the title as it was.
  EXPECT_EQ(m.Text(7, 11, 6), "├────┤");  // the title divider
}

TEST_F(OutputTest, DrawBoxOutlinesInsideTheWindow) {
  wind.SetWindowColour(Colour{79});
  // The arguments are top, left, width and rows: the box covers screen rows 6 to 9 and columns 13
  // to 18.
  wind.DrawBox(1, 2, 6, 4, Line{1});
  EXPECT_EQ(m.Text(6, 11, 20), "║ ┌────┐           ║");
  EXPECT_EQ(m.Text(7, 11, 20), "║ │    │           ║");
  EXPECT_EQ(m.Text(8, 11, 20), "║ │    │           ║");
  EXPECT_EQ(m.Text(9, 11, 20), "║ └────┘           ║");
  EXPECT_EQ(m.Attr(6, 13), 79);
  wind.DrawBox(1, 2, 6, 4, Line{2});
  EXPECT_EQ(m.Text(6, 13, 6), "╔════╗");
  EXPECT_EQ(m.Text(9, 13, 6), "╚════╝");
  // Style 0 draws the outline in blanks, which is how a box is taken away again.
  wind.DrawBox(1, 2, 6, 4, Line{0});
  EXPECT_EQ(m.Text(6, 11, 20), "║                  ║");
  EXPECT_EQ(m.Text(7, 11, 20), "║                  ║");
}

TEST_F(OutputTest, ClearBlanksTheInsideRowsInTheCurrentColour) {
  // Includes row 5, the bottom frame row, so the test can show that clearing stops above it.
  for (int r = 1; r <= 5; ++r) wind.WindowPrint(std::string(18, 'x'), r, 1);
  wind.SetWindowColour(Colour{79});
  wind.ClearWindow();
  for (int r = 6; r <= 9; ++r) {
    EXPECT_EQ(m.Text(r, 11, 20), "║                  ║") << r;
    EXPECT_EQ(m.Attr(r, 12), 79);
    // The frame keeps its old colour although the window colour has changed.
    EXPECT_EQ(m.Attr(r, 11), 31);
  }
  EXPECT_EQ(m.Text(10, 11, 20), "╚xxxxxxxxxxxxxxxxxx╝");  // the bottom frame row stays
  EXPECT_EQ(m.Text(5, 11, 20), "╔══════════════════╗");
}

TEST_F(WindRezTest, InfoLineSavesPrintsAndRestores) {
  for (int c = 1; c <= kScreenCols; ++c) {
    // Neighbouring cells differ, so a strip put back at the wrong column would not match.
    m.Screen().At(25, c) = Cell{static_cast<std::uint8_t>('0' + c % 10), 12};
  }
  const auto before = m.Screen().Cells();
  wind.InfoLinePrint("ignored");  // no info line yet
  EXPECT_EQ(m.Screen().Cells(), before);

  wind.OpenInfoLine(25, 1, 80, Colour{31});
  EXPECT_TRUE(wind.InfoLineDefined());
  EXPECT_EQ(m.Screen().Cells(), before);  // opening draws nothing
  wind.InfoLinePrint("Bob  555-1234");
  EXPECT_EQ(m.RowText(25), "Bob  555-1234" + std::string(67, ' '));
  EXPECT_EQ(m.Attr(25, 80), 31);

  // The place stays row 25 with width 80, and 0xFF without its top bit is 127. The text now on the
  // row is not taken as the new background, since closing later brings back the digits.
  wind.OpenInfoLine(3, 3, 3, Colour{0xFF});  // only the colour changes, without its blink bit
  wind.InfoLinePrint(std::string(85, 'z'));
  EXPECT_EQ(m.RowText(25), std::string(80, 'z'));
  EXPECT_EQ(m.Attr(25, 1), 127);

  // 0 restores the row but keeps the definition, so the next print works without opening again. 1
  // also forgets it, after which prints are ignored.
  wind.CloseInfoLine(0);
  EXPECT_EQ(m.Screen().Cells(), before);
  EXPECT_TRUE(wind.InfoLineDefined());
  wind.InfoLinePrint("again");
  wind.CloseInfoLine(1);
  EXPECT_EQ(m.Screen().Cells(), before);
  EXPECT_FALSE(wind.InfoLineDefined());
  wind.InfoLinePrint("gone");
  EXPECT_EQ(m.Screen().Cells(), before);
}

TEST_F(WindRezTest, NarrowInfoLineIsCutToItsStrip) {
  wind.OpenInfoLine(25, 5, 10, Colour{31});
  wind.InfoLinePrint("0123456789ABCDEF");
  // The strip covers columns 5 to 14, ten characters. The text read here includes one background
  // cell on each side.
  EXPECT_EQ(m.Text(25, 4, 12), "░0123456789░");
  EXPECT_EQ(m.Attr(25, 15), kBackAttr);
}

}  // namespace
}  // namespace telorin::testing
