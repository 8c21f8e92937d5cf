// The simulated modem behind the test machine's serial port. It lives on the
// machine's virtual timeline: its output is one more event source for Idle,
// beside the scripted keys and the deadlines, and it keeps every byte the
// program sent with the virtual time it was sent.
#pragma once

#include <climits>
#include <memory>
#include <string>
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

  // `clock` is the machine's virtual time.
  explicit FakeModem(const Millis& clock) : clock_(clock) {}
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
  void Closed();
  void Unplug();

  const Millis& clock_;
  int portNumber_ = 1;
  int failOpens_ = 0;
  Millis hangUpAt_ = kNoDeadline;
  std::string hangUpText_;
  std::string sentSinceOpen_;
  bool unplugged_ = false;
  Port* port_ = nullptr;
  std::vector<Opening> openings_;
};

}  // namespace telorin::testing
