// A small model of a terminal for the tests: it applies the control sequences
// the renderer and the machine send (cursor moves, SGR, erase, modes) to a grid
// of cells, and records what it does not know, so a test can compare what the
// user would see with the TextScreen, and see which cells a frame touched.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/text_screen.h"

namespace telorin::testing {

// Feed hands each byte to Byte, and state_ decides who gets it: Escape, Designate or Csi while a
// sequence is open, otherwise the ground code, which prints it or acts on it. A finished CSI goes
// to Dispatch, which moves the cursor, changes modes or calls Sgr; Print then writes cells with
// the colours Sgr left behind. Rows and columns count from 1 throughout.
class VtModel {
 public:
  struct ModelCell {
    char32_t cp = ' ';
    // Also -1 when just one of the two colours was set, or when bold was on in the sixteen-colour
    // model; see CurrentAttr.
    int attr = -1;  // PC attribute the cell was written with; -1 = default colours
    bool bold = false, blink = false, reverse = false;  // the renditions it was written with
  };

  // sixteenColours chooses how bright text is expected: true means SGR 90-97, false means bold
  // over one of the eight base colours.
  VtModel(int rows = kScreenRows, int cols = kScreenCols, bool sixteenColours = true)
      : rows_(rows),
        cols_(cols),
        sixteen_(sixteenColours),
        grid_(static_cast<std::size_t>(rows * cols)) {}

  // Parser state lives in members, so a sequence or UTF-8 character may be split between two
  // calls.
  void Feed(std::string_view bytes) {
    for (char ch : bytes) Byte(static_cast<unsigned char>(ch));
  }

  // The position is not checked: row must be 1 to rows_ and col 1 to cols_.
  const ModelCell& At(int row, int col) const { return grid_[Index(row, col)]; }
  // A row's characters as UTF-8, without the blanks at its end.
  std::string RowText(int row) const {
    std::string out;
    for (int c = 1; c <= cols_; ++c) AppendUtf8(out, At(row, c).cp);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorStyle() const { return cursorStyle_; }  // last DECSCUSR value, -1 none
  bool AutoWrap() const { return wrap_; }
  bool DefaultColours() const { return fg_ < 0 && bg_ < 0 && !bold_ && !blink_ && !reverse_; }
  bool AlternateScreen() const { return alternate_; }
  const std::set<int>& PrivateModesOn() const { return modes_; }
  const std::vector<std::string>& Unknown() const { return unknown_; }
  const std::vector<std::string>& WindowOps() const { return windowOps_; }
  int Bells() const { return bells_; }
  // Printable ASCII shows as line drawing now.
  bool LineDrawingOn() const { return shifted_ ? g1Graphics_ : g0Graphics_; }
  int Clears() const { return clears_; }
  // Cells written since the last call (row, col).
  std::set<std::pair<int, int>> TakeTouched() { return std::exchange(touched_, {}); }

  // The first cell of the 80 x 25 area that differs from `screen`, as text;
  // "" when the terminal shows exactly the screen.
  std::string Mismatch(const TextScreen& screen) const {
    // The model must have at least kScreenRows by kScreenCols cells, since At does not check.
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        const Cell& want = screen.At(r, c);
        const ModelCell& got = At(r, c);
        // Reverse is tested by itself because attr does not carry it: a reversed cell can have the
        // right character and attribute and still look wrong.
        if (got.cp != CodepointFromCp437(want.ch) || got.attr != want.attr || got.reverse) {
          return "cell " + std::to_string(r) + "," + std::to_string(c) + ": shows U+" +
                 std::to_string(static_cast<unsigned>(got.cp)) + " attr " +
                 std::to_string(got.attr) + (got.reverse ? " reversed" : "") + ", want byte " +
                 std::to_string(want.ch) + " attr " + std::to_string(want.attr);
        }
      }
    }
    return "";
  }

 private:
  // Row-major and 1-based: with 80 columns, row 2, column 3 is (2 - 1) * 80 + 2 = 82.
  std::size_t Index(int row, int col) const {
    return static_cast<std::size_t>((row - 1) * cols_ + (col - 1));
  }

  void Byte(unsigned char b) {
    if (b == 0x18) {  // CAN: ends a sequence or character cut off in the middle
      state_ = kGround;
      utf8Left_ = 0;
      return;
    }
    // An open sequence takes every byte but CAN, control bytes included, so these tests come
    // before the ground ones.
    if (state_ == kEsc) return Escape(b);
    if (state_ == kDesignate) return Designate(b);
    if (state_ == kCsi) return Csi(b);
    if (utf8Left_ > 0) {
      // A byte that does not continue the character is reported and then falls through to be
      // handled afresh, so an ESC here still opens a sequence.
      if ((b & 0xC0) != 0x80) {
        unknown_.push_back("broken UTF-8");
        utf8Left_ = 0;
      } else {
        // Each continuation byte adds six bits: E2 94 80 goes 0x2, 0x94, 0x2500, and is printed
        // when none are left.
        cp_ = (cp_ << 6) | (b & 0x3F);
        if (--utf8Left_ == 0) Print(cp_);
        return;
      }
    }
    if (b == 0x1B) {
      state_ = kEsc;
      seq_ = "\x1b";
    } else if (b == '\r') {
      col_ = 1;
      // Without this, a character after a full row and CR would wrap to the next row instead of
      // overwriting this one.
      pendingWrap_ = false;
    } else if (b == '\n') {
      LineFeed();
    } else if (b == '\b') {
      if (col_ > 1) --col_;
      pendingWrap_ = false;
    } else if (b == '\a') {
      ++bells_;
    } else if (b == 0x0E || b == 0x0F) {  // SO, SI: the G1 or the G0 set
      shifted_ = b == 0x0E;
    } else if (b < 0x20 || b == 0x7F) {
      unknown_.push_back("control " + std::to_string(b));
    } else if (b < 0x80) {
      // Only ASCII passes through the G0 and G1 sets; characters decoded from UTF-8 print as they
      // are.
      Print((shifted_ ? g1Graphics_ : g0Graphics_) ? LineDrawingGlyph(b) : b);
    } else if ((b & 0xE0) == 0xC0) {
      cp_ = b & 0x1F;
      utf8Left_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp_ = b & 0x0F;
      utf8Left_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp_ = b & 0x07;
      utf8Left_ = 3;
    } else {
      unknown_.push_back("byte " + std::to_string(b));
    }
  }

  void Escape(unsigned char b) {
    seq_.push_back(static_cast<char>(b));
    if (b == '[') {
      state_ = kCsi;
      return;
    }
    if (b == '(' || b == ')') {
      state_ = kDesignate;
      return;
    }
    unknown_.push_back(seq_);
    state_ = kGround;
  }

  // ESC ( or ESC ) and the set: "0" line drawing, "B" ASCII.
  void Designate(unsigned char b) {
    // seq_ is now ESC, the bracket and the set letter, so seq_[1] tells G0 from G1. An unknown
    // letter leaves both sets as they were.
    seq_.push_back(static_cast<char>(b));
    state_ = kGround;
    if (b != '0' && b != 'B') {
      unknown_.push_back(seq_);
      return;
    }
    (seq_[1] == '(' ? g0Graphics_ : g1Graphics_) = b == '0';
  }

  // The line-drawing set (VT100, with the arrows and block of the Linux
  // console and tmux).
  static char32_t LineDrawingGlyph(unsigned char b) {
    // 32 glyphs for 0x5F to 0x7E: 'q' is 0x71, index 18, which gives 0x2500, the horizontal line.
    static constexpr char32_t kFrom5F[] = {
        0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
        0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
        0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
    if (b >= 0x5F && b <= 0x7E) return kFrom5F[b - 0x5F];
    switch (b) {
      case '+':
        return 0x2192;
      case ',':
        return 0x2190;
      case '-':
        return 0x2191;
      case '.':
        return 0x2193;
      case '0':
        return 0x2588;
      default:
        return b;
    }
  }

  void Csi(unsigned char b) {
    seq_.push_back(static_cast<char>(b));
    if (b >= 0x40 && b <= 0x7E) {
      state_ = kGround;
      // Cuts off ESC [ in front and the final byte behind: ESC[12;5H is 7 bytes long, so 4 remain,
      // "12;5".
      Dispatch(seq_.substr(2, seq_.size() - 3), static_cast<char>(b));
    } else if (seq_.size() > 64) {
      // Gives up on a sequence that never ends, so that it can't swallow the rest of the output;
      // the bytes after it are read as ordinary text.
      unknown_.push_back("endless CSI");
      state_ = kGround;
    }
  }

  // A missing number becomes -1, so ";5" gives {-1, 5}, and an empty string gives {-1}, never an
  // empty list. Characters other than digits and ';' are skipped, such as the blank in "2 ".
  static std::vector<int> Numbers(std::string_view p) {
    std::vector<int> out;
    int v = 0;
    bool any = false;
    for (char c : p) {
      if (c == ';') {
        out.push_back(any ? v : -1);
        v = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        any = true;
      }
    }
    out.push_back(any ? v : -1);
    return out;
  }
  // Zero counts as missing, so ESC[0A moves up one row just as ESC[A does.
  static int Arg(const std::vector<int>& n, std::size_t i, int dflt) {
    return i < n.size() && n[i] > 0 ? n[i] : dflt;
  }

  void Dispatch(const std::string& params, char final) {
    // A colour change between the last column and the next character keeps the pending wrap; every
    // other CSI cancels it.
    pendingWrap_ = pendingWrap_ && final == 'm';
    bool priv = !params.empty() && params[0] == '?';
    std::vector<int> n = Numbers(priv ? std::string_view(params).substr(1) : params);
    auto clampRow = [&](int r) { return r < 1 ? 1 : r > rows_ ? rows_ : r; };
    auto clampCol = [&](int c) { return c < 1 ? 1 : c > cols_ ? cols_ : c; };
    // The blank before 'q' is still part of params, which is how DECSCUSR is told from other
    // sequences ending in 'q'.
    if (!params.empty() && params.back() == ' ' && final == 'q') {
      cursorStyle_ = Arg(Numbers(params), 0, 0);
      return;
    }
    switch (final) {
      case 'H':
        row_ = clampRow(Arg(n, 0, 1));
        col_ = clampCol(Arg(n, 1, 1));
        return;
      case 'A':
        row_ = clampRow(row_ - Arg(n, 0, 1));
        return;
      case 'B':
        row_ = clampRow(row_ + Arg(n, 0, 1));
        return;
      case 'C':
        col_ = clampCol(col_ + Arg(n, 0, 1));
        return;
      case 'D':
        col_ = clampCol(col_ - Arg(n, 0, 1));
        return;
      case 'G':
        col_ = clampCol(Arg(n, 0, 1));
        return;
      case 'J':
        if (Arg(n, 0, 0) == 2) {
          // Erased cells get default colours whatever SGR is in force, and the cursor stays put.
          // Other forms of J end up in unknown_.
          for (ModelCell& c : grid_) c = ModelCell{' ', -1};
          ++clears_;
          return;
        }
        break;
      case 'm':
        Sgr(n);
        return;
      case 't':
        windowOps_.push_back(params);
        return;
      case 'h':
      case 'l':
        if (priv) {
          // One sequence may set several modes, as in ESC[?7;25l.
          for (int mode : n) {
            if (final == 'h') {
              modes_.insert(mode);
            } else {
              modes_.erase(mode);
            }
            if (mode == 7) wrap_ = final == 'h';
            if (mode == 25) cursorVisible_ = final == 'h';
            // Only the flag changes: there is one grid, neither saved nor cleared on a switch.
            if (mode == 1049 || mode == 47 || mode == 1047) alternate_ = final == 'h';
          }
          return;
        }
        break;
      default:
        break;
    }
    unknown_.push_back("CSI " + params + final);
  }

  void Sgr(const std::vector<int>& n) {
    for (int v : n) {
      // ESC[m arrives as -1 and resets everything, as 0 does.
      if (v <= 0) {
        fg_ = -1;
        bg_ = -1;
        bold_ = blink_ = reverse_ = false;
      } else if (v == 1) {
        bold_ = true;
      } else if (v == 22) {
        bold_ = false;
      } else if (v == 5) {
        blink_ = true;
      } else if (v == 25) {
        blink_ = false;
      } else if (v == 7) {
        reverse_ = true;
      } else if (v == 27) {
        reverse_ = false;
      } else if (v >= 30 && v <= 37) {
        fg_ = kPc[v - 30];
      } else if (v >= 90 && v <= 97) {
        // 93 is yellow: kPc[3] is 6, and 6 + 8 gives PC colour 14.
        fg_ = kPc[v - 90] + 8;
      } else if (v >= 40 && v <= 47) {
        bg_ = kPc[v - 40];
      } else {
        unknown_.push_back("SGR " + std::to_string(v));
      }
    }
  }

  // Builds the PC attribute byte: blink in bit 7, background in bits 4-6, foreground in bits 0-3.
  // White (15) on blue (1) is 1 << 4 | 15 = 31. With eight colours, SGR 1;33 gives 6 | 8 = 14.
  int CurrentAttr() const {
    if (fg_ < 0 || bg_ < 0) return -1;
    int fg = fg_;
    if (!sixteen_ && bold_) fg |= 8;
    if (sixteen_ && bold_) return -1;  // bold is not how this terminal shows bright
    return (blink_ ? 128 : 0) | bg_ << 4 | fg;
  }

  void Print(char32_t cp) {
    // The wrap waits for the next character, so filling the bottom right cell does not by itself
    // scroll the screen.
    if (pendingWrap_) {
      col_ = 1;
      LineFeed();
    }
    grid_[Index(row_, col_)] = ModelCell{cp, CurrentAttr(), bold_, blink_, reverse_};
    // Only printing marks a cell as touched, even if the cell looks the same afterwards; erasing
    // and scrolling do not.
    touched_.insert({row_, col_});
    if (col_ < cols_) {
      ++col_;
    } else {
      // With wrapping off the cursor stays in the last column, and each further character
      // overwrites that cell.
      pendingWrap_ = wrap_;
    }
  }

  void LineFeed() {
    pendingWrap_ = false;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    // On the bottom row the top row is dropped and a blank one added below, while the cursor keeps
    // its row. It is recorded in unknown_ so a test that expects that list to be empty notices a
    // scroll.
    grid_.erase(grid_.begin(), grid_.begin() + cols_);
    grid_.resize(static_cast<std::size_t>(rows_ * cols_));
    unknown_.push_back("scrolled");
  }

  // ANSI colour number to PC colour number.
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

  enum State { kGround, kEsc, kCsi, kDesignate };
  int rows_, cols_;
  bool sixteen_;
  std::vector<ModelCell> grid_;
  State state_ = kGround;
  // The open sequence from its ESC on, kept whole so it can be reported in unknown_.
  std::string seq_;
  char32_t cp_ = 0;
  int utf8Left_ = 0;
  bool g0Graphics_ = false;  // the sets designated line drawing
  bool g1Graphics_ = false;
  bool shifted_ = false;  // SO: G1 in use
  int row_ = 1, col_ = 1;
  bool pendingWrap_ = false;
  bool wrap_ = true;
  bool cursorVisible_ = true;
  int cursorStyle_ = -1;
  bool alternate_ = false;
  // PC colour numbers, -1 for the default: fg_ reaches 15, bg_ only 7.
  int fg_ = -1, bg_ = -1;
  bool bold_ = false, blink_ = false, reverse_ = false;
  std::set<int> modes_;
  std::vector<std::string> unknown_;
  std::vector<std::string> windowOps_;
  std::set<std::pair<int, int>> touched_;
  int bells_ = 0;
  int clears_ = 0;
};

}  // namespace telorin::testing
