// How the screen's CP437 characters reach a terminal whose locale is not
// UTF-8: ASCII as it is, frames, shades and arrows in the terminal's own
// line-drawing set (terminfo acsc), the rest as the nearest ASCII. The dark
// shade and the full block (a scroll bar's thumb) take the set's block, else a
// reverse-video blank, so they never look like the lighter shades (its track).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace telorin::terminal {

struct Glyph {
  char byte = ' ';
  bool lineDrawing = false;  // sent between smacs and rmacs
  bool reverse = false;      // shown in reverse video (a solid block the set lacks)
};

class LineDrawing {
 public:
  // `acsc`: the terminfo pairs of a VT100 line-drawing letter and the byte
  // that shows it. Without `canSwitch` (no smacs and rmacs) every character
  // becomes ASCII.
  LineDrawing(const std::string& acsc, bool canSwitch);

  const Glyph& For(std::uint8_t cp437) const { return glyphs_[cp437]; }

 private:
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace telorin::terminal
