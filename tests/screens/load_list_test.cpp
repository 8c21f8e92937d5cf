// Loading another list.
#include "screens/load_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "screen_fixture.h"
#include "support/problem_windows.h"
#include "toolkit/dirwind.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// The name as a window row shows it: column 50 on, 27 wide.
std::string Shown(const std::string& name) {
  // The result is 27 columns wide: one blank, the name, then blanks to fill the other 26.
  // "work.lst" has 8 characters, so 18 blanks follow it. The size is cast to int so that the
  // subtraction is signed. Names must fit in 26 columns, which is why the long name below is
  // checked against a literal row.
  return " " + name + Blanks(26 - static_cast<int>(name.size()));
}

// The base name ends at the first dot that is not the leading character, so "a.b.lst" gives "a"
// but ".hidden.lst" keeps ".hidden". It is then held to 8 characters, and a blank left at its end
// goes: "abcdefg .lst" gives "abcdefg". A blank inside the name stays.
TEST(LoadList, BaseNames) {
  struct Case {
    const char* file;
    const char* base;
  } cases[] = {
      {"QD.LST", "QD"},           {"friends.lst", "friends"},  {"longername.lst", "longerna"},
      {"a.b.lst", "a"},           {"nodot", "nodot"},          {"verylongname", "verylong"},
      {"my list.lst", "my list"}, {"abcdefg .lst", "abcdefg"}, {".hidden.lst", ".hidden"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseNameOf(c.file), c.base) << c.file;
}

// The window grows upward from a fixed bottom frame on row 22. Three files take rows 19 to 21,
// which puts the top frame on row 18 and leaves the background showing on row 17.
TEST(LoadList, ThreeFilesInAWindowEndingOnRow22) {
  ScreenApp app;
  app.dir.Write("work.lst", ListFile({"Wanda"}));
  app.dir.Write("Home.LST", ListFile({"Hal"}));
  app.dir.Write("notes.txt", "x");
  ::mkdir("dir.lst", 0755);  // a directory is no list
  app.Menu('L');
  EXPECT_EQ(app.Run(), -1);
  // The expected order is read from the directory with the same helper instead of being written
  // out here. The three names are the fixture's qd.lst plus work.lst and Home.LST, so the pattern
  // has to match capitals too, while notes.txt and the directory stay out.
  const std::vector<std::string> order = ListDirectory("*.lst", "ASO").names;
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(app.At(18, 49, 29), "╔═╡ ENTER=pick   ESC=back ╞═╗");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(app.At(19 + i, 50, 27), Shown(order[static_cast<std::size_t>(i)])) << i;
  }
  EXPECT_EQ(app.At(22, 49, 29), "╚" + Rep("═", 27) + "╝");
  EXPECT_EQ(app.At(17, 49, 29), Rep("░", 29));
  EXPECT_EQ(app.m.Attr(20, 51), 15 + 7 * 16);  // the hot letter in bright white
  // Only the first letter is bright. The rest of the name has foreground 0 on background 7, and 0
  // + 7 * 16 = 112.
  EXPECT_EQ(app.m.Attr(20, 52), 112);
}

// A file name longer than the window is shown cut to it; picking it goes on
// as with any name (its base name is cut to 8 characters).
TEST(LoadList, ALongFileNameIsShownCutAndCanBePicked) {
  const std::string name = "friends-and-family-of-2026.lst";
  ASSERT_EQ(name.size(), 30u);
  {
    ScreenApp app;
    app.dir.Write(name, ListFile({"Fran"}));
    app.Menu('L');
    EXPECT_EQ(app.Run(), -1);
    const std::vector<std::string> order = ListDirectory("*.lst", "ASO").names;
    ASSERT_EQ(order.size(), 2u);
    // With qd.lst there are two files, so the window uses rows 20 and 21 and the row follows from
    // the place in the order. The 30 characters are cut to 25, with a blank kept on each side
    // inside the frame.
    const int row = order[0] == name ? 20 : 21;
    EXPECT_EQ(app.At(row, 49, 29), "║ friends-and-family-of-202 ║");
    EXPECT_EQ(app.At(22, 49, 29), "╚" + Rep("═", 27) + "╝");
  }
  ScreenApp app;
  app.dir.Write(name, ListFile({"Fran"}));
  // This file has the base name that the long name is cut to. Picking the long name therefore
  // loads Frida from here and not Fran from the file picked, which is what the last check tells
  // apart.
  app.dir.Write("friends-.lst", ListFile({"Frida"}));
  ::unlink("qd.lst");
  app.Menu('L');
  const std::vector<std::string> order = ListDirectory("*.lst", "ASO").names;
  // Only two files are left once qd.lst is gone, so at most one step down reaches the long name in
  // either order. The key must be queued before Run, which plays the script.
  if (order[0] != name) app.m.Key(kDown);  // onto the long name
  app.m.Key(kEnter);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "friends-");
  EXPECT_EQ(app.At(12, 4, 5), "Frida");
}

TEST(LoadList, TwentyFilesShowTwelveWithAScrollBar) {
  ScreenApp app;
  // The numbers run from 10 to 28. These 19 files and the fixture's qd.lst make the 20 expected
  // below.
  for (int i = 0; i < 19; ++i) app.dir.Write("list" + std::to_string(10 + i) + ".lst", "");
  app.Menu('L');
  EXPECT_EQ(app.Run(), -1);
  const std::vector<std::string> order = ListDirectory("*.lst", "ASO").names;
  ASSERT_EQ(order.size(), 20u);
  EXPECT_EQ(app.At(9, 49, 29), "╔═╡ ENTER=pick   ESC=back ╞═╗");
  // Twelve rows, 10 to 21, are filled although 20 files exist. The frame then stands on rows 9 and
  // 22, and the list starts at the first name.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(app.At(10 + i, 50, 27), Shown(order[static_cast<std::size_t>(i)])) << i;
  }
  EXPECT_EQ(app.At(22, 49, 29), "╚" + Rep("═", 27) + "╝");
  EXPECT_EQ(app.At(8, 49, 29), Rep("░", 29));
  // The scroll bar in the right frame: arrows at both ends.
  EXPECT_EQ(app.At(10, 77, 1), "↑");
  EXPECT_EQ(app.At(21, 77, 1), "↓");
}

TEST(LoadList, ThreeFilesHaveNoScrollBar) {
  ScreenApp app;
  app.dir.Write("a.lst", "");
  app.dir.Write("b.lst", "");
  app.Menu('L');
  EXPECT_EQ(app.Run(), -1);
  // Two new files and qd.lst fill rows 19 to 21. Column 77 is the right frame, 49 + 28, and must
  // stay a plain line when everything fits.
  for (int r = 19; r <= 21; ++r) EXPECT_EQ(app.At(r, 77, 1), "║") << r;
}

TEST(LoadList, TypeAheadAndEnterMakeTheNewList) {
  ScreenApp app;
  app.dir.Write("work.lst", ListFile({"Wanda", "Walt"}));
  app.dir.Write("Home.LST", ListFile({"Hal"}));
  // The bar moves to the second entry and marks it before the menu opens. Without this, the checks
  // for entry 1 and no marks would pass even if loading reset nothing.
  app.m.Keys({kDown, '+'});
  app.Menu('L');
  // Of the three names only work.lst begins with W, so the letter alone moves the bar there and
  // ENTER picks it.
  app.m.Keys({'w', kEnter});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "work");
  EXPECT_EQ(app.At(12, 4, 5), "Wanda");
  EXPECT_EQ(app.At(22, 13, 18), " Total entries: 2 ");
  EXPECT_EQ(app.p.CurrentEntry, 1);
  EXPECT_EQ(app.p.MarkString, "");
}

TEST(LoadList, CapitalNamesGiveTheirBaseName) {
  ScreenApp app;
  app.dir.Write("QD.LST", ListFile({"Quentin"}));
  ::unlink("qd.lst");
  app.Menu('L');
  // QD.LST is now the only match, so ENTER picks it without a move. The base name keeps its
  // capitals.
  app.m.Key(kEnter);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "QD");
  EXPECT_EQ(app.At(12, 4, 7), "Quentin");
}

TEST(LoadList, EscapeReloadsTheCurrentListFromTheTop) {
  ScreenApp app;
  app.dir.Write("work.lst", ListFile({"Wanda"}));
  // The third entry is current and marked, so the reset to entry 1 without marks can be seen after
  // ESC.
  app.m.Keys({kDown, kDown, '+'});
  app.Menu('L');
  app.m.Key(kEsc);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.ListBaseName, "qd");
  EXPECT_EQ(app.p.CurrentEntry, 1);
  EXPECT_EQ(app.p.MarkString, "");
  EXPECT_EQ(app.Row(25).substr(0, 9), "note Adam");
}

TEST(LoadList, NoListFileBeepsAndReloads) {
  ScreenApp app;
  ::unlink("qd.lst");
  app.Menu('L');
  EXPECT_EQ(app.Run(), -1);
  // With nothing to pick there is one beep and no window to answer. The reload then finds no
  // qd.lst either, so the seed entry stands in.
  EXPECT_EQ(app.m.beeps, 1);
  EXPECT_EQ(app.At(12, 4, 20), kSeedName);
}

TEST(LoadList, ADamagedListEndsAsAnyDamagedList) {
  ScreenApp app;
  app.dir.Write("bad.lst", "only one line\r\n");
  ::unlink("qd.lst");
  app.Menu('L');
  app.m.Key(kEnter);
  // The damage shows only when the picked file is loaded, hence the ENTER first. The run then ends
  // with 1, unlike the -1 of the tests above.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
}

}  // namespace
}  // namespace telorin::testing
