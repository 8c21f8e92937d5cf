/*
 * Turns a terminal type's database entry into the TerminalCaps from which the machine sets up its
 * renderer, key decoder and mouse reporting. LoadTerminalCaps reads the entry, walks the key table
 * to collect the sequences, then fills in the colour, cursor, mouse and line-drawing fields. The
 * character set comes from the user's locale, not from the database.
 */
#include "platform/posix/terminal/terminal_caps.h"

#include <langinfo.h>

#include <clocale>

#include "platform/keycodes.h"
#include "platform/posix/terminal/terminfo.h"

namespace telorin::terminal {
namespace {

// Rows without a third value keep index -1, so kHOM5 and kEND5 are looked up by name, the others
// by index.
constexpr KeyCap kKeyCaps[] = {
    {"kf1", key::kF1, cap::kKeyF1},          {"kf2", key::kF2, cap::kKeyF2},
    {"kf3", key::kF3, cap::kKeyF3},          {"kf4", key::kF4, cap::kKeyF4},
    {"kf5", key::kF5, cap::kKeyF5},          {"kf6", key::kF6, cap::kKeyF6},
    {"kf7", key::kF7, cap::kKeyF7},          {"kf8", key::kF8, cap::kKeyF8},
    {"kf9", key::kF9, cap::kKeyF9},          {"kf10", key::kF10, cap::kKeyF10},
    {"kcuu1", key::kUp, cap::kKeyUp},        {"kcud1", key::kDown, cap::kKeyDown},
    {"kcub1", key::kLeft, cap::kKeyLeft},    {"kcuf1", key::kRight, cap::kKeyRight},
    {"khome", key::kHome, cap::kKeyHome},    {"kend", key::kEnd, cap::kKeyEnd},
    {"kpp", key::kPgUp, cap::kKeyPpage},     {"knp", key::kPgDn, cap::kKeyNpage},
    {"kich1", key::kIns, cap::kKeyIc},       {"kdch1", key::kDel, cap::kKeyDc},
    {"kcbt", key::kShiftTab, cap::kKeyBtab}, {"kHOM5", key::kCtrlHome},
    {"kEND5", key::kCtrlEnd},
};

}  // namespace

std::span<const KeyCap> KeyCapNames() { return kKeyCaps; }

namespace {

// Searching backwards from position 0 can match only at the start: "xterm-256color" passes for
// "xterm", "my-xterm" does not.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    // nl_langinfo answers for the locale in force, so it is asked before the saved one is put
    // back.
    const std::string codeset = nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps, std::string& error) {
  TermInfo info;
  const TermInfoFound found = ReadTermInfo(term, info);
  if (found == TermInfoFound::kNoDatabase) {
    error = "Telorin cannot find the terminal database.";
    return false;
  }
  if (found == TermInfoFound::kUnknownType || !info.Usable()) {
    error = "Telorin does not know the terminal type \"" + term + "\".";
    return false;
  }
  // From here on nothing fails; the early returns above leave the caller's caps untouched.
  caps = TerminalCaps{};
  for (const KeyCap& k : kKeyCaps) {
    std::string s = k.index >= 0 ? info.String(k.index) : info.Extended(k.name);
    if (!s.empty()) caps.keys.push_back({s, k.key});
  }
  caps.colours = info.Number(cap::kColours);
  caps.cursorShapes = !info.Extended("Ss").empty();
  caps.columnAddress = !info.String(cap::kColumnAddress).empty();
  // An entry without this string keeps the default escape sequence from TerminalCaps.
  if (std::string s = info.String(cap::kCursorInvisible); !s.empty()) caps.hideCursor = s;
  if (std::string s = info.String(cap::kCursorNormal); !s.empty()) caps.showCursor = s;
  // A missing mouse capability is not final: a type such as "tmux-256color" gets the mouse by its
  // name.
  caps.mouse = !info.String(cap::kKeyMouse).empty() || StartsWith(term, "xterm") ||
               StartsWith(term, "screen") || StartsWith(term, "tmux") || StartsWith(term, "rxvt");
  caps.utf8 = LocaleIsUtf8();
  caps.acsc = info.String(cap::kAcsChars);
  caps.enterAcs = info.String(cap::kEnterAcs);
  caps.exitAcs = info.String(cap::kExitAcs);
  caps.enableAcs = info.String(cap::kEnableAcs);
  return true;
}

}  // namespace telorin::terminal
