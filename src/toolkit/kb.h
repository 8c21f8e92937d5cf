// Keyboard, mouse, cursor and tick services of the toolkit.
#pragma once

#include <cstdint>

#include "platform/keycodes.h"
#include "platform/machine.h"

namespace telorin {

class Kb {
 public:
  explicit Kb(Machine& machine) : m_(machine) {}

  int ReadKey() { return m_.ReadKey(); }
  void FlushKeyboard() { m_.FlushKeyboard(); }
  // Flushes, then blocks (in Idle) until a key arrives and returns it.
  int WaitKey();

  // on >= 1: use the mouse when one is present, pointer to 1,1; returns 1
  // when usable. on < 1: stop using it.
  int MouseOn(int on);
  bool MousePresent() const { return mousePresent_; }
  void SetMousePosition(int row, int col);

  // Samples the mouse once; the accessors below read the last sample, so one
  // polling loop sees one consistent state. All 0 without a mouse or when it
  // is not in use (its news is still taken from the machine, so that a wait
  // after the poll blocks).
  void PollMouse();
  int MouseRow() const { return sample_.row; }
  int MouseColumn() const { return sample_.col; }
  int LeftButton() const { return sample_.left ? 1 : 0; }
  int RightButton() const { return sample_.right ? 1 : 0; }

  int ScreenRows() const { return kScreenRows; }
  std::int64_t ReadTicks() { return TicksFromMs(m_.MonotonicMs()); }

  // Cursor: HideCursor parks it at row 51 (off the screen).
  void HideCursor() { m_.Screen().SetCursor(51, 1); }
  void PlaceCursor(int row, int col) { m_.Screen().SetCursor(row, col); }
  struct CursorState {
    int row = 51, col = 1;
    CursorShape shape = CursorShape::kUnderline;
  };
  CursorState SaveCursor();
  void RestoreCursor(const CursorState& c);
  void SetCursorShape(CursorShape s) { m_.Screen().SetCursorShape(s); }

 private:
  Machine& m_;
  bool mousePresent_ = false;
  MouseState sample_{};
};

}  // namespace telorin
