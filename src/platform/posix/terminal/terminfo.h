// A compiled terminal description read straight from the terminal database
// (the format of term(5): the legacy 16-bit and the 32-bit number layouts,
// with the extended capabilities), for the few capabilities the program uses.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telorin::terminal {

// The standard capabilities' places in a compiled description.
namespace cap {
inline constexpr int kGenericType = 6, kHardCopy = 7;  // booleans "gn", "hc"
inline constexpr int kColours = 13;  // number "colors"
inline constexpr int kColumnAddress = 8, kCursorInvisible = 13, kCursorNormal = 16;
inline constexpr int kEnterAcs = 25, kExitAcs = 38, kAcsChars = 146, kEnableAcs = 155;
inline constexpr int kKeyDc = 59, kKeyDown = 61, kKeyF1 = 66, kKeyF10 = 67, kKeyF2 = 68;
inline constexpr int kKeyF3 = 69, kKeyF4 = 70, kKeyF5 = 71, kKeyF6 = 72, kKeyF7 = 73;
inline constexpr int kKeyF8 = 74, kKeyF9 = 75, kKeyHome = 76, kKeyIc = 77, kKeyLeft = 79;
inline constexpr int kKeyNpage = 81, kKeyPpage = 82, kKeyRight = 83, kKeyUp = 87;
inline constexpr int kKeyBtab = 148, kKeyEnd = 164, kKeyMouse = 355;
}  // namespace cap

class TermInfo {
 public:
  // Takes a compiled description; false when the bytes are not one.
  bool Parse(std::string file);

  // A boolean capability.
  bool Flag(int index) const;
  // A type a full-screen program can drive: not generic ("gn", a line with
  // no known terminal) and not hard copy ("hc"), which the terminal library
  // refuses too.
  bool Usable() const { return !Flag(cap::kGenericType) && !Flag(cap::kHardCopy); }
  // A number capability; -1 when absent, -2 when cancelled.
  int Number(int index) const;
  // A string capability; "" when absent or cancelled.
  std::string String(int index) const;
  // An extended (user-defined) string capability by its name; "" when absent.
  std::string Extended(std::string_view name) const;

 private:
  // A piece of file_.
  struct Span {
    std::size_t at = 0, size = 0;
  };
  std::string_view Piece(Span s) const { return std::string_view(file_).substr(s.at, s.size); }

  std::string file_;
  bool wide_ = false;
  std::size_t flagsAt_ = 0;
  int flagCount_ = 0;
  std::size_t numbersAt_ = 0;
  int numberCount_ = 0;
  std::size_t offsetsAt_ = 0;
  int stringCount_ = 0;
  Span table_;
  std::vector<std::pair<Span, Span>> extended_;  // name, value
};

enum class TermInfoFound { kFound, kNoDatabase, kUnknownType };

// The directories searched for descriptions, in order: $TERMINFO,
// $HOME/.terminfo, $TERMINFO_DIRS (an empty element is the system's
// default), then the system's own (the environment is not used when the
// program runs with other ids than its user's).
std::vector<std::string> TermInfoDirs();

// Finds and reads the description of `term`: the first directory that holds
// "<first letter>/<term>" gives it.
TermInfoFound ReadTermInfo(const std::string& term, TermInfo& info);

}  // namespace telorin::terminal
