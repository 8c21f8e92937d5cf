// What the terminal database says about a terminal type: its key sequences,
// colours, cursor controls and whether it reports the mouse.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/posix/terminal/key_decoder.h"

namespace telorin::terminal {

struct TerminalCaps {
  std::vector<KeySequence> keys;  // the type's own key sequences
  int colours = 8;
  bool cursorShapes = false;   // DECSCUSR (terminfo "Ss")
  bool columnAddress = false;  // terminfo "hpa"
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  bool mouse = false;  // xterm mouse reporting is worth turning on
  // The locale's characters are UTF-8; otherwise frames go through the
  // line-drawing set: acsc, smacs, rmacs, and enacs sent once at the start.
  bool utf8 = true;
  std::string acsc;
  std::string enterAcs;
  std::string exitAcs;
  std::string enableAcs;
};

// The terminal-database key capabilities the program reads, with their keys:
// the name, and the place of a standard one (-1 for an extended one).
struct KeyCap {
  const char* name;
  int key;
  int index = -1;
};
std::span<const KeyCap> KeyCapNames();

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 characters.
// The program's own locale is left as it was.
bool LocaleIsUtf8();

// Looks `term` up in the terminal database, and the locale's characters.
// False with one line of text in `error` when the type is unknown.
bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps, std::string& error);

}  // namespace telorin::terminal
