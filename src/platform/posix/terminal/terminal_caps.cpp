/*
 * Fills a TerminalCaps from terminfo for one terminal type. setupterm makes the type's entry
 * current, the capability lookups read that entry, and del_curterm frees it, so a new lookup
 * belongs between those two calls. The locale test needs no entry and stands on its own.
 */
#include "platform/posix/terminal/terminal_caps.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <clocale>

#include "platform/keycodes.h"

namespace telorin::terminal {
namespace {

constexpr KeyCap kKeyCaps[] = {
    {"kf1", key::kF1},         {"kf2", key::kF2},        {"kf3", key::kF3},
    {"kf4", key::kF4},         {"kf5", key::kF5},        {"kf6", key::kF6},
    {"kf7", key::kF7},         {"kf8", key::kF8},        {"kf9", key::kF9},
    {"kf10", key::kF10},       {"kcuu1", key::kUp},      {"kcud1", key::kDown},
    {"kcub1", key::kLeft},     {"kcuf1", key::kRight},   {"khome", key::kHome},
    {"kend", key::kEnd},       {"kpp", key::kPgUp},      {"knp", key::kPgDn},
    {"kich1", key::kIns},      {"kdch1", key::kDel},     {"kcbt", key::kShiftTab},
    {"kHOM5", key::kCtrlHome}, {"kEND5", key::kCtrlEnd},
};

}  // namespace

std::span<const KeyCap> KeyCapNames() { return kKeyCaps; }

namespace {

// A string capability, or "" when the type lacks it.
std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  // Null means the capability is absent, -1 that the name is no string capability.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because a later setlocale call may overwrite the returned string.
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    // nl_langinfo reads the current locale, so it comes before the restore.
    const std::string codeset = nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool LoadTerminalCaps(const std::string& term, int fd, TerminalCaps& caps, std::string& error) {
  int status = 0;
  // With a status pointer, setupterm returns on failure instead of ending the program.
  if (setupterm(term.c_str(), fd, &status) != OK) {
    error = status == -1 ? "Telorin cannot find the terminal database."
                         : "Telorin does not know the terminal type \"" + term + "\".";
    return false;
  }
  caps = TerminalCaps{};
  for (const KeyCap& k : kKeyCaps) {
    std::string s = Cap(k.name);
    if (!s.empty()) caps.keys.push_back({s, k.key});
  }
  // Negative when the type names no colours, so tests such as >= 8 fail.
  caps.colours = tigetnum("colors");
  caps.cursorShapes = !Cap("Ss").empty();
  caps.columnAddress = !Cap("hpa").empty();
  // Without civis or cnorm the default sequences in TerminalCaps stay.
  if (std::string s = Cap("civis"); !s.empty()) caps.hideCursor = s;
  if (std::string s = Cap("cnorm"); !s.empty()) caps.showCursor = s;
  // Without kmous the name's start decides: "xterm-256color" passes as "xterm".
  caps.mouse = !Cap("kmous").empty() || StartsWith(term, "xterm") || StartsWith(term, "screen") ||
               StartsWith(term, "tmux") || StartsWith(term, "rxvt");
  caps.utf8 = LocaleIsUtf8();
  caps.acsc = Cap("acsc");
  caps.enterAcs = Cap("smacs");
  caps.exitAcs = Cap("rmacs");
  caps.enableAcs = Cap("enacs");
  del_curterm(cur_term);
  return true;
}

}  // namespace telorin::terminal
