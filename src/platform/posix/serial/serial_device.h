// The serial port on a POSIX tty: "COMn" found in the working directory (or
// /dev/ttyS<n-1>), opened for exclusive use at 7E1, read into the port's own
// buffer by the machine that watches it. A port that hangs up or fails is
// marked dead and no longer watched, so nothing level-triggered can keep a
// wait returning.
#pragma once

#include <poll.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/serial_port.h"

namespace telorin::serial {

struct PortOptions {
  // Where other programs leave their "LCK..<device>" files.
  std::vector<std::string> lockDirs{"/var/lock", "/run/lock"};
  // How long each of DSR and CTS may take to come on.
  int lineWaitMs = 1000;
  // How long a send may stay blocked without progress before it fails.
  int sendStallMs = 2000;
  // The program's own terminal: a port on the same device is refused.
  std::vector<int> terminalFds;
  // How long a listener holding the port is given to let it go.
  int shareWaitMs = 2000;
};

// The port is held by another program (and no listener let it go).
class PortInUse : public Failure {
 public:
  using Failure::Failure;
};

// The device that stands for port n: the entry "COM<n>" of the working
// directory (any letter case) when there is one, else /dev/ttyS<n-1>.
std::string DevicePath(int n);

// The settings asked of a modem line, from the device's current ones: raw,
// 7 data bits, even parity, one stop bit, no flow control, carrier ignored,
// the modem hung up on close, readable from the first byte.
termios ModemModes(termios current, speed_t speed);

// True when the lock file at `path` names a running process other than this one.
bool LockFileIsLive(const std::string& path);

class PortSet;

class PosixSerialPort final : public SerialPort {
 public:
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  void Send(std::string_view bytes) override;
  std::size_t Waiting() override;
  std::string Take(std::size_t n) override;
  bool Dead() const override { return dead_; }

  // Moves what the device holds into the buffer without waiting; true when
  // new bytes came. A hang-up or read error marks the port dead.
  bool Drain();
  // The same after poll(2) reported `revents` for the port.
  bool OnPoll(short revents);
  int fd() const { return fd_; }

  // Received bytes kept at most; older ones are dropped, as an overrun would.
  static constexpr std::size_t kMaxBuffered = 64 * 1024;

 private:
  friend std::unique_ptr<PosixSerialPort> OpenPort(int, long, PortSet*, const PortOptions&);
  PosixSerialPort(std::string name, int fd, bool exclusive, int sendStallMs);
  void MarkDead() { dead_ = true; }

  std::string name_;  // "COM1": what failures name
  int fd_;
  bool exclusive_;  // TIOCEXCL is set and must be cleared before the close
  int sendStallMs_;
  bool dead_ = false;
  bool arriving_ = false;  // a poll's read found bytes: more may follow at once
  std::string buffer_;
  PortSet* set_ = nullptr;
  friend class PortSet;
};

// Opens port n at `baud` bits per second, registered with `set` (may be null).
// Throws Failure when the port cannot be opened, is no terminal device, is the
// program's own terminal, is in use (a lock of ours or another program's),
// the speed is not one the system has, or DSR or CTS stays off. Line
// settings the device cannot hold (a pseudo-terminal keeps 8N1) are left as
// the device has them.
std::unique_ptr<PosixSerialPort> OpenPort(int n, long baud, PortSet* set,
                                          const PortOptions& options = {});

// The open ports a machine watches while it waits. Ports register themselves
// when opened and leave when destroyed; a set that goes first lets them go.
class PortSet {
 public:
  PortSet() = default;
  ~PortSet();
  PortSet(const PortSet&) = delete;
  PortSet& operator=(const PortSet&) = delete;

  // Drains every live port; true when any got new bytes.
  bool Drain();
  // Appends one entry per live port; Handle then takes the same entries.
  void AddPollFds(std::vector<pollfd>& fds);
  // Reads the ports poll(2) reported on; true when any got new bytes.
  bool Handle(const pollfd* entries);

 private:
  friend class PosixSerialPort;
  friend std::unique_ptr<PosixSerialPort> OpenPort(int, long, PortSet*, const PortOptions&);
  std::vector<PosixSerialPort*> ports_;
  std::vector<PosixSerialPort*> polled_;
};

// Clears the exclusive flag of every open port that has one, for a program
// that ends by a signal. Async-signal-safe.
void ClearExclusiveFlags();

// Waits until `lines()` shows `bit` on, for at most `timeoutMs`, sleeping in
// short steps (no event reports a modem line). `lines` returns -1 when the
// device cannot report its lines; that counts as on.
bool AwaitModemLine(const std::function<int()>& lines, int bit, int timeoutMs);

}  // namespace telorin::serial
