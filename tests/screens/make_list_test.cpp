// Making a new list.
#include <gtest/gtest.h>

#include "platform/letters.h"
#include "screen_fixture.h"
#include "support/lock_holder.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// The scripted keys end with the box open, so the screen read here is the one waiting for a name.
// The box covers rows 9 to 15 and columns 49 to 77.
TEST(MakeList, NameBoxLayout) {
  ScreenApp app;
  app.Menu('M');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(9, 49, 29), "╔══════ Create a list ══════╗");
  EXPECT_EQ(app.At(10, 49, 29), "║ Type the name of the NEW  ║");
  EXPECT_EQ(app.At(11, 49, 29), "║ file you want to create.  ║");
  EXPECT_EQ(app.At(12, 49, 29), "║ Don't include an extension║");
  EXPECT_EQ(app.At(13, 49, 29), "║ (.LST).  Then press ENTER.║");
  EXPECT_EQ(app.At(14, 59, 8), Blanks(8));
  // The first and last cells of the eight-column name field, columns 59 and 66.
  EXPECT_EQ(app.m.Attr(14, 59), 31);
  EXPECT_EQ(app.m.Attr(14, 66), 31);
  EXPECT_EQ(app.m.Attr(13, 51), 112);
  EXPECT_EQ(app.At(15, 49, 29), "╚" + Rep("═", 27) + "╝");
  EXPECT_EQ(app.At(20, 44, 37), Rep("░", 37));
}

// Typed names are put in upper case and cut at the extension, whatever it is. A blank inside the
// name stays, but one left at its end goes: "ab .lst" gives "AB".
TEST(MakeList, NewNames) {
  struct Case {
    const char* typed;
    const char* base;
  } cases[] = {
      {"friends", "FRIENDS"},
      {"work.txt", "WORK"},  // an extension is dropped
      {"my list", "MY LIST"},
      {"ab .lst", "AB"},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    app.Menu('M');
    app.m.Type(c.typed);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Run(), -1) << c.typed;
    EXPECT_EQ(app.p.ListBaseName, c.base) << c.typed;
    // The seed entry stands in; no file is made until the first save.
    EXPECT_EQ(app.At(12, 4, 20), kSeedName) << c.typed;
    // The seed entry counts as an entry, so a new list has a total of 1, not 0.
    EXPECT_EQ(app.At(22, 13, 18), " Total entries: 1 ") << c.typed;
    EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat") << c.typed;
    EXPECT_EQ(app.m.beeps, 0) << c.typed;
  }
}

// Two kinds of refusal: a forbidden character beeps and asks again, while a name with nothing
// before the extension goes back to the list, with a beep for ".lst" and silently for an empty
// reply.
TEST(MakeList, RefusedNames) {
  struct Case {
    const char* typed;
    int beeps;
    bool askedAgain;  // the box comes back with the name as it stands
  } cases[] = {
      {".lst", 1, false}, {"a*b", 1, true}, {"wh?", 1, true}, {"a/b", 1, true}, {"", 0, false},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    app.Menu('M');
    app.m.Type(c.typed);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Run(), -1) << c.typed;
    EXPECT_EQ(app.m.beeps, c.beeps) << c.typed;
    EXPECT_EQ(app.p.ListBaseName, "qd") << c.typed;
    if (c.askedAgain) {
      // The field shows the reply in upper case, padded to its width: "a*b" stands as "A*B" and
      // five blanks.
      std::string shown = UpperLetters(c.typed);
      EXPECT_EQ(app.At(14, 59, 8), shown + Blanks(8 - static_cast<int>(shown.size()))) << c.typed;
    } else {
      EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.typed;  // the list in use, reloaded
    }
    EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat") << c.typed;
  }
}

// A name already typed is dropped by ESC, with no list made from it.
TEST(MakeList, EscapeKeepsTheList) {
  ScreenApp app;
  app.Menu('M');
  app.m.Type("new");
  app.m.Key(kEsc);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "qd");
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
}

// "old" has to find Old.lst although the letter case differs, even where the file system tells the
// two apart. The caution shows the name in upper case.
TEST(MakeList, AnExistingFileIsAskedAbout) {
  ScreenApp app;
  app.dir.Write("Old.lst", ListFile({"Olga"}));
  app.Menu('M');
  app.m.Type("old");
  app.m.Key(kEnter);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.m.beeps, 1);
  EXPECT_EQ(app.At(10, 49, 29), "║         CAUTION!          ║");
  EXPECT_EQ(app.m.Attr(10, 59), 240);
  EXPECT_EQ(app.At(11, 49, 29), "║         ────────          ║");
  EXPECT_EQ(app.At(12, 49, 29), "║      OLD.LST already      ║");
  EXPECT_EQ(app.At(13, 49, 29), "║ exists.  Do you want to   ║");
  EXPECT_EQ(app.At(14, 49, 29), "║ use a different name? Y   ║");
  // Column 73 holds the reply, already filled in with Y, so ENTER alone asks for another name.
  EXPECT_EQ(app.m.Attr(14, 73), 112);
}

// The keys follow the caution about Old.lst. Only N may delete that file; every other way out
// keeps it, even when a list of another name is then started. In the last case the "x" settles
// nothing and the Y after it counts.
TEST(MakeList, AnswersToTheCaution) {
  struct Case {
    std::vector<int> keys;
    const char* base;
    bool fileKept;
    const char* firstName;  // on the main list
  } cases[] = {
      {{'n', kEnter}, "OLD", false, kSeedName},  // N deletes the file: the seed stands in
      {{kEsc}, "qd", true, "Adam"},
      {{kCtrlE, kEnter}, "qd", true, "Adam"},  // an empty reply gives up
      {{kEnter, kEsc}, "qd", true, "Adam"},    // Y, then ESC in the empty name box
      {{'x', 'Y', kEnter, 'f', 'r', 'e', 's', 'h', kEnter}, "FRESH", true, kSeedName},
  };
  for (const Case& c : cases) {
    ScreenApp app;
    app.dir.Write("Old.lst", ListFile({"Olga"}));
    app.Menu('M');
    app.m.Type("old");
    app.m.Key(kEnter);
    for (int k : c.keys) app.m.Key(k);
    EXPECT_EQ(app.Run(), -1) << c.base;
    EXPECT_EQ(app.p.ListBaseName, c.base) << c.base;
    EXPECT_EQ(app.dir.Has("Old.lst"), c.fileKept) << c.base;
    // The width read is the expected name's own length, as the names differ in length.
    EXPECT_EQ(app.At(12, 4, static_cast<int>(std::string(c.firstName).size())), c.firstName)
        << c.base;
  }
}

// The list in use gets the same caution as any other existing file. The base name turns from "qd"
// to "QD", which shows that it now comes from the typed reply.
TEST(MakeList, TheListInUseCanBeStartedAfresh) {
  ScreenApp app;
  app.Menu('M');
  app.m.Type("qd");
  app.m.Keys({kEnter, 'N', kEnter});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "QD");
  // The old file is gone and no new one is there yet, though the list is on the screen.
  EXPECT_FALSE(app.dir.Has("qd.lst"));
  EXPECT_EQ(app.At(12, 4, 20), kSeedName);
  EXPECT_EQ(app.p.MarkString, "");
}

// The list is deleted under the save lock: not while another program saves.
TEST(MakeList, TheDeletionWaitsForAnotherProgramsSave) {
  ScreenApp app;
  app.dir.Write("Old.lst", ListFile({"Olga"}));
  app.Menu('M');
  app.m.Type("old");
  // The keys are queued before the lock is taken and acted on only in Run, so the deletion is
  // tried while the other program holds it.
  app.m.Keys({kEnter, 'n', kEnter});
  LockHolder other(400, [] { return files::Exists("Old.lst"); });
  // If the lock was not taken, the deletion would have nothing to wait for and the test would
  // prove nothing.
  ASSERT_TRUE(other.Taken());
  EXPECT_EQ(app.Run(), -1);
  EXPECT_TRUE(other.Unchanged()) << "deleted while the other program held the lock";
  // Once the lock is free the deletion must still be carried out.
  EXPECT_FALSE(app.dir.Has("Old.lst"));
}

}  // namespace
}  // namespace telorin::testing
