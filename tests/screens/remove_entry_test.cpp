// Removing entries.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// The fixture's four entries, Adam, Bob, Bill and Carol, stand on rows 12 to 15. The row numbers
// in the tests below count from there.
TEST(RemoveEntry, WindowLayout) {
  ScreenApp app;
  app.Menu('R');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(9), "░┌" + Rep("─", 38) + "┐" + Rep("░", 39));
  EXPECT_EQ(app.At(10, 2, 40), "│     F10=delete         ESC=Quit      │");
  EXPECT_EQ(app.At(11, 2, 40),
            "├──────────" + std::string(" F5=narrow search ") + Rep("─", 10) + "┤");
  // 79 is 15 + 4 * 16, bright white on red, and the F5 label in the frame has the same colours as
  // the window.
  EXPECT_EQ(app.m.Attr(11, 13), 79);
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_EQ(app.At(15, 4, 5), "Carol");
  EXPECT_EQ(app.At(22, 2, 40), "└" + Rep("─", 10) + " Total entries: 4 " + Rep("─", 10) + "┘");
  EXPECT_EQ(app.m.Attr(13, 4), 79);  // red window
  // The bottom line covers all 80 columns: 9 for the note, 51 blanks, 11 for the call count and 9
  // blanks.
  EXPECT_EQ(app.Row(25), "note Adam" + Blanks(51) + " │ Calls: 1" + Blanks(9));
  // The menu and the dial options panel are gone under the background.
  EXPECT_EQ(app.At(12, 44, 37), Rep("░", 37));
}

TEST(RemoveEntry, F10DeletesAtOnceAndTheTotalDrops) {
  ScreenApp app;
  app.Menu('R');
  // Two steps down from Adam pass Bob and reach Bill. No key answers a question after F10, since
  // none is asked.
  app.m.Keys({kDown, kDown, kF10});  // Bill
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf({{"Adam", "note Adam", "555-0110", 1},
                                            {"Bob", "note Bob", "555-0111", 2},
                                            {"Carol", "note Carol", "555-0113", 4}}));
  EXPECT_EQ(app.At(22, 2, 40), "└" + Rep("─", 10) + " Total entries: 3 " + Rep("─", 10) + "┘");
  EXPECT_EQ(app.At(14, 4, 5), "Carol");
  // The highlight is back on the first entry.
  EXPECT_EQ(app.m.Attr(12, 5), 0x74);
  // Carol has moved up to row 14 and has the window's 79. The bar's 0x74 is the reverse, red on
  // grey, and is found only on the first row.
  EXPECT_EQ(app.m.Attr(14, 5), 79);
  EXPECT_EQ(app.Row(25).substr(0, 9), "note Adam");
}

TEST(RemoveEntry, DoubleClickDeletesEnterDoesNot) {
  ScreenApp app;
  app.m.SetMousePresent(true);
  app.Menu('R');
  // ENTER comes first, with the bar on Adam. Adam is still in the file at the end, so only the two
  // clicks on Bob's row removed anything.
  app.m.Key(kEnter);
  app.m.Click(13, 6, 100);  // Bob
  app.m.Click(13, 6, 100);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.FileNames(), (std::vector<std::string>{"Adam", "Bill", "Carol"}));
}

TEST(RemoveEntry, EnterAloneDeletesNothing) {
  ScreenApp app;
  const std::string before = app.dir.Read("qd.lst");
  app.Menu('R');
  // ENTER is pressed twice on Bob to show that repeating it does not count as a double click. The
  // bar stays on him.
  app.m.Keys({kDown, kEnter, kEnter});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), before);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");
}

// The search ignores case and needs more than the first letter to match: "BI" passes Bob and stops
// on Bill. The entry missing from the file afterwards tells where the bar was.
TEST(RemoveEntry, NarrowSearch) {
  struct Case {
    const char* typed;
    std::vector<std::string> left;  // after F10 on the entry found
    int beeps;
  } cases[] = {
      {"ca", {"Adam", "Bob", "Bill"}, 0},
      {"BI", {"Adam", "Bob", "Carol"}, 0},
      // No match: the highlight goes to the main list's entry (Bob).
      {"zz", {"Adam", "Bill", "Carol"}, 1},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    app.m.Key(kDown);  // Bob on the main list
    app.Menu('R');
    app.m.Key(kF5);
    app.m.Type(c.typed);
    // ENTER ends the search text and leaves the bar on the entry found, so F10 acts on that one.
    app.m.Keys({kEnter, kF10});
    EXPECT_EQ(app.Run(), -1) << c.typed;
    EXPECT_EQ(app.FileNames(), c.left) << c.typed;
    EXPECT_EQ(app.m.beeps, c.beeps) << c.typed;
    EXPECT_FALSE(app.p.Interrupted) << c.typed;
  }
}

TEST(RemoveEntry, EscapeReturnsToTheHighlightedEntryWithoutMarks) {
  ScreenApp app;
  app.m.Keys({'+', kDown});  // Adam marked
  app.Menu('R');
  // Three steps down end on Carol, the fourth entry. Leaving with ESC makes her current on the
  // main list, although the bar was on Bob when the window opened.
  app.m.Keys({kDown, kDown, kDown, kEsc});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.MarkString, "");
  EXPECT_EQ(app.p.CurrentEntry, 4);
  EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done");
  EXPECT_EQ(app.m.Char(12, 3), ' ');  // no mark beside Adam
  EXPECT_EQ(app.Row(25).substr(0, 10), "note Carol");
  // The dial options panel was covered by the background while the window was open, so it has to
  // be drawn again.
  EXPECT_EQ(app.At(12, 51, 25), "Redial:         No    F6 ");
}

TEST(RemoveEntry, TheLastEntryCanGoThenTheSeedStandsIn) {
  ScreenApp app({"Only"});
  app.Menu('R');
  app.m.Key(kF10);
  // The script stops at the notice, so the window is checked while it waits for a key. The file is
  // already empty at this point.
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), "");
  EXPECT_EQ(app.m.beeps, 1);
  EXPECT_EQ(app.At(14, 2, 40), "│      You must keep at least one      │");
  EXPECT_EQ(app.At(16, 2, 40), "│   entry in the list at all times.    │");
  EXPECT_EQ(app.At(18, 2, 40), "│       Press a key to continue.       │");
  EXPECT_EQ(app.At(22, 2, 40), "└" + Rep("─", 10) + " Total entries: 0 " + Rep("─", 10) + "┘");

  // A second run with one more key goes past the notice and reaches the main list.
  ScreenApp after({"Only"});
  after.Menu('R');
  after.m.Keys({kF10, 'x'});
  EXPECT_EQ(after.Run(), -1);
  EXPECT_EQ(after.At(12, 4, 20), kSeedName);
  EXPECT_EQ(after.At(22, 13, 18), " Total entries: 1 ");
  EXPECT_EQ(after.dir.Read("qd.lst"), "");  // the seed is not written
}

TEST(RemoveEntry, RepeatedDeletionsKeepTheRestAndItsCounts) {
  ScreenApp app;
  app.Menu('R');
  // Each deletion puts the bar back on the first entry. After Adam goes that is Bob, so one step
  // down reaches Bill.
  app.m.Keys({kF10, kDown, kF10});  // Adam, then Bill
  EXPECT_EQ(app.Run(), -1);
  // The call counts 2 and 4 must stay with Bob and Carol when the entries move up.
  EXPECT_EQ(app.dir.Read("qd.lst"),
            ListOf({{"Bob", "note Bob", "555-0111", 2}, {"Carol", "note Carol", "555-0113", 4}}));
}

TEST(RemoveEntry, EntriesPast300AreKept) {
  std::vector<std::string> names;
  // One entry more than 300 is written, so N301 would be lost if the file were rewritten from the
  // first 300 alone.
  for (int i = 1; i <= 301; ++i) names.push_back("N" + std::to_string(i));
  ScreenApp app(names);
  app.Menu('R');
  app.m.Key(kF10);
  EXPECT_EQ(app.Run(), -1);
  std::vector<std::string> left = app.FileNames();
  ASSERT_EQ(left.size(), 300u);
  EXPECT_EQ(left.front(), "N2");
  EXPECT_EQ(left.back(), "N301");
  // A three-digit total makes the label 20 columns wide, so the line on each side shrinks to 9: 9
  // + 20 + 9 = 38, as with 10 + 18 + 10.
  EXPECT_EQ(app.At(22, 2, 40), "└" + Rep("─", 9) + " Total entries: 300 " + Rep("─", 9) + "┘");
}

TEST(RemoveEntry, AFailedWriteGivesTheMissingFilesScreenAndKeepsTheList) {
  ScreenApp app;
  app.Menu('R');
  app.m.Key(kF10);
  int status = 0;
  {
    // The limit lives in its own block, so it ends before the files are read back below. The
    // status is declared outside to outlast it.
    FileSizeLimit full(100);
    status = app.Run();
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
  // The failed write must leave the old list whole, with Adam still in it, and no partly written
  // file beside it.
  EXPECT_EQ(app.dir.Read("qd.lst"), ListFile({"Adam", "Bob", "Bill", "Carol"}));
  EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat");
}

}  // namespace
}  // namespace telorin::testing
