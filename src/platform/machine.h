// The machine as the program sees it: a cell screen, a non-waiting keyboard,
// an optional mouse, clocks, a speaker and one blocking wait. The real backend
// drives a terminal; the test backend scripts all of it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "platform/text_screen.h"

namespace telorin {

struct MouseState {
  int row = 0;  // text cell, 1-based; 0 when no mouse
  int col = 0;
  bool left = false;
  bool right = false;
  friend bool operator==(const MouseState&, const MouseState&) = default;
};

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// A monotonic time in milliseconds. kNoDeadline waits for input alone.
using Millis = std::int64_t;
constexpr Millis kNoDeadline = std::numeric_limits<Millis>::max();

class Machine {
 public:
  virtual ~Machine() = default;

  virtual TextScreen& Screen() = 0;

  // Keyboard. ReadKey never waits: 0 when nothing is waiting.
  virtual int ReadKey() = 0;
  virtual void FlushKeyboard() = 0;

  // Mouse. MouseDetect reports whether a pointer device is usable. Mouse()
  // reports the button state; a press and release that both arrived since the
  // last call are seen as one call with the button down, then one with it up,
  // so a quick click is never lost to polling.
  virtual bool MouseDetect() = 0;
  virtual MouseState Mouse() = 0;
  virtual void SetMousePosition(int row, int col) = 0;

  // Clocks.
  virtual Millis MonotonicMs() = 0;
  virtual LocalTime Now() = 0;
  // Milliseconds until the local clock shows its next whole second (1..1000),
  // so a clock on the screen changes on the second and waits sleep till then.
  virtual Millis MsToNextSecond() = 0;

  // Speaker.
  virtual void Beep() = 0;
  virtual void Click() = 0;

  // Shows the screen to the user and blocks until input arrives or the
  // monotonic clock reaches the deadline. Every polling loop calls this when
  // nothing is waiting; nothing spins.
  virtual void Idle(Millis deadline) = 0;

  // Shows the screen now (Idle does this too).
  virtual void Present() = 0;

  // Serial port n ("COMn") at `baud` bits per second, 7 data bits, even
  // parity, 1 stop bit. Open until the object is destroyed (which also hangs
  // the modem up). Throws Failure when the port cannot be opened or locked,
  // or its modem lines do not come on.
  virtual std::unique_ptr<SerialPort> OpenSerialPort(int n, long baud) = 0;

  // Runs an outside program on the terminal: the terminal handed over in its
  // normal modes, the program started directly (argv[0] looked up on PATH, no
  // shell) and waited for, then the terminal taken back and repainted in
  // full, on every path. Returns the program's exit status; throws Failure
  // when it cannot be started.
  virtual int RunOutside(const std::vector<std::string>& argv) = 0;

  // True when the terminal's character set (the locale's) is UTF-8, so an
  // outside program on it reads text in UTF-8.
  virtual bool Utf8Text() = 0;

  // One line (no line end) for the user's log after the program has failed:
  // the terminal machine writes it to standard error only when that is not
  // the terminal, so the screen stays as the program left it.
  virtual void Diagnose(const std::string& line) = 0;
};

// The 18.2 Hz tick count derived from the monotonic clock.
inline std::int64_t TicksFromMs(Millis ms) { return ms * 182 / 10000; }
inline Millis MsForTicks(std::int64_t ticks) { return (ticks * 10000 + 181) / 182; }

}  // namespace telorin
