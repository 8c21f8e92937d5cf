#include "toolkit/kb.h"

namespace telorin {

int Kb::WaitKey() {
  m_.FlushKeyboard();
  for (;;) {
    int k = m_.ReadKey();
    if (k != key::kNone) return k;
    m_.Mouse();  // mouse news is not waited for, but taken so that Idle blocks
    m_.Idle(kNoDeadline);
  }
}

int Kb::MouseOn(int on) {
  if (on >= 1 && m_.MouseDetect()) {
    mousePresent_ = true;
    m_.SetMousePosition(1, 1);
    return 1;
  }
  mousePresent_ = false;
  sample_ = MouseState{};
  return 0;
}

void Kb::SetMousePosition(int row, int col) {
  if (mousePresent_) m_.SetMousePosition(row, col);
}

void Kb::PollMouse() {
  // Taken even when unused: news left with the machine would end every Idle.
  const MouseState s = m_.Mouse();
  sample_ = mousePresent_ ? s : MouseState{};
}

Kb::CursorState Kb::SaveCursor() {
  const TextScreen& s = m_.Screen();
  return CursorState{s.CursorRow(), s.CursorCol(), s.Shape()};
}

void Kb::RestoreCursor(const CursorState& c) {
  m_.Screen().SetCursorShape(c.shape);
  m_.Screen().SetCursor(c.row, c.col);
}

}  // namespace telorin
