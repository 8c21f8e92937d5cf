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
};

// The terminal-database key capabilities the program reads, with their keys.
struct KeyCap {
  const char* name;
  int key;
};
std::span<const KeyCap> KeyCapNames();

// Looks `term` up in the terminal database. False with one line of text in
// `error` when the type is unknown.
bool LoadTerminalCaps(const std::string& term, int fd, TerminalCaps& caps, std::string& error);

}  // namespace telorin::terminal
