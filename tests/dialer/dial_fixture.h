// The whole program on the test machine with the simulated modem behind COM1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app.h"
#include "platform/cp437.h"
#include "store/settings.h"
#include "support/fake_serial.h"

namespace telorin::testing {

// The dial options by name (each 0 or 1).
struct Options {
  int keypadTones = 0, creditCard = 0, dialPrefix = 0, redial = 0, noteTaking = 0;
};

// A configuration with the defaults, changed as a test needs.
struct ConfigBuilder {
  Config c;
  ConfigBuilder() { FillDefaults(c.settings); }
  std::string File(const Options& o) {
    c.options = DialOptions{o.keypadTones, o.creditCard, o.dialPrefix, o.redial, o.noteTaking};
    return FormatConfig(c);
  }
};

// A modem chunk with its time relative to the port's opening.
struct Sent {
  Millis at;
  std::string bytes;
  friend bool operator==(const Sent&, const Sent&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Sent& s) {
    std::string shown;
    for (char ch : s.bytes) shown += ch == '\r' ? std::string("<CR>") : std::string(1, ch);
    return os << "{" << s.at << ", \"" << shown << "\"}";
  }
};

constexpr Millis kStart = 1'000'000;  // the test machine's first virtual moment

struct DialApp : App {
  ConfigBuilder config;
  Options options;

  explicit DialApp(const std::vector<std::string>& names = {"Adam", "Bob", "Bill", "Carol"}) {
    dir.Write("qd.lst", ListFile(names));
  }
  FakeModem& modem() { return m.Modem(); }

  // Runs with the configuration as set; stops when the script is used up
  // and nothing happens for `stallMs` of virtual time.
  int Start(const std::string& tail = "", Millis stallMs = 2LL * 3600 * 1000) {
    dir.Write("qd.cnf", config.File(options));
    m.idleLimitMs = stallMs;
    return Run(tail);
  }

  // Every chunk the modem received, timed from the first opening of the port.
  std::vector<Sent> Received() {
    std::vector<Sent> out;
    const Millis t0 = modem().Openings().empty() ? kStart : modem().Openings().front().at;
    for (const auto& c : modem().Received()) out.push_back({c.at - t0, c.bytes});
    return out;
  }
  std::string Bytes() { return modem().ReceivedBytes(); }
  // The whole screen, for failure messages.
  std::string Screen() const {
    std::string all;
    for (int r = 1; r <= kScreenRows; ++r) all += Row(r) + "\n";
    return all;
  }
  std::string Log() { return dir.Read(LogFileName(p)); }
};

}  // namespace telorin::testing
