#include "toolkit/scroll.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/keycodes.h"
#include "platform/letters.h"
#include "toolkit/kb_button.h"
#include "toolkit/toolkit_error.h"

namespace telorin {
namespace {

constexpr char kMarkChar = 16;                         // ►
constexpr char kPointerChar = static_cast<char>(175);  // »
constexpr char kUpArrow = 24, kDownArrow = 25;         // ↑ ↓
constexpr char kRightArrow = 26, kLeftArrow = 27;      // → ←
constexpr char kTrack = static_cast<char>(176);        // ░
constexpr char kThumb = static_cast<char>(178);        // ▓

constexpr int kContinue = -1;  // no key ended the list

constexpr int kSideStep = 14;  // columns per TAB when scrolling sideways
constexpr std::int64_t kDoubleClickTicks = 10;
constexpr std::int64_t kRepeatTicks = 1;
constexpr std::int64_t kPageRepeatTicks = 3;

bool Has(std::string_view letters, char c) { return letters.find(c) != std::string_view::npos; }

// floor(step * span / range + 2.5): the scroll-bar thumb position for step 0..range.
int ThumbAt(int step, int span, int range) { return (2 * step * span + 5 * range) / (2 * range); }

struct Entry {
  std::string shown;   // the text as drawn ("@" of the hot letter removed)
  int hot = -1;        // index of the hot letter in `shown`, -1 = none
  bool shifts = true;  // the horizontal offset applies
  int letter = 0;      // type-ahead letter, 0 = none
  bool separator = false;
};

// One run of the pick list: its inputs, its page and its drawing.
class PickRun {
 public:
  struct Options {
    std::string keys, marks;
    int markColour = 0, noRedraw = 0;
    PickWake wake;
  };

  PickRun(Machine& m, Kb& kb, WindRez& wind, const Options& opt,
          const std::vector<std::string>& lines, const std::vector<std::string>& infoTexts,
          const std::string& header, int count, std::string& modes, int hotColour, int scrollBars,
          int buttons)
      : m_(m),
        kb_(kb),
        wind_(wind),
        opt_(opt),
        lines_(lines),
        info_(infoTexts),
        header_(header),
        count_(count),
        modes_(modes),
        hotColour_(hotColour & 15),
        scrollBars_(scrollBars),
        buttons_(buttons) {}

  int Run(int& current, int& cursorRow, int& offset);

 private:
  void Validate() const;
  void Build();
  void PlaceBar();

  int Loop();
  int OnKey(int k, bool& changed);
  int OnMouse(bool press, std::int64_t& repeatTicks);
  int Down(bool& changed);
  int Up(bool& changed);
  int PageDown(bool& changed);
  int PageUp(bool& changed);
  int Mark(char mark, int edgeKey, bool& changed);
  void MarkAllOrNone();
  int TypeAhead(int k, bool& changed);
  int Finish(int key);

  int Settle(int target, int dir) const;
  bool MoveTo(int target, int dir);
  bool Sideways(int newOffset);

  void DrawPage();
  void DrawLine(int i, bool highlight);
  void DrawLine(int i) { DrawLine(i, i == current_ && !modeL_); }
  void DrawHeader();
  void DrawBars();
  void DrawButtons();
  void PutFrameCell(int row, int col, char ch);
  void UpdateThumbs();
  void ShowInfo();
  // Waits in Idle until input, `deadline` or the wake-up's own deadline.
  void Rest(Millis deadline);
  // Shows the wake-up's new note, if it has one; true when it did.
  bool PullNote();
  int VThumb() const { return ThumbAt(current_ - 1, visible_ - 3, count_ - 1); }
  int HThumb() const { return ThumbAt(offset_ - 1, width_ - 5, maxOffset_ - 1); }
  int First() const { return current_ - cursorRow_ + 1; }
  bool KeyOn(char letter) const { return Has(opt_.keys, letter); }
  bool Separator(int i) const { return entries_[i - 1].separator; }

  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  const Options& opt_;
  const std::vector<std::string>& lines_;
  const std::vector<std::string>& info_;
  const std::string& header_;
  const int count_;
  std::string& modes_;
  const int hotColour_;
  const int scrollBars_;
  const int buttons_;

  // Window geometry (screen row of frame row 0, screen column of frame column 0).
  int top_ = 0, left_ = 0, width_ = 0, rows_ = 0, visible_ = 0;
  bool titleArea_ = false;
  int normal_ = 7, swapped_ = 0x70, markColour_ = 0;
  bool mono_ = false;

  bool modeA_ = false, modeM_ = false, modeS_ = false, modeL_ = false, modeV_ = false,
       modeN_ = false, marking_ = false, edge_ = false;

  std::vector<Entry> entries_;
  std::string marks_;
  int maxOffset_ = 1;
  bool vBar_ = false, hBar_ = false;
  int vThumbShown_ = 0, hThumbShown_ = 0;
  int okCol_ = 0, cancelCol_ = 0;  // first frame column of each button, 0 = none

  int current_ = 1, cursorRow_ = 1, offset_ = 1;
  std::string note_;  // the wake-up's note, until the first key

  // Mouse: the paging direction chosen on the vertical bar by the last press,
  // and the last click on a list entry (for double clicks).
  int pageDir_ = 0;
  int lastClickEntry_ = 0;
  std::int64_t lastClickTick_ = 0;
};

int PickRun::Run(int& current, int& cursorRow, int& offset) {
  Validate();
  Build();
  current_ = current;
  cursorRow_ = cursorRow;
  offset_ = (offset < 1 || offset > maxOffset_) ? 1 : offset;
  PlaceBar();

  if (Separator(current_)) {
    current_ = Settle(current_, +1);
    cursorRow_ = current_;  // separators exist only when every entry fits
  }
  if (modeS_) marks_[static_cast<std::size_t>(current_ - 1)] = kPointerChar;

  if (opt_.noRedraw != 1) DrawPage();
  DrawBars();
  DrawButtons();
  if (!PullNote()) ShowInfo();

  const int key = modeV_ ? pick::kDrawn.code() : Loop();
  const int result = Finish(key);
  current = current_;
  cursorRow = cursorRow_;
  offset = offset_;
  return result;
}

void PickRun::Validate() const {
  const WindRez::Active& w = wind_.active();
  if (w.number < 0) RaiseToolkitError(1);
  if (static_cast<long long>(lines_.size()) < count_) RaiseToolkitError(13);
  if (count_ < 1) RaiseToolkitError(14);
  if (w.width < 5 || w.rows < 3) RaiseToolkitError(15);
  if (Has(opt_.keys, 'X') && count_ > w.rows - 2) RaiseToolkitError(14);
  if (hotColour_ > 0 && !Has(modes_, 'P')) {
    for (int i = 0; i < count_; ++i) {
      const std::string& line = lines_[static_cast<std::size_t>(i)];
      if (line.find('@', 2) == std::string::npos && static_cast<int>(line.size()) > w.width - 4) {
        RaiseToolkitError(16);
      }
    }
  }
}

void PickRun::Build() {
  const WindRez::Active& w = wind_.active();
  top_ = w.top;
  left_ = w.left;
  width_ = w.width;
  rows_ = w.rows;
  visible_ = rows_ - 2;
  titleArea_ = w.border >= 100;
  mono_ = wind_.Monochrome() > 0;
  normal_ = w.colour & 127;
  swapped_ = ((normal_ * 16) & 0x70) | ((normal_ / 16) & 7);
  markColour_ = opt_.markColour & (mono_ ? 7 : 15);

  modeA_ = Has(modes_, 'A');
  modeM_ = Has(modes_, 'M');
  modeS_ = Has(modes_, 'S');
  modeL_ = Has(modes_, 'L');
  modeV_ = Has(modes_, 'V');
  modeN_ = Has(modes_, 'N');
  const bool plain = Has(modes_, 'P');
  marking_ = modeM_ && !modeS_ && !modeL_;
  edge_ = KeyOn('X');

  const bool allFit = count_ <= visible_;
  entries_.assign(static_cast<std::size_t>(count_), Entry{});
  int longest = 0;
  for (int i = 1; i <= count_; ++i) {
    const std::string& line = lines_[static_cast<std::size_t>(i - 1)];
    Entry& e = entries_[static_cast<std::size_t>(i - 1)];
    longest = std::max(longest, static_cast<int>(line.size()));
    if (!plain && line == "-" && allFit && i > 1 && i < visible_) {
      e.separator = true;
      continue;
    }
    e.shown = line;
    if (plain) {
      e.hot = hotColour_ > 0 && !line.empty() ? 0 : -1;
    } else if (hotColour_ > 0) {
      const std::size_t at = line.find('@', 2);
      e.hot = at == std::string::npos ? 0 : static_cast<int>(at) - 1;
      if (at != std::string::npos) e.shown.erase(at, 1);
      e.shifts = false;
      if (e.shown.empty()) e.hot = -1;
    }
    const int pos = e.hot >= 0 ? e.hot : 0;
    if (!e.shown.empty()) e.letter = static_cast<std::uint8_t>(UpperLetter(e.shown[pos]));
  }
  maxOffset_ = longest - width_ + 5;

  marks_ = static_cast<int>(opt_.marks.size()) == count_
               ? opt_.marks
               : std::string(static_cast<std::size_t>(count_), ' ');

  const bool bars = scrollBars_ == 1 && count_ > 1 && !edge_;
  vBar_ = bars && visible_ > 1;
  hBar_ = bars && longest > width_ - 4;
}

void PickRun::PlaceBar() {
  if (current_ < 1 || current_ > count_) {
    current_ = 1;
    cursorRow_ = 1;
  }
  if (count_ <= visible_) {
    cursorRow_ = current_;
    return;
  }
  if (cursorRow_ < 1 || cursorRow_ > visible_ || cursorRow_ > current_) cursorRow_ = 1;
  // Near the end the page ends with the last entry.
  cursorRow_ = std::max(cursorRow_, current_ + visible_ - count_);
}

// The entry the bar may rest on: separators are passed over in the direction
// of the move, or against it when the list ends first.
int PickRun::Settle(int target, int dir) const {
  int t = target;
  while (t >= 1 && t <= count_ && Separator(t)) t += dir;
  if (t >= 1 && t <= count_) return t;
  t = target;
  while (t >= 1 && t <= count_ && Separator(t)) t -= dir;
  return std::clamp(t, 1, count_);
}

bool PickRun::MoveTo(int target, int dir) {
  target = Settle(std::clamp(target, 1, count_), dir);
  if (target == current_) return false;
  const int old = current_;
  const int first = First();
  if (modeS_) {
    marks_[static_cast<std::size_t>(old - 1)] = ' ';
    marks_[static_cast<std::size_t>(target - 1)] = kPointerChar;
  }
  current_ = target;
  if (target >= first && target < first + visible_) {
    cursorRow_ = target - first + 1;
    DrawLine(old);
    DrawLine(current_);
  } else {
    cursorRow_ = target > old ? visible_ : 1;
    DrawPage();
  }
  UpdateThumbs();
  ShowInfo();
  return true;
}

bool PickRun::Sideways(int newOffset) {
  newOffset = std::clamp(newOffset, 1, std::max(1, maxOffset_));
  if (newOffset == offset_) return false;
  offset_ = newOffset;
  DrawPage();
  UpdateThumbs();
  return true;
}

int PickRun::Loop() {
  // A button still held from before the list began is waited out, so that the
  // click that ended an earlier list does not pick in this one.
  HeldButton button;
  Millis nextRepeat = 0;
  // A held action that changed nothing is repeated only after new input (the
  // pointer moved), not on the clock.
  bool stalled = false;
  for (;;) {
    if (opt_.wake.check && opt_.wake.check()) return pick::kWoken.code();
    if (const int k = kb_.ReadKey(); k != key::kNone) {
      button.KeyCame();
      const bool hadNote = !note_.empty();
      note_.clear();
      bool changed = false;
      const int end = OnKey(k, changed);
      if (!PullNote() && hadNote) ShowInfo();
      if (end != kContinue) return end;
      if (!changed) wind_.ClickSound();
      continue;
    }
    PullNote();  // news that came without a key
    kb_.PollMouse();
    const HeldButton::Now now = button.Sample(kb_);
    if (now == HeldButton::Now::kUp || now == HeldButton::Now::kIgnored) {
      Rest(kNoDeadline);
      continue;
    }
    const bool held = now == HeldButton::Now::kHeld;
    if (held && stalled) {
      stalled = false;
      Rest(kNoDeadline);
      continue;
    }
    const Millis time = m_.MonotonicMs();
    if (held && time < nextRepeat) {
      Rest(nextRepeat);
      continue;
    }
    std::int64_t ticks = kRepeatTicks;
    const int before[] = {current_, cursorRow_, offset_};
    const int end = OnMouse(!held, ticks);
    if (end != kContinue) return end;
    const int after[] = {current_, cursorRow_, offset_};
    stalled = std::equal(std::begin(before), std::end(before), std::begin(after));
    nextRepeat = time + MsForTicks(ticks);
  }
}

bool PickRun::PullNote() {
  if (!opt_.wake.note) return false;
  std::string note = opt_.wake.note();
  if (note.empty()) return false;
  note_ = std::move(note);
  ShowInfo();
  return true;
}

void PickRun::Rest(Millis deadline) {
  if (opt_.wake.due) deadline = std::min(deadline, opt_.wake.due());
  m_.Idle(deadline);
}

int PickRun::OnKey(int k, bool& changed) {
  changed = false;
  switch (k) {
    case key::kDown:
      return Down(changed);
    case key::kUp:
      return Up(changed);
    case key::kPgDn:
      return PageDown(changed);
    case key::kPgUp:
      return PageUp(changed);
    case key::kEnd:
      if (edge_) return pick::kEdgeEnd.code();
      changed = MoveTo(count_, +1);
      return kContinue;
    case key::kHome: {
      if (edge_) return pick::kEdgeHome.code();
      const bool shifted = Sideways(1);
      changed = MoveTo(1, -1) || shifted;
      return kContinue;
    }
    case key::kLeft:
      if (KeyOn('A') && !hBar_) return pick::kBack.code();
      changed = Sideways(offset_ - 1);
      return kContinue;
    case key::kRight:
      if (KeyOn('A') && !hBar_) return pick::kForward.code();
      changed = Sideways(offset_ + 1);
      return kContinue;
    case key::kTab:
      if (KeyOn('T')) return pick::kForward.code();
      if (hBar_) changed = Sideways(offset_ + kSideStep);
      return kContinue;
    case key::kShiftTab:
      if (KeyOn('T')) return pick::kBack.code();
      if (hBar_) changed = Sideways(offset_ - kSideStep);
      return kContinue;
    case key::kEnter:
      return KeyOn('R') ? pick::kEnter.code() : kContinue;
    case key::kEsc:
      return KeyOn('E') || buttons_ == 2 ? pick::kEsc.code() : kContinue;
    case key::kIns:
      if (KeyOn('I')) return pick::kIns.code();
      return marking_ ? Mark(kMarkChar, pick::kEdgeMark.code(), changed) : kContinue;
    case key::kDel:
      if (KeyOn('D')) return pick::kDel.code();
      return marking_ ? Mark(' ', pick::kEdgeUnmark.code(), changed) : kContinue;
    default:
      break;
  }
  if (const int f = key::FunctionKeyNumber(k); f > 0) {
    return KeyOn(static_cast<char>('0' + f % 10)) ? pick::kF1.code() - 1 + f : kContinue;
  }
  if (marking_) {
    if (k == '+') return Mark(kMarkChar, pick::kEdgeMark.code(), changed);
    if (k == '-') return Mark(' ', pick::kEdgeUnmark.code(), changed);
    if (k == ' ' || k == kMarkChar) {
      MarkAllOrNone();
      changed = true;
      return kContinue;
    }
  }
  if (k >= 1 && k <= 255) return TypeAhead(k, changed);
  return kContinue;
}

int PickRun::Down(bool& changed) {
  if (modeL_ && cursorRow_ == 1) return PageDown(changed);
  if (current_ < count_) {
    changed = MoveTo(current_ + 1, +1);
  } else if (edge_) {
    return pick::kEdgeDown.code();
  } else if (count_ <= visible_) {
    changed = MoveTo(1, +1);
  }
  return kContinue;
}

int PickRun::Up(bool& changed) {
  if (modeL_ && cursorRow_ == visible_) return PageUp(changed);
  if (current_ > 1) {
    changed = MoveTo(current_ - 1, -1);
  } else if (edge_) {
    return pick::kEdgeUp.code();
  } else if (count_ <= visible_) {
    changed = MoveTo(count_, -1);
  }
  return kContinue;
}

// To the last entry of the next page.
int PickRun::PageDown(bool& changed) {
  changed = MoveTo(std::min(count_, current_ + 2 * visible_ - cursorRow_), +1);
  return edge_ ? pick::kEdgePgDn.code() : kContinue;
}

// To the first entry of the previous page.
int PickRun::PageUp(bool& changed) {
  changed = MoveTo(std::max(1, current_ + 1 - visible_ - cursorRow_), -1);
  return edge_ ? pick::kEdgePgUp.code() : kContinue;
}

int PickRun::Mark(char mark, int edgeKey, bool& changed) {
  marks_[static_cast<std::size_t>(current_ - 1)] = mark;
  DrawLine(current_);
  changed = true;
  if (edge_) return edgeKey;
  if (current_ < count_) MoveTo(current_ + 1, +1);
  return kContinue;
}

void PickRun::MarkAllOrNone() {
  bool anyUnmarked = false;
  for (int i = 1; i <= count_; ++i) {
    if (!Separator(i) && marks_[static_cast<std::size_t>(i - 1)] != kMarkChar) anyUnmarked = true;
  }
  for (int i = 1; i <= count_; ++i) {
    if (!Separator(i)) marks_[static_cast<std::size_t>(i - 1)] = anyUnmarked ? kMarkChar : ' ';
  }
  const int first = First();
  for (int i = first; i < first + visible_ && i <= count_; ++i) DrawLine(i);
}

int PickRun::TypeAhead(int k, bool& changed) {
  if (edge_) return kContinue;
  const int wanted = static_cast<std::uint8_t>(UpperLetter(static_cast<char>(k)));  // k is 1..255
  const int start = modeA_ ? current_ : current_ + 1;
  for (int n = 0; n < count_; ++n) {
    const int i = (start - 1 + n) % count_ + 1;
    if (entries_[static_cast<std::size_t>(i - 1)].letter != wanted) continue;
    changed = MoveTo(i, i >= current_ ? +1 : -1);
    return modeA_ ? pick::kEnter.code() : kContinue;
  }
  return kContinue;
}

int PickRun::OnMouse(bool press, std::int64_t& repeatTicks) {
  const int row = kb_.MouseRow(), col = kb_.MouseColumn();
  const int bottom = top_ + rows_ - 1, right = left_ + width_ - 1;
  bool unused = false;
  if (press) pageDir_ = 0;
  if (row < top_ || row > bottom || col < left_ || col > right) {
    return press && KeyOn('O') ? pick::kOutside.code() : kContinue;
  }
  const int r = row - top_, c = col - left_;
  if (row == bottom && press && okCol_ > 0) {
    if (c >= okCol_ && c < okCol_ + 6) return pick::kEnter.code();
    if (cancelCol_ > 0 && c >= cancelCol_ && c < cancelCol_ + 10) return pick::kEsc.code();
  }
  if (row == top_) return OnKey(key::kUp, unused);
  if (row == bottom) {
    if (!hBar_) return OnKey(key::kDown, unused);
    if (c == 1) return OnKey(key::kLeft, unused);
    if (c == width_ - 2) return OnKey(key::kRight, unused);
    if (c < 2 || c > width_ - 3) return kContinue;
    const int thumb = HThumb();
    if (c != thumb) {
      repeatTicks = kPageRepeatTicks;
      Sideways(offset_ + (c < thumb ? -kSideStep : kSideStep));
    }
    return kContinue;
  }
  if (col == right) {
    if (!vBar_) return OnKey(key::kRight, unused);
    if (r == 1) return OnKey(key::kUp, unused);
    if (r == visible_) return OnKey(key::kDown, unused);
    if (visible_ <= 2) return kContinue;
    // Paging by the bar goes on until the thumb reaches the pointer.
    const int thumb = VThumb();
    const int dir = r < thumb ? -1 : r > thumb ? +1 : 0;
    if (press) pageDir_ = dir;
    if (dir == 0 || dir != pageDir_) return kContinue;
    repeatTicks = kPageRepeatTicks;
    return dir < 0 ? PageUp(unused) : PageDown(unused);
  }
  if (col == left_) return OnKey(key::kLeft, unused);

  const int entry = std::min(First() + r - 1, count_);
  if (Separator(entry)) return kContinue;
  MoveTo(entry, entry >= current_ ? +1 : -1);
  if (!press || !KeyOn('M')) return kContinue;
  if (!KeyOn('C')) return pick::kEnter.code();
  const std::int64_t now = kb_.ReadTicks();
  if (entry == lastClickEntry_ && now - lastClickTick_ <= kDoubleClickTicks)
    return pick::kEnter.code();
  lastClickEntry_ = entry;
  lastClickTick_ = now;
  return kContinue;
}

int PickRun::Finish(int key) {
  if (modeM_) modes_ = marks_.find_first_not_of(' ') == std::string::npos ? "" : marks_;
  if (modeS_ || modeN_) {
    DrawLine(current_, false);
  }
  return key;
}

void PickRun::DrawPage() {
  const int first = First();
  for (int i = first; i < first + visible_ && i <= count_; ++i) DrawLine(i);
  DrawHeader();
}

void PickRun::DrawLine(int i, bool highlight) {
  const int r = i - First() + 1;
  if (Separator(i)) {
    wind_.DrawDivider(r, Line::kSingle);
    return;
  }
  const Entry& e = entries_[static_cast<std::size_t>(i - 1)];
  const int lineAttr = highlight ? swapped_ : normal_;
  const int markAttr = markColour_ > 0 ? (lineAttr & 0x70) | markColour_ : lineAttr;
  const std::size_t textWidth = static_cast<std::size_t>(width_ - 4);
  const std::size_t skip = e.shifts ? static_cast<std::size_t>(offset_ - 1) : 0;
  std::string text = skip < e.shown.size() ? e.shown.substr(skip, textWidth) : std::string();
  text.resize(textWidth + 1, ' ');  // columns 2 to width-2

  const int row = top_ + r;
  wind_.PutText(row, left_ + 1, std::string(1, marks_[static_cast<std::size_t>(i - 1)]),
                Colour{markAttr});
  wind_.PutText(row, left_ + 2, text, Colour{lineAttr});
  const int hot = e.hot - static_cast<int>(skip);
  if (hotColour_ > 0 && hot >= 0 && hot < static_cast<int>(textWidth)) {
    int hotAttr = (lineAttr & 0x70) | hotColour_;
    if (mono_) hotAttr = highlight ? normal_ : swapped_;
    wind_.PutAttr(row, left_ + 2 + hot, 1, Colour{hotAttr});
  }
}

void PickRun::DrawHeader() {
  if (!titleArea_ || header_.empty()) return;
  const std::size_t skip = static_cast<std::size_t>(offset_ - 1);
  const std::size_t textWidth = static_cast<std::size_t>(width_ - 4);
  std::string text = skip < header_.size() ? header_.substr(skip, textWidth) : std::string();
  text.resize(textWidth, ' ');
  wind_.PutText(top_ - 1, left_ + 2, text, Colour{normal_});
}

void PickRun::PutFrameCell(int row, int col, char ch) {
  wind_.ForceNextWrite();
  wind_.WindowPrint(std::string(1, ch), row, col);
}

void PickRun::DrawBars() {
  if (vBar_) {
    for (int r = 1; r <= visible_; ++r) {
      PutFrameCell(r, width_ - 1, r == 1 ? kUpArrow : r == visible_ ? kDownArrow : kTrack);
    }
    if (visible_ > 2) {
      vThumbShown_ = VThumb();
      PutFrameCell(vThumbShown_, width_ - 1, kThumb);
    }
  }
  if (hBar_) {
    std::string bar(static_cast<std::size_t>(width_ - 2), kTrack);
    bar.front() = kLeftArrow;
    bar.back() = kRightArrow;
    hThumbShown_ = HThumb();
    bar[static_cast<std::size_t>(hThumbShown_ - 1)] = kThumb;
    wind_.ForceNextWrite();
    wind_.WindowPrint(bar, rows_ - 1, 1);
  }
}

void PickRun::UpdateThumbs() {
  if (vBar_ && visible_ > 2 && VThumb() != vThumbShown_) {
    PutFrameCell(vThumbShown_, width_ - 1, kTrack);
    vThumbShown_ = VThumb();
    PutFrameCell(vThumbShown_, width_ - 1, kThumb);
  }
  if (hBar_ && HThumb() != hThumbShown_) {
    PutFrameCell(rows_ - 1, hThumbShown_, kTrack);
    hThumbShown_ = HThumb();
    PutFrameCell(rows_ - 1, hThumbShown_, kThumb);
  }
}

// Buttons sit centred on the bottom frame row; a click on one ends the list.
void PickRun::DrawButtons() {
  if (buttons_ != 1 && buttons_ != 2) return;
  const std::string ok = "< OK >", cancel = "< CANCEL >";
  const std::string text = buttons_ == 1 ? ok : ok + "  " + cancel;
  okCol_ = WindRez::CentredColumn(width_, static_cast<int>(text.size()));
  if (buttons_ == 2) cancelCol_ = okCol_ + static_cast<int>(ok.size()) + 2;
  wind_.ForceNextWrite();
  wind_.WindowPrint(text, rows_ - 1, okCol_);
}

void PickRun::ShowInfo() {
  const std::size_t i = static_cast<std::size_t>(current_ - 1);
  if (!note_.empty()) {
    wind_.InfoLinePrint(note_);
    return;
  }
  wind_.InfoLinePrint(i < info_.size() ? info_[i] : std::string());
}

}  // namespace

PickOutcome Scroll::PickList(const std::vector<std::string>& lines,
                             const std::vector<std::string>& infoTexts, const std::string& header,
                             int count, const PickRequest& request) {
  // The options serve this run only.
  PickOptions next = std::exchange(options_, PickOptions{});
  const PickRun::Options options{next.keys.empty() ? std::string("ER") : next.keys, next.marks,
                                 next.markColour.code(), next.pageDrawn ? 1 : 0,
                                 std::exchange(wake_, {})};
  std::string modes = request.modes.letters();
  PickRun run(m_, kb_, wind_, options, lines, infoTexts, header, count, modes,
              request.hotColour.code(), request.scrollBars ? 1 : 0,
              static_cast<int>(request.buttons));
  PickOutcome outcome{pick::kDrawn, request.place, {}};
  outcome.key =
      PickEnd{run.Run(outcome.place.current, outcome.place.cursorRow, outcome.place.offset)};
  if (request.modes.Has(PickMode::kMarking)) outcome.marks = modes;
  return outcome;
}

}  // namespace telorin
