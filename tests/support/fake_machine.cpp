/*
 * Plays the scripted user, the clock and the screen for a program under test. Key and mouse calls
 * append events to the script; Idle moves virtual time to the next event, modem activity or
 * deadline, and Release passes due events to the key buffer or mouse queue, where ReadKey and
 * Mouse pick them up. The delay of an event counts from the moment it reaches the front of the
 * script, so only the front event is ever aged. Idle throws ScriptEnded once waiting on can bring
 * nothing more.
 */
#include "support/fake_machine.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/failure.h"

namespace telorin::testing {

FakeMachine::FakeMachine() { screen_.Fill(' ', 7); }

void FakeMachine::Key(int code, Millis afterMs) {
  Event e{Event::kKey};
  e.key = code;
  e.afterMs = afterMs;
  script_.push_back(e);
}

void FakeMachine::Keys(std::initializer_list<int> codes) {
  for (int c : codes) Key(c);
}

void FakeMachine::Type(const std::string& cp437Text) {
  // The cast keeps characters above 0x7F as codes 128 to 255; a signed char would make them
  // negative.
  for (char c : cp437Text) Key(static_cast<std::uint8_t>(c));
}

void FakeMachine::MousePress(int row, int col, Millis afterMs) {
  Event e{Event::kMouse};
  e.mouse = MouseState{row, col, true, false};
  e.afterMs = afterMs;
  script_.push_back(e);
}

void FakeMachine::MouseRelease(int row, int col, Millis afterMs) {
  Event e{Event::kMouse};
  e.mouse = MouseState{row, col, false, false};
  e.afterMs = afterMs;
  script_.push_back(e);
}

void FakeMachine::MouseBurst(const std::vector<MouseState>& states, Millis afterMs) {
  Event e{Event::kMouse};
  e.burst = states;
  e.afterMs = afterMs;
  script_.push_back(e);
}

void FakeMachine::Click(int row, int col, Millis afterMs) {
  MousePress(row, col, afterMs);
  MouseRelease(row, col, 20);
}

// Returns 0 when no key is waiting. Flood time is charged to the front event only: with 50 ms left
// and 80 ms passed it stands at -30 and is released, provided the buffer is empty.
int FakeMachine::ReadKey() {
  // Virtual time that passed outside a wait (a flood being read) brings the
  // key typed meanwhile.
  const Millis passed = modem_.TakeFloodTime();
  if (passed > 0 && !script_.empty()) {
    script_.front().afterMs -= passed;
    if (buffer_.empty() && script_.front().afterMs <= 0) {
      Event e = script_.front();
      script_.pop_front();
      Release(e);
    }
  }
  if (buffer_.empty()) return 0;
  int k = buffer_.front();
  buffer_.pop_front();
  return k;
}

// Hands out one queued state per call, so a press and release that arrived together are both seen.
// With the queue empty the last state is repeated.
MouseState FakeMachine::Mouse() {
  if (!mousePresent_) return MouseState{};
  mouseRead_ = true;
  if (!mouseQueue_.empty()) {
    mouse_ = mouseQueue_.front();
    mouseQueue_.pop_front();
  }
  return mouse_;
}

void FakeMachine::SetMousePosition(int row, int col) {
  if (!mousePresent_) return;
  mouse_.row = row;
  mouse_.col = col;
}

LocalTime FakeMachine::Now() {
  LocalTime t = baseTime_;
  // The clock starts at 1,000,000 ms, hence the 1000 seconds taken off. At 1,090,000 ms a base of
  // 9:30:00 reads 9:31:30. Past midnight the time wraps but the date stays.
  long long secs = t.hour * 3600LL + t.minute * 60LL + t.second + now_ / 1000 - 1000;
  secs %= 86400;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

// Without a mouse present, mouse events are used up and leave no trace.
void FakeMachine::Release(const Event& e) {
  if (e.kind == Event::kKey) {
    buffer_.push_back(e.key);
  } else if (mousePresent_ && e.burst.empty()) {
    mouseQueue_.push_back(e.mouse);
  } else if (mousePresent_) {
    mouseQueue_.insert(mouseQueue_.end(), e.burst.begin(), e.burst.end());
  }
}

void FakeMachine::Idle(Millis deadline) {
  ++idles;
  ++presents;
  if (keepScreens) {
    std::string shown;
    for (int row = 1; row <= kScreenRows; ++row) shown += RowText(row) + "\n";
    screens.push_back(std::move(shown));
  }
  auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  minIdleFrame = std::min(minIdleFrame, frame);
  maxIdleFrame = std::max(maxIdleFrame, frame);
  // As on the terminal: keys waiting end the wait at once, and so do mouse
  // states not yet shown to a caller that reads the mouse.
  const bool mouseWaiting = mouseRead_ && !mouseQueue_.empty();
  mouseRead_ = false;
  if (!buffer_.empty() || mouseWaiting) return;
  for (;;) {
    Millis modemAt = modem_.NextEventAt();
    // The callback may add events, so the script is tested again right after it.
    if (script_.empty() && modemAt == kNoDeadline && deadline == kNoDeadline && whenScriptEnds)
      whenScriptEnds();
    if (script_.empty() && modemAt == kNoDeadline) {
      if (scriptEndedAt_ < 0) scriptEndedAt_ = now_;
      // The limit is measured from the moment the script ran out, not from this call, so a program
      // polling with short deadlines is stopped too.
      if (deadline == kNoDeadline || deadline - scriptEndedAt_ > idleLimitMs) throw ScriptEnded();
      now_ = std::max(now_, deadline);
      return;
    }
    Millis keyDue = kNoDeadline;
    if (script_.empty()) {
      if (scriptEndedAt_ < 0) scriptEndedAt_ = now_;
    } else {
      scriptEndedAt_ = -1;
      keyDue = now_ + script_.front().afterMs;
    }
    // The earliest of the next key, the next modem event and the deadline;
    // a modem event wins a tie.
    Millis t = std::max(now_, std::min({keyDue, modemAt, deadline}));
    // Stores what is left of the delay: a key due in 500 ms with a deadline in 200 ms keeps 300 ms
    // for the next wait.
    if (!script_.empty()) script_.front().afterMs = keyDue - t;
    now_ = t;
    if (modemAt <= t) {
      // If a key was due at the same moment, its delay is now 0 and it comes at the next pass or
      // the next Idle.
      if (modem_.RunUntil(now_)) return;  // only new bytes end the wait
      continue;
    }
    if (keyDue <= t) {
      Event e = script_.front();
      script_.pop_front();
      Release(e);
    }
    return;
  }
}

std::unique_ptr<SerialPort> FakeMachine::OpenSerialPort(int n, long baud) {
  return modem_.Open(n, baud);
}

int FakeMachine::RunOutside(const std::vector<std::string>& argv) {
  // Recorded before the start can fail, so refused calls are listed as well.
  outsideRuns.push_back(argv);
  if (!outsideStarts) {
    throw Failure((argv.empty() ? std::string("program") : argv[0]) + ": cannot be started");
  }
  if (whileOutside) whileOutside(argv);
  return outsideStatus;
}

std::string FakeMachine::RowText(int row) const { return Text(row, 1, kScreenCols); }

// Stops at the right screen edge. Since the result is UTF-8, it can hold more bytes than the cells
// asked for.
std::string FakeMachine::Text(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= kScreenCols; ++c) {
    std::uint8_t b = screen_.At(row, c).ch;
    AppendUtf8(out, (b >= 32 && b < 127) ? b : CodepointFromCp437(b));
  }
  return out;
}

int FakeMachine::Attr(int row, int col) const { return screen_.At(row, col).attr; }

std::uint8_t FakeMachine::Char(int row, int col) const { return screen_.At(row, col).ch; }

}  // namespace telorin::testing
