// Viewing the call log.
#include "dialer/log_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A log past the 8 MiB that whole files are read with (about 70,000 calls).
std::string BigLog() {
  std::string out;
  const std::string tail(70, '.');
  for (int i = 1; out.size() <= 8 * 1024 * 1024; ++i) {
    out += "line " + std::to_string(i) + " " + tail + "\r\n";
  }
  return out + "last line\r\n";
}

TEST(ViewLog, APagerForALogOfAnySize) {
  ScreenApp app;
  const std::string log = BigLog();
  app.dir.Write("qd.log", log);
  app.Menu('V');
  app.m.Key('x');
  EXPECT_EQ(app.Run(), -1);
  const std::string tail(70, '.');
  EXPECT_EQ(app.Row(1), Padded("line 21 " + tail));
  EXPECT_EQ(app.Row(24), Padded("line 44 " + tail));
  EXPECT_EQ(app.Row(25), Padded(kPrompt));
  EXPECT_TRUE(app.m.outsideRuns.empty());
}

// ESC at any pause leaves the pager; every other key turns the page.
TEST(ViewLog, EscLeavesThePager) {
  for (int pages : {0, 1, 2}) {
    ScreenApp app;
    app.dir.Write("qd.log", Lines(100));
    app.m.Key(kDown);
    app.Menu('V');
    for (int k = 0; k < pages; ++k) app.m.Key('x');
    app.m.Key(kEsc);
    EXPECT_EQ(app.Run(), -1) << pages;
    EXPECT_EQ(app.At(10, 6, 31), "ENTER=dial  F1=options  F3=done") << pages;
    EXPECT_EQ(app.p.CurrentEntry, 2) << pages;
    EXPECT_EQ(app.m.PendingEvents(), 0u) << pages;
  }
}

// What an outside viewer found while it ran.
struct ViewerSaw {
  std::vector<std::string> argv;
  std::string contents;
  int mode = -1;
  std::string listing;
};
void WatchViewer(ScreenApp& app, ViewerSaw& saw) {
  app.m.whileOutside = [&app, &saw](const std::vector<std::string>& argv) {
    saw.argv = argv;
    saw.contents = app.dir.Read(argv.back());
    saw.mode = app.dir.Mode(argv.back());
    saw.listing = app.dir.Listing();
  };
}

const std::string kCopy = ".utf8." + std::to_string(::getpid());

// On a UTF-8 terminal an outside viewer reads a private copy in UTF-8 (line
// ends LF), named after the log; it goes when the viewer ends, however that is.
TEST(ViewLog, OutsideViewerOnAUtf8TerminalReadsAUtf8CopyThatGoesAfterwards) {
  const std::string log =
      "Name  Date\r\n\xCD\xCD\xCD\r\n\r\n  Telephone number: 555-0100\r\n\x01\xB0 \x9B\r\n";
  struct Case {
    const char* what;
    int status;
    bool starts;
    int runResult;
  } cases[] = {
      {"ends well", 0, true, -1}, {"ends with 2", 2, true, -1}, {"cannot start", 0, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("LESS -R"));
    app.dir.Write("QD.Log", log);
    app.m.outsideStatus = c.status;
    app.m.outsideStarts = c.starts;
    ViewerSaw saw;
    WatchViewer(app, saw);
    const std::string before = app.dir.Listing();
    app.Menu('V');
    EXPECT_EQ(app.Run(), c.runResult);
    ASSERT_EQ(app.m.outsideRuns.size(), 1u);
    EXPECT_EQ(app.m.outsideRuns[0], (std::vector<std::string>{"LESS", "-R", "QD.Log" + kCopy}));
    if (c.starts) {
      EXPECT_EQ(saw.contents, "Name  Date\n═══\n\n  Telephone number: 555-0100\n☺░ ¢\n");
      EXPECT_EQ(saw.mode, 0600);
      EXPECT_NE(saw.listing.find("QD.Log" + kCopy), std::string::npos) << saw.listing;
    }
    EXPECT_EQ(app.dir.Listing(), before);
    EXPECT_EQ(app.dir.Read("QD.Log"), log);
  }
}

// The copy of a log past the 8 MiB read cap is written whole, line by line.
TEST(ViewLog, OutsideViewerGetsAUtf8CopyOfALogOfAnySize) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("LESS"));
  const std::string log = BigLog() + "\xB0\xCD\r\n";
  app.dir.Write("qd.log", log);
  ViewerSaw saw;
  WatchViewer(app, saw);
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.m.outsideRuns.size(), 1u);
  std::string want;
  for (const std::string& line : files::SplitLines(log)) want += line + "\n";
  want.replace(want.size() - 3, 2, "░═");
  EXPECT_EQ(saw.contents.size(), want.size());
  EXPECT_TRUE(saw.contents == want);  // not EXPECT_EQ: no 9 MB in a failure's message
  EXPECT_EQ(saw.mode, 0600);
}

// A copy that cannot be made: the viewer does not start and the list is back.
TEST(ViewLog, WithoutACopyTheViewerDoesNotStart) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("less"));
  app.dir.Write("qd.log", Lines(3));
  ASSERT_EQ(::mkdir((app.dir.path() + "/qd.log" + kCopy).c_str(), 0700), 0);
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  EXPECT_TRUE(app.m.outsideRuns.empty());
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
}

TEST(ViewLog, OutsideViewerGetsTheLogsRealName) {
  ScreenApp app(ListFile({"Adam", "Bob"}), ConfigWithViewer("less"));
  app.m.utf8Text = false;
  ViewerSaw saw;
  WatchViewer(app, saw);
  app.dir.Write("QD.Log", Lines(3));
  app.m.Key(kDown);
  app.Menu('V');
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.m.outsideRuns.size(), 1u);
  EXPECT_EQ(app.m.outsideRuns[0], (std::vector<std::string>{"LESS", "QD.Log"}));
  EXPECT_EQ(saw.contents, Lines(3));  // as it stands, and no copy beside it
  EXPECT_EQ(saw.listing.find(".utf8"), std::string::npos) << saw.listing;
  // Afterwards the list is read again and shows the same entry.
  EXPECT_EQ(app.At(13, 4, 3), "Bob");
  EXPECT_EQ(app.p.CurrentEntry, 2);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");
}

TEST(ViewLog, ViewerWordsBecomeArguments) {
  ScreenApp app(ListFile({"Adam"}), ConfigWithViewer("LESS -R"));
  app.m.utf8Text = false;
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
