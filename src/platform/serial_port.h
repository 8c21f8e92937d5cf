// A serial port as the program sees it: send characters, count the received
// characters that wait, take them. The machine reads the device into the
// port's own buffer between polls; new bytes end the machine's Idle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telorin {

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Sends the bytes as they stand. Throws Failure when they cannot be sent
  // (the device is gone, a write error, a port that stays blocked).
  virtual void Send(std::string_view bytes) = 0;

  // Received bytes waiting to be taken.
  virtual std::size_t Waiting() = 0;

  // Takes up to n waiting bytes, oldest first.
  virtual std::string Take(std::size_t n) = 0;

  // True once the device hung up or failed: nothing more arrives and every
  // Send fails. A dead port is no longer watched by Idle.
  virtual bool Dead() const = 0;
};

}  // namespace telorin
