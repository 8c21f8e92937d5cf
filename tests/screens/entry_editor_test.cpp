// Adding and editing entries.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// Drives the windows for adding and editing an entry through ScreenApp. Each test queues its keys
// first, then Run plays them, and afterwards the screen and the bytes of qd.lst are checked. Run
// is expected to give -1 throughout, as no test here queues the F3 that ends the program. Many
// checks compare the whole list file, because call counts, untouched fields and entries beyond the
// 300th have to survive a save. The constant is the strip of background on each side of the
// 64-column window, which makes up the 80 columns.
const std::string kBg8 = Rep("░", 8);

TEST(AddEntry, WindowAndEmptyFields) {
  ScreenApp app;
  app.Menu('A');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(10), kBg8 + "╔" + Rep("═", 62) + "╗" + kBg8);
  EXPECT_EQ(app.Row(11),
            kBg8 + "║" + Blanks(20) + "Add to Telorin's list" + Blanks(21) + "║" + kBg8);
  EXPECT_EQ(app.Row(14), kBg8 + "║ Name:" + Blanks(56) + "║" + kBg8);
  EXPECT_EQ(app.Row(17), kBg8 + "║ Note:" + Blanks(56) + "║" + kBg8);
  EXPECT_EQ(app.Row(20), kBg8 + "║ Number:" + Blanks(54) + "║" + kBg8);
  EXPECT_EQ(app.Row(23),
            kBg8 + "╚" + Rep("═", 20) + " F1=Save    ESC=Abort " + Rep("═", 20) + "╝" + kBg8);
  // The three fields, black on light grey, empty.
  for (auto [row, width] : {std::pair{15, 36}, {18, 60}, {21, 60}}) {
    // Fields start at column 11, so the 36-wide name field ends at column 46: that cell still has
    // the field's attribute 112, and column 47 is back to the window's 31.
    EXPECT_EQ(app.At(row, 11, width), Blanks(width)) << row;
    EXPECT_EQ(app.m.Attr(row, 11), 112) << row;
    EXPECT_EQ(app.m.Attr(row, 10 + width), 112) << row;
    EXPECT_EQ(app.m.Attr(row, 11 + width), 31) << row;
  }
  // The list window and the info line are gone under the background.
  EXPECT_EQ(app.Row(24), Rep("░", 80));
  EXPECT_EQ(app.Row(25), Rep("░", 80));
  EXPECT_EQ(app.m.Screen().CursorRow(), 15);
  EXPECT_EQ(app.m.Screen().CursorCol(), 11);
}

TEST(AddEntry, StoresAtTheEndWithNoCalls) {
  ScreenApp app;
  app.Menu('A');
  app.m.Type("Zoe Quinn");
  app.m.Key(kEnter);
  app.m.Type("The plumber");
  app.m.Key(kEnter);
  app.m.Type("1-(800)-555-0199");
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.FileNames(),
            (std::vector<std::string>{"Adam", "Bob", "Bill", "Carol", "Zoe Quinn"}));
  // The file is the old one with the new record after it.
  EXPECT_EQ(app.dir.Read("qd.lst"),
            ListFile({"Adam", "Bob", "Bill", "Carol"}) +
                ListOf({{"Zoe Quinn", "The plumber", "1-(800)-555-0199", 0}}));
  // Reloaded: the main list shows five entries.
  EXPECT_EQ(app.At(22, 13, 18), " Total entries: 5 ");
  // The list's first entry stands on row 12, so the fifth is on row 16.
  EXPECT_EQ(app.At(16, 4, 9), "Zoe Quinn");
  EXPECT_EQ(app.m.beeps, 0);
}

TEST(AddEntry, NothingStored) {
  struct Case {
    const char* what;
    // Blanks alone count as empty, for the name as for the number. An empty note is no obstacle,
    // as the next test shows by storing an entry without one.
    std::vector<int> keys;
  } cases[] = {
      {"escape after typing", {'Z', 'o', kEnter, 'x', kEnter, '5', '5', kEsc}},
      {"empty name", {kEnter, 'n', 'o', 't', 'e', kEnter, '5', '5', kF1}},
      {"empty number", {'Z', 'o', kEnter, 'n', kF1}},
      {"name of blanks", {' ', ' ', kEnter, kEnter, '5', kF1}},
      {"number of blanks", {'Z', kEnter, kEnter, ' ', kF1}},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    const std::string before = app.dir.Read("qd.lst");
    app.Menu('A');
    for (int k : c.keys) app.m.Key(k);
    EXPECT_EQ(app.Run(), -1) << c.what;
    EXPECT_EQ(app.dir.Read("qd.lst"), before) << c.what;
    // The entry is dropped silently: the user gets the main list back without a beep.
    EXPECT_EQ(app.m.beeps, 0) << c.what;
    // Back on the reloaded main list.
    EXPECT_EQ(app.At(22, 13, 18), " Total entries: 4 ") << c.what;
    EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done") << c.what;
  }
}

TEST(AddEntry, NumberFieldTakesOnlyDialCharactersInCapitals) {
  // Clicks of the same run with only accepted characters, for comparison.
  auto run = [](const std::string& typed, std::string& number) {
    ScreenApp app;
    app.Menu('A');
    app.m.Type("N");
    app.m.Keys({kEnter, kEnter});
    app.m.Type(typed);
    app.m.Key(kF1);
    EXPECT_EQ(app.Run(), -1);
    auto list = ParseList(files::SplitLines(app.dir.Read("qd.lst"))).list;
    // The list starts with four entries, so a count of 5 means that the new one was stored, at
    // index 4.
    number = list.count() == 5 ? list.entries[4].number : "(not stored)";
    return app.m.clicks;
  };
  std::string plain, mixed;
  const int clicks = run("a1(2)t~|#*j-", plain);
  // The second text has three more keys than the first and must give three more clicks, one for
  // each refused key, while the stored number stays the same. Accepted letters are stored as
  // capitals: "a1" becomes "A1".
  EXPECT_EQ(run("a1x(2)t~|#*j-kK", mixed), clicks + 3);  // x, k and K refused
  EXPECT_EQ(plain, "A1(2)T~|#*J-");
  EXPECT_EQ(mixed, "A1(2)T~|#*J-");
}

std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("Name " + std::to_string(i));
  return names;
}

TEST(AddEntry, FullListIsRefusedOnRow25) {
  ScreenApp app(Names(300));
  const std::string before = app.dir.Read("qd.lst");
  app.Menu('A');
  EXPECT_EQ(app.Run(), -1);
  // The refusal comes before any field can be filled in, with one beep. This run stops with the
  // message still showing; the second one below presses a key to go on.
  EXPECT_EQ(app.m.beeps, 1);
  EXPECT_EQ(app.Row(25),
            " There is only enough room for 300 entries.   Press a key to continue." + Blanks(10));
  EXPECT_EQ(app.m.Attr(25, 1), 31);
  EXPECT_EQ(app.m.Attr(25, 80), 31);

  // A key brings back the list as it stood, the menu area repainted.
  ScreenApp again(Names(300));
  again.Menu('A');
  again.m.Key('x');
  EXPECT_EQ(again.Run(), -1);
  EXPECT_EQ(again.dir.Read("qd.lst"), before);
  // Two columns longer than with a one-digit count, the text starts at column 12 instead of 13,
  // which keeps it centred.
  EXPECT_EQ(again.At(22, 12, 20), " Total entries: 300 ");
  EXPECT_EQ(again.At(12, 51, 25), "Redial:         No    F6 ");
  EXPECT_EQ(again.At(20, 44, 37), Rep("░", 37));
  EXPECT_EQ(again.Row(25).substr(0, 10), "note Name ");
}

// The limit includes the 300th entry: 299 leave room for exactly one more.
TEST(AddEntry, The300thEntryIsAccepted) {
  ScreenApp app(Names(299));
  app.Menu('A');
  app.m.Type("Last");
  app.m.Keys({kEnter, kEnter, '1', kF1});
  EXPECT_EQ(app.Run(), -1);
  std::vector<std::string> names = app.FileNames();
  ASSERT_EQ(names.size(), 300u);
  EXPECT_EQ(names.back(), "Last");
  EXPECT_EQ(app.m.beeps, 0);
}

TEST(EditEntry, ShowsTheHighlightedEntryTrimmed) {
  ScreenApp app;
  app.m.Keys({kDown, kDown});  // Bill
  app.Menu('E');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(11), kBg8 + "║" + Blanks(24) + "Edit an entry" + Blanks(25) + "║" + kBg8);
  EXPECT_EQ(app.At(15, 11, 36), "Bill" + Blanks(32));
  EXPECT_EQ(app.At(18, 11, 60), "note Bill" + Blanks(51));
  EXPECT_EQ(app.At(21, 11, 60), "555-0112" + Blanks(52));
  // The cursor starts on the first character, after the note's last one.
  EXPECT_EQ(app.m.Screen().CursorRow(), 15);
  EXPECT_EQ(app.m.Screen().CursorCol(), 11);
}

TEST(EditEntry, UnchangedSaveWritesTheSameFile) {
  ScreenApp app;
  const std::string before = app.dir.Read("qd.lst");
  app.m.Key(kDown);
  app.Menu('E');
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), before);
  EXPECT_EQ(app.p.CurrentEntry, 2);  // the highlight stays on the entry
}

// Leading blanks and blanks at the end of a note are part of the entry: an
// unchanged edit leaves the file byte for byte as it was.
TEST(EditEntry, UnchangedSaveKeepsLeadingBlanks) {
  // The third entry has only blanks for name and note. It is not edited here, but it has to come
  // through the save unchanged as well.
  const std::string list = ListOf({{"Adam", "note Adam", "555-0110", 1},
                                   {"  Lead Name", "  Lead note  ", "  555-0111", 2},
                                   {" ", "  ", "555-0112", 3}});
  ScreenApp app(list, DefaultConfigFile());
  app.m.Key(kDown);
  app.Menu('E');
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.lst"), list);
  // A changed number leaves the name and note as they were.
  ScreenApp changed(list, DefaultConfigFile());
  changed.m.Key(kDown);
  changed.Menu('E');
  // Two tabs lead to the number field and End goes behind its last character, so the 9 is
  // appended.
  changed.m.Keys({kTab, kTab, kEnd, '9', kF1});
  EXPECT_EQ(changed.Run(), -1);
  // Only the field that was edited is trimmed: the number loses its two leading blanks, while the
  // untouched name and note keep theirs.
  EXPECT_EQ(changed.dir.Read("qd.lst"), ListOf({{"Adam", "note Adam", "555-0110", 1},
                                                {"  Lead Name", "  Lead note  ", "555-01119", 2},
                                                {" ", "  ", "555-0112", 3}}));
}

TEST(EditEntry, ChangesKeepTheCallCountAndPlace) {
  ScreenApp app;
  app.m.Key(kDown);  // Bob, 2 calls
  app.Menu('E');
  app.m.Key(kCtrlE);  // edits start at the first character, inserting
  app.m.Type("Robert");
  app.m.Key(kEnter);
  // Empties the field first. Without it the typed text would go in front of the old note and give
  // "movednote Bob".
  app.m.Key(kCtrlE);
  app.m.Type("moved");
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  // Bob's record keeps its second place and its 2 calls under the new name.
  EXPECT_EQ(app.dir.Read("qd.lst"), ListOf({{"Adam", "note Adam", "555-0110", 1},
                                            {"Robert", "moved", "555-0111", 2},
                                            {"Bill", "note Bill", "555-0112", 3},
                                            {"Carol", "note Carol", "555-0113", 4}}));
  EXPECT_EQ(app.At(13, 4, 6), "Robert");
}

TEST(EditEntry, EscapeOrEmptyFieldStoresNothing) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  } cases[] = {
      {"escape", {'X', kEsc}},
      {"name emptied", {kCtrlE, kF1}},
      {"number emptied", {kEnter, kEnter, kCtrlE, kF1}},
  };
  // The highlight starts on the first entry, so every case works on Adam.
  for (const Case& c : cases) {
    ScreenApp app;
    const std::string before = app.dir.Read("qd.lst");
    app.Menu('E');
    for (int k : c.keys) app.m.Key(k);
    EXPECT_EQ(app.Run(), -1) << c.what;
    EXPECT_EQ(app.dir.Read("qd.lst"), before) << c.what;
    EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.what;
  }
}

TEST(EditEntry, AListOfMoreThan300KeepsTheRestOnSave) {
  std::vector<std::string> names;
  for (int i = 1; i <= 302; ++i) names.push_back("N" + std::to_string(i));
  // The unloaded tail written by hand: odd line ends, a stray empty line.
  const std::string tail =
      ListFile({"N301"}).substr(0, 60) + "\n" + Blanks(60) + "\r" + "x\r\n\r\n";
  std::string file = ListFile(std::vector<std::string>(names.begin(), names.begin() + 300)) + tail;
  ScreenApp app(file, DefaultConfigFile());
  app.Menu('E');
  app.m.Key(kCtrlE);
  app.m.Type("First");
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  std::string after = app.dir.Read("qd.lst");
  // Must hold before the subtraction below, which is unsigned and would wrap on a shorter file.
  ASSERT_GT(after.size(), tail.size());
  EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
  // The name takes up the first 36 characters of a record, padded with blanks: 5 for "First" and
  // 31 more.
  EXPECT_EQ(after.substr(0, 36), "First" + Blanks(31));
  // The name is padded to a fixed width, so replacing "N1" with "First" does not change the size
  // of the file.
  EXPECT_EQ(after.size(), file.size());
}

}  // namespace
}  // namespace telorin::testing
