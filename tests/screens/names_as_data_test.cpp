// Entry names are data: "-" and "@" in a name show as they stand on every
// screen that lists the entries, and such entries can be highlighted,
// edited and removed like any other.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

const std::vector<std::string> kNames = {"Adam", "-", "Joe@Home", "Carol"};

TEST(NamesAsData, TheMainListShowsThemAndTheBarRestsOnThem) {
  ScreenApp app(kNames);
  app.m.Key(kDown);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(13, 2, 39), "║ -" + Blanks(36));
  EXPECT_EQ(app.At(14, 2, 12), "║ Joe@Home  ");
  // The bar is on "-", its first character the hot letter.
  EXPECT_EQ(app.m.Attr(13, 4), 0x7E);
  EXPECT_EQ(app.m.Attr(13, 5), 0x71);
  EXPECT_EQ(app.m.Attr(12, 5), 31);
  EXPECT_EQ(app.m.Attr(14, 4), 0x1E);  // the J
  EXPECT_EQ(app.m.Attr(14, 7), 31);    // the "@" is an ordinary character
  EXPECT_EQ(app.Row(25).substr(0, 7), "note - ");
}

TEST(NamesAsData, TypeAheadFindsThemByTheirFirstLetter) {
  ScreenApp app(kNames);
  app.m.Keys({'j'});
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.m.Attr(14, 5), 0x71);
  EXPECT_EQ(app.Row(25).substr(0, 13), "note Joe@Home");
}

TEST(NamesAsData, TheEditorShowsThemAndSavesThemUnchanged) {
  for (int entry : {2, 3}) {
    SCOPED_TRACE(entry);
    const std::string& name = kNames[static_cast<std::size_t>(entry - 1)];
    {
      ScreenApp app(kNames);
      for (int i = 1; i < entry; ++i) app.m.Key(kDown);
      app.Menu('E');
      EXPECT_EQ(app.Run(), -1);
      EXPECT_EQ(app.At(15, 11, 36), name + Blanks(36 - static_cast<int>(name.size())));
    }
    // Saved unchanged, and changed: the entry is the one the bar was on.
    ScreenApp app(kNames);
    const std::string before = app.dir.Read("qd.lst");
    for (int i = 1; i < entry; ++i) app.m.Key(kDown);
    app.Menu('E');
    app.m.Key(kF1);
    EXPECT_EQ(app.Run(), -1);
    EXPECT_EQ(app.dir.Read("qd.lst"), before);
    ScreenApp changed(kNames);
    for (int i = 1; i < entry; ++i) changed.m.Key(kDown);
    changed.Menu('E');
    changed.m.Keys({kEnd, '!', kF1});
    EXPECT_EQ(changed.Run(), -1);
    std::vector<std::string> want = kNames;
    want[static_cast<std::size_t>(entry - 1)] += "!";
    EXPECT_EQ(changed.FileNames(), want);
  }
}

TEST(NamesAsData, RemoveListsThemAndTakesTheOneHighlighted) {
  {
    ScreenApp app(kNames);
    app.Menu('R');
    app.m.Key(kDown);
    EXPECT_EQ(app.Run(), -1);
    EXPECT_EQ(app.At(13, 2, 39), "│ -" + Blanks(36));
    EXPECT_EQ(app.m.Attr(13, 5), 0x74);  // the bar on "-"
    EXPECT_EQ(app.At(14, 4, 8), "Joe@Home");
  }
  const struct {
    int downs;
    std::vector<std::string> left;
  } cases[] = {{1, {"Adam", "Joe@Home", "Carol"}}, {2, {"Adam", "-", "Carol"}}};
  for (const auto& c : cases) {
    ScreenApp app(kNames);
    app.Menu('R');
    for (int i = 0; i < c.downs; ++i) app.m.Key(kDown);
    app.m.Key(kF10);
    EXPECT_EQ(app.Run(), -1);
    EXPECT_EQ(app.FileNames(), c.left);
  }
}

}  // namespace
}  // namespace telorin::testing
