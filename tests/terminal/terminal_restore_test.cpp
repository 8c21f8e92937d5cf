#include "platform/posix/terminal/terminal_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>

#include <string>

#include "terminal/pty_support.h"

namespace telorin {
namespace {

using testing::FreshModes;
using testing::PtyChild;
using testing::Raw;
using testing::ReportByte;
using testing::SameModes;

constexpr char kRestore[] = "[restore]";
constexpr char kEnter[] = "[enter]";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Blocks until `fd` has something to read, and reads it.
void WaitFor(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0) {
  }
  char buf[64];
  const ssize_t n = read(fd, buf, sizeof buf);
  (void)n;
}

// Holds the child's terminal (standard input and output) with the marker bytes;
// the write end of the wake pipe goes to the hold, its read end in `wakeRead`.
// The child exits 2 when the hold cannot be set up.
void Hold(int& wakeRead) {
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0 || !terminal::SetModeBytes(kRestore, kEnter)) {
    _exit(2);
  }
  terminal::RestoreSetup setup;
  setup.inFd = STDIN_FILENO;
  setup.outFd = STDOUT_FILENO;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags != -1 && !(flags & O_NONBLOCK)) setup.outFlags = flags;
  setup.wakeFd = wake[1];
  if (tcgetattr(STDIN_FILENO, &setup.original) != 0) _exit(2);
  if (terminal::ArmRestore(setup) != sizeof kEnter - 1) _exit(3);
  wakeRead = wake[0];
}

// Waits for the child to report `what`, then checks that it holds the terminal
// in raw mode with the enter bytes sent.
void ExpectHeld(PtyChild& c, const std::string& what) {
  ASSERT_EQ(c.Report(1), what);
  EXPECT_TRUE(Raw(c.Modes()));
  ASSERT_TRUE(c.ReadUntil([](const std::string& out) { return EndsWith(out, kEnter); }));
}

TEST(TerminalRestore, EveryWayOutPutsTheTerminalBack) {
  enum class End { kSignal, kDisarmThenSignal, kDisarmUnrestored };
  struct Case {
    const char* what;
    bool midFrame, shapeSent;
    int noticeRows;
    End end;
    std::string tail;  // the last bytes the terminal gets
    bool restored;     // the modes are as they were found
  };
  const Case cases[] = {
      {"a signal below the picture", false, false, 0, End::kSignal,
       std::string(kRestore) + "\x1b[25H\r\n", true},
      {"a signal mid-frame at the size notice after a cursor shape", true, true, 12, End::kSignal,
       std::string("\x18") + kRestore + "\x1b[0 q\x1b[12H\r\n", true},
      {"the hold ended with the picture kept; the signal after it is the default", false, false, 0,
       End::kDisarmThenSignal, kRestore, true},
      {"the hold ended on a terminal that is gone", false, false, 0, End::kDisarmUnrestored, kEnter,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PtyChild c;
    testing::SpawnOnPty(c, 30, 80, "xterm-256color", [&k](int report) {
      int wake = -1;
      Hold(wake);
      if (k.midFrame) terminal::NoteWriting(true);
      if (k.shapeSent) terminal::NoteCursorShapeSent();
      terminal::NoteNoticeRows(k.noticeRows);
      ReportByte(report, 'R');
      WaitFor(STDIN_FILENO);  // the test has looked at the held terminal
      if (k.end != End::kSignal) terminal::DisarmRestore(k.end == End::kDisarmThenSignal, false);
      if (k.end == End::kDisarmUnrestored) return 0;
      raise(SIGTERM);
      return 4;
    });
    ExpectHeld(c, "R");
    ASSERT_EQ(write(c.master, "x", 1), 1);
    c.ReadToEnd();
    const int status = c.Wait();
    if (k.end == End::kDisarmUnrestored) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGTERM);
    }
    EXPECT_TRUE(EndsWith(c.output, k.tail)) << c.output;
    EXPECT_EQ(SameModes(c.Modes(), FreshModes()), k.restored);
    EXPECT_EQ(Raw(c.Modes()), !k.restored);
  }
}

TEST(TerminalRestore, ALentTerminalIsTheOutsideProgramsUntilTakenBack) {
  PtyChild c;
  testing::SpawnOnPty(c, 30, 80, "xterm-256color", [](int report) -> int {
    int wake = -1;
    Hold(wake);
    ReportByte(report, 'R');
    WaitFor(wake);  // the resize wakes the pipe and is noted once
    const bool resized = terminal::TakeResized();
    ReportByte(report, resized && !terminal::TakeResized() ? 'W' : '-');
    WaitFor(STDIN_FILENO);
    terminal::LendTerminal(true);
    ReportByte(report, 'L');
    raise(SIGINT);  // the outside program's while lent
    ReportByte(report, 'I');
    WaitFor(STDIN_FILENO);
    terminal::TakeBackTerminal();
    ReportByte(report, 'T');
    for (;;) pause();
  });
  ExpectHeld(c, "R");
  c.Resize(31, 80);
  ASSERT_EQ(c.Report(1), "W");

  ASSERT_EQ(write(c.master, "x", 1), 1);
  ASSERT_EQ(c.Report(2), "LI");
  EXPECT_TRUE(SameModes(c.Modes(), FreshModes()));
  ASSERT_TRUE(c.ReadUntil([](const std::string& out) { return EndsWith(out, kRestore); }));

  // Typed in cooked mode: a line ends the child's wait.
  ASSERT_EQ(write(c.master, "x\n", 2), 2);
  ExpectHeld(c, "T");

  kill(c.pid, SIGINT);  // held again: Ctrl-C ends the program
  c.ReadToEnd();
  const int status = c.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(EndsWith(c.output, std::string(kRestore) + "\x1b[25H\r\n")) << c.output;
  EXPECT_TRUE(SameModes(c.Modes(), FreshModes()));
}

}  // namespace
}  // namespace telorin
