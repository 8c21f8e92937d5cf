// Viewing the call log.
#include "dialer/log_viewer.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

std::string ConfigWithViewer(const std::string& viewer) {
  std::vector<std::string> lines = files::SplitLines(DefaultConfigFile());
  lines[2] = viewer;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

std::string Padded(const std::string& text) {
  return text + Blanks(80 - static_cast<int>(text.size()));
}

const std::string kPrompt = "Press any key to continue...";

TEST(ViewLog, NoLogGoesBackToTheList) {
  ScreenApp app;
  app.m.Key(kDown);
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done");
  EXPECT_EQ(app.p.CurrentEntry, 2);
  EXPECT_TRUE(app.m.outsideRuns.empty());
}

TEST(ViewLog, PagerShowsTwentyTwoLinesThenWaits) {
  ScreenApp app;
  app.dir.Write("qd.log", Lines(30));
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(app.Row(r), Padded("line " + std::to_string(r))) << r;
  EXPECT_EQ(app.Row(23), Padded(kPrompt));
  EXPECT_EQ(app.Row(24), Blanks(80));
  EXPECT_EQ(app.m.Attr(1, 1), 31);
  EXPECT_EQ(app.m.Attr(25, 80), 31);
  EXPECT_TRUE(app.m.outsideRuns.empty());
}

TEST(ViewLog, PageEnds) {
  struct Case {
    int lines;
    int keys;       // keys the pager waits for
    int promptRow;  // where the last prompt stands, one key short
  } cases[] = {{0, 0, 0}, {1, 1, 2}, {22, 1, 23}, {23, 2, 24}, {44, 2, 25}, {45, 3, 25}};
  for (const Case& c : cases) {
    ScreenApp app;
    app.dir.Write("qd.log", Lines(c.lines));
    app.m.Key(kDown);
    app.Menu('V');
    for (int k = 0; k < c.keys; ++k) app.m.Key('x');
    EXPECT_EQ(app.Run(), -1) << c.lines;
    // Back on the reloaded list at the same entry, with no key left over.
    EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done") << c.lines;
    EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob") << c.lines;
    EXPECT_EQ(app.m.PendingEvents(), 0u) << c.lines;

    // One key fewer leaves the pager waiting.
    if (c.keys == 0) continue;
    ScreenApp waiting;
    waiting.dir.Write("qd.log", Lines(c.lines));
    waiting.Menu('V');
    for (int k = 1; k < c.keys; ++k) waiting.m.Key('x');
    EXPECT_EQ(waiting.Run(), -1) << c.lines;
    EXPECT_EQ(waiting.Row(c.promptRow), Padded(kPrompt)) << c.lines << "\n" << waiting.Screen();
  }
}

TEST(ViewLog, TheSecondPageScrollsUp) {
  ScreenApp app;
  app.dir.Write("qd.log", Lines(26));
  app.Menu('V');
  app.m.Key('x');
  EXPECT_EQ(app.Run(), -1);
  // Lines 23 to 26 went below the blanked prompt and scrolled the screen twice.
  EXPECT_EQ(app.Row(1), Padded("line 3"));
  EXPECT_EQ(app.Row(20), Padded("line 22"));
  EXPECT_EQ(app.Row(21), Padded("line 23"));
  EXPECT_EQ(app.Row(24), Padded("line 26"));
  EXPECT_EQ(app.Row(25), Padded(kPrompt));
}

TEST(ViewLog, LongLinesWrapAndBytesShowAsCharacters) {
  ScreenApp app;
  app.dir.Write("qd.log", std::string(100, 'x') + "\r\n" + std::string(80, 'y') + "\r\n" +
                              "\x01\xB0\xFF\x07" + "\r\nend\r\n");
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.Row(1), std::string(80, 'x'));
  EXPECT_EQ(app.Row(2), Padded(std::string(20, 'x')));
  EXPECT_EQ(app.Row(3), std::string(80, 'y'));  // a full row and its line end: no blank row
  EXPECT_EQ(app.m.Char(4, 1), 0x01);
  EXPECT_EQ(app.m.Char(4, 2), 0xB0);
  EXPECT_EQ(app.m.Char(4, 3), 0xFF);
  EXPECT_EQ(app.m.Char(4, 4), 0x07);
  EXPECT_EQ(app.Row(5), Padded("end"));
  EXPECT_EQ(app.Row(6), Padded(kPrompt));
  EXPECT_EQ(app.m.beeps, 0);
}

TEST(ViewLog, OutsideViewerGetsTheLogsRealName) {
  ScreenApp app(ListFile({"Adam", "Bob"}), ConfigWithViewer("less"));
  app.dir.Write("QD.Log", Lines(3));
  app.m.Key(kDown);
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.m.outsideRuns.size(), 1u);
  EXPECT_EQ(app.m.outsideRuns[0], (std::vector<std::string>{"LESS", "QD.Log"}));
  // Afterwards the list is read again and shows the same entry.
  EXPECT_EQ(app.At(13, 4, 3), "Bob");
  EXPECT_EQ(app.p.CurrentEntry, 2);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");
}

TEST(ViewLog, ViewerWordsBecomeArguments) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("LESS -R"));
  app.dir.Write("qd.log", Lines(1));
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.m.outsideRuns.size(), 1u);
  EXPECT_EQ(app.m.outsideRuns[0], (std::vector<std::string>{"LESS", "-R", "qd.log"}));
  // A setting of blanks names no program: it is not the log that gets run.
  EXPECT_EQ(ViewerCommand("   ", "qd.log"), (std::vector<std::string>{"   ", "qd.log"}));
}

TEST(ViewLog, AViewerThatFailsStillReturns) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("MORE"));
  app.dir.Write("qd.log", Lines(3));
  app.m.outsideStatus = 2;
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.m.outsideRuns.size(), 1u);
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
}

TEST(ViewLog, AViewerThatCannotStartGivesTheMissingFilesScreen) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("NOSUCH"));
  app.dir.Write("qd.log", Lines(3));
  app.m.outsideStarts = false;
  app.Menu('V');
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.m.outsideRuns.size(), 1u);
  EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
}

}  // namespace
}  // namespace telorin::testing
