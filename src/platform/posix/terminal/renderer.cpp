#include "platform/posix/terminal/renderer.h"

#include <vector>

#include "platform/cp437.h"

namespace telorin::terminal {
namespace {

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Cells rewritten at most in place of a cursor move.
constexpr int kMaxRewrite = 8;

int Foreground(int attr, bool sixteen) {
  int fg = attr & 15;
  if (sixteen && fg >= 8) return 90 + kAnsi[fg - 8];
  return 30 + kAnsi[fg & 7];
}
int Background(int attr) { return 40 + kAnsi[(attr >> 4) & 7]; }
bool Bright(int attr) { return (attr & 8) != 0; }
bool Blink(int attr) { return (attr & 128) != 0; }

std::string Csi(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

std::string Cup(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string Sgr(const std::vector<int>& parts) {
  std::string s = "\x1b[";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) s += ';';
    s += std::to_string(parts[i]);
  }
  return s + "m";
}

void AppendGlyph(std::string& out, std::uint8_t ch) { AppendUtf8(out, CodepointFromCp437(ch)); }

void Consider(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

std::string SgrFor(int attr, bool sixteenColours) {
  std::vector<int> parts = {0};
  if (!sixteenColours && Bright(attr)) parts.push_back(1);
  if (Blink(attr)) parts.push_back(5);
  parts.push_back(Foreground(attr, sixteenColours));
  parts.push_back(Background(attr));
  return Sgr(parts);
}

Renderer::Renderer(RendererOptions options)
    : options_(std::move(options)),
      lineDrawing_(options_.acsc, !options_.enterAcs.empty() && !options_.exitAcs.empty()) {}

void Renderer::SetLineDrawing(bool on, std::string& out) {
  if (acs_ == (on ? 1 : 0)) return;
  out += on ? options_.enterAcs : options_.exitAcs;
  acs_ = on ? 1 : 0;
}

void Renderer::SetAttr(int attr, std::string& out) {
  if (attr == attr_) return;
  const bool sixteen = options_.sixteenColours;
  std::string full = SgrFor(attr, sixteen);
  if (attr_ >= 0) {
    std::vector<int> parts;
    if (!sixteen && Bright(attr) != Bright(attr_)) parts.push_back(Bright(attr) ? 1 : 22);
    if (Blink(attr) != Blink(attr_)) parts.push_back(Blink(attr) ? 5 : 25);
    if (Foreground(attr, sixteen) != Foreground(attr_, sixteen)) {
      parts.push_back(Foreground(attr, sixteen));
    }
    if (Background(attr) != Background(attr_)) parts.push_back(Background(attr));
    Consider(full, Sgr(parts));
  }
  out += full;
  attr_ = attr;
}

void Renderer::PutCell(const Cell& cell, std::string& out) {
  SetAttr(cell.attr, out);
  if (options_.utf8) {
    AppendGlyph(out, cell.ch);
  } else {
    const Glyph& g = lineDrawing_.For(cell.ch);
    SetLineDrawing(g.lineDrawing, out);
    out += g.byte;
  }
  // After the last column the cursor sits on it or past it depending on the
  // terminal's width: its column is unknown.
  col_ = col_ >= kScreenCols ? 0 : col_ + 1;
}

// The bytes that move right or left on `row` from column `from` to `to`:
// cursor controls, or rewriting cells that already show the right thing.
std::string Renderer::Horizontal(const TextScreen& screen, int row, int from, int to) const {
  if (from == to) return {};
  int n = to - from;
  if (n < 0) {
    std::string best = Csi(-n, 'D');
    Consider(best, std::string(static_cast<std::size_t>(-n), '\b'));
    return best;
  }
  std::string best = Csi(n, 'C');
  if (n <= kMaxRewrite && attr_ >= 0) {
    std::string cells;
    for (int c = from; c < to; ++c) {
      const Cell& cell = screen.At(row, c);
      if (cell.attr != attr_) return best;
      if (options_.utf8) {
        AppendGlyph(cells, cell.ch);
      } else {
        // Only bytes that show the same in the set now in use.
        const Glyph& g = lineDrawing_.For(cell.ch);
        if (acs_ < 0 || g.lineDrawing != (acs_ == 1)) return best;
        cells += g.byte;
      }
    }
    Consider(best, std::move(cells));
  }
  return best;
}

void Renderer::MoveTo(const TextScreen& screen, int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  std::string best = Cup(row, col);
  if (row_ > 0) {
    std::string vertical;
    if (row > row_) {
      vertical = Csi(row - row_, 'B');
      Consider(vertical, std::string(static_cast<std::size_t>(row - row_), '\n'));
    } else if (row < row_) {
      vertical = Csi(row_ - row, 'A');
    }
    if (col_ > 0) Consider(best, vertical + Horizontal(screen, row, col_, col));
    Consider(best, "\r" + vertical + Horizontal(screen, row, 1, col));
    if (options_.columnAddress) Consider(best, vertical + Csi(col, 'G'));
  }
  // Rewritten cells show what they already show; only the cursor moves.
  out += best;
  row_ = row;
  col_ = col;
}

void Renderer::Render(const TextScreen& screen, std::string& out) {
  const bool full = !valid_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    row_ = col_ = 1;
    attr_ = -1;
    cursorShown_ = -1;
    shape_ = -1;
    acs_ = -1;
  }
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& shown = shown_[static_cast<std::size_t>((r - 1) * kScreenCols + (c - 1))];
      if (!full && cell == shown) continue;
      MoveTo(screen, r, c, out);
      PutCell(cell, out);
      shown = cell;
    }
  }
  valid_ = true;
  // A frame ends in the normal set, so whatever follows it reads as text.
  if (acs_ == 1) SetLineDrawing(false, out);

  if (screen.CursorVisible()) {
    MoveTo(screen, screen.CursorRow(), screen.CursorCol(), out);
    int shape = static_cast<int>(screen.Shape());
    if (options_.cursorShapes && shape != shape_) {
      // Blinking underline (3) or blinking block (1), as a PC cursor blinks.
      out += screen.Shape() == CursorShape::kBlock ? "\x1b[1 q" : "\x1b[3 q";
      shape_ = shape;
      shapeSent_ = true;
    }
    if (cursorShown_ != 1) out += options_.showCursor;
    cursorShown_ = 1;
  } else {
    if (cursorShown_ != 0) out += options_.hideCursor;
    cursorShown_ = 0;
  }
}

}  // namespace telorin::terminal
