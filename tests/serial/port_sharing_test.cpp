// Sharing the modem with a listener: a forked child plays telorin-listen
// (holds the port, lets go on SIGUSR1, waits for SIGUSR2) and the test opens
// the port as qd321 does.
#include "platform/posix/serial/port_sharing.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "platform/posix/serial/serial_device.h"
#include "support/scratch_dir.h"

namespace telorin::serial {
namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// How the child listener behaves when asked.
enum class Child { kLetsGo, kWaiting, kDeaf };

class PortSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&modem_, &slave_, nullptr, nullptr, nullptr), 0);
    char name[128];
    ASSERT_EQ(ttyname_r(slave_, name, sizeof name), 0);
    ASSERT_EQ(symlink(name, "COM1"), 0);
    options_.lockDirs = {};
    ASSERT_EQ(pipe(report_), 0);
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (int fd : {modem_, slave_, report_[0], report_[1]}) close(fd);
  }

  // Starts the child; returns once it holds the port.
  void StartListener(Child how) {
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    sigaddset(&set, SIGUSR2);
    sigprocmask(SIG_BLOCK, &set, &old);
    child_ = fork();
    if (child_ == 0) {
      std::unique_ptr<PosixSerialPort> port;
      try {
        port = OpenPort(1, 2400, nullptr, options_);
        WriteListenerNote(how != Child::kWaiting);
      } catch (...) {
        _exit(3);
      }
      Tell('r');
      timespec wait{5, 0};
      siginfo_t info{};
      if (how == Child::kLetsGo) {
        sigset_t ask;
        sigemptyset(&ask);
        sigaddset(&ask, SIGUSR1);
        if (sigtimedwait(&ask, &info, &wait) != SIGUSR1) _exit(4);
        port.reset();
        WriteListenerNote(false);
      }
      sigset_t back;
      sigemptyset(&back);
      sigaddset(&back, SIGUSR2);
      if (sigtimedwait(&back, &info, &wait) == SIGUSR2) Tell('2');
      _exit(0);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    ASSERT_EQ(Heard(5000), 'r');
  }
  void Tell(char c) {
    if (write(report_[1], &c, 1) != 1) _exit(5);
  }
  // What the child told next; 0 when nothing came within `ms`.
  char Heard(int ms) {
    pollfd p{report_[0], POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, ms) == 1 && read(report_[0], &c, 1) == 1) return c;
    return 0;
  }

  testing::ScratchDir dir_;
  int modem_ = -1, slave_ = -1;
  int report_[2] = {-1, -1};
  pid_t child_ = -1;
  PortOptions options_;
};

TEST_F(PortSharing, AListenerLetsGoWhenAskedAndIsToldWhenThePortIsFree) {
  StartListener(Child::kLetsGo);
  const auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<PosixSerialPort> port = OpenPort(1, 2400, nullptr, options_);
  EXPECT_LT(Seconds(t0), 1.0);
  EXPECT_EQ(Heard(0), 0);  // not told yet
  port.reset();
  EXPECT_EQ(Heard(2000), '2');
}

TEST_F(PortSharing, TheNotesBusyPortIsRefusedAtOnceOrAfterTheWait) {
  struct Case {
    Child how;
    int shareWaitMs;
    double atLeast, below;  // seconds the refusal takes
  } cases[] = {
      {Child::kWaiting, 2000, 0.0, 0.5},  // the listener does not hold it: ask nobody
      {Child::kDeaf, 300, 0.3, 1.5},      // asked, but it keeps the port
  };
  for (const Case& c : cases) {
    StartListener(c.how);
    options_.shareWaitMs = c.shareWaitMs;
    const auto t0 = std::chrono::steady_clock::now();
    std::string what;
    try {
      OpenPort(1, 2400, nullptr, options_);
    } catch (const PortInUse& e) {
      what = e.what();
    }
    EXPECT_EQ(what, "COM1: is in use by another program");
    EXPECT_GE(Seconds(t0), c.atLeast);
    EXPECT_LT(Seconds(t0), c.below);
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
}

TEST_F(PortSharing, TheNoteNamesOnlyALiveOtherProcess) {
  EXPECT_FALSE(ReadListenerNote());
  WriteListenerNote(true);
  EXPECT_FALSE(ReadListenerNote());  // this process's own
  dir_.Write(kListenerFile, "999999999\nholding\n");
  EXPECT_FALSE(ReadListenerNote());  // no such process
  dir_.Write(kListenerFile, std::to_string(getppid()) + "\nwaiting\n");
  ASSERT_TRUE(ReadListenerNote());
  EXPECT_EQ(ReadListenerNote()->pid, getppid());
  EXPECT_FALSE(ReadListenerNote()->holding);
  RemoveListenerNote();
  EXPECT_FALSE(dir_.Has(kListenerFile));
}

}  // namespace
}  // namespace telorin::serial
