/*
 * Checks the bytes the renderer sends to turn one screen into the next, both as exact strings and
 * by what a model terminal shows after taking them. A Renderer remembers what it has already sent,
 * so the exact tests render one frame to settle that state and then look at the bytes of the next.
 * The random tests feed each frame's output to one VtModel, which keeps its state as well, so a
 * wrong assumption about cursor or colour shows up in that frame or a later one. This works only
 * if the outputs are fed in order and without gaps.
 */
#include "platform/posix/terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "terminal/vt_model.h"

namespace telorin::terminal {
namespace {

using telorin::testing::VtModel;

// The low four bits of an attribute choose the foreground, the next three the background, and the
// top bit blinking. PC colours count blue as 1 and red as 4, SGR the other way round. So 30 (0x1E)
// is foreground 14 on background 1, which gives 93;44 with sixteen colours. With eight, the bright
// foreground becomes bold plus its dark colour: 1;33;44.
TEST(Sgr, MapsAttributesToColours) {
  struct Case {
    int attr;
    const char* sixteen;
    const char* eight;
  };
  const Case cases[] = {
      {7, "\x1b[0;37;40m", "\x1b[0;37;40m"},
      {15, "\x1b[0;97;40m", "\x1b[0;1;37;40m"},
      {30, "\x1b[0;93;44m", "\x1b[0;1;33;44m"},  // yellow on blue
      {31, "\x1b[0;97;44m", "\x1b[0;1;37;44m"},
      {79, "\x1b[0;97;41m", "\x1b[0;1;37;41m"},  // bright white on red
      {112, "\x1b[0;30;47m", "\x1b[0;30;47m"},
      {127, "\x1b[0;97;47m", "\x1b[0;1;37;47m"},
      {240, "\x1b[0;5;30;47m", "\x1b[0;5;30;47m"},  // blinking black on grey
      {0x13, "\x1b[0;36;44m", "\x1b[0;36;44m"},     // cyan on blue
      {0x6C, "\x1b[0;91;43m", "\x1b[0;1;31;43m"},   // light red on brown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    EXPECT_EQ(SgrFor(c.attr, true), c.sixteen);
    EXPECT_EQ(SgrFor(c.attr, false), c.eight);
  }
}

// Renders a first frame, applies `edit`, and returns the bytes of the second.
template <typename Edit>
std::string SecondFrame(TextScreen& screen, Edit edit, RendererOptions options = {}) {
  // The first frame is painted in full and its bytes are dropped; from then on the renderer can
  // send differences. The edit lands in the caller's own screen, so a caller needs a new Parked()
  // before its next case.
  Renderer r(options);
  std::string first;
  r.Render(screen, first);
  edit(screen);
  std::string second;
  r.Render(screen, second);
  return second;
}

// Row 51 lies below the 25 rows of the picture, which hides the cursor. With no cursor to put back
// at the end of a frame, the expected strings hold only the moves, colours and characters for the
// changed cells.
TextScreen Parked(std::uint8_t ch = ' ', std::uint8_t attr = 7) {
  TextScreen s;
  s.Fill(ch, attr);
  s.SetCursor(51, 1);
  return s;
}

TEST(Renderer, OneCellChangeSendsOnlyThatCell) {
  TextScreen s = Parked();
  EXPECT_EQ(SecondFrame(s, [](TextScreen& t) { t.At(10, 20).ch = 'X'; }), "\x1b[10;20HX");
  s = Parked();
  // Going from 7 to 31 sends 97;44 without a leading 0: no rendition has to be switched off, so
  // the two colours are enough.
  EXPECT_EQ(SecondFrame(s,
                        [](TextScreen& t) {
                          t.At(10, 20) = Cell{'X', 31};
                        }),
            "\x1b[10;20H\x1b[97;44mX");
  s = Parked();
  EXPECT_EQ(SecondFrame(s, [](TextScreen&) {}), "");
}

TEST(Renderer, ChoosesTheCheapestMoves) {
  struct Change {
    int row, col;
    Cell cell;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::string bytes;
  };
  const Cell a{'A', 7}, b{'B', 7};
  // The cost is counted in bytes. Rewriting one blank takes one byte against three for ESC [ C,
  // while a gap of ten takes five as ESC [ 10 C. In "straight below", A leaves the cursor in
  // column 11, the line feed keeps that column and the backspace steps to 10: two bytes, where the
  // full address ESC [ 6;10 H takes seven.
  const Case cases[] = {
      {"neighbours: no move", {{5, 10, a}, {5, 11, b}}, "\x1b[5;10HAB"},
      {"one cell apart: rewrite it", {{5, 10, a}, {5, 12, b}}, "\x1b[5;10HA B"},
      {"ten apart: cursor forward", {{5, 10, a}, {5, 21, b}}, "\x1b[5;10HA\x1b[10CB"},
      {"last column, then the next row", {{5, 80, a}, {6, 1, b}}, "\x1b[5;80HA\r\nB"},
      {"straight below", {{5, 10, a}, {6, 10, b}}, "\x1b[5;10HA\n\bB"},
      {"two rows down, near the left", {{5, 10, a}, {7, 2, b}}, "\x1b[5;10HA\r\n\n B"},
      {"far away", {{2, 70, a}, {20, 5, b}}, "\x1b[2;70HA\x1b[20;5HB"},
      {"from the last column: column address", {{3, 80, a}, {4, 60, b}}, "\x1b[3;80HA\n\x1b[60GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScreen s = Parked();
    EXPECT_EQ(SecondFrame(s,
                          [&](TextScreen& t) {
                            for (const Change& ch : c.changes) t.At(ch.row, ch.col) = ch.cell;
                          }),
              c.bytes);
  }
  // A cell in another colour between two changes is stepped over, not rewritten.
  TextScreen s = Parked();
  // Set before the first frame, so this cell is unchanged in the second. Rewriting it would take a
  // switch to 31 and another back to 7, far more than the three bytes of the move.
  s.At(5, 11) = Cell{'x', 31};
  EXPECT_EQ(SecondFrame(s,
                        [&](TextScreen& t) {
                          t.At(5, 10) = a;
                          t.At(5, 12) = b;
                        }),
            "\x1b[5;10HA\x1b[CB");
}

TEST(Renderer, ShowsCp437AsUnicode) {
  TextScreen s = Parked();
  // Bytes 0 and 255 come out as a space and a no-break space; 1 and 127 come out as the pictures ☺
  // and ⌂ rather than as control codes.
  const std::uint8_t bytes[] = {176, 0, 130, 1, 205, 127, 255, 'z'};
  EXPECT_EQ(SecondFrame(s,
                        [&](TextScreen& t) {
                          for (int i = 0; i < 8; ++i) t.At(1, i + 1).ch = bytes[i];
                        }),
            "\x1b[H░ é☺═⌂\u00a0z");
}

TEST(Renderer, FirstFrameClearsAndPaintsEverything) {
  TextScreen s = Parked(176, 127);
  s.At(12, 40) = Cell{'Q', 30};
  Renderer r;
  std::string out;
  r.Render(s, out);
  // The reset has to come before the clear, because many terminals erase with the background
  // colour in force.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  VtModel vt;
  vt.Feed(out);
  EXPECT_EQ(vt.TakeTouched().size(), static_cast<std::size_t>(kScreenRows * kScreenCols));
  EXPECT_EQ(vt.Mismatch(s), "");
  EXPECT_FALSE(vt.AlternateScreen());
  EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});

  // After Invalidate (resize, resume) the same again.
  r.Invalidate();
  std::string again;
  r.Render(s, again);
  // Equal bytes show that the remembered colour and cursor position are dropped along with the
  // cells.
  EXPECT_EQ(again, out);
}

TEST(Renderer, CursorIsShownWhereItIsAndHiddenWhenParked) {
  RendererOptions shapes;
  shapes.cursorShapes = true;
  Renderer r(shapes);
  TextScreen s = Parked();
  std::string out;
  r.Render(s, out);
  EXPECT_EQ(out.substr(out.size() - 6), "\x1b[?25l");

  s.SetCursor(22, 1);
  out.clear();
  r.Render(s, out);
  // The shape goes out before the cursor is shown, so it does not appear in the old shape first.
  EXPECT_EQ(out, "\x1b[22H\x1b[3 q\x1b[?25h");

  s.SetCursorShape(CursorShape::kBlock);
  s.SetCursor(22, 5);
  out.clear();
  r.Render(s, out);
  // The cursor is visible already, so only the move from column 1 to 5 and the new shape are
  // needed.
  EXPECT_EQ(out, "\x1b[4C\x1b[1 q");

  out.clear();
  r.Render(s, out);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(r.CursorShapeSent());

  // Without DECSCUSR no shape is sent.
  Renderer plain;
  out.clear();
  plain.Render(s, out);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  EXPECT_FALSE(plain.CursorShapeSent());
}

// A terminal without colours: the attribute's light background shows as
// reverse video, its bright foreground as bold, and no colour is sent. A list
// in 31 with its highlight bar in 0x71, on the 127 background, stays readable.
TEST(Renderer, WithoutColoursAttributesBecomeRenditions) {
  struct Look {
    bool bold, blink, reverse;
    bool operator==(const Look&) const = default;
  };
  // In this table bold follows bit 0x08, blinking 0x80 and reverse 0x20, the green part of the
  // background. So 0x60 is reversed and 0x50 is not, and 127 (0x7F) is both bold and reversed.
  const struct {
    std::uint8_t attr;
    Look look;
  } cases[] = {
      {7, {false, false, false}},   {15, {true, false, false}},   {31, {true, false, false}},
      {0x71, {false, false, true}}, {112, {false, false, true}},  {127, {true, false, true}},
      {79, {true, false, false}},   {0x74, {false, false, true}}, {240, {false, true, true}},
      {0x1E, {true, false, false}}, {0x7E, {true, false, true}},  {0x20, {false, false, true}},
      {0x30, {false, false, true}}, {0x60, {false, false, true}}, {0x50, {false, false, false}},
  };
  RendererOptions o;
  o.colours = false;
  o.sixteenColours = false;
  std::mt19937 rng(77);
  auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Renderer r(o);
  VtModel vt(kScreenRows, kScreenCols, false);
  // Autowrap off: a character written in column 80 leaves the cursor on that row, and one in the
  // bottom right corner scrolls nothing.
  vt.Feed("\x1b[?7l");
  TextScreen s = Parked(176, 127);
  // Random runs of the attributes over many frames: every cell keeps the look
  // of its attribute, whatever it was drawn after.
  for (int frame = 0; frame < 200; ++frame) {
    for (int i = num(0, 12); i > 0; --i) {
      const int row = num(1, kScreenRows), col = num(1, kScreenCols);
      const std::uint8_t attr = cases[num(0, static_cast<int>(std::size(cases)) - 1)].attr;
      for (int c = col; c < col + num(1, 20) && c <= kScreenCols; ++c)
        s.At(row, c) = Cell{static_cast<std::uint8_t>("ab 1"[num(0, 3)]), attr};
    }
    std::string out;
    r.Render(s, out);
    vt.Feed(out);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        const Cell& want = s.At(row, col);
        const VtModel::ModelCell& got = vt.At(row, col);
        Look expected{};
        // The screen holds only attributes from the table and the 127 of the fill, which is in it
        // too. An attribute without a row here would be expected to look plain.
        for (const auto& c : cases) {
          if (c.attr == want.attr) expected = c.look;
        }
        ASSERT_EQ(got.cp, CodepointFromCp437(want.ch)) << frame << " " << row << "," << col;
        ASSERT_EQ(got.attr, -1) << "a colour was sent; frame " << frame;
        ASSERT_EQ((Look{got.bold, got.blink, got.reverse}), expected)
            << "attr " << int{want.attr} << " frame " << frame << " cell " << row << "," << col;
      }
    }
  }
  EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});
}

// Random frames on terminals of several kinds: after every frame the terminal
// shows exactly the screen, cursor included.
TEST(Renderer, TerminalAlwaysShowsTheScreen) {
  struct Kind {
    int rows, cols;
    bool sixteen, columnAddress;
  };
  // The second kind is larger than the picture, so the right edge of the picture is not the edge
  // of the terminal; the third has to manage with eight colours and no column address.
  const Kind kinds[] = {{25, 80, true, true}, {30, 100, true, false}, {25, 80, false, false}};
  const std::uint8_t attrs[] = {7, 15, 30, 31, 79, 112, 127, 240, 0x13};
  const std::uint8_t chars[] = {' ', 'a', 'Z', 0, 176, 205, 186, 130, 1, 255};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
    // The seed is the same for each kind and no draw depends on the kind, so all three get the
    // same frames and a failing frame number can be reproduced.
    std::mt19937 rng(1234);
    auto pick = [&](auto& table) {
      return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)];
    };
    auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RendererOptions o;
    o.sixteenColours = k.sixteen;
    o.columnAddress = k.columnAddress;
    Renderer r(o);
    VtModel vt(k.rows, k.cols, k.sixteen);
    vt.Feed("\x1b[?7l");
    TextScreen s = Parked(176, 127);
    for (int frame = 0; frame < 300; ++frame) {
      int runs = num(0, 12);
      for (int i = 0; i < runs; ++i) {
        int row = num(1, kScreenRows), col = num(1, kScreenCols);
        int len = num(1, 20);
        std::uint8_t attr = pick(attrs);
        for (int c = col; c < col + len && c <= kScreenCols; ++c) {
          // About one cell in four draws its own attribute, which breaks up the runs and forces
          // colour changes in the middle of them.
          s.At(row, c) = Cell{pick(chars), num(0, 3) ? attr : pick(attrs)};
        }
      }
      // A quarter of the frames place the cursor, half of those at row 51, so it is hidden and
      // shown again many times.
      if (num(0, 3) == 0) s.SetCursor(num(0, 1) ? 51 : num(1, 25), num(1, 80));
      std::string out;
      r.Render(s, out);
      vt.Feed(out);
      ASSERT_EQ(vt.Mismatch(s), "") << "frame " << frame;
      ASSERT_EQ(vt.CursorVisible(), s.CursorVisible()) << "frame " << frame;
      // A hidden cursor may be left wherever the last cell was drawn, so its position counts only
      // while it is visible.
      if (s.CursorVisible()) {
        ASSERT_EQ(vt.CursorRow(), s.CursorRow()) << "frame " << frame;
        ASSERT_EQ(vt.CursorCol(), s.CursorCol()) << "frame " << frame;
      }
    }
    EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace telorin::terminal
