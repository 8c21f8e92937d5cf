// Turns the bytes a terminal sends into key codes and mouse reports. Pure: the
// caller feeds bytes with the time they were read and asks for the deadline at
// which a lone ESC (or a half-arrived sequence) is decided.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace telorin::terminal {

struct KeySequence {
  std::string bytes;
  int key = 0;
};

// Sequences of xterm (CSI and SS3 forms), the Linux console, rxvt, screen and
// tmux. Used after the terminal's own (terminfo) sequences.
const std::vector<KeySequence>& BuiltinKeySequences();

struct MouseReport {
  enum class Kind { kPress, kRelease, kMotion };
  Kind kind = Kind::kMotion;
  int button = 0;  // 0 left, 1 middle, 2 right, 3 none or unknown (X10 release)
  int row = 0;     // terminal cell, 1-based
  int col = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// Parses an SGR mouse report: `params` is the text between "ESC [ <" and the
// final byte, `final` is 'M' (press or motion) or 'm' (release). Wheel and
// malformed reports give nullopt.
std::optional<MouseReport> ParseSgrMouse(std::string_view params, char final);

class KeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence, and how long a
  // started sequence or UTF-8 character waits for its remaining bytes.
  static constexpr Millis kEscapeDelayMs = 25;
  static constexpr Millis kSequenceDelayMs = 100;
  // Longest escape sequence kept; anything longer is dropped as broken.
  static constexpr std::size_t kMaxSequence = 32;
  // Decoded keys and mouse reports kept until taken; more are dropped.
  static constexpr std::size_t kMaxQueued = 128;

  // Earlier sequences win over later ones with the same bytes.
  explicit KeyDecoder(const std::vector<KeySequence>& sequences = BuiltinKeySequences());

  // Adds bytes read at `now`. A pending ESC or partial sequence whose
  // deadline has passed is decided first.
  void Feed(std::string_view bytes, Millis now);
  // Decides what is pending once its deadline has passed: a lone ESC becomes
  // the ESC key, a partial sequence or character is dropped.
  void Expire(Millis now);
  // When Expire has something to decide; kNoDeadline when nothing is pending.
  Millis Deadline() const;

  int TakeKey();  // 0 when none
  // Ctrl-L is no key: it asks for the whole terminal to be repainted. True once
  // per Ctrl-L run since the last call.
  bool TakeRepaint() { return std::exchange(repaintAsked_, false); }
  std::optional<MouseReport> TakeMouse();
  bool HasInput() const { return !keys_.empty() || !mice_.empty(); }

  // Drops the decoded keys; a partial sequence stays so its tail is not
  // mistaken for typed characters.
  void DiscardKeys() { keys_.clear(); }

 private:
  void Process(bool expired);
  std::size_t DecodeFront(bool expired);
  std::size_t DecodeEscape(bool expired);
  std::size_t DecodeAltPrefixed(bool expired);
  int AltModified(std::string_view seq) const;
  std::size_t DecodeControlSequence(bool expired);
  std::size_t DecodeUtf8(bool expired);
  void EmitByte(unsigned char b);
  void EmitKey(int key);
  void EmitMouse(const MouseReport& r);

  std::map<std::string, int, std::less<>> csi_;  // sequences in CSI or SS3 form
  std::vector<KeySequence> other_;               // other ESC-led sequences
  std::string pending_;
  Millis pendingSince_ = 0;
  Millis lastFeed_ = 0;
  bool skipping_ = false;
  bool repaintAsked_ = false;
  std::deque<int> keys_;
  std::deque<MouseReport> mice_;
};

}  // namespace telorin::terminal
