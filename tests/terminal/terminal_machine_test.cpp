#include "platform/posix/terminal/terminal_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "support/scratch_dir.h"
#include "terminal/program_files.h"
#include "terminal/pty_support.h"
#include "terminal/vt_model.h"

namespace telorin {
namespace {

using testing::FreshModes;
using testing::PtyChild;
using testing::Raw;
using testing::SameModes;
using testing::VtModel;

constexpr char kChanged[] = "Telorin: row twelve has changed";
constexpr int kChangedCol = 22;

// A window over the background, as the program's screens look.
void DrawFrame(TextScreen& s) {
  s.Fill(176, 127);
  for (int r = 5; r <= 18; ++r) {
    for (int c = 20; c <= 59; ++c) s.At(r, c) = Cell{' ', 31};
  }
  const std::string title = "Telorin";
  for (std::size_t i = 0; i < title.size(); ++i) s.At(5, 37 + static_cast<int>(i)).ch = title[i];
  s.SetCursor(51, 1);
}

void ChangeRow(TextScreen& s) {
  for (int i = 0; kChanged[i]; ++i) s.At(12, kChangedCol + i) = Cell{std::uint8_t(kChanged[i]), 30};
}

TextScreen Frame() {
  TextScreen s;
  DrawFrame(s);
  return s;
}

// The terminal modes and the screen modes are as the program found them.
void ExpectModesRestored(const PtyChild& c, const VtModel& vt) {
  EXPECT_TRUE(SameModes(c.Modes(), FreshModes()));
  EXPECT_TRUE(vt.CursorVisible());
  EXPECT_TRUE(vt.AutoWrap());
  EXPECT_TRUE(vt.DefaultColours());
  EXPECT_NE(vt.CursorStyle(), 2);  // no steady block left behind
  for (int mode : {1000, 1002, 1006}) EXPECT_EQ(vt.PrivateModesOn().count(mode), 0u) << mode;
  EXPECT_FALSE(vt.AlternateScreen());
  for (const char* alternate : {"\x1b[?1049h", "\x1b[?1047h", "\x1b[?47h"}) {
    EXPECT_EQ(c.output.find(alternate), std::string::npos);
  }
}

// The terminal is as the program found it, with the last picture still shown.
// `wayOut`: the program did not draw its own end, so the cursor waits at the
// start of the line below the picture (on a terminal of more than 25 rows).
void ExpectRestored(const PtyChild& c, const TextScreen& lastPicture, int rows = kScreenRows,
                    bool wayOut = false) {
  VtModel vt(rows, kScreenCols);
  vt.Feed(c.output);
  ExpectModesRestored(c, vt);
  EXPECT_EQ(vt.Mismatch(lastPicture), "");
  if (wayOut) {
    EXPECT_EQ(vt.CursorRow(), kScreenRows + 1);
    EXPECT_EQ(vt.CursorCol(), 1);
  }
}

TEST(TerminalMachineOnPty, SendsOnlyTheChangedRowAndRestoresOnExit) {
  PtyChild c;
  testing::SpawnOnPty(c, 25, 80, "xterm-256color", [](int report) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    DrawFrame(m->Screen());
    m->Present();
    testing::ReportNumber(report, m->BytesSent());
    ChangeRow(m->Screen());
    m->Present();
    testing::ReportNumber(report, m->BytesSent());
    return 0;
  });
  std::string first = c.Report(20), second = c.Report(20);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  c.ReadToEnd();
  int status = c.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::size_t split = std::stoull(first);
  ASSERT_GE(c.output.size(), std::stoull(second));
  VtModel vt;
  vt.Feed(c.output.substr(0, split));
  TextScreen want = Frame();
  EXPECT_EQ(vt.Mismatch(want), "");
  EXPECT_EQ(vt.PrivateModesOn().count(1006), 1u);  // mouse reporting on, SGR form
  vt.TakeTouched();
  vt.Feed(c.output.substr(split));
  ChangeRow(want);
  std::set<std::pair<int, int>> changed;
  for (int i = 0; kChanged[i]; ++i) changed.insert({12, kChangedCol + i});
  EXPECT_EQ(vt.TakeTouched(), changed);
  EXPECT_LT(std::stoull(second) - split, 80u);  // one short row, not a repaint
  ExpectRestored(c, want);
}

TEST(TerminalMachineOnPty, RestoresWhenASignalEndsIt) {
  struct Case {
    const char* what;
    int signal;
    const char* typed;  // typed on the terminal instead of kill()
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, nullptr},
      {"SIGHUP", SIGHUP, nullptr},
      {"Ctrl-C", SIGINT, "\x03"},
      {"Ctrl-\\", SIGQUIT, "\x1c"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PtyChild c;
    testing::SpawnOnPty(c, kScreenRows + 1, 80, "xterm-256color", [](int report) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::string error;
      auto m = OpenTerminal(error);
      if (!m) return 2;
      DrawFrame(m->Screen());
      m->Present();
      testing::ReportByte(report, 'R');
      for (;;) {
        m->Idle(kNoDeadline);
        while (m->ReadKey()) {
        }
      }
    });
    ASSERT_EQ(c.Report(1), "R");
    EXPECT_TRUE(Raw(c.Modes()));
    // Read the picture first: a signal key flushes output not yet read.
    ASSERT_TRUE(c.ReadUntil([](const std::string& out) {
      VtModel vt;
      vt.Feed(out);
      return vt.Mismatch(Frame()).empty();
    }));
    if (k.typed) {
      ASSERT_EQ(write(c.master, k.typed, 1), 1);
    } else {
      kill(c.pid, k.signal);
    }
    c.ReadToEnd();
    int status = c.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), k.signal);
    ExpectRestored(c, Frame(), kScreenRows + 1, true);
  }
}

TEST(TerminalMachineOnPty, SignalOnA25RowTerminalScrollsToAFreshLine) {
  PtyChild c;
  testing::SpawnOnPty(c, kScreenRows, 80, "xterm-256color", [](int report) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    DrawFrame(m->Screen());
    m->Present();
    testing::ReportByte(report, 'R');
    for (;;) m->Idle(kNoDeadline);
  });
  ASSERT_EQ(c.Report(1), "R");
  ASSERT_TRUE(c.ReadUntil([](const std::string& out) {
    VtModel vt;
    vt.Feed(out);
    return vt.Mismatch(Frame()).empty();
  }));
  kill(c.pid, SIGTERM);
  c.ReadToEnd();
  int status = c.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  VtModel vt;
  vt.Feed(c.output);
  ExpectModesRestored(c, vt);
  EXPECT_EQ(vt.CursorRow(), kScreenRows);
  EXPECT_EQ(vt.CursorCol(), 1);
  const TextScreen frame = Frame();
  for (int col = 1; col <= kScreenCols; ++col) {  // the picture moved up a row
    EXPECT_EQ(vt.At(kScreenRows - 1, col).cp, CodepointFromCp437(frame.At(kScreenRows, col).ch));
    EXPECT_EQ(vt.At(kScreenRows, col).cp, U' ');
    EXPECT_EQ(vt.At(kScreenRows, col).attr, -1);
  }
}

TEST(TerminalMachineOnPty, NormalEndKeepsTheCursorAndPutsBackItsShape) {
  PtyChild c;
  testing::SpawnOnPty(c, kScreenRows, 80, "xterm-256color", [](int) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    DrawFrame(m->Screen());
    m->Screen().SetCursor(22, 5);
    m->Screen().SetCursorShape(CursorShape::kBlock);
    m->Present();
    return 0;
  });
  c.ReadToEnd();
  int status = c.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  TextScreen want = Frame();
  want.SetCursor(22, 5);
  ExpectRestored(c, want);
  VtModel vt;
  vt.Feed(c.output);
  EXPECT_EQ(vt.CursorRow(), 22);  // where the program's last screen left it
  EXPECT_EQ(vt.CursorCol(), 5);
  EXPECT_EQ(vt.CursorStyle(), 0);  // the terminal's own shape
}

TEST(TerminalMachineOnPty, CrashSignalsRestoreTheTerminalFirst) {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(sig));
    PtyChild c;
    testing::SpawnOnPty(c, kScreenRows + 1, 80, "xterm-256color", [sig](int report) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::string error;
      auto m = OpenTerminal(error);
      if (!m) return 2;
      DrawFrame(m->Screen());
      m->Present();
      testing::ReportByte(report, 'R');
      int devNull = open("/dev/null", O_WRONLY);  // a sanitizer's report goes there
      dup2(devNull, STDERR_FILENO);
      if (sig == SIGSEGV) {  // a real fault, not a sent signal
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
      } else {
        raise(sig);
      }
      return 0;
    });
    ASSERT_EQ(c.Report(1), "R");
    c.ReadToEnd();
    int status = c.Wait();
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#ifndef __SANITIZE_ADDRESS__
    ASSERT_TRUE(WIFSIGNALED(status));  // the signal still ends it
    EXPECT_EQ(WTERMSIG(status), sig);
#endif
    ExpectRestored(c, Frame(), kScreenRows + 1, true);
  }
}

TEST(TerminalMachineOnPty, AFileSizeLimitIsAFailingWrite) {
  testing::ScratchDir dir;
  PtyChild c;
  testing::SpawnOnPty(c, kScreenRows, 80, "xterm-256color", [](int report) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    rlimit limit{64, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    int fd = open("big.tmp", O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    char block[256] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    testing::ReportByte(report, errno == EFBIG ? 'E' : '?');
    close(fd);
    m.reset();
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);  // as it was, once the machine is gone
    testing::ReportByte(report, now.sa_handler == SIG_DFL ? 'D' : '?');
    return 0;
  });
  EXPECT_EQ(c.Report(2), "ED");
  c.ReadToEnd();
  int status = c.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("big.tmp").size(), 64u);
}

TEST(TerminalMachineOnPty, HangUpEndsTheProgramAlsoWithSighupIgnored) {
  struct Case {
    const char* what;
    bool ignoreHangUp;
    Millis wait;  // how the program idles: for a deadline, or for input alone
  };
  const Case cases[] = {
      {"SIGHUP ignored, idle for input", true, kNoDeadline},
      {"SIGHUP ignored, idle with a deadline", true, 60'000},
      {"SIGHUP handled", false, kNoDeadline},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PtyChild c;
    testing::SpawnOnPty(c, kScreenRows, 80, "xterm-256color", [&k](int report) {
      if (k.ignoreHangUp) signal(SIGHUP, SIG_IGN);  // as nohup starts it
      std::string error;
      auto m = OpenTerminal(error);
      if (!m) return 2;
      DrawFrame(m->Screen());
      m->Present();
      testing::ReportByte(report, 'R');
      for (;;) {
        m->Idle(k.wait == kNoDeadline ? kNoDeadline : m->MonotonicMs() + k.wait);
        while (m->ReadKey()) {
        }
      }
    });
    ASSERT_EQ(c.Report(1), "R");
    ASSERT_TRUE(c.ReadUntil([](const std::string& out) {
      VtModel vt;
      vt.Feed(out);
      return vt.Mismatch(Frame()).empty();
    }));
    c.HangUp();
    int status = c.WaitFor(5000);
    ASSERT_NE(status, -1) << "still running after the hang-up";
    if (k.ignoreHangUp) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGHUP);
    }
  }
}

TEST(TerminalMachineOnPty, SignalsGetInWhileTheTerminalDoesNotRead) {
  for (bool readsAgain : {false, true}) {
    SCOPED_TRACE(readsAgain ? "terminal reads again after the signal" : "terminal never reads");
    PtyChild c;
    testing::SpawnOnPty(c, kScreenRows, 80, "xterm-256color", [](int report) {
      std::string error;
      auto m = OpenTerminal(error);
      if (!m) return 2;
      for (int i = 0;; ++i) {  // whole new pictures until the terminal stops taking them
        m->Screen().Fill(static_cast<std::uint8_t>('A' + i % 26), i % 2 ? 31 : 112);
        m->Present();
        testing::ReportByte(report, 'F');
      }
    });
    ASSERT_TRUE(c.ReportsStop(300));  // the terminal's buffer is full: output waits
    kill(c.pid, SIGTERM);
    if (readsAgain) c.ReadToEnd();
    int status = c.WaitFor(5000);
    ASSERT_NE(status, -1) << "SIGTERM kept out by the stalled terminal";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    if (readsAgain) {
      // The restore waited for the terminal instead of giving up at once.
      VtModel vt;
      vt.Feed(c.output);
      ExpectModesRestored(c, vt);
    }
  }
}

TEST(TerminalMachineOnPty, CtrlZRestoresStopsAndRepaintsWhenContinued) {
  // A stop from the keyboard only takes effect in a process group with a
  // parent in the session, as under a shell: the child plays the shell.
  PtyChild c;
  testing::SpawnOnPty(c, kScreenRows + 1, 80, "xterm-256color", [](int report) {
    signal(SIGTTOU, SIG_IGN);
    int go[2];
    if (pipe(go) != 0) return 3;
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      char b;
      if (read(go[0], &b, 1) != 1) _exit(3);
      std::string error;
      auto m = OpenTerminal(error);
      if (!m) _exit(2);
      DrawFrame(m->Screen());
      m->Present();
      testing::ReportByte(report, 'R');
      for (;;) {
        m->Idle(kNoDeadline);
        while (m->ReadKey()) {
        }
      }
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    testing::ReportNumber(report, static_cast<std::uint64_t>(job));
    if (write(go[1], "x", 1) != 1) return 3;
    int st = 0;
    waitpid(job, &st, WUNTRACED);
    testing::ReportByte(report, WIFSTOPPED(st) ? 'S' : '?');
    waitpid(job, &st, 0);
    return WIFSIGNALED(st) ? 100 + WTERMSIG(st) : 1;
  });
  std::string jobText = c.Report(20);
  ASSERT_FALSE(jobText.empty());
  pid_t job = static_cast<pid_t>(std::stol(jobText));
  struct KillJob {
    pid_t pid;
    ~KillJob() {
      if (pid > 0) kill(pid, SIGKILL);
    }
  } guard{job};
  ASSERT_EQ(c.Report(1), "R");
  const TextScreen frame = Frame();
  auto shows = [&](int clears, bool mouseOn) {
    return [&frame, clears, mouseOn](const std::string& out) {
      VtModel vt(kScreenRows + 1, kScreenCols);
      vt.Feed(out);
      return vt.Clears() == clears && vt.Mismatch(frame).empty() &&
             vt.PrivateModesOn().count(1000) == (mouseOn ? 1u : 0u) &&
             vt.CursorVisible() == !mouseOn;
    };
  };
  ASSERT_TRUE(c.ReadUntil(shows(1, true)));
  EXPECT_TRUE(Raw(c.Modes()));

  ASSERT_EQ(write(c.master, "\x1a", 1), 1);  // Ctrl-Z
  ASSERT_EQ(c.Report(1), "S");
  EXPECT_TRUE(SameModes(c.Modes(), FreshModes()));
  EXPECT_TRUE(c.ReadUntil(shows(1, false)));  // restored, picture kept

  kill(job, SIGCONT);
  EXPECT_TRUE(c.ReadUntil(shows(2, true)));  // raw again and repainted in full
  EXPECT_TRUE(Raw(c.Modes()));

  kill(job, SIGTERM);
  c.ReadToEnd();
  int status = c.Wait();
  guard.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 100 + SIGTERM);
  ExpectRestored(c, frame, kScreenRows + 1, true);
}

TEST(TerminalMachineOnPty, RunOnASmallTerminalEnds) {
  // The program on a 70 x 20 terminal in a directory without its files: the
  // missing-files screen cannot be shown, and the end is not held up by it.
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;
  PtyChild c;
  testing::SpawnOnPty(c, 20, 70, "xterm-256color", [&program](int) {
    execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
    return 127;
  });
  c.ReadToEnd(5000);
  int status = c.WaitFor(5000);
  ASSERT_NE(status, -1) << "still running";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The notice stays; the shell's prompt comes on the line below it.
  VtModel vt(20, 70);
  vt.Feed(c.output);
  EXPECT_EQ(vt.RowText(1), "Telorin needs a terminal of at least 80 x 25; this one is 70 x 20.");
  EXPECT_EQ(vt.RowText(4), "Press Ctrl-C to leave Telorin.");
  EXPECT_EQ(vt.CursorRow(), 5);
  EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});  // nothing scrolled
  ExpectModesRestored(c, vt);
  EXPECT_EQ(vt.CursorCol(), 1);  // the shell's prompt starts a line of its own
  EXPECT_TRUE(c.output.ends_with("\r\n"));
}

TEST(TerminalMachineOnPty, CtrlCAtTheSizeNoticeLeavesAsItSays) {
  // An 80 x 24 terminal with the program's files: the notice stands until
  // Ctrl-C, which ends the program with the terminal put back.
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;
  testing::WriteProgramFiles(dir, {"Ada"});
  PtyChild c;
  testing::SpawnOnPty(c, 24, 80, "xterm-256color", [&program](int) {
    execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
    return 127;
  });
  auto notice = [](const std::string& out) {
    VtModel vt(24, 80);
    vt.Feed(out);
    return vt.RowText(4) == "Press Ctrl-C to leave Telorin.";
  };
  ASSERT_TRUE(c.ReadUntil(notice));
  EXPECT_EQ(c.WaitFor(300), -1);  // it waits for a larger terminal
  ASSERT_EQ(write(c.master, "\x03", 1), 1);
  c.ReadToEnd(5000);
  const int status = c.WaitFor(5000);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  VtModel vt(24, 80);
  vt.Feed(c.output);
  ExpectModesRestored(c, vt);
  EXPECT_EQ(vt.RowText(1), "Telorin needs a terminal of at least 80 x 25; this one is 80 x 24.");
  EXPECT_EQ(vt.CursorRow(), 5);
  EXPECT_EQ(vt.CursorCol(), 1);
}

TEST(TerminalMachine, OpenTerminalNeedsTerminalsAndAKnownType) {
  struct Case {
    const char* what;
    const char* term;
    bool pipeAsInput;
    const char* error;
  };
  const Case cases[] = {
      {"no TERM", nullptr, false, "TERM is not set"},
      {"dumb", "dumb", false, "\"dumb\""},
      {"unknown type", "no-such-terminal-type", false, "\"no-such-terminal-type\""},
      {"input not a terminal", "xterm", true, "standard input is not one"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PtyChild c;
    bool pipeIn = k.pipeAsInput;
    testing::SpawnOnPty(c, 25, 80, k.term, [pipeIn](int report) {
      if (pipeIn) {
        int p[2];
        if (pipe(p) != 0) return 3;
        dup2(p[0], STDIN_FILENO);
      }
      std::string error;
      auto m = OpenTerminal(error);
      error.push_back('\n');
      ssize_t n = write(report, error.data(), error.size());
      (void)n;
      return m ? 1 : 0;
    });
    std::string error;
    for (std::string ch = c.Report(1); !ch.empty() && ch != "\n"; ch = c.Report(1)) error += ch;
    c.ReadToEnd();
    EXPECT_EQ(c.Wait(), 0);  // nullptr
    EXPECT_NE(error.find(k.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(c.output, "");  // nothing was sent to the terminal
  }
}

// The machine opened on a pseudo-terminal in this process.
class TerminalMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    termios modes = FreshModes();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, &modes, &ws), 0);
    tcgetattr(slave_, &original_);
  }
  void TearDown() override {
    m_.reset();
    close(master_);
    close(slave_);
  }
  void Open(const char* term = "xterm-256color") {
    std::string error;
    m_ = OpenTerminalOn(slave_, slave_, term, error);
    ASSERT_TRUE(m_) << error;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the machine has sent so far, fed to the model.
  void Drain() {
    char buf[65536];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      vt_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      sent_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Waits until what was typed can be read on the machine's side.
  void AwaitInput() {
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
  }
  // A new terminal size, and the signal a controlling terminal would send.
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    if (m_) raise(SIGWINCH);
  }
  // Idles until `ms` from now; true when the wait ended before that.
  bool IdleEndsEarly(Millis ms) {
    Millis start = m_->MonotonicMs();
    m_->Idle(start + ms);
    return m_->MonotonicMs() - start < ms;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
  std::unique_ptr<TerminalMachine> m_;
  VtModel vt_;
  std::string sent_;  // everything drained
};

TEST_F(TerminalMachineTest, RefusesWhatIsNoUsableTerminal) {
  struct Case {
    const char* what;
    bool pipe;
    const char* term;
    const char* error;
  };
  const Case cases[] = {
      {"pipe", true, "xterm", "not one"},
      {"empty TERM", false, "", "TERM is not set"},
      {"dumb", false, "dumb", "\"dumb\""},
      {"unknown", false, "no-such-terminal-type", "\"no-such-terminal-type\""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    int fd = k.pipe ? p[1] : slave_;
    std::string error;
    EXPECT_EQ(OpenTerminalOn(fd, fd, k.term, error), nullptr);
    EXPECT_NE(error.find(k.error), std::string::npos) << error;
    close(p[0]);
    close(p[1]);
  }
  Open();
  std::string error;
  EXPECT_EQ(OpenTerminalOn(slave_, slave_, "xterm", error), nullptr);
  EXPECT_NE(error.find("already"), std::string::npos) << error;
}

TEST_F(TerminalMachineTest, DecodesKeysAndMouseFromTheTerminal) {
  Open();
  EXPECT_TRUE(Raw(Modes()));
  EXPECT_TRUE(m_->MouseDetect());
  Type("\x1b[A\xc3\xa9\x7f\x1b[<0;10;5M\x1b[<0;10;5m");
  m_->Idle(m_->MonotonicMs() + 5000);
  EXPECT_EQ(m_->ReadKey(), key::kUp);
  EXPECT_EQ(m_->ReadKey(), 130);
  EXPECT_EQ(m_->ReadKey(), key::kBackspace);
  EXPECT_EQ(m_->ReadKey(), 0);
  EXPECT_EQ(m_->Mouse(), (MouseState{5, 10, true, false}));
  EXPECT_EQ(m_->Mouse(), (MouseState{5, 10, false, false}));

  // A lone ESC ends the wait once its short delay has passed.
  Type("\x1b");
  Millis start = m_->MonotonicMs();
  m_->Idle(start + 5000);
  EXPECT_LT(m_->MonotonicMs() - start, 2500);
  EXPECT_EQ(m_->ReadKey(), key::kEsc);
}

TEST_F(TerminalMachineTest, FlushKeyboardDiscardsWaitingKeys) {
  Open();
  Type("abc\x1b[B");
  pollfd p{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  m_->FlushKeyboard();
  EXPECT_EQ(m_->ReadKey(), 0);
  Type("d");
  m_->Idle(m_->MonotonicMs() + 5000);
  EXPECT_EQ(m_->ReadKey(), 'd');
}

TEST_F(TerminalMachineTest, MouseReportingOnlyWhereTheTerminalHasIt) {
  Open("vt100");
  EXPECT_FALSE(m_->MouseDetect());
  Type("\x1b[<0;10;5M");
  m_->Idle(m_->MonotonicMs() + 50);
  EXPECT_EQ(m_->Mouse(), MouseState{});
  EXPECT_EQ(m_->ReadKey(), 0);  // the report is no key either
  Drain();
  EXPECT_EQ(vt_.PrivateModesOn().count(1000), 0u);
}

TEST_F(TerminalMachineTest, SpeakerRingsTheBell) {
  Open();
  m_->Beep();
  m_->Click();
  m_->Click();  // within 100 ms of the last: silent
  m_->Click();
  Drain();
  EXPECT_EQ(vt_.Bells(), 2);
}

TEST_F(TerminalMachineTest, CtrlLRepaintsTheWholeTerminal) {
  Open();
  DrawFrame(m_->Screen());
  m_->Present();
  Drain();
  const int clears = vt_.Clears();
  // Someone's message written over the picture.
  vt_.Feed("\x1b[12;30HBroadcast message from root: going down");
  ASSERT_NE(vt_.Mismatch(Frame()), "");

  Type("\x0c");
  EXPECT_FALSE(IdleEndsEarly(300));  // repainted, and the wait went on
  EXPECT_EQ(m_->ReadKey(), 0);       // no key for the program
  Drain();
  EXPECT_EQ(vt_.Mismatch(Frame()), "");
  EXPECT_EQ(vt_.Clears(), clears + 1);

  // Read while the program polls the keyboard: the next picture is whole.
  vt_.Feed("\x1b[3;3Hscribble");
  Type(
      "\x0c"
      "a");
  AwaitInput();
  EXPECT_EQ(m_->ReadKey(), 'a');
  EXPECT_EQ(m_->ReadKey(), 0);
  m_->Present();
  Drain();
  EXPECT_EQ(vt_.Mismatch(Frame()), "");
  EXPECT_EQ(vt_.Clears(), clears + 2);
}

TEST_F(TerminalMachineTest, SmallTerminalShowsANoticeAndTheProgramGoesOn) {
  Resize(20, 60);
  Open();
  DrawFrame(m_->Screen());
  m_->Present();  // shows the notice and returns
  Drain();
  // What is wrong, how to mend it and how to leave, wrapped to the 60 columns.
  const char* notice[] = {"Telorin needs a terminal of at least 80 x 25; this one is",
                          "60 x 20.",
                          "Make it at least 80 columns wide and 25 rows high (a larger",
                          "window or a smaller font) and Telorin goes on where it was.",
                          "Press Ctrl-C to leave Telorin.",
                          ""};
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(vt_.RowText(row), notice[row - 1]) << row;
  EXPECT_EQ(vt_.Unknown(), std::vector<std::string>{});  // nothing scrolled
  EXPECT_FALSE(IdleEndsEarly(100));                      // deadlines go on behind the notice

  // Keys and clicks at the notice are not acted on, now or after the resize.
  Type("\x1b[13~\x1b[<0;10;5M\x1b[<0;10;5mq");
  AwaitInput();
  EXPECT_FALSE(IdleEndsEarly(100));
  EXPECT_EQ(m_->ReadKey(), 0);
  sent_.clear();
  m_->Present();
  Drain();
  EXPECT_EQ(sent_, "");  // the notice stands; it is not sent again

  Resize(24, 80);
  m_->Present();
  Drain();
  EXPECT_EQ(vt_.RowText(1), "Telorin needs a terminal of at least 80 x 25; this one is 80 x 24.");
  EXPECT_EQ(vt_.RowText(2),
            "Make it at least 25 rows high (a taller window or a smaller font) and Telorin");
  EXPECT_EQ(vt_.RowText(3), "goes on where it was.");
  EXPECT_EQ(vt_.RowText(4), "Press Ctrl-C to leave Telorin.");

  // F6 typed at the notice, then the terminal grows: the picture comes back
  // and F6 is gone.
  Type("\x1b[17~");
  AwaitInput();
  Resize(25, 80);
  IdleEndsEarly(100);
  EXPECT_EQ(m_->ReadKey(), 0);
  EXPECT_EQ(m_->Mouse(), (MouseState{}));
  m_->Present();
  Drain();
  EXPECT_EQ(vt_.Mismatch(Frame()), "");
  EXPECT_EQ(vt_.WindowOps(), std::vector<std::string>{"8;25;80"});  // asked once

  Type("y");
  EXPECT_TRUE(IdleEndsEarly(5000));
  EXPECT_EQ(m_->ReadKey(), 'y');
}

TEST_F(TerminalMachineTest, HandsTheTerminalOverAndTakesItBack) {
  auto fileLimitSignal = [] {
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    return now.sa_handler;
  };
  Open();
  DrawFrame(m_->Screen());
  m_->Present();
  EXPECT_TRUE(Raw(Modes()));
  EXPECT_EQ(fileLimitSignal(), SIG_IGN);
  m_->ReleaseTerminal();
  EXPECT_TRUE(SameModes(Modes(), original_));
  EXPECT_EQ(fileLimitSignal(), SIG_DFL);  // what an outside program inherits
  Drain();
  EXPECT_TRUE(vt_.CursorVisible());
  EXPECT_EQ(vt_.PrivateModesOn().count(1000), 0u);
  vt_.Feed("\x1b[2J");  // the outside program's own output
  m_->ReclaimTerminal();
  EXPECT_TRUE(Raw(Modes()));
  EXPECT_EQ(fileLimitSignal(), SIG_IGN);
  m_->Present();
  Drain();
  EXPECT_EQ(vt_.Mismatch(Frame()), "");
  EXPECT_EQ(vt_.PrivateModesOn().count(1000), 1u);
  m_.reset();
  EXPECT_TRUE(SameModes(Modes(), original_));
  EXPECT_EQ(fileLimitSignal(), SIG_DFL);
}

}  // namespace
}  // namespace telorin
