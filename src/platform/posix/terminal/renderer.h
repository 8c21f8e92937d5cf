// Brings a terminal from what it last showed to a new TextScreen: only changed
// cells are sent, with the cheapest cursor move to each run of them, and SGR
// only where the attribute changes. Pure: it produces bytes and keeps a model
// of the terminal's cells, cursor and attribute.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/posix/terminal/line_drawing.h"
#include "platform/text_screen.h"

namespace telorin::terminal {

struct RendererOptions {
  bool sixteenColours = true;  // SGR 90-97 for bright; else bold
  bool cursorShapes = false;   // DECSCUSR for underline and block
  bool columnAddress = true;   // CHA (CSI n G) moves to a column
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  // Characters as UTF-8; else (a locale that is not UTF-8) through the
  // terminal's line-drawing set, switched on and off with enterAcs / exitAcs.
  bool utf8 = true;
  std::string acsc;
  std::string enterAcs;
  std::string exitAcs;
  // The terminal shows colours; without them attributes become renditions: a
  // light background reverse video (the highlight bar and selected items),
  // a bright foreground bold, blinking blink.
  bool colours = true;
};

// The SGR sequence that sets attribute `attr` (bg*16+fg, bit 7 blink) from any
// state.
std::string SgrFor(int attr, bool sixteenColours);

class Renderer {
 public:
  explicit Renderer(RendererOptions options = {});

  // The terminal's contents are unknown: the next Render repaints everything
  // after clearing the screen.
  void Invalidate() { valid_ = false; }

  // Appends to `out` the bytes that make the terminal show `screen`.
  void Render(const TextScreen& screen, std::string& out);

  // True once a cursor shape was sent, so the terminal's own should be put back.
  bool CursorShapeSent() const { return shapeSent_; }

 private:
  void MoveTo(const TextScreen& screen, int row, int col, std::string& out);
  std::string Horizontal(const TextScreen& screen, int row, int from, int to) const;
  // What a cell is drawn with: its attribute, and kReversed where its glyph
  // is a reverse-video blank.
  int LookOf(const Cell& cell) const;
  void SetLook(int look, std::string& out);
  void PutCell(const Cell& cell, std::string& out);
  void SetLineDrawing(bool on, std::string& out);

  RendererOptions options_;
  std::optional<LineDrawing> lineDrawing_;  // made where characters go through the set
  bool valid_ = false;
  std::array<Cell, kScreenCols * kScreenRows> shown_{};
  int row_ = 0;           // terminal cursor; 0 = unknown
  int col_ = 0;           // 0 = unknown (after the last column was written)
  int look_ = -1;         // -1 = unknown
  int cursorShown_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int shape_ = -1;        // last CursorShape sent, -1 none
  int acs_ = -1;          // line-drawing set: -1 unknown, 0 off, 1 on
  bool shapeSent_ = false;
};

}  // namespace telorin::terminal
