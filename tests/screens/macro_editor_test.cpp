// Editing the macros.
#include "screens/macro_editor.h"

#include <gtest/gtest.h>

#include "platform/letters.h"
#include "screen_fixture.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// The configuration file with macros A to J as given.
std::string ConfigWithMacros(const std::vector<std::string>& macros) {
  std::vector<std::string> lines = files::SplitLines(DefaultConfigFile());
  for (std::size_t i = 0; i < macros.size(); ++i) lines[8 + i] = macros[i];
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(MacroEditor, Layout) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithMacros({"555", "", "9~"}));
  app.Menu('W');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(1), Blanks(80));
  EXPECT_EQ(app.m.Attr(1, 1), 15);
  // The row fills the screen exactly: 2 + 1 + 25 + 24 + 25 + 1 + 2 = 80 columns.
  EXPECT_EQ(app.Row(2), "  ╔" + Rep("═", 25) + " Make and Edit Macro(s) " + Rep("═", 25) + "╗  ");
  EXPECT_EQ(app.At(4, 6, 70),
            "DIRECTIONS:   You make a macro on the lines below by typing any of the");
  EXPECT_EQ(app.At(5, 6, 70),
            "following characters: ~#*()-0123456789ABCDEFGHIJ or T.   You determine");
  EXPECT_EQ(app.At(7, 6, 70), Blanks(70));
  EXPECT_EQ(app.At(12, 6, 70),
            "the owner's manual, or documentation,  for  more complete  directions.");
  // The ten fields take rows 14 to 23. Each is 70 columns wide, from column 7 to 76, and both ends
  // are checked along with the first column past it.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(app.At(14 + k, 5, 1), std::string(1, static_cast<char>('A' + k))) << k;
    EXPECT_EQ(app.m.Attr(14 + k, 7), 112) << k;
    EXPECT_EQ(app.m.Attr(14 + k, 76), 112) << k;
    EXPECT_EQ(app.m.Attr(14 + k, 77), 31) << k;
  }
  EXPECT_EQ(app.At(14, 7, 4), "555 ");
  EXPECT_EQ(app.At(16, 7, 3), "9~ ");
  EXPECT_EQ(app.Row(24), "  ╚" + Rep("═", 25) + " F1=save      ESC=abort " + Rep("═", 25) + "╝  ");
  EXPECT_EQ(app.Row(25), Blanks(80));
}

TEST(MacroEditor, EachFieldRefusesItsOwnLetter) {
  for (int k = 0; k < 10; ++k) {
    const char own = static_cast<char>('A' + k);
    const char lower = static_cast<char>('a' + k);
    const char other = k == 0 ? 'b' : 'a';
    EXPECT_EQ(MacroCharacters(own).find(own), std::string::npos) << own;
    // There are 6 signs, 10 digits, the letters A to J, T and "|", which makes 28. Taking away the
    // field's own letter leaves 27.
    EXPECT_EQ(MacroCharacters(own).size(), 27u) << own;

    ScreenApp app;
    app.Menu('W');
    // The editor opens on field A and each ENTER goes down one field, so k of them reach the field
    // under test.
    for (int i = 0; i < k; ++i) app.m.Key(kEnter);
    // The own letter is tried in both cases and must leave nothing behind. The other letters are
    // stored as capitals: field A ends up with "BT|1", and the rest with "AT|1".
    app.m.Keys({own, lower, other, 't', '|', '1'});
    app.m.Key(kF1);
    EXPECT_EQ(app.Run(), -1) << own;
    std::vector<std::string> lines = files::SplitLines(app.dir.Read("qd.cnf"));
    ASSERT_EQ(lines.size(), 27u) << own;
    for (int j = 0; j < 10; ++j) {
      // Only the field typed into may change; the other nine must still be empty in the file.
      const std::string want = j == k ? std::string(1, UpperLetter(other)) + "T|1" : "";
      EXPECT_EQ(lines[static_cast<std::size_t>(8 + j)], want) << own << " line " << 9 + j;
    }
    EXPECT_EQ(app.p.config.macros[static_cast<std::size_t>(k)],
              std::string(1, UpperLetter(other)) + "T|1")
        << own;
  }
}

TEST(MacroEditor, SavesEveryFieldAsTyped) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithMacros({"OLD", "9"}));
  app.Menu('W');
  // Typing does not clear what a field holds, so the old text of A and B is removed first.
  app.m.Key(kCtrlE);  // A emptied
  app.m.Key(kEnter);
  app.m.Key(kCtrlE);
  app.m.Type("a");  // B holds A
  app.m.Key(kEnter);
  app.m.Type("b(0)");  // C holds B(0)
  app.m.Key(kF1);
  EXPECT_EQ(app.Run(), -1);
  // The whole file is compared, so a change to any line other than the macros, or to a line end,
  // would fail here as well.
  EXPECT_EQ(app.dir.Read("qd.cnf"), ConfigWithMacros({"", "A", "B(0)"}));
  EXPECT_EQ(app.dir.Mode("qd.cnf"), 0600);
  EXPECT_EQ(app.At(12, 4, 4), "Adam");  // reloaded
}

TEST(MacroEditor, EscapeDropsTheChanges) {
  const std::string cnf = ConfigWithMacros({"555"});
  ScreenApp app(ListFile({"Adam"}), cnf);
  app.Menu('W');
  // Two fields are changed, so that text already left with ENTER is shown to be dropped just like
  // the text of the current field.
  app.m.Type("123");
  app.m.Key(kEnter);
  app.m.Type("77");
  app.m.Key(kEsc);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.dir.Read("qd.cnf"), cnf);
  // The macros in memory must match the untouched file, or the abandoned text would still be in
  // use until the next load.
  EXPECT_EQ(app.p.config.macros[0], "555");
  EXPECT_EQ(app.p.config.macros[1], "");
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
}

}  // namespace
}  // namespace telorin::testing
