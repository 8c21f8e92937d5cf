// The 80 x 25 text screen: one CP437 character byte and one attribute byte a cell.
#pragma once

#include <array>
#include <cstdint>

namespace telorin {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { kUnderline, kBlock };

class TextScreen {
 public:
  // Rows and columns are 1-based. Out-of-range positions are the caller's bug.
  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  static bool OnScreen(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }

  void Fill(std::uint8_t ch, std::uint8_t attr) { cells_.fill(Cell{ch, attr}); }

  // Cursor: a position off the screen (row > 25) hides it.
  void SetCursor(int row, int col) {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  bool CursorVisible() const { return OnScreen(cursorRow_, cursorCol_); }
  void SetCursorShape(CursorShape s) { shape_ = s; }
  CursorShape Shape() const { return shape_; }

  const std::array<Cell, kScreenCols * kScreenRows>& Cells() const { return cells_; }

 private:
  static int Index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
  std::array<Cell, kScreenCols * kScreenRows> cells_{};
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  CursorShape shape_ = CursorShape::kUnderline;
};

}  // namespace telorin
