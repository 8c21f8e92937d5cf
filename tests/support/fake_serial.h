// The simulated modem behind the test machine's serial port. It lives on the
// machine's virtual timeline: its output is one more event source for Idle,
// beside the scripted keys and the deadlines, and it keeps every byte the
// program sent with the virtual time it was sent.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modemsim/modem_sim.h"
#include "platform/machine.h"

namespace telorin::testing {

class FakeModem : public modemsim::ModemSim {
 public:
  struct Opening {
    Millis at = 0;
    int port = 0;
    long baud = 0;
    bool opened = false;
  };

  // `clock` is the machine's virtual time; reading a flood moves it on.
  explicit FakeModem(Millis& clock) : clock_(clock) {}
  ~FakeModem();
  FakeModem(const FakeModem&) = delete;
  FakeModem& operator=(const FakeModem&) = delete;

  // The modem sits behind "COM<n>" (1 unless set); other ports cannot be
  // opened.
  void SetPortNumber(int n) { portNumber_ = n; }
  // The next `times` openings fail as if the port could not be opened.
  void FailOpen(int times = INT_MAX) { failOpens_ = times; }
  // The device goes away (a USB modem unplugged) at that virtual time, or
  // right after it receives `text`: the open port is dead from then on and
  // the port cannot be opened again.
  void HangUpAt(Millis at) { hangUpAt_ = at; }
  void HangUpWhenReceived(std::string text) { hangUpText_ = std::move(text); }

  // A modem that sends faster than the program reads: once it has received
  // `after`, every look at the port (as a read of the device would) finds
  // `perRead` more bytes, until `bytes` have come; each such read takes a
  // millisecond of virtual time, in which keys can come.
  void FloodAfter(std::string after, std::size_t bytes, std::size_t perRead) {
    floodAfter_ = std::move(after);
    floodLeft_ = bytes;
    floodPerRead_ = perRead;
  }
  std::size_t FloodLeft() const { return floodLeft_; }
  // The virtual time flood reads took since the last call.
  Millis TakeFloodTime() { return std::exchange(floodTime_, 0); }
  // What was still to come of the flood when the program next sent something.
  std::size_t FloodLeftAtNextSend() const { return floodLeftAtSend_; }

  const std::vector<Opening>& Openings() const { return openings_; }
  bool PortOpen() const { return port_ != nullptr; }
  bool Unplugged() const { return unplugged_; }

  // For the machine. NextEventAt: when the next byte (or the hang-up) reaches
  // the open port; kNoDeadline when nothing can. RunUntil delivers what is
  // due by `now` into the port's buffer (or marks it dead); true when new
  // bytes came, which is what ends a wait.
  std::unique_ptr<SerialPort> Open(int n, long baud);
  Millis NextEventAt() const;
  bool RunUntil(Millis now);

 private:
  class Port;
  void Sent(std::string_view bytes);
  std::string FloodRead();
  void Closed();
  void Unplug();

  Millis& clock_;
  int portNumber_ = 1;
  int failOpens_ = 0;
  Millis hangUpAt_ = kNoDeadline;
  std::string hangUpText_;
  std::string sentSinceOpen_;
  bool unplugged_ = false;
  std::string floodAfter_;
  bool flooding_ = false;
  std::size_t floodLeft_ = 0;
  std::size_t floodPerRead_ = 0;
  std::size_t floodLeftAtSend_ = 0;
  std::string sentSinceFlood_;
  Millis floodTime_ = 0;
  Port* port_ = nullptr;
  std::vector<Opening> openings_;
};

}  // namespace telorin::testing
