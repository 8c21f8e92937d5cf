#include "platform/posix/terminal/line_drawing.h"

#include "platform/cp437.h"

namespace telorin::terminal {
namespace {

// A character that has a VT100 line-drawing letter, and the ASCII shown
// where the terminal lacks that letter (kSolid: a blank in reverse video).
struct Drawn {
  char32_t cp;
  char vt100;
  char ascii;
};
constexpr char kSolid = 0;

// Double and mixed frame lines take the single line of the same shape.
constexpr Drawn kDrawn[] = {
    {0x250C, 'l', '+'}, {0x2554, 'l', '+'}, {0x2552, 'l', '+'},    {0x2553, 'l', '+'},
    {0x2510, 'k', '+'}, {0x2557, 'k', '+'}, {0x2555, 'k', '+'},    {0x2556, 'k', '+'},
    {0x2514, 'm', '+'}, {0x255A, 'm', '+'}, {0x2558, 'm', '+'},    {0x2559, 'm', '+'},
    {0x2518, 'j', '+'}, {0x255D, 'j', '+'}, {0x255B, 'j', '+'},    {0x255C, 'j', '+'},
    {0x251C, 't', '+'}, {0x2560, 't', '+'}, {0x255E, 't', '+'},    {0x255F, 't', '+'},
    {0x2524, 'u', '+'}, {0x2563, 'u', '+'}, {0x2561, 'u', '+'},    {0x2562, 'u', '+'},
    {0x252C, 'w', '+'}, {0x2566, 'w', '+'}, {0x2564, 'w', '+'},    {0x2565, 'w', '+'},
    {0x2534, 'v', '+'}, {0x2569, 'v', '+'}, {0x2567, 'v', '+'},    {0x2568, 'v', '+'},
    {0x253C, 'n', '+'}, {0x256C, 'n', '+'}, {0x256A, 'n', '+'},    {0x256B, 'n', '+'},
    {0x2500, 'q', '-'}, {0x2550, 'q', '-'}, {0x2502, 'x', '|'},    {0x2551, 'x', '|'},
    {0x2591, 'a', '#'}, {0x2592, 'a', '#'}, {0x2593, '0', kSolid}, {0x2588, '0', kSolid},
    {0x25A0, '0', '#'}, {0x2192, '+', '>'}, {0x25BA, '+', '>'},    {0x2190, ',', '<'},
    {0x25C4, ',', '<'}, {0x2191, '-', '^'}, {0x25B2, '-', '^'},    {0x2193, '.', 'v'},
    {0x25BC, '.', 'v'}, {0x2666, '`', '+'}, {0x00B0, 'f', '\''},   {0x00B1, 'g', '#'},
    {0x00B7, '~', 'o'}, {0x2219, '~', 'o'}, {0x2022, '~', 'o'},    {0x2264, 'y', '<'},
    {0x2265, 'z', '>'}, {0x03C0, '{', '*'}, {0x00A3, '}', 'f'},
};

// The byte `acsc` gives for a VT100 letter; 0 when it has none.
char FromAcsc(const std::string& acsc, char vt100) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == vt100) return acsc[i + 1];
  }
  return 0;
}

Glyph Plain(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return {static_cast<char>(cp), false, false};
  if (cp == 0x00A0) return {' ', false, false};
  if (cp >= 0x2580 && cp <= 0x259F) return {'#', false, false};  // the other block elements
  return {'?', false, false};
}

}  // namespace

LineDrawing::LineDrawing(const std::string& acsc, bool canSwitch) {
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = CodepointFromCp437(static_cast<std::uint8_t>(b));
    Glyph g = Plain(cp);
    for (const Drawn& d : kDrawn) {
      if (d.cp != cp) continue;
      const char byte = canSwitch ? FromAcsc(acsc, d.vt100) : 0;
      if (byte != 0) {
        g = Glyph{byte, true, false};
      } else {
        g = d.ascii == kSolid ? Glyph{' ', false, true} : Glyph{d.ascii, false, false};
      }
    }
    glyphs_[static_cast<std::size_t>(b)] = g;
  }
}

}  // namespace telorin::terminal
