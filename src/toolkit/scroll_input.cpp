/*
 * Turns keys and mouse actions into moves on the model, or into the code that ends the list. Most
 * mouse actions on the frame are passed on to OnKey as the matching arrow key, so they follow the
 * same rules and can end the list in the same way. Nothing is drawn here: the model collects what
 * changed and PickRun redraws it after each call. Between mouse calls the object keeps the paging
 * direction of the last press and the last click on an entry.
 */
#include "toolkit/scroll_input.h"

#include "platform/keycodes.h"

namespace telorin {
namespace {

constexpr int kSideStep = 14;  // columns per TAB when scrolling sideways
constexpr std::int64_t kDoubleClickTicks = 10;
// Paging by a bar repeats every 3 ticks, against the 1 tick that PickRun::Loop sets before each
// mouse action.
constexpr std::int64_t kPageRepeatTicks = 3;

}  // namespace

// An ending-key letter takes precedence over the key's other use: Ins with its letter enabled ends
// the list even when marking is on. `changed` left false with no ending code makes PickRun sound a
// click.
PickNext PickInput::OnKey(int k, bool& changed) {
  changed = false;
  const int current = model_.Current(), offset = model_.Offset();
  switch (k) {
    case key::kDown:
      // In browse mode the bar is not drawn, so moving it down from the top row would show
      // nothing. The page turns instead and the bar lands on the last row, from where the next
      // Down scrolls by one entry.
      if (rules_.rowPaging && model_.CursorRow() == 1) return PageDown(changed);
      if (rules_.edge && current == model_.Count()) return pick::kEdgeDown;
      changed = model_.Down();
      return kPickContinue;
    case key::kUp:
      if (rules_.rowPaging && model_.CursorRow() == model_.Visible()) return PageUp(changed);
      if (rules_.edge && current == 1) return pick::kEdgeUp;
      changed = model_.Up();
      return kPickContinue;
    case key::kPgDn:
      return PageDown(changed);
    case key::kPgUp:
      return PageUp(changed);
    case key::kEnd:
      // Unlike the page keys, Home and End leave the bar where it is in edge mode.
      if (rules_.edge) return pick::kEdgeEnd;
      changed = model_.End();
      return kPickContinue;
    case key::kHome:
      if (rules_.edge) return pick::kEdgeHome;
      changed = model_.Home();
      return kPickContinue;
    case key::kLeft:
      // Left and Right end the list only without a horizontal bar; with one they are needed for
      // scrolling.
      if (KeyOn(PickKey::kArrows) && !frame_.hBar) return pick::kBack;
      changed = model_.ShiftTo(offset - 1);
      return kPickContinue;
    case key::kRight:
      if (KeyOn(PickKey::kArrows) && !frame_.hBar) return pick::kForward;
      changed = model_.ShiftTo(offset + 1);
      return kPickContinue;
    case key::kTab:
      if (KeyOn(PickKey::kTab)) return pick::kForward;
      if (frame_.hBar) changed = model_.ShiftTo(offset + kSideStep);
      return kPickContinue;
    case key::kShiftTab:
      if (KeyOn(PickKey::kTab)) return pick::kBack;
      if (frame_.hBar) changed = model_.ShiftTo(offset - kSideStep);
      return kPickContinue;
    case key::kEnter:
      return KeyOn(PickKey::kEnter) ? PickNext(pick::kEnter) : kPickContinue;
    case key::kEsc:
      // A Cancel button makes ESC work even when its letter is not among the ending keys.
      return KeyOn(PickKey::kEsc) || frame_.buttons == PickButtons::kOkCancel ? PickNext(pick::kEsc)
                                                                              : kPickContinue;
    case key::kIns:
      if (KeyOn(PickKey::kIns)) return pick::kIns;
      if (!rules_.marking) return kPickContinue;
      changed = true;
      return Mark(kPickMark, pick::kEdgeMark);
    case key::kDel:
      if (KeyOn(PickKey::kDel)) return pick::kDel;
      if (!rules_.marking) return kPickContinue;
      changed = true;
      return Mark(' ', pick::kEdgeUnmark);
    default:
      break;
  }
  if (const int f = key::FunctionKeyNumber(k); f > 0) {
    // F1 to F9 use the letters '1' to '9' and F10 uses '0', since 10 % 10 = 0. The code is the
    // key's number: F3 gives 1 - 1 + 3 = 3.
    return KeyOn(static_cast<PickKey>('0' + f % 10)) ? PickNext(PickEnd{pick::kF1.code() - 1 + f})
                                                     : kPickContinue;
  }
  // Comes before type-ahead, so with marking on these characters never search for an entry.
  if (rules_.marking) {
    if (k == '+' || k == '-') {
      changed = true;
      return k == '+' ? Mark(kPickMark, pick::kEdgeMark) : Mark(' ', pick::kEdgeUnmark);
    }
    if (k == ' ' || k == kPickMark) {
      model_.MarkAllOrNone();
      changed = true;
      return kPickContinue;
    }
  }
  if (k >= 1 && k <= 255) return TypeAhead(k, changed);
  return kPickContinue;
}

// In edge mode the bar still moves to the last entry before the list ends, and that is the place
// the caller gets back.
PickNext PickInput::PageDown(bool& changed) {
  changed = model_.PageDown();
  return rules_.edge ? PickNext(pick::kEdgePgDn) : kPickContinue;
}

PickNext PickInput::PageUp(bool& changed) {
  changed = model_.PageUp();
  return rules_.edge ? PickNext(pick::kEdgePgUp) : kPickContinue;
}

// Edge mode ends with the bar still on the marked entry, so the caller can tell which one it was.
// Otherwise the bar steps on, and stays put on the last entry.
PickNext PickInput::Mark(char mark, PickEnd edgeKey) {
  model_.Mark(mark);
  if (rules_.edge) return edgeKey;
  if (model_.Current() < model_.Count()) model_.MoveTo(model_.Current() + 1, +1);
  return kPickContinue;
}

PickNext PickInput::TypeAhead(int k, bool& changed) {
  if (rules_.edge) return kPickContinue;
  // When a letter picks, the search includes the current entry, so its own letter picks it.
  // Otherwise it starts at the next one, and typing a letter again steps through the entries that
  // share it.
  const int i = model_.FindLetter(static_cast<char>(k), rules_.typeAheadPicks);  // k is 1..255
  if (i == 0) return kPickContinue;
  changed = model_.MoveTo(i, i >= model_.Current() ? +1 : -1);
  return rules_.typeAheadPicks ? PickNext(pick::kEnter) : kPickContinue;
}

PickNext PickInput::OnMouse(const PickPointer& p, std::int64_t& repeatTicks) {
  const int top = frame_.top, left = frame_.left, width = frame_.width;
  const int bottom = top + frame_.rows - 1, right = left + width - 1;
  bool unused = false;
  if (p.press) pageDir_ = 0;
  if (p.row < top || p.row > bottom || p.col < left || p.col > right) {
    return p.press && KeyOn(PickKey::kOutside) ? PickNext(pick::kOutside) : kPickContinue;
  }
  const int r = p.row - top, c = p.col - left;
  // Tested before the bottom row's other uses, because the buttons lie on the same row. With okCol
  // 11, OK covers columns 11 to 16 and Cancel 19 to 28.
  if (p.row == bottom && p.press && frame_.okCol > 0) {
    if (c >= frame_.okCol && c < frame_.okCol + 6) return pick::kEnter;
    if (frame_.cancelCol > 0 && c >= frame_.cancelCol && c < frame_.cancelCol + 10) {
      return pick::kEsc;
    }
  }
  if (p.row == top) return OnKey(key::kUp, unused);
  if (p.row == bottom) {
    if (!frame_.hBar) return OnKey(key::kDown, unused);
    if (c == 1) return OnKey(key::kLeft, unused);
    if (c == width - 2) return OnKey(key::kRight, unused);
    if (c < 2 || c > width - 3) return kPickContinue;
    const int thumb = model_.ThumbColumn();
    if (c != thumb) {
      repeatTicks = kPageRepeatTicks;
      model_.ShiftTo(model_.Offset() + (c < thumb ? -kSideStep : kSideStep));
    }
    return kPickContinue;
  }
  if (p.col == right) {
    if (!frame_.vBar) return OnKey(key::kRight, unused);
    if (r == 1) return OnKey(key::kUp, unused);
    const int visible = model_.Visible();
    if (r == visible) return OnKey(key::kDown, unused);
    if (visible <= 2) return kPickContinue;
    // Paging by the bar goes on until the thumb reaches the pointer.
    const int thumb = model_.ThumbRow();
    const int dir = r < thumb ? -1 : r > thumb ? +1 : 0;
    // The direction is fixed at the press. Once a page turn carries the thumb past the pointer,
    // `dir` flips, no longer equals pageDir_, and paging stops instead of swinging back and forth.
    // A button dragged in from elsewhere finds pageDir_ 0 and does not page.
    if (p.press) pageDir_ = dir;
    if (dir == 0 || dir != pageDir_) return kPickContinue;
    repeatTicks = kPageRepeatTicks;
    return dir < 0 ? PageUp(unused) : PageDown(unused);
  }
  if (p.col == left) return OnKey(key::kLeft, unused);

  const int entry = model_.EntryAtRow(r);
  if (model_.Separator(entry)) return kPickContinue;
  // The bar moves before any pick is decided, so a pick returns the clicked entry as the place.
  // Dragging with the button held moves the bar but does not pick.
  model_.MoveTo(entry, entry >= model_.Current() ? +1 : -1);
  if (!p.press || !KeyOn(PickKey::kMouse)) return kPickContinue;
  if (!KeyOn(PickKey::kDoubleClick)) return pick::kEnter;
  // A second click 10 ticks after the first still counts; after 11 it becomes the first click of a
  // new pair. The initial entry 0 matches no row, as entries count from 1.
  if (entry == lastClickEntry_ && p.ticks - lastClickTick_ <= kDoubleClickTicks) {
    return pick::kEnter;
  }
  lastClickEntry_ = entry;
  lastClickTick_ = p.ticks;
  return kPickContinue;
}

}  // namespace telorin
