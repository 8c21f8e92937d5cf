// The serial port on pseudo-terminals: the test holds the master side (the
// modem) and links "COM1" in a scratch directory to the slave.
#include "platform/posix/serial/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/failure.h"
#include "platform/posix/terminal/terminal_machine.h"
#include "support/scratch_dir.h"
#include "terminal/pty_support.h"

namespace telorin::serial {
namespace {

using testing::ScratchDir;

long long WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

// What Failure the call throws; "" when it throws none.
template <typename F>
std::string FailureOf(F&& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.what();
  }
  return "";
}

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&modem_, &slave_, nullptr, nullptr, nullptr), 0);
    char name[128];
    ASSERT_EQ(ttyname_r(slave_, name, sizeof name), 0);
    device_ = name;
    locks_ = dir_.path() + "/locks";
    ASSERT_EQ(mkdir(locks_.c_str(), 0755), 0);
    options_.lockDirs = {locks_};
  }
  void TearDown() override {
    HangUp();
    if (slave_ >= 0) close(slave_);
  }

  void Link(const std::string& name) { ASSERT_EQ(symlink(device_.c_str(), name.c_str()), 0); }
  std::unique_ptr<PosixSerialPort> Open(PortSet* set = nullptr) {
    return OpenPort(1, 2400, set, options_);
  }
  // The modem side closes: the port sees a hang-up.
  void HangUp() {
    if (modem_ >= 0) close(modem_);
    modem_ = -1;
  }
  void ModemSays(const std::string& bytes) {
    ASSERT_EQ(write(modem_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads what reached the modem until `n` bytes came or a second passed.
  std::string ModemHeard(std::size_t n) {
    std::string got;
    long long end = WallMs() + 1000;
    while (got.size() < n && WallMs() < end) {
      pollfd p{modem_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      ssize_t r = read(modem_, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }
  // Waits (at most a second) until the port's device has something to read.
  void AwaitReadable(const PosixSerialPort& port) {
    pollfd p{port.fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
  }
  std::string LockPath() const {
    char* real = realpath(device_.c_str(), nullptr);
    std::string base = real;
    std::free(real);
    return locks_ + "/LCK.." + base.substr(base.rfind('/') + 1);
  }
  bool ExclusiveFlag() const {
    int on = 0;
    EXPECT_EQ(ioctl(slave_, TIOCGEXCL, &on), 0);
    return on != 0;
  }

  ScratchDir dir_;
  int modem_ = -1, slave_ = -1;
  std::string device_, locks_;
  PortOptions options_;
};

TEST_F(SerialPortTest, PortNamesTheComEntryInAnyCaseElseTheSystemDevice) {
  EXPECT_EQ(DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(DevicePath(2), "/dev/ttyS1");
  Link("com1");
  ASSERT_EQ(symlink("/nonexistent-device", "Com2"), 0);  // a link to nothing still names the port
  EXPECT_EQ(DevicePath(1), "com1");
  EXPECT_EQ(DevicePath(2), "Com2");
  EXPECT_EQ(DevicePath(3), "/dev/ttyS2");
}

TEST_F(SerialPortTest, SendsAndReceivesThroughALowerCaseLink) {
  Link("com1");
  auto port = Open();
  port->Send("ATH0\r");
  EXPECT_EQ(ModemHeard(5), "ATH0\r");  // raw: no CR to LF, no echo back
  ModemSays("OK\r\n");
  AwaitReadable(*port);
  EXPECT_EQ(port->Waiting(), 4u);
  EXPECT_EQ(port->Take(2), "OK");
  EXPECT_EQ(port->Take(10), "\r\n");
  EXPECT_EQ(port->Waiting(), 0u);
  EXPECT_FALSE(port->Dead());

  // What a pseudo-terminal keeps of the settings: raw, the speed.
  termios t{};
  ASSERT_EQ(tcgetattr(slave_, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(t.c_cc[VMIN], 1);  // readable only with a byte waiting
}

// A pseudo-terminal cannot hold 7E1 and refuses a repeated request; raw mode
// and speed are set on every open all the same.
TEST_F(SerialPortTest, EveryOpenSetsRawModeAndSpeedOnAPseudoTerminal) {
  Link("COM1");
  struct Case {
    long baud;
    bool cookedBefore;  // someone else used the line in between
  };
  for (Case k : {Case{2400, false}, Case{2400, false}, Case{9600, true}, Case{300, true}}) {
    SCOPED_TRACE(k.baud);
    long baud = k.baud;
    if (k.cookedBefore) {
      termios cooked{};
      ASSERT_EQ(tcgetattr(slave_, &cooked), 0);
      cooked.c_lflag |= ICANON | ECHO;
      cooked.c_oflag |= OPOST;
      ASSERT_EQ(tcsetattr(slave_, TCSANOW, &cooked), 0);
    }
    auto port = OpenPort(1, baud, nullptr, options_);
    termios t{};
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&t), baud == 2400 ? B2400 : baud == 9600 ? B9600 : B300);
  }
}

TEST(ModemModes, AskSevenDataBitsEvenParityOneStopRawAndHangUpOnClose) {
  termios start{};
  start.c_cflag = CS8 | CSTOPB | PARODD | CRTSCTS;
  start.c_lflag = ICANON | ECHO | ISIG;
  start.c_iflag = ICRNL | IXON | ISTRIP;
  start.c_oflag = OPOST | ONLCR;
  termios t = ModemModes(start, B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_EQ(t.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARENB));
  EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_cflag & (CLOCAL | HUPCL | CREAD), static_cast<tcflag_t>(CLOCAL | HUPCL | CREAD));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
}

TEST_F(SerialPortTest, RefusesWhatIsNoUsablePort) {
  struct Case {
    const char* what;
    int port;
    long baud;
    const char* expected;
  };
  dir_.Write("COM1", "not a device\n");
  ASSERT_EQ(symlink("/nonexistent-device", "COM2"), 0);
  Link("COM3");
  const Case cases[] = {
      {"regular file", 1, 2400, "COM1: is not a serial device"},
      {"link to nothing", 2, 2400, "COM2: cannot be opened"},
      {"unknown speed", 3, 2401, "COM3: the speed 2401 is not supported"},
      {"port 0", 0, 2400, "COM0: no such port"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string error = FailureOf([&] { OpenPort(k.port, k.baud, nullptr, options_); });
    EXPECT_EQ(error.rfind(k.expected, 0), 0u) << error;
  }
  EXPECT_EQ(FailureOf([&] { OpenPort(3, 300, nullptr, options_); }), "");
}

TEST_F(SerialPortTest, IsExclusiveWhileOpenAndReopensAfterTheClose) {
  Link("COM1");
  {
    auto port = Open();
    EXPECT_EQ(FailureOf([&] { Open(); }), "COM1: is in use by another program");
  }
  EXPECT_EQ(FailureOf([&] { Open(); }), "");
}

TEST_F(SerialPortTest, ALiveLockFileOfAnotherProgramTakesThePort) {
  Link("COM1");
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  auto ascii = [](long pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return std::string(text);
  };
  auto binary = [](std::int32_t pid) { return std::string(reinterpret_cast<char*>(&pid), 4); };
  const pid_t live = getppid();
  struct Case {
    const char* what;
    std::string contents;
    bool taken;
  };
  const Case cases[] = {
      {"running process, text", ascii(live), true},
      {"running process, binary", binary(live), true},
      {"running process, bare digits", std::to_string(live), true},
      {"process gone", ascii(gone), false},
      {"this process", ascii(getpid()), false},
      {"no number", "hello\n", false},
      {"empty", "", false},
  };
  std::string second = dir_.path() + "/run-lock";
  ASSERT_EQ(mkdir(second.c_str(), 0755), 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const std::string& lockDir : {locks_, second}) {
      options_.lockDirs = {locks_, second};
      std::string lock = lockDir + LockPath().substr(locks_.size());
      ASSERT_EQ(FailureOf([&] {
                  int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                  if (fd < 0 || write(fd, k.contents.data(), k.contents.size()) < 0) {
                    throw Failure("lock file");
                  }
                  close(fd);
                }),
                "");
      std::string error = FailureOf([&] { Open(); });
      EXPECT_EQ(error, k.taken ? "COM1: is in use by another program" : "");
      unlink(lock.c_str());
    }
  }
}

TEST_F(SerialPortTest, SendToAHungUpPortFailsNamingThePortNotTheBytes) {
  Link("COM1");
  auto port = Open();
  HangUp();
  std::string error = FailureOf([&] { port->Send("ATDT5550100,,|9876543210;\r"); });
  EXPECT_EQ(error.rfind("COM1: cannot send", 0), 0u) << error;
  EXPECT_EQ(error.find("9876"), std::string::npos);
  EXPECT_TRUE(port->Dead());
  EXPECT_EQ(FailureOf([&] { port->Send("AT\r"); }), "COM1: cannot send: the port has hung up");
}

TEST_F(SerialPortTest, SendThatStaysBlockedFailsAfterItsStall) {
  Link("COM1");
  options_.sendStallMs = 100;
  auto port = Open();
  std::string lots(1 << 20, '7');
  lots += "|9876543210";
  long long start = WallMs();
  std::string error = FailureOf([&] { port->Send(lots); });  // nobody reads the modem side
  EXPECT_EQ(error, "COM1: cannot send: the port stays blocked");
  EXPECT_GE(WallMs() - start, 100);
  EXPECT_FALSE(port->Dead());
}

TEST_F(SerialPortTest, AHangUpKeepsWhatWasReadAndEndsTheWatch) {
  Link("COM1");
  PortSet set;
  auto port = Open(&set);
  ModemSays("NO CARRIER\r\n");
  AwaitReadable(*port);
  EXPECT_EQ(port->Waiting(), 0u);  // a watched port is read by its watcher
  ASSERT_TRUE(set.Drain());
  ASSERT_EQ(port->Waiting(), 12u);
  HangUp();  // the kernel drops what it still held; what was read stays
  std::vector<pollfd> fds;
  set.AddPollFds(fds);
  ASSERT_EQ(fds.size(), 1u);
  ASSERT_EQ(poll(fds.data(), fds.size(), 1000), 1);
  EXPECT_TRUE(fds[0].revents & POLLHUP);
  EXPECT_FALSE(set.Handle(fds.data()));  // no new bytes: no wake
  EXPECT_TRUE(port->Dead());
  EXPECT_EQ(port->Take(100), "NO CARRIER\r\n");
  fds.clear();
  set.AddPollFds(fds);
  EXPECT_TRUE(fds.empty());  // a dead port is watched no more
  EXPECT_FALSE(set.Drain());
}

TEST_F(SerialPortTest, KeepsTheNewestBytesWhenNobodyTakesThem) {
  Link("COM1");
  auto port = Open();
  ASSERT_EQ(fcntl(modem_, F_SETFL, O_NONBLOCK), 0);
  std::string sent;
  for (int i = 0; sent.size() < PosixSerialPort::kMaxBuffered * 2; ++i) {
    sent += "line " + std::to_string(i) + "\r\n";
  }
  std::size_t written = 0;
  long long end = WallMs() + 10'000;
  while (written < sent.size() && WallMs() < end) {
    ssize_t n =
        write(modem_, sent.data() + written, std::min<std::size_t>(1024, sent.size() - written));
    if (n > 0) written += static_cast<std::size_t>(n);
    pollfd p{port->fd(), POLLIN, 0};
    poll(&p, 1, 10);
    port->Waiting();
  }
  ASSERT_EQ(written, sent.size());
  while (WallMs() < end) {  // the rest still on its way
    pollfd p{port->fd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) break;
    port->Waiting();
  }
  ASSERT_EQ(port->Waiting(), PosixSerialPort::kMaxBuffered);
  EXPECT_EQ(port->Take(PosixSerialPort::kMaxBuffered),
            sent.substr(sent.size() - PosixSerialPort::kMaxBuffered));
}

TEST(AwaitModemLine, WaitsForTheLineSleepingBetweenLooks) {
  int calls = 0;
  EXPECT_TRUE(AwaitModemLine([&] { return ++calls, -1; }, TIOCM_DSR, 1000));  // cannot tell
  EXPECT_EQ(calls, 1);

  calls = 0;
  EXPECT_TRUE(
      AwaitModemLine([&] { return ++calls >= 3 ? TIOCM_DSR : TIOCM_CTS; }, TIOCM_DSR, 1000));
  EXPECT_EQ(calls, 3);

  calls = 0;
  long long start = WallMs();
  EXPECT_FALSE(AwaitModemLine([&] { return ++calls, TIOCM_CTS; }, TIOCM_DSR, 200));
  EXPECT_GE(WallMs() - start, 200);
  EXPECT_LE(calls, 200 / 20 + 2);  // looked at in steps, not in a spin
}

// The terminal machine waiting with a port open.
class MachineWithPortTest : public SerialPortTest {
 protected:
  void SetUp() override {
    SerialPortTest::SetUp();
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&termMaster_, &termSlave_, nullptr, nullptr, &ws), 0);
    std::string error;
    m_ = OpenTerminalOn(termSlave_, termSlave_, "xterm-256color", error);
    ASSERT_TRUE(m_) << error;
    Link("COM1");
  }
  void TearDown() override {
    port_.reset();
    m_.reset();
    close(termMaster_);
    close(termSlave_);
    SerialPortTest::TearDown();
  }
  // Calls Idle(deadline) until the deadline passes; how many calls it took.
  int IdleUntil(Millis deadline) {
    int calls = 0;
    while (m_->MonotonicMs() < deadline && calls < 1000) {
      m_->Idle(deadline);
      ++calls;
    }
    return calls;
  }

  int termMaster_ = -1, termSlave_ = -1;
  std::unique_ptr<TerminalMachine> m_;
  std::unique_ptr<SerialPort> port_;
};

TEST_F(MachineWithPortTest, IdleWakesOnNewBytesOnlyAndNotForBytesLeftWaiting) {
  port_ = m_->OpenSerialPort(1, 2400);
  ModemSays("OK\r\n");
  Millis start = m_->MonotonicMs();
  m_->Idle(start + 5000);
  EXPECT_LT(m_->MonotonicMs() - start, 2500);
  EXPECT_EQ(port_->Waiting(), 4u);

  // Left untaken, they end no more waits.
  double cpu = CpuSeconds();
  start = m_->MonotonicMs();
  EXPECT_EQ(IdleUntil(start + 500), 1);
  EXPECT_GE(m_->MonotonicMs() - start, 500);
  EXPECT_LT(CpuSeconds() - cpu, 0.1);

  ModemSays("RING\r\n");
  start = m_->MonotonicMs();
  m_->Idle(start + 5000);
  EXPECT_LT(m_->MonotonicMs() - start, 2500);
  EXPECT_EQ(port_->Take(100), "OK\r\nRING\r\n");
}

TEST_F(MachineWithPortTest, AHungUpPortIsDeadAndWaitsRunToTheirDeadline) {
  port_ = m_->OpenSerialPort(1, 2400);
  HangUp();
  double cpu = CpuSeconds();
  Millis start = m_->MonotonicMs();
  EXPECT_EQ(IdleUntil(start + 1000), 1);
  EXPECT_GE(m_->MonotonicMs() - start, 1000);
  EXPECT_LT(CpuSeconds() - cpu, 0.1);
  EXPECT_TRUE(port_->Dead());
  EXPECT_NE(FailureOf([&] { port_->Send("ATH0\r"); }), "");
}

TEST_F(MachineWithPortTest, AClosedPortLeavesTheWaitAndEitherMayGoFirst) {
  port_ = m_->OpenSerialPort(1, 2400);
  port_.reset();
  ModemSays("OK\r\n");  // to a port no longer open
  Millis start = m_->MonotonicMs();
  EXPECT_EQ(IdleUntil(start + 300), 1);

  port_ = m_->OpenSerialPort(1, 2400);  // reopens: the lock went with the close
  m_.reset();                           // the machine first, then the port
  port_->Send("AT\r");
  EXPECT_EQ(ModemHeard(3), "AT\r");
}

// A port that is the program's own terminal would take the user's keys and
// write commands over the screen: it is refused before its modes change.
TEST_F(SerialPortTest, RefusesThePortThatIsTheProgramsOwnTerminal) {
  Link("COM1");
  ASSERT_EQ(symlink(device_.c_str(), "COM2"), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  options_.terminalFds = {slave_};
  EXPECT_EQ(FailureOf([&] { Open(); }), "COM1: is the program's own terminal");
  EXPECT_EQ(FailureOf([&] { OpenPort(2, 9600, nullptr, options_); }),
            "COM2: is the program's own terminal");
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  // Another terminal is a port like any other.
  options_.terminalFds = {STDIN_FILENO};
  EXPECT_EQ(FailureOf([&] { Open(); }), "");
}

TEST_F(SerialPortTest, RefusesALinkToTheControllingTerminal) {
  ASSERT_EQ(symlink("/dev/tty", "COM1"), 0);
  testing::PtyChild c;
  testing::SpawnOnPty(c, 25, 80, "xterm-256color", [](int report) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    try {
      auto port = m->OpenSerialPort(1, 2400);
      testing::ReportByte(report, 'O');
    } catch (const Failure& f) {
      testing::ReportByte(
          report, std::string(f.what()) == "COM1: is the program's own terminal" ? 'R' : 'F');
    }
    return 0;
  });
  EXPECT_EQ(c.Report(1), "R");
  c.ReadToEnd();
  c.Wait();
}

// A program on a pseudo-terminal of its own that opens COM1, reports 'R' and
// holds the port until it is ended.
void HoldPortOnPty(testing::PtyChild& c) {
  testing::SpawnOnPty(c, 25, 80, "xterm-256color", [](int report) {
    std::string error;
    auto m = OpenTerminal(error);
    if (!m) return 2;
    auto port = m->OpenSerialPort(1, 2400);
    testing::ReportByte(report, 'R');
    for (;;) m->Idle(kNoDeadline);
  });
}

// On a pseudo-terminal the exclusive flag would outlive a program killed
// outright (the emulator keeps the device), refusing every later user but
// root: flock and the lock files keep the port ours alone.
TEST_F(SerialPortTest, APseudoTerminalGetsNoExclusiveFlagSoAKillLeavesItFree) {
  Link("COM1");
  {
    auto port = Open();
    EXPECT_FALSE(ExclusiveFlag());
    EXPECT_EQ(FailureOf([&] { Open(); }), "COM1: is in use by another program");
  }
  testing::PtyChild c;
  HoldPortOnPty(c);
  ASSERT_EQ(c.Report(1), "R");
  EXPECT_FALSE(ExclusiveFlag());
  kill(c.pid, SIGKILL);
  c.ReadToEnd();
  c.Wait();
  EXPECT_FALSE(ExclusiveFlag());
  EXPECT_EQ(FailureOf([&] { Open(); }), "");
}

// A program ended by a signal leaves the pseudo-terminal free for the next one.
TEST_F(SerialPortTest, ASignalThatEndsTheProgramLeavesThePortFree) {
  Link("COM1");
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    testing::PtyChild c;
    HoldPortOnPty(c);
    ASSERT_EQ(c.Report(1), "R");
    EXPECT_EQ(FailureOf([&] { Open(); }), "COM1: is in use by another program");
    kill(c.pid, sig);
    c.ReadToEnd();
    int status = c.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_FALSE(ExclusiveFlag());
    EXPECT_EQ(FailureOf([&] { Open(); }), "");
  }
}

}  // namespace
}  // namespace telorin::serial
