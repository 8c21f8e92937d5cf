#include "platform/posix/terminal/key_decoder.h"

#include <charconv>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace telorin::terminal {
namespace {

constexpr unsigned char kEsc = 0x1B;

// F11 and F12 as a PC keyboard reports them (scan codes 133 and 134).
constexpr int kF11 = key::Extended(133);
constexpr int kF12 = key::Extended(134);

constexpr unsigned char kCtrlL = 0x0C;

// The PC keyboard's rows of printable keys with the scan code each row starts
// at under Alt. The digit row gives its Alt codes only shifted: Alt with a
// plain digit is a function key.
struct AltRow {
  const char* keys;
  int firstScan;
};
constexpr AltRow kAltRows[] = {
    {"1234567890-=", 120},
    {"qwertyuiop[]", 16},
    {"asdfghjkl;'`", 30},
    {"\\zxcvbnm,./", 43},
};
// Shifted characters and the unshifted key they are on (US layout).
constexpr char kShifted[] = "!@#$%^&*()_+{}|:\"~<>?";
constexpr char kUnshifted[] = "1234567890-=[]\\;'`,./";

// Keys other than printable characters and their scan codes under Alt.
struct AltKey {
  int key;
  int scan;
};
constexpr AltKey kAltKeys[] = {
    {key::kEsc, 1},     {key::kBackspace, 14}, {key::kEnter, 28}, {key::kTab, 165},
    {key::kF1, 104},    {key::kF2, 105},       {key::kF3, 106},   {key::kF4, 107},
    {key::kF5, 108},    {key::kF6, 109},       {key::kF7, 110},   {key::kF8, 111},
    {key::kF9, 112},    {key::kF10, 113},      {kF11, 139},       {kF12, 140},
    {key::kHome, 151},  {key::kUp, 152},       {key::kPgUp, 153}, {key::kLeft, 155},
    {key::kRight, 157}, {key::kEnd, 159},      {key::kDown, 160}, {key::kPgDn, 161},
    {key::kIns, 162},   {key::kDel, 163},
};

// The key a PC gives for Alt with `k`; 0 when it gives none.
int AltOf(int k) {
  if (k == ' ') return ' ';  // Alt+Space types a space
  if (k > ' ' && k < 0x7F) {
    char c = static_cast<char>(k);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (const char* s = std::strchr(kShifted, c)) c = kUnshifted[s - kShifted];
    for (const AltRow& row : kAltRows) {
      if (const char* at = std::strchr(row.keys, c)) {
        return key::Extended(row.firstScan + static_cast<int>(at - row.keys));
      }
    }
    return 0;
  }
  for (const AltKey& a : kAltKeys) {
    if (a.key == k) return key::Extended(a.scan);
  }
  return 0;
}

// The key of a byte below 0x80 on its own; 0 for bytes that are no key.
int ByteKey(unsigned char b) {
  switch (b) {
    case 0x00:    // Ctrl-Space
    case kCtrlL:  // asks for a repaint instead
      return 0;
    case 0x7F:
    case 0x08:
      return key::kBackspace;
    case '\r':
    case '\n':
      return key::kEnter;
    default:
      return b;
  }
}

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
// rxvt ends shifted keys with '$', which is otherwise an intermediate byte.
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F && b != '$'; }
bool IsFinal(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }

// Reads one decimal field of at most 5 digits; false when empty or too long.
bool ReadField(std::string_view& text, int& value) {
  std::size_t end = text.find(';');
  std::string_view field = text.substr(0, end);
  if (field.empty() || field.size() > 5) return false;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || ptr != field.data() + field.size()) return false;
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return true;
}

}  // namespace

const std::vector<KeySequence>& BuiltinKeySequences() {
  static const std::vector<KeySequence> table = {
      // xterm, screen, tmux: SS3 function and cursor keys
      {"\x1bOP", key::kF1},
      {"\x1bOQ", key::kF2},
      {"\x1bOR", key::kF3},
      {"\x1bOS", key::kF4},
      {"\x1bOA", key::kUp},
      {"\x1bOB", key::kDown},
      {"\x1bOC", key::kRight},
      {"\x1bOD", key::kLeft},
      {"\x1bOH", key::kHome},
      {"\x1bOF", key::kEnd},
      // xterm CSI forms
      {"\x1b[A", key::kUp},
      {"\x1b[B", key::kDown},
      {"\x1b[C", key::kRight},
      {"\x1b[D", key::kLeft},
      {"\x1b[H", key::kHome},
      {"\x1b[F", key::kEnd},
      {"\x1b[1;5H", key::kCtrlHome},
      {"\x1b[1;5F", key::kCtrlEnd},
      {"\x1b[Z", key::kShiftTab},
      // VT220-style editing and function keys (xterm, rxvt, Linux, screen, tmux)
      {"\x1b[1~", key::kHome},
      {"\x1b[2~", key::kIns},
      {"\x1b[3~", key::kDel},
      {"\x1b[4~", key::kEnd},
      {"\x1b[5~", key::kPgUp},
      {"\x1b[6~", key::kPgDn},
      {"\x1b[11~", key::kF1},
      {"\x1b[12~", key::kF2},
      {"\x1b[13~", key::kF3},
      {"\x1b[14~", key::kF4},
      {"\x1b[15~", key::kF5},
      {"\x1b[17~", key::kF6},
      {"\x1b[18~", key::kF7},
      {"\x1b[19~", key::kF8},
      {"\x1b[20~", key::kF9},
      {"\x1b[21~", key::kF10},
      {"\x1b[23~", kF11},
      {"\x1b[24~", kF12},
      // Linux console
      {"\x1b[[A", key::kF1},
      {"\x1b[[B", key::kF2},
      {"\x1b[[C", key::kF3},
      {"\x1b[[D", key::kF4},
      {"\x1b[[E", key::kF5},
      // rxvt
      {"\x1b[7~", key::kHome},
      {"\x1b[8~", key::kEnd},
      {"\x1b[7^", key::kCtrlHome},
      {"\x1b[8^", key::kCtrlEnd},
      // Linux console Shift-TAB
      {"\x1b\t", key::kShiftTab},
  };
  return table;
}

std::optional<MouseReport> ParseSgrMouse(std::string_view params, char final) {
  if (final != 'M' && final != 'm') return std::nullopt;
  int code = 0, col = 0, row = 0;
  if (!ReadField(params, code) || !ReadField(params, col) || !ReadField(params, row)) {
    return std::nullopt;
  }
  if (!params.empty() || col < 1 || row < 1) return std::nullopt;
  if (code & 64) return std::nullopt;  // wheel (and extra buttons)
  MouseReport r;
  r.button = code & 3;
  r.row = row;
  r.col = col;
  if (final == 'm') {
    r.kind = MouseReport::Kind::kRelease;
  } else if ((code & 32) || r.button == 3) {
    r.kind = MouseReport::Kind::kMotion;
  } else {
    r.kind = MouseReport::Kind::kPress;
  }
  return r;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& sequences) {
  for (const KeySequence& s : sequences) {
    if (s.bytes.size() < 2 || static_cast<unsigned char>(s.bytes[0]) != kEsc || s.key == 0) {
      continue;
    }
    if (s.bytes[1] == '[' || s.bytes[1] == 'O') {
      csi_.emplace(s.bytes, s.key);  // keeps the first
    } else {
      other_.push_back(s);
    }
  }
}

Millis KeyDecoder::Deadline() const {
  if (pending_.empty()) return kNoDeadline;
  return pendingSince_ + (pending_.size() == 1 && static_cast<unsigned char>(pending_[0]) == kEsc
                              ? kEscapeDelayMs
                              : kSequenceDelayMs);
}

void KeyDecoder::Feed(std::string_view bytes, Millis now) {
  Expire(now);
  lastFeed_ = now;
  for (char ch : bytes) {
    if (pending_.empty()) pendingSince_ = now;
    pending_.push_back(ch);
    Process(false);
  }
}

void KeyDecoder::Expire(Millis now) {
  if (!pending_.empty() && now >= Deadline()) Process(true);
}

void KeyDecoder::Process(bool expired) {
  while (!pending_.empty()) {
    std::size_t used = DecodeFront(expired);
    if (used == 0) break;
    pending_.erase(0, used);
    pendingSince_ = lastFeed_;
  }
}

std::size_t KeyDecoder::DecodeFront(bool expired) {
  auto b = static_cast<unsigned char>(pending_[0]);
  if (skipping_) {  // the rest of an overlong sequence, up to its final byte
    if (IsParameter(b) || IsIntermediate(b)) return 1;
    skipping_ = false;
    if (IsFinal(b)) return 1;
  }
  if (b == kEsc) return DecodeEscape(expired);
  if (b < 0x80) {
    EmitByte(b);
    return 1;
  }
  return DecodeUtf8(expired);
}

std::size_t KeyDecoder::DecodeEscape(bool expired) {
  if (pending_.size() == 1) {
    if (!expired) return 0;
    EmitKey(key::kEsc);
    return 1;
  }
  char next = pending_[1];
  if (next == '[' || next == 'O') return DecodeControlSequence(expired);
  bool waiting = false;
  for (const KeySequence& s : other_) {
    if (pending_.starts_with(s.bytes)) {
      EmitKey(s.key);
      return s.bytes.size();
    }
    if (s.bytes.starts_with(pending_)) waiting = true;
  }
  if (waiting && !expired) return 0;
  auto b = static_cast<unsigned char>(next);
  if (b == kEsc) return DecodeAltPrefixed(expired);
  if (next >= '0' && next <= '9') {  // Alt+1 .. Alt+9, Alt+0: F1 .. F10
    EmitKey(next == '0' ? key::kF10 : key::kF1 + (next - '1') * 256);
    return 2;
  }
  // Alt with a character beyond ASCII has no PC code: the character is typed.
  if (b >= 0x80) return 1;
  // Alt+key: the PC's Alt code, or nothing (Ctrl+Alt+letter).
  if (int k = AltOf(ByteKey(b))) EmitKey(k);
  return 2;
}

// ESC before another escape sequence (Alt with a cursor or function key), or a
// second ESC (Alt+Esc).
std::size_t KeyDecoder::DecodeAltPrefixed(bool expired) {
  if (pending_.size() >= 3 && static_cast<unsigned char>(pending_[2]) == kEsc) {
    EmitKey(AltOf(key::kEsc));
    return 2;
  }
  std::string whole = pending_;
  pending_.erase(0, 1);
  std::size_t before = keys_.size();
  std::size_t used = DecodeEscape(expired);
  pending_ = std::move(whole);
  if (used == 0) return 0;
  for (std::size_t i = before; i < keys_.size(); ++i) keys_[i] = AltOf(keys_[i]);
  std::erase(keys_, 0);
  return used + 1;
}

std::size_t KeyDecoder::DecodeControlSequence(bool expired) {
  const std::string_view p = pending_;
  const bool csi = p[1] == '[';
  if (p.size() == 2) {  // the introducer alone: Alt+[ or Alt+O once the wait is over
    if (!expired) return 0;
    if (int k = AltOf(static_cast<unsigned char>(p[1]))) EmitKey(k);
    return 2;
  }
  // Linux console F1..F5: ESC [ [ letter.
  if (csi && p.size() >= 3 && p[2] == '[') {
    if (p.size() == 3) return expired ? 3 : 0;
    if (!IsFinal(static_cast<unsigned char>(p[3]))) return 3;
    if (auto it = csi_.find(p.substr(0, 4)); it != csi_.end()) EmitKey(it->second);
    return 4;
  }
  std::size_t i = 2;
  while (i < p.size() && IsParameter(static_cast<unsigned char>(p[i]))) ++i;
  while (i < p.size() && IsIntermediate(static_cast<unsigned char>(p[i]))) ++i;
  if (i >= kMaxSequence) {  // far too long: drop it, and its rest as it comes
    skipping_ = true;
    return i;
  }
  if (i == p.size()) return expired ? i : 0;
  auto final = static_cast<unsigned char>(p[i]);
  if (!IsFinal(final)) return i;  // broken: the offending byte is decoded next
  std::string_view seq = p.substr(0, i + 1);
  if (csi && p.size() > 2 && p[2] == '<') {
    if (auto r = ParseSgrMouse(seq.substr(3, seq.size() - 4), static_cast<char>(final))) {
      EmitMouse(*r);
    }
    return seq.size();
  }
  if (csi && seq.size() == 3 && final == 'M') {  // X10 mouse: three raw bytes follow
    if (p.size() < 6) return expired ? p.size() : 0;
    int code = static_cast<unsigned char>(p[3]) - 32;
    int col = static_cast<unsigned char>(p[4]) - 32;
    int row = static_cast<unsigned char>(p[5]) - 32;
    if (code >= 0 && !(code & 64) && col >= 1 && row >= 1) {
      MouseReport r;
      r.button = code & 3;
      r.row = row;
      r.col = col;
      r.kind = r.button == 3 ? MouseReport::Kind::kRelease
               : (code & 32) ? MouseReport::Kind::kMotion
                             : MouseReport::Kind::kPress;
      EmitMouse(r);
    }
    return 6;
  }
  if (auto it = csi_.find(seq); it != csi_.end()) {
    EmitKey(it->second);
  } else if (int k = AltModified(seq)) {
    EmitKey(k);
  }
  return seq.size();  // unknown sequences are dropped whole
}

std::size_t KeyDecoder::DecodeUtf8(bool expired) {
  const std::string_view p = pending_;
  auto lead = static_cast<unsigned char>(p[0]);
  std::size_t len = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 1;  // not a lead byte
  }
  for (std::size_t k = 1; k < len && k < p.size(); ++k) {
    auto b = static_cast<unsigned char>(p[k]);
    unsigned char lo = 0x80, hi = 0xBF;
    if (k == 1) {  // no overlong forms, surrogates or code points past U+10FFFF
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (b < lo || b > hi) return k;  // broken: the offending byte is decoded next
    cp = (cp << 6) | (b & 0x3F);
  }
  if (p.size() < len) return expired ? p.size() : 0;
  // Characters CP437 lacks are no key, and neither are its glyphs for control
  // bytes, which would read as control keys.
  int c = Cp437FromCodepoint(cp);
  if (c >= 128) EmitKey(c);
  return len;
}

// xterm's modifier form of a key, CSI n ; m final: with Alt (and not Ctrl) held,
// the PC's Alt code of the key; other modifiers give nothing.
int KeyDecoder::AltModified(std::string_view seq) const {
  if (seq.size() < 6 || seq[1] != '[') return 0;
  std::string_view params = seq.substr(2, seq.size() - 3);
  int n = 0, m = 0;
  if (!ReadField(params, n) || !ReadField(params, m) || !params.empty()) return 0;
  int mods = m - 1;
  if (mods < 1 || mods > 15 || !(mods & 2) || (mods & 4)) return 0;
  const char final = seq.back();
  std::vector<std::string> bases;
  if (final == '~') {
    bases.push_back("\x1b[" + std::to_string(n) + "~");
  } else if (n == 1) {
    bases.push_back(std::string("\x1b[") + final);
    bases.push_back(std::string("\x1bO") + final);
  }
  for (const std::string& base : bases) {
    if (auto it = csi_.find(base); it != csi_.end()) return AltOf(it->second);
  }
  return 0;
}

void KeyDecoder::EmitByte(unsigned char b) {
  if (b == kCtrlL) {
    repaintAsked_ = true;
    return;
  }
  if (int k = ByteKey(b)) EmitKey(k);
}

void KeyDecoder::EmitKey(int k) {
  if (keys_.size() < kMaxQueued) keys_.push_back(k);
}

void KeyDecoder::EmitMouse(const MouseReport& r) {
  if (mice_.size() < kMaxQueued) mice_.push_back(r);
}

int KeyDecoder::TakeKey() {
  if (keys_.empty()) return 0;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

std::optional<MouseReport> KeyDecoder::TakeMouse() {
  if (mice_.empty()) return std::nullopt;
  MouseReport r = mice_.front();
  mice_.pop_front();
  return r;
}

}  // namespace telorin::terminal
