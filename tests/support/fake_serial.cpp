/*
 * Simulates the serial port's side of the conversation in virtual time. Modem output reaches the
 * open port's buffer through RunUntil, while flood bytes are pulled in when the program asks what
 * is waiting. What the program sends goes to the simulated modem first and is then searched for
 * the texts that start a flood or unplug the device. Port and modem hold raw pointers to each
 * other, so whichever is destroyed first clears the other's pointer.
 */
#include "support/fake_serial.h"

#include <algorithm>

#include "platform/failure.h"

namespace telorin::testing {

class FakeModem::Port : public SerialPort {
 public:
  Port(FakeModem* modem, std::string name) : modem_(modem), name_(std::move(name)) {}
  ~Port() override {
    if (modem_ != nullptr) modem_->Closed();
  }

  void Send(std::string_view bytes) override {
    // Sending on a dead or orphaned port throws, while Take still hands out what was buffered
    // before the hang-up.
    if (modem_ == nullptr || dead_) throw Failure(name_ + ": the device is gone");
    modem_->Sent(bytes);
  }
  std::size_t Waiting() override {
    if (modem_ != nullptr && !dead_) buffer_ += modem_->FloodRead();
    return buffer_.size();
  }
  std::string Take(std::size_t n) override {
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, out.size());
    return out;
  }
  bool Dead() const override { return dead_; }

  FakeModem* modem_;
  std::string name_;
  std::string buffer_;
  bool dead_ = false;
};

FakeModem::~FakeModem() {
  if (port_ != nullptr) port_->modem_ = nullptr;
}

std::unique_ptr<SerialPort> FakeModem::Open(int n, long baud) {
  std::string name = "COM" + std::to_string(n);
  // The attempt is recorded before the checks, so a refused opening stays in the list with opened
  // false.
  openings_.push_back(Opening{clock_, n, baud, false});
  // RunUntil does nothing without an open port, so a hang-up that fell due meanwhile is applied
  // here.
  if (!unplugged_ && hangUpAt_ <= clock_) Unplug();
  if (unplugged_ || n != portNumber_) throw Failure(name + ": no such device");
  if (failOpens_ > 0) {
    --failOpens_;
    throw Failure(name + ": cannot be opened");
  }
  if (port_ != nullptr) throw Failure(name + ": in use");
  auto port = std::make_unique<Port>(this, name);
  port_ = port.get();
  sentSinceOpen_.clear();
  openings_.back().opened = true;
  return port;
}

std::string FakeModem::FloodRead() {
  if (!flooding_ || floodLeft_ == 0) return {};
  // With 25 bytes left and 10 per read, the reads give 10, 10 and 5, each costing a millisecond;
  // after that the clock stands still.
  const std::size_t n = std::min(floodLeft_, floodPerRead_);
  floodLeft_ -= n;
  ++clock_;
  ++floodTime_;
  return std::string(n, 'x');
}

void FakeModem::Sent(std::string_view bytes) {
  if (flooding_) floodLeftAtSend_ = floodLeft_;
  Receive(bytes, clock_);
  if (!floodAfter_.empty() && !flooding_) {
    sentSinceFlood_ += bytes;
    // Searching the accumulated text finds a trigger split over several sends.
    flooding_ = sentSinceFlood_.find(floodAfter_) != std::string::npos;
  }
  if (hangUpText_.empty()) return;
  sentSinceOpen_ += bytes;
  if (sentSinceOpen_.find(hangUpText_) != std::string::npos) Unplug();
}

void FakeModem::Closed() {
  port_ = nullptr;
  DropDtr();
}

void FakeModem::Unplug() {
  unplugged_ = true;
  hangUpText_.clear();
  if (port_ != nullptr) port_->dead_ = true;
  DropDtr();
}

Millis FakeModem::NextEventAt() const {
  if (port_ == nullptr || port_->dead_) return kNoDeadline;
  return std::min(hangUpAt_, NextOutputAt());
}

// With a hang-up at 500 and now at 800, output due up to 499 is delivered before the port dies.
// The hang-up alone returns false.
bool FakeModem::RunUntil(Millis now) {
  if (port_ == nullptr || port_->dead_) return false;
  // Output due before the hang-up still arrives.
  // What is due arrives as the modem wrote it: a paced modem's bytes each at
  // their own moment, so a wait sees them one by one.
  std::string bytes = TakeOutput(std::min(now, hangUpAt_ - 1));
  port_->buffer_ += bytes;
  // Like the real port, a hang-up marks the port dead without ending the wait.
  if (hangUpAt_ <= now) Unplug();
  return !bytes.empty();
}

}  // namespace telorin::testing
