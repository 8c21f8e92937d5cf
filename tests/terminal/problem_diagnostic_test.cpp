// The line a problem screen leaves on standard error: written when standard
// error is not the terminal, and never on the terminal itself, whose picture
// and cursor are the same either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "program_files.h"
#include "pty_support.h"
#include "support/scratch_dir.h"
#include "vt_model.h"

namespace telorin {
namespace {

using testing::PtyChild;
using testing::VtModel;

struct Outcome {
  int status = -1;
  std::string terminal;  // every byte sent to the terminal
  std::string stderrText;
};

// qd321 on an 80 x 25 pseudo-terminal in the working directory; standard
// error is the report pipe when `redirected`, else the terminal.
Outcome RunQd321(const std::string& program, bool redirected) {
  PtyChild c;
  testing::SpawnOnPty(c, 25, 80, "xterm-256color", [&](int report) {
    if (redirected) dup2(report, STDERR_FILENO);
    close(report);
    execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
    return 127;
  });
  c.ReadToEnd(5000);
  Outcome run;
  run.status = c.WaitFor(5000);
  run.terminal = c.output;
  char buf[4096];
  for (ssize_t n; (n = read(c.report, buf, sizeof buf)) > 0;)
    run.stderrText.append(buf, static_cast<std::size_t>(n));
  return run;
}

TEST(ProblemDiagnostic, RedirectedStandardErrorGetsOneLineAndTheTerminalTheSamePicture) {
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;  // no "title.dat": the missing-files screen

  Outcome redirected = RunQd321(program, true);
  Outcome onTerminal = RunQd321(program, false);

  for (const Outcome* r : {&redirected, &onTerminal}) {
    ASSERT_TRUE(WIFEXITED(r->status));
    EXPECT_EQ(WEXITSTATUS(r->status), 1);
  }
  EXPECT_EQ(redirected.stderrText, "qd321: cannot open title.dat: No such file or directory\n");
  EXPECT_EQ(onTerminal.stderrText, "");
  EXPECT_EQ(redirected.terminal, onTerminal.terminal);

  VtModel vt;
  vt.Feed(redirected.terminal);
  EXPECT_EQ(vt.CursorRow(), 22);
  EXPECT_EQ(vt.CursorCol(), 1);
  std::string row;
  for (int col = 1; col <= 80; ++col) {
    char32_t cp = vt.At(11, col).cp;
    row += cp < 0x80 ? static_cast<char>(cp) : '#';
  }
  const std::size_t text = row.find("PROBLEM!  You are either in the wrong");
  ASSERT_NE(text, std::string::npos) << row;
  EXPECT_EQ(vt.At(11, static_cast<int>(text) + 1).attr, 79);  // in the red window
  EXPECT_EQ(redirected.terminal.find("qd321:"), std::string::npos);
}

// The modem problem screen on the real backend: each way the port fails
// leaves its line on a redirected standard error as the screen opens.
TEST(ProblemDiagnostic, ModemProblemScreenNamesThePortAndTheReason) {
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  struct Case {
    const char* link;  // where COM1 points; nullptr: a plain file
    const char* baud;
    const char* line;
  } cases[] = {
      {"/nonexistent-device", "2400",
       "qd321: COM1: cannot be opened (No such file or directory)\n"},
      {nullptr, "2400", "qd321: COM1: is not a serial device\n"},
      {"/dev/tty", "2400", "qd321: COM1: is the program's own terminal\n"},
      {"/dev/tty", "115200", "qd321: COM1: the speed 115200 is not supported\n"},
  };
  for (const auto& c : cases) {
    testing::ScratchDir dir;
    testing::WriteProgramFiles(dir, {"Adam"}, c.baud);
    if (c.link == nullptr) {
      dir.Write("COM1", "not a device\n");
    } else {
      ASSERT_EQ(symlink(c.link, "COM1"), 0);
    }
    PtyChild child;
    testing::SpawnOnPty(child, 25, 80, "xterm-256color", [&](int report) {
      dup2(report, STDERR_FILENO);
      close(report);
      execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
      return 127;
    });
    // The list, then ENTER dials the entry.
    ASSERT_TRUE(child.ReadUntil([](const std::string& o) {
      return o.find("Calls: 0") != std::string::npos;
    })) << c.line;
    ASSERT_EQ(write(child.master, "\r", 1), 1);
    ASSERT_TRUE(child.ReadUntil([](const std::string& o) {
      return o.find("Modem doesn't respond") != std::string::npos;
    })) << c.line;
    EXPECT_EQ(child.Report(std::string(c.line).size(), 5000), c.line);
    kill(child.pid, SIGTERM);
    child.ReadToEnd(5000);
    child.Wait();
  }
}

}  // namespace
}  // namespace telorin
