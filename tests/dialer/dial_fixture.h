// The whole program on the test machine with the simulated modem behind COM1.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/app.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keycodes.h"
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
    WriteConfig();
    m.idleLimitMs = stallMs;
    return Run(tail);
  }
  void WriteConfig() { dir.Write("qd.cnf", config.File(options)); }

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

// The rows where two screens differ in a character or a colour, each with
// both versions (text, then the colour of every cell); empty when they agree.
inline std::string ScreenDifferences(const TextScreen& got, const TextScreen& want) {
  auto shown = [](const TextScreen& s, int row) {
    std::string text, attrs;
    for (int col = 1; col <= kScreenCols; ++col) {
      text += Utf8FromCp437(std::string(1, static_cast<char>(s.At(row, col).ch)));
      attrs += std::to_string(s.At(row, col).attr) + (col < kScreenCols ? " " : "");
    }
    return text + "\n  " + attrs;
  };
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    bool same = true;
    for (int col = 1; col <= kScreenCols; ++col)
      same = same && got.At(row, col) == want.At(row, col);
    if (same) continue;
    out += "row " + std::to_string(row) + "\n got  " + shown(got, row) + "\n want " +
           shown(want, row) + "\n";
  }
  return out;
}

// The call count of a list entry (1-based) as the list file holds it.
inline int CallsOf(DialApp& app, int entry) {
  ListRead read = ParseList(files::SplitLines(app.dir.Read("qd.lst")));
  return read.list.entries.at(static_cast<std::size_t>(entry - 1)).calls;
}

// The dial commands among the bytes the modem received, without their CR.
inline std::vector<std::string> DialCommands(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t at = bytes.find("ATD"); at != std::string::npos; at = bytes.find("ATD", at + 1))
    out.push_back(bytes.substr(at, bytes.find('\r', at) - at));
  return out;
}

// Marks entries with "+" (which moves the highlight on), then goes back to
// the first entry.
inline void MarkEntries(FakeMachine& m, std::initializer_list<int> entries) {
  int at = 1;
  for (int e : entries) {
    for (; at < e; ++at) m.Key(key::kDown);
    m.Key('+');
    ++at;
  }
  m.Key(key::kHome);
}

// Runs with the file size limit set to `limit` bytes once the configuration
// is written.
inline int RunWithFileLimit(DialApp& app, rlim_t limit) {
  app.WriteConfig();
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tight = old;
  tight.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &tight);
  const int status = app.Run();
  setrlimit(RLIMIT_FSIZE, &old);
  return status;
}

}  // namespace telorin::testing
