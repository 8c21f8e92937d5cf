// Key codes as the program sees them: 0 = no key, 1..255 = a CP437 character,
// scan code * 256 for an extended key (negative for scan codes >= 128).
#pragma once

namespace telorin::key {

constexpr int kNone = 0;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kCtrlE = 5;

constexpr int Extended(int scan) { return (scan >= 128 ? scan - 256 : scan) * 256; }

constexpr int kF1 = Extended(59);  // 15104
constexpr int kF2 = Extended(60);
constexpr int kF3 = Extended(61);
constexpr int kF4 = Extended(62);
constexpr int kF5 = Extended(63);
constexpr int kF6 = Extended(64);
constexpr int kF7 = Extended(65);
constexpr int kF8 = Extended(66);
constexpr int kF9 = Extended(67);
constexpr int kF10 = Extended(68);  // 17408
constexpr int kHome = 18176;
constexpr int kUp = 18432;
constexpr int kPgUp = 18688;
constexpr int kLeft = 19200;
constexpr int kRight = 19712;
constexpr int kEnd = 20224;
constexpr int kDown = 20480;
constexpr int kPgDn = 20736;
constexpr int kIns = 20992;
constexpr int kDel = 21248;
constexpr int kShiftTab = 3840;
constexpr int kCtrlEnd = 29952;
constexpr int kCtrlHome = 30464;

// F1..F10 -> 1..10, anything else -> 0.
constexpr int FunctionKeyNumber(int code) {
  return (code >= kF1 && code <= kF10 && code % 256 == 0) ? (code - kF1) / 256 + 1 : 0;
}

}  // namespace telorin::key
