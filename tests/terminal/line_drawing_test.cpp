// Frames on a terminal whose locale is not UTF-8: the terminal's line-drawing
// set in place of UTF-8, switched on and off as the cells need it.
#include "platform/posix/terminal/line_drawing.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/posix/terminal/renderer.h"
#include "platform/posix/terminal/terminal_caps.h"
#include "support/scratch_dir.h"
#include "terminal/program_files.h"
#include "terminal/pty_support.h"
#include "terminal/vt_model.h"

namespace telorin::terminal {
namespace {

using telorin::testing::VtModel;

// The line-drawing strings of two terminal families (terminfo xterm, linux).
struct Family {
  const char* name;
  // Pairs of bytes: the first names a glyph by its VT100 letter, the second is what to send for
  // it, so "qq" means a horizontal line is sent as q. Both halves agree in the lists below, so the
  // families differ in which glyphs they have.
  const char* acsc;
  const char* enterAcs;
  const char* exitAcs;
  // Prepares the terminal once, before enterAcs can work. NotUtf8 does not pass it to the
  // renderer, so the tests feed it to the model themselves.
  const char* enableAcs;
};
// enterAcs makes the line-drawing set the active one directly, so nothing has to be prepared. The
// list has no "+", ",", "-", "." or "0", which is why arrows and the solid block need a fallback
// here.
const Family kXterm{"xterm", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0",
                    "\x1b(B", ""};
// Shift-out and shift-in only swap between two character sets, so enableAcs must first load the
// line-drawing set into the second one. Without it the frames would come out as letters.
const Family kLinux{"linux", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
                    "\x0e", "\x0f", "\x1b)0"};

RendererOptions NotUtf8(const Family& f) {
  RendererOptions o;
  o.utf8 = false;
  o.acsc = f.acsc;
  o.enterAcs = f.enterAcs;
  o.exitAcs = f.exitAcs;
  return o;
}

TEST(LineDrawing, MapsFramesShadesAndMarksToTheSetOrToAscii) {
  const struct {
    const char* cp437;  // UTF-8 here, one CP437 character
    char linux;         // the byte in the set on a linux console, 0 for plain
    char xterm;         // the same on xterm, whose set lacks arrows and block
    char plain;         // without smacs and rmacs
  } cases[] = {
      {"─", 'q', 'q', '-'}, {"═", 'q', 'q', '-'},  {"│", 'x', 'x', '|'}, {"║", 'x', 'x', '|'},
      {"┌", 'l', 'l', '+'}, {"╔", 'l', 'l', '+'},  {"╒", 'l', 'l', '+'}, {"╝", 'j', 'j', '+'},
      {"╡", 'u', 'u', '+'}, {"╟", 't', 't', '+'},  {"╤", 'w', 'w', '+'}, {"╨", 'v', 'v', '+'},
      {"╬", 'n', 'n', '+'}, {"░", 'a', 'a', '#'},  {"▒", 'a', 'a', '#'}, {"►", '+', 0, '>'},
      {"↓", '.', 0, 'v'},   {"°", 'f', 'f', '\''}, {"·", '~', '~', 'o'},
  };
  // The third has the full linux list but is told that the set cannot be switched on, so the list
  // must have no effect.
  const LineDrawing linux(kLinux.acsc, true), xterm(kXterm.acsc, true), plain(kLinux.acsc, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp437);
    const std::uint8_t ch = static_cast<std::uint8_t>(Cp437(c.cp437)[0]);
    EXPECT_TRUE(linux.For(ch).lineDrawing);
    EXPECT_EQ(linux.For(ch).byte, c.linux);
    EXPECT_EQ(xterm.For(ch).lineDrawing, c.xterm != 0);
    // A 0 in the xterm column falls back to the plain byte: "►" is expected as ">" with
    // lineDrawing false, though linux sends "+" from the set.
    EXPECT_EQ(xterm.For(ch).byte, c.xterm != 0 ? c.xterm : c.plain);
    EXPECT_FALSE(plain.For(ch).lineDrawing);
    EXPECT_EQ(plain.For(ch).byte, c.plain);
    EXPECT_FALSE(linux.For(ch).reverse || xterm.For(ch).reverse || plain.For(ch).reverse);
  }
  // Letters and digits stay; what neither ASCII nor the set has is a "?".
  for (const char* text : {"A", "z", "0", "~", " "}) {
    // "~" is the case to watch: the set uses the same byte for "·", so only the lineDrawing flag
    // tells a typed tilde from a bullet.
    const std::uint8_t ch = static_cast<std::uint8_t>(text[0]);
    EXPECT_FALSE(linux.For(ch).lineDrawing) << text;
    EXPECT_EQ(linux.For(ch).byte, text[0]);
  }
  for (const char* text : {"é", "ß", "☺", "⌂"}) {
    const Glyph& g = linux.For(static_cast<std::uint8_t>(Cp437(text)[0]));
    EXPECT_FALSE(g.lineDrawing) << text;
    EXPECT_EQ(g.byte, '?') << text;
  }
  EXPECT_EQ(linux.For(0).byte, ' ');
}

// What a cell should look like on the model terminal.
char32_t Shown(const LineDrawing& set, std::uint8_t ch) {
  const Glyph& g = set.For(ch);
  if (!g.lineDrawing) return static_cast<unsigned char>(g.byte);
  VtModel vt(1, 1);
  // Lets the model translate the byte, so "═", sent as q, is expected as "─". Selecting the set
  // this way suits both families, since only the byte comes from them.
  vt.Feed(std::string("\x1b(0") + g.byte);
  return vt.At(1, 1).cp;
}

TEST(LineDrawing, TheTerminalShowsTheFramesInEveryFrameAndOnlyAsciiIsSent) {
  const std::uint8_t attrs[] = {7, 15, 31, 79, 112, 127};
  const std::vector<std::uint8_t> chars = [] {
    std::vector<std::uint8_t> c;
    for (const char* t :
         {" ", "a", "Z", "─", "═", "║", "╔", "╗", "╚", "╝", "░", "▓", "█", "►", "é", "1"})
      c.push_back(static_cast<std::uint8_t>(Cp437(t)[0]));
    return c;
  }();
  for (const Family* f : {&kXterm, &kLinux}) {
    SCOPED_TRACE(f->name);
    const RendererOptions options = NotUtf8(*f);
    const LineDrawing set(f->acsc, true);
    Renderer r(options);
    VtModel vt;
    // Autowrap is off so that writing the last column cannot move the cursor to a new row or
    // scroll the picture.
    vt.Feed(std::string("\x1b[?7l") + f->enableAcs);
    std::mt19937 rng(99);
    auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TextScreen s;
    s.Fill(Cp437("░")[0], 127);
    s.SetCursor(51, 1);
    // Renderer and model both live through all 200 frames, so a changed cell that the renderer
    // fails to send, or a cell it disturbs, shows up as a mismatch on the model.
    for (int frame = 0; frame < 200; ++frame) {
      for (int i = num(0, 10); i > 0; --i) {
        const int row = num(1, kScreenRows), col = num(1, kScreenCols);
        const std::uint8_t attr = attrs[num(0, static_cast<int>(std::size(attrs)) - 1)];
        for (int c = col; c < col + num(1, 20) && c <= kScreenCols; ++c)
          s.At(row, c) = Cell{
              chars[static_cast<std::size_t>(num(0, static_cast<int>(chars.size()) - 1))], attr};
      }
      std::string out;
      r.Render(s, out);
      for (char b : out) ASSERT_LT(static_cast<unsigned char>(b), 0x80) << "frame " << frame;
      vt.Feed(out);
      for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenCols; ++col) {
          const Cell& want = s.At(row, col);
          ASSERT_EQ(vt.At(row, col).cp, Shown(set, want.ch))
              << "frame " << frame << " cell " << row << "," << col;
          ASSERT_EQ(vt.At(row, col).attr, want.attr);
          ASSERT_EQ(vt.At(row, col).reverse, set.For(want.ch).reverse)
              << "frame " << frame << " cell " << row << "," << col;
        }
      }
      // Output that follows a frame would otherwise turn into line-drawing glyphs wherever its
      // letters have one.
      ASSERT_FALSE(vt.LineDrawingOn()) << "frame " << frame << " ends in the line-drawing set";
    }
    EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});
  }
}

std::uint8_t Byte(const char* utf8) { return static_cast<std::uint8_t>(Cp437(utf8)[0]); }

// A scroll bar's thumb and track never look the same: the thumb is a solid
// block where the set has one, else a blank in reverse video.
TEST(LineDrawing, TheThumbStandsApartFromTheTrack) {
  const struct {
    const char* what;
    RendererOptions options;
    const char* enable;
    char32_t track, thumb;
    bool thumbReversed;
  } cases[] = {
      {"linux", NotUtf8(kLinux), kLinux.enableAcs, U'▒', U'█', false},
      {"xterm, no block in its set", NotUtf8(kXterm), kXterm.enableAcs, U'▒', U' ', true},
      {"no line-drawing set", NotUtf8({"plain", "", "", "", ""}), "", U'#', U' ', true},
  };
  for (const auto& c : cases) {
    for (const std::uint8_t attr : {std::uint8_t{31}, std::uint8_t{127}}) {
      SCOPED_TRACE(std::string(c.what) + " attr " + std::to_string(attr));
      TextScreen s;
      s.Fill(' ', 7);
      s.SetCursor(51, 1);
      for (int row = 10; row <= 20; ++row) s.At(row, 41) = Cell{Byte("░"), attr};
      // "▓" replaces one cell inside the track, and "█" stands alone below it at row 22; both have
      // to come out as a thumb.
      s.At(14, 41) = Cell{Byte("▓"), attr};
      s.At(22, 41) = Cell{Byte("█"), attr};
      Renderer r(c.options);
      std::string out;
      r.Render(s, out);
      VtModel vt;
      vt.Feed(std::string("\x1b[?7l") + c.enable + out);
      // Rows 13 and 15 touch the thumb, so they catch a reverse that starts early or ends late.
      for (int row : {10, 13, 15, 20}) {
        EXPECT_EQ(vt.At(row, 41).cp, c.track) << row;
        EXPECT_FALSE(vt.At(row, 41).reverse) << row;
        EXPECT_EQ(vt.At(row, 41).attr, attr) << row;
      }
      for (int row : {14, 22}) {
        EXPECT_EQ(vt.At(row, 41).cp, c.thumb) << row;
        EXPECT_EQ(vt.At(row, 41).reverse, c.thumbReversed) << row;
        // Reverse video is kept apart from the colours: the cell still reports attribute 31 or
        // 127, not a swapped one.
        EXPECT_EQ(vt.At(row, 41).attr, attr) << row;
      }
      // What follows the thumb is drawn plain again.
      EXPECT_FALSE(vt.At(15, 41).reverse);
      EXPECT_FALSE(vt.At(14, 42).reverse);
      EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});
    }
  }
}

TEST(LineDrawing, AUtf8LocaleKeepsUtf8) {
  TextScreen s;
  s.Fill(Cp437("═")[0], 7);
  Renderer r;
  std::string out;
  r.Render(s, out);
  // With default options the UTF-8 bytes themselves must appear, so the output is searched
  // directly and not through the model.
  EXPECT_NE(out.find("═"), std::string::npos);
}

TEST(LineDrawing, TheLocaleDecidesAndIsLeftAsItWas) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer; afterwards "saved" only tells whether the
  // variable was set at all.
  const std::string savedValue = saved ? saved : "";
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const struct {
    const char* lcAll;
    bool utf8;
  } cases[] = {{"C", false}, {"POSIX", false}, {"C.UTF-8", true}};
  for (const auto& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    // EXPECT, not ASSERT: an early return would skip the restoring below and leave LC_ALL changed
    // for later tests in this process.
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << c.lcAll;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before) << c.lcAll;
  }
  if (saved) {
    setenv("LC_ALL", savedValue.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(LineDrawing, Qd321InTheCLocaleDrawsItsFramesWithTheSet) {
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;  // no "title.dat": the missing-files window
  testing::PtyChild c;
  testing::SpawnOnPty(c, 25, 80, "linux", [&program](int) {
    setenv("LC_ALL", "C", 1);
    execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
    // Reached only when execl fails; the child then exits with 127.
    return 127;
  });
  // Output is drained before waiting, since a child blocked on a full terminal would not end.
  // ReadToEnd does not report a timeout, so WaitFor is what catches a program still running.
  c.ReadToEnd(5000);
  ASSERT_NE(c.WaitFor(5000), -1);
  for (char b : c.output) ASSERT_LT(static_cast<unsigned char>(b), 0x80);
  VtModel vt;
  vt.Feed(c.output);
  EXPECT_FALSE(vt.LineDrawingOn());
  int corners = 0, lines = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      corners += vt.At(row, col).cp == U'┌';
      lines += vt.At(row, col).cp == U'─';
    }
  }
  EXPECT_EQ(corners, 1);  // the window's top left
  EXPECT_GE(lines, 40);   // its top and bottom frame lines
}

// The main list's scroll bar on a Linux console in the C locale: the thumb is
// the console's solid block over the checkered track.
TEST(LineDrawing, Qd321OnALinuxConsoleInTheCLocaleShowsItsThumb) {
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;
  testing::WriteProgramFiles(dir, {"Ada", "Bob", "Cy"});
  testing::PtyChild c;
  testing::SpawnOnPty(c, 25, 80, "linux", [&program](int) {
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
    return 127;
  });
  // Replays everything received so far through a fresh model, because a read can stop in the
  // middle of an escape sequence and the rows depend on earlier cursor moves.
  auto shows = [](const std::string& out) {
    VtModel vt;
    vt.Feed(out);
    return vt.RowText(14).find("Cy") != std::string::npos &&
           vt.RowText(22).find("Total entries: 3") != std::string::npos;
  };
  ASSERT_TRUE(c.ReadUntil(shows));
  c.ReadUntil([](const std::string&) { return false; }, 300);  // the rest of the frame
  for (char b : c.output) ASSERT_LT(static_cast<unsigned char>(b), 0x80);
  VtModel vt;
  vt.Feed(c.output);
  // The arrows at rows 12 and 21 leave rows 13 to 20 for the bar: one row of thumb and seven of
  // track.
  EXPECT_EQ(vt.At(12, 41).cp, U'↑');
  EXPECT_EQ(vt.At(13, 41).cp, U'█');  // the thumb, on the first entry
  for (int row = 14; row <= 20; ++row) EXPECT_EQ(vt.At(row, 41).cp, U'▒') << row;
  EXPECT_EQ(vt.At(21, 41).cp, U'↓');
  EXPECT_EQ(vt.At(13, 41).attr, vt.At(14, 41).attr);
}

}  // namespace
}  // namespace telorin::terminal
