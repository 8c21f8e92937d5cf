/*
 * Holds the entries, their marks and the place of the bar, and works out each move without
 * touching the screen. Place must make the starting position valid before any move. Moves that
 * change the bar go through MoveTo, which passes over separators and notes the lines or page to
 * redraw; TakeRedraw then hands these notes over and clears them. Entries, rows and offsets count
 * from 1, while the vectors and the marks string count from 0.
 */
#include "toolkit/scroll_model.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/letters.h"

namespace telorin {
namespace {

// floor(step * span / range + 2.5): the scroll-bar thumb position for step 0..range.
int ThumbAt(int step, int span, int range) { return (2 * step * span + 5 * range) / (2 * range); }

}  // namespace

PickModel::PickModel(std::vector<std::string> lines, int count, const Shape& shape,
                     const std::string& marks)
    : count_(count), visible_(shape.visible), width_(shape.width), pointer_(shape.pointer) {
  entries_.assign(static_cast<std::size_t>(count_), PickEntry{});
  for (int i = 1; i <= count_; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i - 1)];
    PickEntry& e = entries_[static_cast<std::size_t>(i - 1)];
    longest_ = std::max(longest_, static_cast<int>(line.size()));
    // A "-" becomes a divider only when the whole list fits, and not as the first entry or on the
    // window's last row. Anywhere else it is an ordinary entry.
    if (!shape.plain && line == "-" && AllFit() && i > 1 && i < visible_) {
      e.separator = true;
      continue;
    }
    e.shown = std::move(line);
    if (shape.plain) {
      e.hot = shape.hot && !e.shown.empty() ? 0 : -1;
    } else if (shape.hot) {
      // The sign follows its letter: "Ex@it" has it at index 2, so hot is 1, the "x", and "Exit"
      // is shown. The search starts at index 2, so an earlier "@" stays as text.
      const std::size_t at = e.shown.find('@', 2);
      e.hot = at == std::string::npos ? 0 : static_cast<int>(at) - 1;
      if (at != std::string::npos) e.shown.erase(at, 1);
      e.shifts = false;
      if (e.shown.empty()) e.hot = -1;
    }
    const int pos = e.hot >= 0 ? e.hot : 0;
    if (!e.shown.empty()) e.letter = static_cast<std::uint8_t>(UpperLetter(e.shown[pos]));
  }
  // The largest offset that still brings the end of the longest line into view: length 100 in
  // width 80 gives 25, and the 76 text columns then show 25 to 100.
  maxOffset_ = longest_ - width_ + 5;
  // Starting marks of the wrong length are dropped as a whole, so marks_ has one character per
  // entry.
  marks_ = static_cast<int>(marks.size()) == count_
               ? marks
               : std::string(static_cast<std::size_t>(count_), ' ');
}

void PickModel::Place(int current, int cursorRow, int offset) {
  current_ = current;
  cursorRow_ = cursorRow;
  offset_ = (offset < 1 || offset > maxOffset_) ? 1 : offset;
  if (count_ == 0) {
    current_ = cursorRow_ = 0;
    return;
  }
  if (current_ < 1 || current_ > count_) {
    current_ = 1;
    cursorRow_ = 1;
  }
  if (AllFit()) {
    cursorRow_ = current_;
  } else {
    // A row greater than the entry's number would put the top of the page before entry 1.
    if (cursorRow_ < 1 || cursorRow_ > visible_ || cursorRow_ > current_) cursorRow_ = 1;
    // Near the end the page ends with the last entry.
    cursorRow_ = std::max(cursorRow_, current_ + visible_ - count_);
  }
  if (Separator(current_)) {
    current_ = Settle(current_, +1);
    cursorRow_ = current_;  // separators exist only when every entry fits
  }
  if (pointer_) marks_[static_cast<std::size_t>(current_ - 1)] = kPickPointer;
}

// Blank rows below a short list count as its last entry.
int PickModel::EntryAtRow(int r) const { return std::min(First() + r - 1, count_); }

// Runs from row 2 to visible - 1, between the arrows: with 10 rows, the first entry gives 2 and
// the last gives 9. One entry would divide by zero, so FrameOf allows bars only for more.
int PickModel::ThumbRow() const { return ThumbAt(current_ - 1, visible_ - 3, count_ - 1); }

int PickModel::ThumbColumn() const { return ThumbAt(offset_ - 1, width_ - 5, maxOffset_ - 1); }

// The entry the bar may rest on: separators are passed over in the direction
// of the move, or against it when the list ends first.
int PickModel::Settle(int target, int dir) const {
  int t = target;
  while (t >= 1 && t <= count_ && Separator(t)) t += dir;
  if (t >= 1 && t <= count_) return t;
  // If entry 5 of 5 is a separator, End finds nothing beyond it and turns back to 4.
  t = target;
  while (t >= 1 && t <= count_ && Separator(t)) t -= dir;
  return std::clamp(t, 1, count_);
}

bool PickModel::MoveTo(int target, int dir) {
  if (count_ == 0) return false;
  target = Settle(std::clamp(target, 1, count_), dir);
  if (target == current_) return false;
  const int old = current_;
  // Read before the place changes, as the test below needs the page as it stood.
  const int first = First();
  if (pointer_) {
    marks_[static_cast<std::size_t>(old - 1)] = ' ';
    marks_[static_cast<std::size_t>(target - 1)] = kPickPointer;
  }
  current_ = target;
  if (target >= first && target < first + visible_) {
    cursorRow_ = target - first + 1;
    redraw_.lines.push_back(old);
    redraw_.lines.push_back(current_);
  } else {
    // A target off the page scrolls just far enough: it lands on the last row going down and on
    // the first going up.
    cursorRow_ = target > old ? visible_ : 1;
    redraw_.page = true;
  }
  redraw_.bar = true;
  return true;
}

bool PickModel::Down() {
  if (current_ < count_) return MoveTo(current_ + 1, +1);
  // Wraps round to the other end only when the whole list is on the page.
  return AllFit() && MoveTo(1, +1);
}

bool PickModel::Up() {
  if (current_ > 1) return MoveTo(current_ - 1, -1);
  return AllFit() && MoveTo(count_, -1);
}

bool PickModel::PageDown() {
  // Aims at the last entry of the next page: with 10 rows and entry 5 on row 5, 5 + 20 - 5 = 20,
  // so the page becomes 11 to 20. PageUp aims at the first entry of the page before in the same
  // way.
  return MoveTo(std::min(count_, current_ + 2 * visible_ - cursorRow_), +1);
}

bool PickModel::PageUp() { return MoveTo(std::max(1, current_ + 1 - visible_ - cursorRow_), -1); }

bool PickModel::Home() {
  // Done on its own line because inside the || it could be skipped once the bar had moved.
  const bool shifted = ShiftTo(1);
  return MoveTo(1, -1) || shifted;
}

bool PickModel::End() { return MoveTo(count_, +1); }

bool PickModel::ShiftTo(int offset) {
  // maxOffset_ falls below 1 when the lines are short (20 - 80 + 5 = -55), and std::clamp needs an
  // upper bound no lower than the lower one.
  offset = std::clamp(offset, 1, std::max(1, maxOffset_));
  if (offset == offset_) return false;
  offset_ = offset;
  redraw_.page = true;
  return true;
}

void PickModel::Mark(char mark) {
  if (count_ == 0) return;
  marks_[static_cast<std::size_t>(current_ - 1)] = mark;
  redraw_.lines.push_back(current_);
}

void PickModel::MarkAllOrNone() {
  // One unmarked entry is enough to mark them all; only a fully marked list is cleared. Entries
  // off the page change too, but just the visible ones are noted for drawing.
  bool anyUnmarked = false;
  for (int i = 1; i <= count_; ++i) {
    if (!Separator(i) && MarkOf(i) != kPickMark) anyUnmarked = true;
  }
  for (int i = 1; i <= count_; ++i) {
    if (!Separator(i)) marks_[static_cast<std::size_t>(i - 1)] = anyUnmarked ? kPickMark : ' ';
  }
  const int first = First();
  for (int i = first; i < first + visible_ && i <= count_; ++i) redraw_.lines.push_back(i);
}

int PickModel::FindLetter(char typed, bool fromCurrent) const {
  const int wanted = static_cast<std::uint8_t>(UpperLetter(typed));
  const int start = fromCurrent ? current_ : current_ + 1;
  for (int n = 0; n < count_; ++n) {
    // Wraps past the end: with 3 entries and start 4, the first one looked at is 1. Each entry is
    // tried once, and the current one comes last when the search starts after it.
    const int i = (start - 1 + n) % count_ + 1;
    if (Entry(i).letter == wanted) return i;
  }
  return 0;
}

PickRedraw PickModel::TakeRedraw() {
  PickRedraw taken = std::move(redraw_);
  // Moving empties the list of lines but leaves the flags as they were, so without this reset a
  // later key would redraw the page again.
  redraw_ = PickRedraw{};
  return taken;
}

}  // namespace telorin
