// Mouse button changes that arrive together (a double click in one read) are
// input waiting for a caller that reads the mouse, and nothing more: the
// terminal machine and the test machine follow the same rule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/terminal/terminal_machine.h"
#include "support/fake_machine.h"
#include "terminal/pty_support.h"

namespace telorin {
namespace {

// A machine and a way to give it button states that arrive at once.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual Machine& machine() = 0;
  virtual void Burst(const std::vector<MouseState>& states) = 0;
  // How long a wait lasts when nothing ends it early.
  virtual Millis WaitMs() const = 0;
};

class TerminalRig : public Rig {
 public:
  TerminalRig() {
    winsize ws{};
    ws.ws_row = kScreenRows;
    ws.ws_col = kScreenCols;
    termios modes = testing::FreshModes();
    if (openpty(&master_, &slave_, nullptr, &modes, &ws) != 0) std::abort();
    std::string error;
    m_ = OpenTerminalOn(slave_, slave_, "xterm-256color", error);
    if (!m_) std::abort();
    // Keep the terminal reading, so that presenting never waits.
    drain_ = fork();
    if (drain_ == 0) {
      char buf[4096];
      while (read(master_, buf, sizeof buf) > 0) {
      }
      _exit(0);
    }
  }
  ~TerminalRig() override {
    m_.reset();
    kill(drain_, SIGKILL);
    waitpid(drain_, nullptr, 0);
    close(master_);
    close(slave_);
  }
  Machine& machine() override { return *m_; }
  void Burst(const std::vector<MouseState>& states) override {
    std::string bytes;
    for (const MouseState& s : states) {
      bytes +=
          "\x1b[<0;" + std::to_string(s.col) + ";" + std::to_string(s.row) + (s.left ? "M" : "m");
    }
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd p{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
  }
  Millis WaitMs() const override { return 300; }

 private:
  int master_ = -1, slave_ = -1;
  pid_t drain_ = -1;
  std::unique_ptr<TerminalMachine> m_;
};

class FakeRig : public Rig {
 public:
  FakeRig() { fake_.SetMousePresent(true); }
  Machine& machine() override { return fake_; }
  void Burst(const std::vector<MouseState>& states) override { fake_.MouseBurst(states); }
  Millis WaitMs() const override { return 1000; }

 private:
  testing::FakeMachine fake_;
};

bool IdleEndsEarly(Rig& rig) {
  Machine& m = rig.machine();
  Millis start = m.MonotonicMs();
  m.Idle(start + rig.WaitMs());
  return m.MonotonicMs() - start < rig.WaitMs();
}

void ExpectTheRule(Rig& rig) {
  Machine& m = rig.machine();
  ASSERT_TRUE(m.MouseDetect());
  const MouseState down{5, 10, true, false}, up{5, 10, false, false};

  // A double click in one go: every change is seen, one per call, and the
  // caller's waits end at once until the last one has been seen.
  rig.Burst({down, up, down, up});
  EXPECT_TRUE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), down);
  EXPECT_TRUE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), up);
  EXPECT_TRUE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), down);
  EXPECT_TRUE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), up);
  EXPECT_FALSE(IdleEndsEarly(rig));  // all seen: a wait is a wait again
  EXPECT_EQ(m.Mouse(), up);

  // A caller that does not read the mouse waits as usual (no spin), and the
  // click is still there for the next one that does.
  rig.Burst({down, up});
  EXPECT_TRUE(IdleEndsEarly(rig));  // it arrived
  EXPECT_FALSE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), down);
  EXPECT_TRUE(IdleEndsEarly(rig));
  EXPECT_EQ(m.Mouse(), up);
}

TEST(MouseWait, TerminalMachine) {
  TerminalRig rig;
  ExpectTheRule(rig);
}

TEST(MouseWait, TestMachineMirrorsIt) {
  FakeRig rig;
  ExpectTheRule(rig);
}

}  // namespace
}  // namespace telorin
