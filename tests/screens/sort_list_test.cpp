// Sorting the list.
#include "screens/sort_list.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// Ties in name (case), calls and a number in brackets.
const std::vector<Row> kRows = {
    {"bob", "first bob", "555-0101", 5},   {"Adam", "", "(212) 555-0100", 2},
    {"BOB", "second bob", "1-800-555", 7}, {"carl", "c", "911", 2},
    {"adam", "small adam", "10", 0},
};

// Builds an expected list from 1-based positions in kRows, so Pick({2}) is Adam alone. A position
// of 0 or above kRows.size() would index outside the vector.
std::vector<Row> Pick(std::initializer_list<int> order) {
  std::vector<Row> out;
  for (int i : order) out.push_back(kRows[static_cast<std::size_t>(i - 1)]);
  return out;
}

// The numeric value of `order` does double duty: it is also the 1-based place of that order in the
// on-screen list, which the tests reach with value - 1 Down keys.
struct OrderCase {
  SortOrder order;
  std::vector<Row> sorted;
};

// Names compare without regard to case, and ties keep file order in both directions: Adam precedes
// adam ascending and descending alike, so the descending row is not the ascending one reversed.
// Numbers compare as text, not by value: "(212)" comes before "1-800-555", which comes before "10"
// because '-' sorts below '0'. Adam and carl, both with 2 calls, also stay in file order either
// way.
const OrderCase kOrders[] = {
    {SortOrder::kNameAscending, Pick({2, 5, 1, 3, 4})},
    {SortOrder::kNameDescending, Pick({4, 1, 3, 2, 5})},
    {SortOrder::kNumberAscending, Pick({2, 3, 5, 1, 4})},
    {SortOrder::kNumberDescending, Pick({4, 1, 5, 3, 2})},
    {SortOrder::kCallsAscending, Pick({5, 2, 4, 1, 3})},
    {SortOrder::kCallsDescending, Pick({3, 1, 2, 4, 5})},
};

TEST(SortList, OrderListLayout) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  app.Menu('S');
  // -1 means that the script ran out while the program was still waiting for a key, here with the
  // order list open.
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(15, 49, 29), "╔═══ Sort telephone list ═══╗");
  EXPECT_EQ(app.At(16, 50, 27), " Name - Ascending Order    ");
  EXPECT_EQ(app.At(21, 50, 27), " Calls - Descending Order  ");
  EXPECT_EQ(app.At(22, 49, 29), "╚" + Rep("═", 27) + "╝");
  EXPECT_EQ(app.m.Attr(17, 51), 112);
  // The menu area above is background again.
  EXPECT_EQ(app.At(10, 44, 37), Rep("░", 37));
}

TEST(SortList, EachOrderWritesTheListAndKeepsTheOld) {
  for (const OrderCase& c : kOrders) {
    const int n = static_cast<int>(c.order);
    ScreenApp app(ListOf(kRows), DefaultConfigFile());
    app.m.Keys({kDown, kDown, '+'});  // a mark and a highlight, both reset by the sort
    app.Menu('S');
    for (int i = 1; i < n; ++i) app.m.Key(kDown);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Run(), -1) << n;
    EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(c.sorted)) << n;
    EXPECT_EQ(app.dir.Read("qd.old"), ListOf(kRows)) << n;
    // The listing also proves that the scratch file mardow.tmp is gone after a completed sort.
    EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst qd.old title.dat") << n;
    // Reloaded on the first entry, with no marks.
    EXPECT_EQ(app.p.CurrentEntry, 1) << n;
    EXPECT_EQ(app.p.MarkString, "") << n;
    EXPECT_EQ(app.At(12, 4, 36),
              c.sorted[0].name + Blanks(36 - static_cast<int>(c.sorted[0].name.size())))
        << n;
    // The pure pass order agrees.
    PhoneList list = ParseList(files::SplitLines(ListOf(kRows))).list;
    // A pass that finds no entry to take would make this result shorter than the list. Only the
    // length is compared here; the sequence is checked through qd.lst above.
    EXPECT_EQ(SortedOrder(list, c.order).size(), kRows.size()) << n;
  }
}

// An entry with such a key is passed over by each pass, whichever end it would belong to. With Bo
// at 3 calls and Zed at -9, ascending, the first pass takes Bo, the second finds nothing it can
// take, and the sort stops with one entry written.
TEST(SortList, AKeyThatCannotBeTakenAbandonsTheSort) {
  struct Case {
    const char* what;
    Row odd;
    SortOrder order;
    std::size_t written;  // entries in the scratch file
  } cases[] = {
      {"empty name", {"", "n", "1", 1}, SortOrder::kNameAscending, 1},
      {"empty name descending", {"", "n", "1", 1}, SortOrder::kNameDescending, 1},
      {"empty number", {"Zed", "n", "", 1}, SortOrder::kNumberAscending, 1},
      {"empty number descending", {"Zed", "n", "", 1}, SortOrder::kNumberDescending, 1},
      {"calls of -9", {"Zed", "n", "1", -9}, SortOrder::kCallsAscending, 1},
      {"calls of -9 descending", {"Zed", "n", "1", -9}, SortOrder::kCallsDescending, 1},
      {"calls of 32767", {"Zed", "n", "1", 32767}, SortOrder::kCallsAscending, 1},
      {"calls below -9", {"Zed", "n", "1", -10}, SortOrder::kCallsDescending, 1},
  };
  for (const Case& c : cases) {
    // Bo comes first and has a usable name, number and call count, so one pass succeeds in each
    // case before the odd entry stops the sort.
    std::vector<Row> rows = {{"Bo", "x", "2", 3}, c.odd};
    const std::string file = ListOf(rows);
    ScreenApp app(file, DefaultConfigFile());
    app.Menu('S');
    for (int i = 1; i < static_cast<int>(c.order); ++i) app.m.Key(kDown);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Run(), -1) << c.what;
    // The list is replaced and backed up only once all passes are through, so giving up leaves
    // qd.lst untouched, makes no qd.old and leaves the partial scratch file behind.
    EXPECT_EQ(app.dir.Read("qd.lst"), file) << c.what;
    EXPECT_FALSE(app.dir.Has("qd.old")) << c.what;
    EXPECT_EQ(app.dir.Read("mardow.tmp"), ListOf({rows[0]})) << c.what;
    EXPECT_EQ(app.p.CurrentEntry, 1) << c.what;
    EXPECT_EQ(app.At(22, 13, 18), " Total entries: 2 ") << c.what;
    PhoneList list = ParseList(files::SplitLines(file)).list;
    EXPECT_EQ(SortedOrder(list, c.order).size(), c.written) << c.what;
  }
}

TEST(SortList, EscapeInTheOrderListChangesNothing) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  // Moves off the first entry so that the check for entry 2 below can tell a cancelled sort from a
  // finished one, which returns to entry 1.
  app.m.Key(kDown);
  app.Menu('S');
  app.m.Key(kEsc);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat");
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(kRows));
  EXPECT_EQ(app.p.CurrentEntry, 2);
  EXPECT_EQ(app.At(12, 51, 25), "Redial:         No    F6 ");
}

TEST(SortList, EscapeDuringThePassesLeavesTheListFiles) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  // With a backup already present, a premature replacement would show as changed content.
  app.dir.Write("qd.old", "an older backup\r\n");
  app.Menu('S');
  // Both keys are waiting at once: Enter starts the sort, and Escape is noticed at the look for
  // keys after pass 1.
  app.m.Keys({kEnter, kEsc});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(kRows));
  EXPECT_EQ(app.dir.Read("qd.old"), "an older backup\r\n");
  // The first pass wrote its entry before the key was seen.
  EXPECT_EQ(app.dir.Read("mardow.tmp"), ListOf(Pick({2})));
  EXPECT_EQ(app.p.CurrentEntry, 1);
  EXPECT_EQ(app.At(12, 4, 3), "bob");
}

TEST(SortList, TheBarCountsDown) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  app.Menu('S');
  app.m.Key(kEnter);
  // Stop at the first look for keys after the script: the end of pass 1.
  app.m.idleLimitMs = -1;
  EXPECT_EQ(app.Run(), -1);
  // One of the five entries has been written, which leaves 4 on the counter.
  EXPECT_EQ(app.At(22, 49, 29), "╚═════ Please wait: 4   ════╝");
  EXPECT_EQ(app.m.Attr(22, 60), 127);
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(kRows));
}

TEST(SortList, KeysTypedDuringThePassesAreDropped) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  app.Menu('S');
  // Had these keys counted, the highlight would have gone further down and F1 would have opened
  // the options menu over the help line checked below.
  app.m.Keys({kEnter, kDown, kDown, kF1});  // typed at once: the passes take them
  app.m.Key(kDown, 50);                     // typed once the list is back
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(kOrders[0].sorted));
  // The highlight moved once, from the first entry to the second.
  EXPECT_EQ(app.Row(25).substr(0, 10), "small adam");
  EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done");
}

TEST(SortList, OneEntryIsSortedAndBackedUp) {
  ScreenApp app({"Solo"});
  app.dir.Write("QD.OLD", "an older backup\r\n");  // replaced, whatever its spelling
  const std::string before = app.dir.Read("qd.lst");
  app.Menu('S');
  app.m.Key(kEnter);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), before);
  EXPECT_EQ(app.dir.Read("QD.OLD"), before);
  // The backup is found regardless of case and keeps its existing spelling, so no second qd.old
  // appears beside it.
  EXPECT_EQ(app.dir.Listing(), "QD.OLD qd.cnf qd.lst title.dat");
}

TEST(SortList, EntriesPast300StayAfterTheSortedOnes) {
  std::vector<std::string> names;
  // Written in descending order, N1301 down to N1001, which puts N1001 in place 301, beyond the
  // 300 entries that are loaded and sorted. It therefore stays last although its name is the
  // lowest.
  for (int i = 301; i >= 1; --i) names.push_back("N" + std::to_string(1000 + i));
  ScreenApp app(names);
  const std::string before = app.dir.Read("qd.lst");
  app.Menu('S');
  app.m.Key(kEnter);
  EXPECT_EQ(app.Run(), -1);
  std::vector<std::string> sorted = app.FileNames();
  ASSERT_EQ(sorted.size(), 300u);
  EXPECT_EQ(sorted.front(), "N1002");
  EXPECT_EQ(sorted.back(), "N1301");
  const std::string after = app.dir.Read("qd.lst");
  // Equal sizes show that the unloaded entry was carried over, neither lost nor doubled.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(after.size() - 170), before.substr(before.size() - 170));  // N1001
}

TEST(SortList, AFullDiskGivesTheDiskFullScreenAndKeepsTheList) {
  ScreenApp app(ListOf(kRows), DefaultConfigFile());
  app.Menu('S');
  app.m.Key(kEnter);
  int status = 0;
  {
    // The limit applies to the whole process, so it encloses just the run: the fixture has already
    // written its files, and the old limit is back before the checks.
    FileSizeLimit full(200);
    status = app.Run();
  }
  EXPECT_EQ(status, -1);  // the disk-full screen waits for a key
  EXPECT_TRUE(ProblemShown(app.m, kDiskFullWindow));
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf(kRows));
}

}  // namespace
}  // namespace telorin::testing
