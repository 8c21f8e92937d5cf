#include "platform/posix/terminal/renderer.h"

#include <cstdint>
#include <cstring>
#include <string>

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

// A look: an attribute, and this bit for a cell drawn in reverse video.
constexpr int kReversed = 0x100;

// Green, cyan, brown and light grey: backgrounds lighter than the text a
// terminal without colours shows, so such cells are shown reversed.
bool LightBackground(int attr) {
  const int bg = (attr >> 4) & 7;
  return bg == 2 || bg == 3 || bg == 6 || bg == 7;
}

// The renditions and colours of a look on a terminal; colours -1 = none.
struct Rendition {
  bool bold = false, blink = false, reverse = false;
  int fg = -1, bg = -1;
};

Rendition RenditionOf(int look, bool colours, bool sixteen) {
  const int attr = look & 0xFF;
  Rendition r;
  r.blink = Blink(attr);
  r.reverse = (look & kReversed) != 0;
  if (colours) {
    r.bold = !sixteen && Bright(attr);
    r.fg = Foreground(attr, sixteen);
    r.bg = Background(attr);
  } else {
    r.bold = Bright(attr);
    r.reverse = r.reverse != LightBackground(attr);
  }
  return r;
}

std::string Csi(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

std::string Cup(int row, int col) {
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// The numbers of an SGR sequence (at most six, each 0 to 107), kept and
// written without the heap: a frame sets a look at nearly every window edge.
class SgrParts {
 public:
  void Add(int n) { n_[count_++] = n; }
  // The length of the sequence written.
  std::size_t Size() const {
    std::size_t size = 3 + (count_ > 0 ? static_cast<std::size_t>(count_ - 1) : 0);
    for (int i = 0; i < count_; ++i) size += n_[i] >= 100 ? 3 : n_[i] >= 10 ? 2 : 1;
    return size;
  }
  void AppendTo(std::string& out) const {
    out += "\x1b[";
    for (int i = 0; i < count_; ++i) {
      if (i) out += ';';
      const int n = n_[i];
      if (n >= 100) out += static_cast<char>('0' + n / 100);
      if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
      out += static_cast<char>('0' + n % 10);
    }
    out += 'm';
  }

 private:
  int n_[6] = {};
  int count_ = 0;
};

// The UTF-8 bytes of every CP437 character, made once.
struct Utf8Glyphs {
  char bytes[256][4] = {};
  std::uint8_t size[256] = {};
  Utf8Glyphs() {
    for (int ch = 0; ch < 256; ++ch) {
      std::string utf8;
      AppendUtf8(utf8, CodepointFromCp437(static_cast<std::uint8_t>(ch)));
      utf8.copy(bytes[ch], sizeof bytes[ch]);
      size[ch] = static_cast<std::uint8_t>(utf8.size());
    }
  }
};

const Utf8Glyphs& Glyphs() {
  static const Utf8Glyphs glyphs;
  return glyphs;
}

void AppendGlyph(std::string& out, std::uint8_t ch) {
  const Utf8Glyphs& glyphs = Glyphs();
  out.append(glyphs.bytes[ch], glyphs.size[ch]);
}

void Consider(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// The SGR numbers that set `r` from any state.
SgrParts FullSgr(const Rendition& r) {
  SgrParts parts;
  parts.Add(0);
  if (r.bold) parts.Add(1);
  if (r.blink) parts.Add(5);
  if (r.reverse) parts.Add(7);
  if (r.fg >= 0) parts.Add(r.fg);
  if (r.bg >= 0) parts.Add(r.bg);
  return parts;
}

}  // namespace

std::string SgrFor(int attr, bool sixteenColours) {
  std::string out;
  FullSgr(RenditionOf(attr, true, sixteenColours)).AppendTo(out);
  return out;
}

Renderer::Renderer(RendererOptions options) : options_(std::move(options)) {
  if (!options_.utf8)
    lineDrawing_.emplace(options_.acsc, !options_.enterAcs.empty() && !options_.exitAcs.empty());
}

void Renderer::SetLineDrawing(bool on, std::string& out) {
  if (acs_ == (on ? 1 : 0)) return;
  out += on ? options_.enterAcs : options_.exitAcs;
  acs_ = on ? 1 : 0;
}

int Renderer::LookOf(const Cell& cell) const {
  if (options_.utf8 || !lineDrawing_->For(cell.ch).reverse) return cell.attr;
  return cell.attr | kReversed;
}

void Renderer::SetLook(int look, std::string& out) {
  if (look == look_) return;
  const bool colours = options_.colours;
  const Rendition now = RenditionOf(look, colours, options_.sixteenColours);
  SgrParts best = FullSgr(now);
  // Changes alone where the terminal has colours; a terminal without them may
  // know no more than SGR 0, 1, 5 and 7.
  if (look_ >= 0 && colours) {
    const Rendition was = RenditionOf(look_, colours, options_.sixteenColours);
    SgrParts parts;
    if (now.bold != was.bold) parts.Add(now.bold ? 1 : 22);
    if (now.blink != was.blink) parts.Add(now.blink ? 5 : 25);
    if (now.reverse != was.reverse) parts.Add(now.reverse ? 7 : 27);
    if (now.fg != was.fg) parts.Add(now.fg);
    if (now.bg != was.bg) parts.Add(now.bg);
    if (parts.Size() < best.Size()) best = parts;
  }
  best.AppendTo(out);
  look_ = look;
}

void Renderer::PutCell(const Cell& cell, std::string& out) {
  SetLook(LookOf(cell), out);
  if (options_.utf8) {
    AppendGlyph(out, cell.ch);
  } else {
    const Glyph& g = lineDrawing_->For(cell.ch);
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
  if (n <= kMaxRewrite && look_ >= 0) {
    std::string cells;
    for (int c = from; c < to; ++c) {
      const Cell& cell = screen.At(row, c);
      if (LookOf(cell) != look_) return best;
      if (options_.utf8) {
        AppendGlyph(cells, cell.ch);
      } else {
        // Only bytes that show the same in the set now in use.
        const Glyph& g = lineDrawing_->For(cell.ch);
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
  if (row_ > 0 && col_ == 0 && row == row_ + 1 && col == 1) {
    // From past the end of a row to the start of the next: CR LF is the
    // shortest of the moves below.
    out += "\r\n";
    row_ = row;
    col_ = col;
    return;
  }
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
    look_ = -1;
    cursorShown_ = -1;
    shape_ = -1;
    acs_ = -1;
  }
  // A cell that follows the last one written in its look is only its glyph:
  // such runs (at most a row, as the cursor's column is unknown after the
  // last) are gathered here and appended at once.
  const Utf8Glyphs& glyphs = Glyphs();
  char run[kScreenCols * sizeof glyphs.bytes[0]];
  std::size_t runSize = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& shown = shown_[static_cast<std::size_t>((r - 1) * kScreenCols + (c - 1))];
      if (!full && cell == shown) continue;
      shown = cell;
      if (options_.utf8 && r == row_ && c == col_ && cell.attr == look_) {
        std::memcpy(run + runSize, glyphs.bytes[cell.ch], sizeof glyphs.bytes[0]);
        runSize += glyphs.size[cell.ch];
        col_ = col_ >= kScreenCols ? 0 : col_ + 1;
        continue;
      }
      out.append(run, runSize);
      runSize = 0;
      MoveTo(screen, r, c, out);
      PutCell(cell, out);
    }
  }
  out.append(run, runSize);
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
