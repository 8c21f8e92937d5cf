// The test machine: an in-memory screen, scripted keys and mouse events, a
// virtual clock that jumps ahead whenever the program would block, and counted
// beeps and clicks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/fake_serial.h"

namespace telorin::testing {

// Thrown by Idle when the script is used up and nothing else can happen, so a
// test that waits for more input fails instead of hanging. No std::exception,
// so the step runner's trap does not take it.
struct ScriptEnded {
  const char* what() const { return "key script ended while the program waits for input"; }
};

class FakeMachine : public Machine {
 public:
  FakeMachine();

  // Script. Each event becomes available when the program next blocks in Idle,
  // after `afterMs` of virtual time (as a typist who waits for the screen).
  void Key(int code, Millis afterMs = 0);
  void Keys(std::initializer_list<int> codes);
  void Type(const std::string& cp437Text);  // one key per character
  // A left click (press then release) at a text cell.
  void Click(int row, int col, Millis afterMs = 0);
  void MousePress(int row, int col, Millis afterMs = 0);
  void MouseRelease(int row, int col, Millis afterMs = 0);
  // Button states that arrive together, as reports a terminal sends in one go
  // (a quick double click).
  void MouseBurst(const std::vector<MouseState>& states, Millis afterMs = 0);
  void SetMousePresent(bool present) { mousePresent_ = present; }
  std::size_t PendingEvents() const { return script_.size(); }

  // The simulated modem behind the serial port: configure it before the
  // run, read what it received afterwards.
  FakeModem& Modem() { return modem_; }

  // Clock.
  void SetLocalTime(const LocalTime& t) { baseTime_ = t; }
  void Advance(Millis ms) { now_ += ms; }

  // Screen queries. Rows and columns are 1-based.
  std::string RowText(int row) const;                 // UTF-8, all 80 columns
  std::string Text(int row, int col, int len) const;  // UTF-8
  int Attr(int row, int col) const;
  std::uint8_t Char(int row, int col) const;

  int beeps = 0;
  int clicks = 0;
  int idles = 0;
  int presents = 0;
  // Lowest and highest stack address of an Idle frame seen (stack depth check).
  std::uintptr_t minIdleFrame = UINTPTR_MAX;
  std::uintptr_t maxIdleFrame = 0;

  // Machine.
  TextScreen& Screen() override { return screen_; }
  int ReadKey() override;
  void FlushKeyboard() override { buffer_.clear(); }
  bool MouseDetect() override { return mousePresent_; }
  MouseState Mouse() override;
  void SetMousePosition(int row, int col) override;
  Millis MonotonicMs() override { return now_; }
  LocalTime Now() override;
  Millis MsToNextSecond() override { return 1000 - now_ % 1000; }
  void Beep() override { ++beeps; }
  void Click() override { ++clicks; }
  void Idle(Millis deadline) override;
  void Present() override {
    ++presents;
    if (whenPresented) whenPresented();
  }
  std::unique_ptr<SerialPort> OpenSerialPort(int n, long baud) override;
  int RunOutside(const std::vector<std::string>& argv) override;
  bool Utf8Text() override { return utf8Text; }
  void Diagnose(const std::string& line) override { diagnostics.push_back(line); }

  // The diagnostic lines, in order.
  std::vector<std::string> diagnostics;

  // Called when the script is used up and the program waits for input with
  // no deadline and nothing else to come; it may add to the script (as a
  // typist coming back).
  std::function<void()> whenScriptEnds;

  // Called each time the program shows its screen outside Idle.
  std::function<void()> whenPresented;

  // With keepScreens set, every screen the program blocked on (its 25 rows
  // as RowText gives them, each followed by a newline), in order.
  bool keepScreens = false;
  std::vector<std::string> screens;

  // Outside programs: every call's argv is recorded; a call returns
  // outsideStatus, or throws Failure as a program that cannot be started
  // when outsideStarts is false. A program that starts runs whileOutside
  // (when set) with its argv: what it finds then is what a real one would.
  std::vector<std::vector<std::string>> outsideRuns;
  int outsideStatus = 0;
  bool outsideStarts = true;
  std::function<void(const std::vector<std::string>&)> whileOutside;
  // The terminal's character set is UTF-8.
  bool utf8Text = true;

  // Virtual time allowed to pass after the script ends before Idle gives up.
  Millis idleLimitMs = 2LL * 3600 * 1000;
  // The run ends (ScriptEnded) where a wait would take virtual time past this
  // moment, so a test can look at the screen part of the way through.
  Millis stopAtMs = kNoDeadline;

 private:
  struct Event {
    enum Kind { kKey, kMouse } kind;
    int key = 0;
    MouseState mouse{};
    std::vector<MouseState> burst{};  // in place of `mouse` when not empty
    Millis afterMs = 0;
  };
  void Release(const Event& e);

  TextScreen screen_;
  std::deque<Event> script_;
  std::deque<int> buffer_;
  std::deque<MouseState> mouseQueue_;
  MouseState mouse_{};
  bool mousePresent_ = false;
  bool mouseRead_ = false;  // Mouse() was called since the last Idle
  Millis now_ = 1'000'000;
  FakeModem modem_{now_};
  Millis scriptEndedAt_ = -1;
  LocalTime baseTime_{2026, 12, 24, 9, 30, 0};
};

}  // namespace telorin::testing
