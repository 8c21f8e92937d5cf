/*
 * Checks which numbered error each wrong call to the window toolkit raises, and that calls at the
 * very edge of the limits raise none. A table of lambdas runs against a toolkit with window 2
 * already open, while a second test runs window calls on a toolkit that was never initialised. In
 * both, FaultOf turns the outcome of a call into a number that is compared with the expected one.
 * Together the cases also pin the order of the checks when several things are wrong at once:
 * border first, then initialisation, then window number, and an occupied slot before place and
 * size.
 */
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "windrez/windrez_fixture.h"

namespace telorin::testing {
namespace {

// Misuse on an initialised toolkit with window 2 open at row 5, column 5,
// 20 wide, 6 rows, no shadow (text rows 1..5, text columns 1..18).
struct Misuse {
  // Serves twice: as the failure message and, after cleaning, as the test name. Two entries must
  // therefore still differ once their punctuation and blanks have become underscores, because
  // GoogleTest refuses duplicate names in a suite.
  const char* what;
  // May hold several calls, as in the cases that discard window 2 first. The whole lambda is
  // judged by one number, so the preparing calls in it must not fault themselves.
  std::function<void(WindRez&)> action;
  int error;  // 0: no fault
};

// GoogleTest builds a new fixture object for each table entry, so a window opened or discarded by
// one case cannot influence the next.
class MisuseTest : public WindRezTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(MisuseTest, RaisesTheNumberedError) {
  // Stays outside FaultOf, so that only the action's own error is compared. The cases depend on
  // these numbers: the frame covers rows 5 to 10 and columns 5 to 24, and slot 2 counts as taken.
  wind.OpenWindow(Slot{2}, "", 5, 5, 20, 6, Colour{31}, Border{2});
  EXPECT_EQ(FaultOf([&] { GetParam().action(wind); }), GetParam().error) << GetParam().what;
}

// Fixes the title and colour so that a table entry shows just what it varies. The order is top,
// left, width, rows: width comes before rows, and swapping them would move a case to the other
// side of its limit.
void Open(WindRez& w, int number, int top, int left, int width, int rows, int border) {
  w.OpenWindow(Slot{number}, "", top, left, width, rows, Colour{31}, Border{border});
}

// Most limits come in pairs, one value that fits and the next that does not. Seven rows from row
// 19 end on 19 + 7 - 1 = 25, from row 20 on 26, which is error 4. Border 11 adds a shadow two
// columns wide: 57 + 22 - 1 + 2 = 80 fits, starting at 58 gives 81. Printing in the 20 wide window
// needs column + length - 1 to stay within 18, so 18 characters at column 1 pass and 19 raise
// error 11. Row 5, the bottom frame row, is still writable; row 6 is not.
INSTANTIATE_TEST_SUITE_P(
    Table, MisuseTest,
    ::testing::Values(
        Misuse{"print with no window", [](WindRez& w) { w.DiscardWindow(Slot{2}); w.WindowPrint("a", 1, 1); }, 1},
        Misuse{"divider with no window", [](WindRez& w) { w.DiscardWindow(Slot{2}); w.DrawDivider(2, Line{1}); }, 1},
        Misuse{"clear with no window", [](WindRez& w) { w.DiscardWindow(Slot{2}); w.ClearWindow(); }, 1},
        Misuse{"colour with no window", [](WindRez& w) { w.DiscardWindow(Slot{2}); w.SetWindowColour(Colour{7}); }, 1},
        Misuse{"box with no window", [](WindRez& w) { w.DiscardWindow(Slot{2}); w.DrawBox(1, 1, 3, 3, Line{1}); }, 1},

        Misuse{"window 0", [](WindRez& w) { Open(w, 0, 1, 1, 5, 3, 1); }, 3},
        Misuse{"window 21 for the program", [](WindRez& w) { Open(w, 21, 1, 1, 5, 3, 1); }, 3},
        Misuse{"toolkit window 22", [](WindRez& w) { w.OpenToolkitWindow(Slot{22}, "", 1, 1, 5, 3, Colour{7}, Border{1}); }, 0},
        Misuse{"toolkit window 23", [](WindRez& w) { w.OpenToolkitWindow(Slot{23}, "", 1, 1, 5, 3, Colour{7}, Border{1}); }, 3},
        Misuse{"select 23", [](WindRez& w) { w.SelectWindow(Slot{23}); }, 3},
        Misuse{"discard 0", [](WindRez& w) { w.DiscardWindow(Slot{0}); }, 3},

        Misuse{"top 0", [](WindRez& w) { Open(w, 1, 0, 1, 5, 3, 1); }, 4},
        Misuse{"left 0", [](WindRez& w) { Open(w, 1, 1, 0, 5, 3, 1); }, 4},
        Misuse{"framed width 2", [](WindRez& w) { Open(w, 1, 1, 1, 2, 3, 1); }, 4},
        Misuse{"framed rows 2", [](WindRez& w) { Open(w, 1, 1, 1, 5, 2, 2); }, 4},
        Misuse{"blank frame, one row", [](WindRez& w) { Open(w, 1, 1, 1, 2, 1, 0); }, 0},
        Misuse{"blank frame, width 0", [](WindRez& w) { Open(w, 1, 1, 1, 0, 1, 0); }, 4},
        Misuse{"ends on row 25", [](WindRez& w) { Open(w, 1, 19, 1, 5, 7, 1); }, 0},
        Misuse{"bottom past row 25", [](WindRez& w) { Open(w, 1, 20, 1, 5, 7, 1); }, 4},
        Misuse{"ends on column 80", [](WindRez& w) { Open(w, 1, 1, 59, 22, 3, 1); }, 0},
        Misuse{"right past column 80", [](WindRez& w) { Open(w, 1, 1, 60, 22, 3, 1); }, 4},
        Misuse{"shadow below row 25", [](WindRez& w) { Open(w, 1, 19, 1, 5, 7, 11); }, 4},
        Misuse{"shadow right of 80", [](WindRez& w) { Open(w, 1, 1, 58, 22, 3, 11); }, 4},
        Misuse{"shadow fits right", [](WindRez& w) { Open(w, 1, 1, 57, 22, 3, 11); }, 0},
        Misuse{"left shadow off the screen", [](WindRez& w) { Open(w, 1, 1, 2, 5, 3, 21); }, 4},
        Misuse{"left shadow fits", [](WindRez& w) { Open(w, 1, 1, 3, 5, 3, 21); }, 0},
        Misuse{"upper shadow off the screen", [](WindRez& w) { Open(w, 1, 1, 5, 5, 3, 31); }, 4},
        Misuse{"right-upper shadow off", [](WindRez& w) { Open(w, 1, 1, 5, 5, 3, 41); }, 4},
        Misuse{"upper shadow fits", [](WindRez& w) { Open(w, 1, 2, 5, 5, 3, 41); }, 0},
        Misuse{"full screen with shadow", [](WindRez& w) { Open(w, 1, 100, 100, 49, 25, 12); }, 4},

        Misuse{"border 13", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 13); }, 5},
        Misuse{"border 200", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 200); }, 5},
        Misuse{"border 3", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 3); }, 5},
        Misuse{"border 50", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 50); }, 5},
        Misuse{"border -1", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, -1); }, 5},
        Misuse{"border 1420", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 1420); }, 5},
        Misuse{"border 112 with 4 rows", [](WindRez& w) { Open(w, 1, 1, 1, 5, 4, 112); }, 5},
        Misuse{"border 112 with 5 rows", [](WindRez& w) { Open(w, 1, 1, 1, 5, 5, 112); }, 0},
        Misuse{"border 42", [](WindRez& w) { Open(w, 1, 2, 1, 5, 5, 42); }, 0},
        Misuse{"border 5 before the number", [](WindRez& w) { Open(w, 0, 1, 1, 5, 5, 13); }, 5},
        Misuse{"border 5 before the slot", [](WindRez& w) { Open(w, 2, 1, 1, 5, 5, 13); }, 5},

        Misuse{"select a free slot", [](WindRez& w) { w.SelectWindow(Slot{4}); }, 6},
        Misuse{"open 2 twice", [](WindRez& w) { Open(w, 2, 12, 5, 20, 6, 2); }, 8},
        Misuse{"slot before place", [](WindRez& w) { Open(w, 2, 0, 0, 0, 0, 2); }, 8},

        Misuse{"20 chars at column 1", [](WindRez& w) { w.WindowPrint(std::string(20, 'x'), 1, 1); }, 11},
        Misuse{"19 chars at column 1", [](WindRez& w) { w.WindowPrint(std::string(19, 'x'), 1, 1); }, 11},
        Misuse{"18 chars at column 1", [](WindRez& w) { w.WindowPrint(std::string(18, 'x'), 1, 1); }, 0},
        Misuse{"1 char at column 18", [](WindRez& w) { w.WindowPrint("x", 1, 18); }, 0},
        Misuse{"1 char at column 19", [](WindRez& w) { w.WindowPrint("x", 1, 19); }, 11},
        Misuse{"column 0", [](WindRez& w) { w.WindowPrint("x", 1, 0); }, 11},
        Misuse{"row 0", [](WindRez& w) { w.WindowPrint("x", 0, 1); }, 11},
        Misuse{"bottom frame row", [](WindRez& w) { w.WindowPrint("x", 5, 1); }, 0},
        Misuse{"below the window", [](WindRez& w) { w.WindowPrint("x", 6, 1); }, 11},
        Misuse{"centred, too long", [](WindRez& w) { w.WindowPrint(std::string(19, 'x'), 1, 100); }, 11},
        Misuse{"centred, fits", [](WindRez& w) { w.WindowPrint(std::string(18, 'x'), 1, 100); }, 0},
        Misuse{"forced past the frame", [](WindRez& w) { w.ForceNextWrite(); w.WindowPrint(std::string(90, 'x'), -2, -9); }, 0},
        Misuse{"force lasts one write", [](WindRez& w) { w.ForceNextWrite(); w.WindowPrint("x", 0, 1); w.WindowPrint("x", 0, 1); }, 11},
        Misuse{"divider below the window", [](WindRez& w) { w.DrawDivider(6, Line{1}); }, 11},
        Misuse{"divider style 3", [](WindRez& w) { w.DrawDivider(2, Line{3}); }, 11},
        Misuse{"box past the frame", [](WindRez& w) { w.DrawBox(1, 2, 19, 3, Line{1}); }, 11},
        Misuse{"box on the frame", [](WindRez& w) { w.DrawBox(0, 0, 20, 6, Line{1}); }, 0},

        Misuse{"info line on row 26", [](WindRez& w) { w.OpenInfoLine(26, 1, 80, Colour{31}); }, 12},
        Misuse{"info line on row 0", [](WindRez& w) { w.OpenInfoLine(0, 1, 80, Colour{31}); }, 12},
        Misuse{"info line at column 0", [](WindRez& w) { w.OpenInfoLine(25, 0, 10, Colour{31}); }, 12},
        Misuse{"info line past column 80", [](WindRez& w) { w.OpenInfoLine(25, 2, 80, Colour{31}); }, 12},
        Misuse{"info line width 0", [](WindRez& w) { w.OpenInfoLine(25, 1, 0, Colour{31}); }, 12},
        Misuse{"info line on row 25", [](WindRez& w) { w.OpenInfoLine(25, 1, 80, Colour{31}); }, 0}),
    [](const ::testing::TestParamInfo<Misuse>& param) {
      // Test names may contain only letters, digits and underscores, so each other character is
      // replaced: "border -1" becomes "border__1".
      std::string name;
      for (const char* p = param.param.what; *p; ++p) {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char can hold where it is signed.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

// A plain TEST with its own machine and toolkit, because InitWindows must not have run here.
TEST(UninitialisedTest, WindowOperationsRaiseError2) {
  FakeMachine m;
  Kb kb{m};
  WindRez wind{m, kb};
  // The lambdas capture by reference and share one toolkit, which is declared before the list and
  // so outlives it. Slot 99 would be error 3 on an initialised toolkit; expecting 2 shows that
  // initialisation is checked before the number.
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"open", [&] { wind.OpenWindow(Slot{1}, "", 1, 1, 10, 3, Colour{31}, Border{1}); }},
      {"open toolkit window",
       [&] { wind.OpenToolkitWindow(Slot{21}, "", 1, 1, 10, 3, Colour{31}, Border{1}); }},
      {"number checked later",
       [&] { wind.OpenWindow(Slot{99}, "", 1, 1, 10, 3, Colour{31}, Border{1}); }},
      {"select", [&] { wind.SelectWindow(Slot{1}); }},
      {"discard", [&] { wind.DiscardWindow(Slot{1}); }},
      {"remove", [&] { wind.RemoveWindow(Slot{1}, 1); }},
      {"info line", [&] { wind.OpenInfoLine(25, 1, 80, Colour{31}); }},
  };
  // Each failed call must leave the toolkit uninitialised, or the entries after it would no longer
  // give 2.
  for (const auto& [what, action] : actions) EXPECT_EQ(FaultOf(action), 2) << what;
  // The border is checked first.
  EXPECT_EQ(FaultOf([&] { wind.OpenWindow(Slot{1}, "", 1, 1, 10, 5, Colour{31}, Border{13}); }), 5);
  // A border of 100 or more adds a title area and needs at least five rows. With four rows the
  // fault is again 5 and not 2, so this size rule belongs to the early border check too.
  EXPECT_EQ(FaultOf([&] { wind.OpenWindow(Slot{1}, "", 1, 1, 10, 4, Colour{31}, Border{100}); }),
            5);
}

}  // namespace
}  // namespace telorin::testing
