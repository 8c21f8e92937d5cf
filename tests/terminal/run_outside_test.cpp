// Outside programs on the terminal: cooked modes for them, raw again and a
// full repaint afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/failure.h"
#include "platform/posix/terminal/terminal_machine.h"
#include "support/scratch_dir.h"
#include "terminal/pty_support.h"
#include "terminal/vt_model.h"

namespace telorin {
namespace {

using testing::FreshModes;
using testing::Raw;
using testing::SameModes;
using testing::VtModel;

TextScreen Picture() {
  TextScreen s;
  s.Fill(176, 127);
  const std::string text = "Telorin before the viewer";
  for (std::size_t i = 0; i < text.size(); ++i) {
    s.At(12, 20 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 31};
  }
  s.SetCursor(51, 1);
  return s;
}

class RunOutsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    termios modes = FreshModes();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, &modes, &ws), 0);
    std::string error;
    m_ = OpenTerminalOn(slave_, slave_, "xterm-256color", error);
    ASSERT_TRUE(m_) << error;
    m_->Screen() = Picture();
    m_->Present();
    before_ = Drain();
  }
  void TearDown() override {
    m_.reset();
    close(master_);
    close(slave_);
  }
  std::string Drain() {
    std::string out;
    char buf[65536];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  bool TerminalRaw() const {
    termios t{};
    tcgetattr(slave_, &t);
    return Raw(t);
  }
  // After the call: raw again, and the next Present repaints everything over
  // whatever the program left on the screen.
  void ExpectTakenBack(const std::string& during) {
    EXPECT_TRUE(TerminalRaw());
    m_->Present();
    VtModel vt;
    vt.Feed(before_);
    vt.Feed(during);
    vt.Feed("\x1b[H\x1b[2J");  // as if the program had cleared the screen
    const int clears = vt.Clears();
    vt.Feed(Drain());
    EXPECT_EQ(vt.Mismatch(Picture()), "");
    EXPECT_GT(vt.Clears(), clears);
    EXPECT_EQ(vt.PrivateModesOn().count(1000), 1u);
  }

  int master_ = -1, slave_ = -1;
  std::unique_ptr<TerminalMachine> m_;
  std::string before_;
};

TEST_F(RunOutsideTest, TheProgramGetsTheTerminalInItsNormalModes) {
  // Found on PATH in lower case; "stty -a" prints the modes it finds.
  EXPECT_EQ(m_->RunOutside({"STTY", "-a"}), 0);
  std::string during = Drain();
  std::size_t report = during.find("speed");
  ASSERT_NE(report, std::string::npos) << during;
  // Before the program wrote anything: mouse reporting off, cursor shown.
  VtModel vt;
  vt.Feed(before_);
  vt.Feed(during.substr(0, report));
  EXPECT_EQ(vt.PrivateModesOn().count(1000), 0u);
  EXPECT_TRUE(vt.CursorVisible());
  // What the program saw: echo and lines, as the terminal was found.
  const std::string modes = during.substr(report);
  for (const char* on : {" icanon", " echo ", "\nopost ", " icrnl"}) {
    EXPECT_NE(modes.find(on), std::string::npos) << on << "\n" << modes;
  }
  ExpectTakenBack(during);
}

TEST_F(RunOutsideTest, TheProgramInheritsNoOtherDescriptors) {
  int extra = ::open("/dev/null", O_RDONLY);  // stands for the modem port
  ASSERT_GE(extra, 3);
  EXPECT_EQ(m_->RunOutside({"ls", "-1", "/proc/self/fd"}), 0);
  ::close(extra);
  const std::string during = Drain();
  // The listing, one number a line, among the hand-over's control sequences.
  std::set<int> fds;
  std::istringstream lines(std::regex_replace(during, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "\n"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
      fds.insert(std::stoi(line));
    }
  }
  // Standard input, output and error, and the one ls opened to list them.
  EXPECT_EQ(fds, (std::set<int>{0, 1, 2, 3})) << during;
  ExpectTakenBack(during);
}

TEST_F(RunOutsideTest, TheExitStatusIsReturned) {
  EXPECT_EQ(m_->RunOutside({"true"}), 0);
  EXPECT_TRUE(TerminalRaw());
  EXPECT_EQ(m_->RunOutside({"FALSE"}), 1);
  ExpectTakenBack(Drain());
}

TEST_F(RunOutsideTest, AProgramThatIsNotThereFailsAndTheTerminalComesBack) {
  EXPECT_THROW(m_->RunOutside({"no-such-viewer-at-all", "qd.log"}), Failure);
  EXPECT_THROW(m_->RunOutside({}), Failure);
  ExpectTakenBack(Drain());
}

TEST_F(RunOutsideTest, AProgramThatCannotBeExecutedFails) {
  // An executable file that is no program: the exec fails in the child, and
  // no shell runs it instead.
  testing::ScratchDir dir;
  dir.Write("viewer", "echo this must not run\n");
  ASSERT_EQ(::chmod("viewer", 0755), 0);
  EXPECT_THROW(m_->RunOutside({"./viewer", "x"}), Failure);
  std::string during = Drain();
  EXPECT_EQ(during.find("must not run"), std::string::npos);
  ExpectTakenBack(during);
}

}  // namespace
}  // namespace telorin
