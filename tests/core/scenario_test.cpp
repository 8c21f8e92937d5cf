// The program on the test machine: keys in, screens and files out.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/files.h"
#include "platform/keycodes.h"
#include "screens/problem_screen.h"
#include "store/settings.h"
#include "support/app.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// Both files exist before Run, so the program starts on the main list and skips the configuration
// screen. The four default names fill screen rows 12 to 15 in this order, which the row and
// CurrentEntry checks rely on.
struct ListApp : App {
  explicit ListApp(const std::vector<std::string>& names = {"Adam", "Bob", "Bill", "Carol"}) {
    dir.Write("qd.cnf", DefaultConfigFile());
    dir.Write("qd.lst", ListFile(names));
  }
};

// With neither file present, the configuration screen comes first, and saving it leads to the seed
// list with the menu open. Run gives -1 when the scripted keys are used up and the program still
// waits for more; F3 gives 0 and a problem screen 1.
TEST(FirstRun, ConfigurationScreenThenMainListWithMenu) {
  App app;
  app.m.Key(kF1);  // save the defaults
  EXPECT_EQ(app.Run(), -1);
  // The configuration file: 27 lines, CR LF, owner-only.
  std::string cnf = app.dir.Read("qd.cnf");
  ASSERT_FALSE(cnf.empty());
  EXPECT_EQ(cnf, DefaultConfigFile());
  EXPECT_EQ(app.dir.Mode("qd.cnf"), 0600);
  // The seed list is shown and the options menu opened by itself.
  EXPECT_TRUE(RowsAre(
      app.m, 9,
      {
          "░╔══════════════════════════════════════╗░░░░░░░╔═══════════════════════════╗░░░",
          "░║   ENTER=dial  F1=options  F3=done    ║░░░░░░░║  ENTER=pick     ESC=back  ║░░░",
          "░╠═╡ F5=narrow search      TAB=toggle ╞═╣░░░░░░░╠═══════════════════════════╣░░░",
          "░║ Telorin sample entry                 ║░░░░░░░║ Add to Telorin's list     ↑░░░",
      }));
  EXPECT_EQ(app.At(12, 4, 20), kSeedName);
  EXPECT_EQ(app.At(12, 51, 21), "Add to Telorin's list");
  EXPECT_EQ(app.At(22, 51, 23), "Write and edit macro(s)");
  EXPECT_FALSE(app.dir.Has("qd.lst"));  // the seed list is not written
}

// No key is pressed, so the first screen stays up for inspection. Showing the defaults does not
// write them.
TEST(FirstRun, ConfigurationScreenShowsDefaults) {
  App app;
  EXPECT_EQ(app.Run(), -1);
  EXPECT_TRUE(
      RowIs(app.m, 1,
            "            ╔═════════════════ Configure Telorin ══════════════════╗            "));
  EXPECT_EQ(app.At(3, 15, 34), "What COM port does your modem use?");
  EXPECT_EQ(app.At(3, 59, 1), "1");
  EXPECT_EQ(app.At(4, 59, 4), "2400");
  EXPECT_EQ(app.At(5, 59, 1), "T");
  EXPECT_EQ(app.At(6, 59, 8), "TYPE    ");
  EXPECT_EQ(app.At(7, 59, 1), "2");
  EXPECT_EQ(app.At(8, 59, 1), "5");
  EXPECT_EQ(app.At(13, 15, 2), "0-");
  EXPECT_EQ(app.At(18, 15, 23), "AT S7=45 M1 X4 V1 Q0 L3");
  EXPECT_EQ(app.At(20, 15, 4), "ATH0");
  EXPECT_TRUE(
      RowIs(app.m, 24,
            "            ╚═══════════════ F1=Save      ESC=Abort ═══════════════╝            "));
  EXPECT_EQ(app.m.Attr(4, 59), 112);
  EXPECT_EQ(app.m.Attr(3, 15), 31);
  EXPECT_FALSE(app.dir.Has("qd.cnf"));
}

// Each key list walks to a field, spoils it, and F1 then tries to save. Up from the first field
// wraps round to the bottom, so three steps up reach row 18 and two reach row 20. A refused save
// beeps once, puts the cursor on the bad field and writes nothing.
TEST(ConfigScreen, EachFailedCheckBeepsAndReturnsToItsField) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int row, col;
  } cases[] = {
      {"empty port", {kCtrlE}, 3, 59},
      {"speed 20", {kDown, '2', '0'}, 4, 59},
      {"speed 4", {kDown, '4'}, 4, 59},
      {"empty dial mode", {kDown, kDown, kCtrlE}, 5, 59},
      {"viewer with a dot", {kDown, kDown, kDown, 'V', '.', 'X'}, 6, 59},
      {"empty viewer", {kDown, kDown, kDown, kCtrlE}, 6, 59},
      {"empty tilde delay", {kDown, kDown, kDown, kDown, kCtrlE}, 7, 59},
      {"empty init string", {kUp, kUp, kUp, kCtrlE}, 18, 15},
      {"empty hang-up", {kUp, kUp, kCtrlE}, 20, 15},
  };
  // A fresh App for each case, so that the beep count and the directory start empty.
  for (const auto& c : cases) {
    App app;
    for (int k : c.keys) app.m.Key(k);
    app.m.Key(kF1);
    EXPECT_EQ(app.Run(), -1) << c.what;
    EXPECT_EQ(app.m.beeps, 1) << c.what;
    EXPECT_EQ(app.m.Screen().CursorRow(), c.row) << c.what;
    EXPECT_EQ(app.m.Screen().CursorCol(), c.col) << c.what;
    EXPECT_FALSE(app.dir.Has("qd.cnf")) << c.what;
  }
}

TEST(ConfigScreen, SavesCommandsInCapitalsAndCutsTrailingCtrlM) {
  App app;
  // Field 10 (init string): replace with a lower-case command ending in ^M.
  app.m.Keys({kUp, kUp, kUp});
  // Typing into a field just entered replaces its old content. "^M" is typed as two characters, a
  // caret and an M, and both are cut off on saving.
  app.m.Type("at z^M");
  app.m.Key(kDown);
  app.m.Type("ath");
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  auto lines = files::SplitLines(app.dir.Read("qd.cnf"));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[5], "AT Z");
  EXPECT_EQ(lines[6], "ATH");
}

// The speed typed before ESC is thrown away: the file still holds the defaults and the list comes
// back with its four entries.
TEST(ConfigScreen, EscapeLeavesTheFileAndShowsTheList) {
  ListApp app;
  app.m.Keys({kF1, 'C', kEnter});  // options menu, "Configure Telorin"
  app.m.Keys({kDown, '9', '6', '0', '0', kEsc});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.cnf"), DefaultConfigFile());
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_TRUE(BlockIs(app.m, 22, 2, 40, {"╚══════════ Total entries: 4 ══════════╝"}));
}

// Attributes hold the background in the high half and the foreground in the low half. 0x1F on the
// highlight becomes 0x71, the halves swapped with the top bit clear, and the hot letter keeps its
// yellow E on background 7. The info line adds up to the full width: 60 for the note, 11 for the
// count and 9 blanks make 80.
TEST(MainList, LayoutOfTheHomeScreen) {
  ListApp app;
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(2, 1, 1), "T");  // banner
  EXPECT_EQ(app.m.Attr(2, 1), 0x1E);
  EXPECT_EQ(app.At(1, 1, 1), "░");
  EXPECT_EQ(app.m.Attr(1, 1), 127);
  EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done");
  EXPECT_EQ(app.At(11, 4, 36), "╡ F5=narrow search      TAB=toggle ╞");
  EXPECT_EQ(app.m.Attr(11, 4), 31);
  EXPECT_EQ(app.At(22, 13, 18), " Total entries: 4 ");
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_EQ(app.At(15, 4, 5), "Carol");
  EXPECT_EQ(app.m.Attr(12, 5), 0x71);  // the highlight: colours swapped
  EXPECT_EQ(app.m.Attr(12, 4), 0x7E);  // hot letter on the highlight
  EXPECT_EQ(app.m.Attr(13, 4), 0x1E);  // hot letter B of Bob in yellow on blue
  EXPECT_EQ(app.m.Attr(13, 5), 0x1F);
  EXPECT_EQ(app.At(10, 51, 25), "Option         Use?   Key");
  EXPECT_EQ(app.m.Attr(10, 51), 30);
  EXPECT_EQ(app.At(12, 51, 25), "Redial:         No    F6 ");
  EXPECT_EQ(app.At(16, 51, 25), "Dial Prefix:    No    F10");
  // Info line: note padded to 60, then the count.
  EXPECT_EQ(app.Row(25), "note Adam" + std::string(51, ' ') + " │ Calls: 1" + std::string(9, ' '));
  EXPECT_EQ(app.m.Attr(25, 1), 31);
}

// TAB switches the info line from the entry's note to its number, and ListView records which of
// the two is shown.
TEST(MainList, TabShowsTheNumber) {
  ListApp app;
  app.m.Key(kTab);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(25).substr(0, 8), "555-0110");
  EXPECT_EQ(app.p.ListView, 1);
}

TEST(MainList, FunctionKeysFlipOptionsAndKeepThem) {
  struct Case {
    int key;
    int line;  // 1-based line of qd.cnf
    int row;   // panel row on screen
  } cases[] = {{kF6, 26, 12}, {kF7, 27, 13}, {kF8, 23, 14}, {kF9, 24, 15}, {kF10, 25, 16}};
  for (const auto& c : cases) {
    ListApp app;
    app.m.Key(c.key);
    EXPECT_EQ(app.Run(), -1);
    auto lines = files::SplitLines(app.dir.Read("qd.cnf"));
    ASSERT_EQ(lines.size(), 27u);
    // Checks all five option lines, so a key that flipped a second option would fail too. The
    // counter is 1-based like the table, the vector 0-based.
    for (int l = 23; l <= 27; ++l)
      EXPECT_EQ(lines[static_cast<std::size_t>(l - 1)], l == c.line ? " 1 " : " 0 ") << l;
    EXPECT_EQ(app.At(c.row, 66, 3), "Yes");
    // The next run shows the same value.
    FakeMachine m2;
    // A second Program on its own machine shares nothing with the first but the files in the
    // directory, so what it shows must have come from qd.cnf.
    Program p2(m2);
    // The second machine has no keys, so ScriptEnded is the expected end of this run; its screen
    // can still be read afterwards.
    try {
      RunSteps(p2, StartUp);
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(m2.Text(c.row, 66, 3), "Yes");
    // Looks at one option that was not flipped: row 12, or row 13 when row 12 is the flipped one.
    EXPECT_EQ(m2.Text(c.row == 12 ? 13 : 12, 66, 3), " No");
  }
}

// Two flips cancel out, so the file must equal the default byte for byte and still be owner-only.
TEST(MainList, SameOptionTwiceWritesTwiceAndEndsAsItWas) {
  ListApp app;
  app.m.Keys({kF8, kF8});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.cnf"), DefaultConfigFile());
  EXPECT_EQ(app.dir.Mode("qd.cnf"), 0600);
}

// The highlight moves to the first entry that begins with the typed text, whatever its case: "b"
// stops at Bob (2) and "bi" goes on to Bill (3). "zz" matches nothing, beeps once and leaves entry
// 1. ENTER, ESC and TAB all close the search and keep the entry found.
TEST(MainList, NarrowSearch) {
  struct Case {
    const char* typed;
    int endKey;
    int current;
    int beeps;
  } cases[] = {
      {"bi", kEnter, 3, 0}, {"BI", kEnter, 3, 0}, {"car", kEsc, 4, 0}, {"zz", kEnter, 1, 1},
      {"", kEnter, 1, 0},   {"", kEsc, 1, 0},     {"b", kTab, 2, 0},
  };
  for (const auto& c : cases) {
    ListApp app;
    app.m.Key(kF5);
    app.m.Type(c.typed);
    app.m.Key(c.endKey);
    EXPECT_EQ(app.Run(), -1) << c.typed;
    EXPECT_EQ(app.p.CurrentEntry, c.current) << c.typed;
    EXPECT_EQ(app.m.beeps, c.beeps) << c.typed;
    EXPECT_FALSE(app.p.Interrupted);
    // The search box is gone again.
    EXPECT_EQ(app.At(20, 4, 36), std::string(36, ' ')) << c.typed;
    EXPECT_EQ(app.At(21, 4, 36), std::string(36, ' ')) << c.typed;
    EXPECT_EQ(app.m.Attr(21, 4), 31);
  }
}

// Two steps down reach Bill, the third entry; '+' marks it and moves on to the fourth. MarkString
// has one character per entry, so the mark, code 16, is the third of four, and saving an option
// must not clear it.
TEST(MainList, MarksSurviveOptionSwitching) {
  ListApp app;
  app.m.Keys({kDown, kDown, '+', kF6});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.MarkString, std::string("  \x10 "));
  EXPECT_EQ(app.m.Char(14, 3), 16);  // ► beside Bill
  EXPECT_EQ(app.p.CurrentEntry, 4);
}

// F1 and Shift+TAB open the same menu. Character 176 is the ░ of the background, so finding it at
// both ends of row 25 shows the info line is gone.
TEST(MainList, MenuOpensAndEscapeRestoresTheList) {
  for (int openKey : {kF1, kShiftTab}) {
    ListApp app;
    app.m.Keys({kDown, openKey});
    EXPECT_EQ(app.Run(), -1);
    EXPECT_EQ(app.At(12, 51, 21), "Add to Telorin's list");
    // The info line is closed while the menu is open.
    EXPECT_EQ(app.m.Char(25, 1), 176);
    EXPECT_EQ(app.m.Char(25, 80), 176);
  }
  ListApp app;
  app.m.Keys({kDown, kF1, kEsc});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.CurrentEntry, 2);
  EXPECT_EQ(app.At(12, 51, 25), "Redial:         No    F6 ");
  // The menu's lower part and its shadow are background again.
  for (int row = 19; row <= 24; ++row) {
    // ASSERT stops at the first wrong cell; otherwise a menu left standing would report up to 222
    // cells.
    for (int col = 44; col <= 80; ++col) {
      ASSERT_EQ(app.m.Char(row, col), 176) << row << "," << col;
      ASSERT_EQ(app.m.Attr(row, col), 127) << row << "," << col;
    }
  }
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");
}

// The cells must have attribute 7 as well as being blank, so that no colour is left behind for the
// shell.
TEST(MainList, F3EndsWithABlankScreen) {
  ListApp app;
  app.m.Key(kF3);
  EXPECT_EQ(app.Run(), 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(app.Row(row), std::string(80, ' ')) << row;
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(app.m.Attr(row, col), 7);
  }
  EXPECT_EQ(app.m.Screen().CursorRow(), 22);
  EXPECT_EQ(app.m.Screen().CursorCol(), 1);
}

// The name is matched without regard to the case typed: its base is put in capitals and the
// extension left out of ListBaseName. "/h" sets NoHangUp.
TEST(MainList, CommandLineNamesTheList) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.dir.Write("MYLIST.lst", ListFile({"Zed"}));
  EXPECT_EQ(app.Run("mylist.lst /h"), -1);
  EXPECT_EQ(app.p.ListBaseName, "MYLIST");
  EXPECT_TRUE(app.p.NoHangUp);
  EXPECT_EQ(app.At(12, 4, 3), "Zed");
}

// The problem screens.

TEST(ProblemScreens, MissingOrShortBannerEndsAtOnce) {
  // App(false) sets up no banner file, and a banner of 959 bytes is treated the same way. There is
  // no qd.cnf here either, yet the configuration screen does not appear, so the banner is checked
  // first.
  for (bool shortBanner : {false, true}) {
    App app(false);
    if (shortBanner) app.dir.Write(kTitleFile, std::string(959, 'x'));
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
    // Window 1: 49 wide, 9 rows, centred: rows 9 to 17, columns 16 to 64.
    EXPECT_EQ(app.At(9, 16, 1), "╔");
    EXPECT_EQ(app.At(17, 64, 1), "╝");
    EXPECT_EQ(app.m.Attr(10, 20), 79);
    EXPECT_EQ(app.m.Attr(1, 1), 15);
    EXPECT_EQ(app.m.Screen().CursorRow(), 22);
  }
}

// Where the file breaks off decides the window: inside the first entry it is the missing-files
// one, after at least one whole entry it is the memory one. Even a single empty line after Adam's
// entry counts as the start of another.
TEST(ProblemScreens, DamagedListFiles) {
  struct Case {
    std::string contents;
    const std::vector<std::string>& expect;
  } cases[] = {
      {"Adam\r\n", kMissingFilesWindow},
      {"Adam\r\nnote\r\n", kMissingFilesWindow},
      {ListFile({"Adam"}) + "Bob\r\n", kMemoryWindow},
      {ListFile({"Adam"}) + "\r\n", kMemoryWindow},
  };
  for (const auto& c : cases) {
    App app;
    app.dir.Write("qd.cnf", DefaultConfigFile());
    app.dir.Write("qd.lst", c.contents);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(ProblemShown(app.m, c.expect)) << c.contents;
  }
}

TEST(ProblemScreens, SaveFailureKeepsTheOldFile) {
  ListApp app;
  app.m.Key(kF6);
  // A write over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that the program can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  // Only the soft limit is lowered, so the old value can be put back without privileges. The
  // configuration is longer than 16 bytes, so the save has to fail.
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  int status = app.Run();
  // Put back before the checks, so that nothing else in the test process runs under the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
  EXPECT_EQ(app.dir.Read("qd.cnf"), DefaultConfigFile());
  // The listing also shows that the failed save left no temporary file.
  EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat");
}

TEST(ProblemScreens, DiskFullWaitsForAKey) {
  App app;
  // The screen is run directly, without StartUp, so the window system has to be set up by hand
  // first.
  app.p.tk.wind.InitWindows(1, 1, Colour{7}, 0, Colour{15});
  // With no key in the script the screen can only wait, which ends in ScriptEnded. The second run
  // below has a key and returns status 1.
  EXPECT_THROW(RunSteps(app.p, DiskFullScreen), ScriptEnded);  // waits
  EXPECT_TRUE(ProblemShown(app.m, kDiskFullWindow));
  // Rows 9 to 16: an 8-row window centred on the screen.
  EXPECT_EQ(app.At(9, 16, 1), "╔");
  EXPECT_EQ(app.At(16, 64, 1), "╝");
  app.m.Key('x');
  EXPECT_EQ(RunSteps(app.p, DiskFullScreen), 1);
}

// Cutting 5 bytes removes exactly the last line, " 0 " and its CR LF, leaving 26. Values read
// before the damage are kept: a file that stops after two lines still shows its port 2. The binary
// case gives its length, because the string would otherwise end at its leading zero byte.
TEST(Stores, DamagedConfigurationOpensTheConfigurationScreen) {
  struct Case {
    const char* what;
    std::string contents;
    int portRow3;  // expected character at row 3 column 59
  } cases[] = {
      {"26 lines", DefaultConfigFile().substr(0, DefaultConfigFile().size() - 5), '1'},
      {"empty", "", '1'},
      {"binary", std::string("\x00\xFF\x01\r\r\n\x7F", 7), 0},
      {"port 2 then short", "2\r\n1200\r\n", '2'},
  };
  for (const auto& c : cases) {
    App app;
    app.dir.Write("qd.cnf", c.contents);
    app.dir.Write("qd.lst", ListFile({"Adam"}));
    EXPECT_EQ(app.Run(), -1) << c.what;
    EXPECT_TRUE(
        RowIs(app.m, 1,
              "            ╔═════════════════ Configure Telorin ══════════════════╗            "))
        << c.what;
    EXPECT_EQ(app.m.Char(3, 59), c.portRow3) << c.what;
  }
}

// The seed entry exists only in memory, so the directory still has no qd.lst afterwards. rfind
// with position 0 tests whether the name starts with kSeedName and allows text after it.
TEST(Stores, MissingListGivesTheSeedEntryAndNoFile) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.m.Key(kEsc);  // close the menu that opens on a first start
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.phoneList.count(), 1);
  EXPECT_EQ(app.p.phoneList.entries[0].name.rfind(kSeedName, 0), 0u);
  EXPECT_EQ(app.dir.Listing(), "qd.cnf title.dat");
  EXPECT_EQ(app.At(22, 13, 18), " Total entries: 1 ");
}

// An empty list file is no damage: it gives the seed entry like a missing one, and the file stays
// empty.
TEST(Stores, EmptyListFileGivesTheSeedEntry) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.dir.Write("qd.lst", "");
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.phoneList.count(), 1);
  EXPECT_EQ(app.dir.Read("qd.lst"), "");
}

// The names run from 0 to 300. The surplus entry is dropped without a problem screen, so END lands
// on "Name 299", the three-hundredth.
TEST(Stores, ThreeHundredAndOneEntriesLoadThreeHundred) {
  std::vector<std::string> names;
  for (int i = 0; i < 301; ++i) names.push_back("Name " + std::to_string(i));
  ListApp app(names);
  app.m.Key(kEnd);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.phoneList.count(), 300);
  EXPECT_EQ(app.At(22, 12, 20), " Total entries: 300 ");
  EXPECT_EQ(app.At(21, 4, 8), "Name 299");
}

// Each cycle changes screens twice and returns, 6000 times in all. If a screen called the next one
// instead of returning to it, the stack would grow with every change.
TEST(Endurance, StackStaysFlatOverThousandsOfCycles) {
  ListApp app;
  auto addCycles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      app.m.Keys({kF1, kEsc});              // menu open and close
      app.m.Keys({kF1, 'C', kEnter, kF1});  // configuration saved: full reload
    }
  };
  addCycles(3000);
  app.m.Key(kF3);
  EXPECT_EQ(app.Run(), 0);
  // Makes sure the depth was really sampled many times; with few waits the comparison below would
  // prove little.
  EXPECT_GT(app.m.idles, 12000);
  // Every Idle ran at (nearly) the same stack depth.
  EXPECT_LT(app.m.maxIdleFrame - app.m.minIdleFrame, 4096u);
}

}  // namespace
}  // namespace telorin::testing
