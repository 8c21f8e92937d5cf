#include "toolkit/scroll.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/keycodes.h"
#include "toolkit/kb_button.h"
#include "toolkit/scroll_draw.h"
#include "toolkit/scroll_input.h"
#include "toolkit/scroll_model.h"
#include "toolkit/scroll_wake.h"
#include "toolkit/toolkit_error.h"

namespace telorin {
namespace {

constexpr std::int64_t kRepeatTicks = 1;

bool Has(std::string_view letters, char c) { return letters.find(c) != std::string_view::npos; }

struct RunOptions {
  std::string keys, marks;
  int markColour = 0, noRedraw = 0;
  PickWake wake;
};

void Validate(const WindRez& wind, const RunOptions& opt, const std::vector<std::string>& lines,
              int count, const std::string& modes, int hotColour) {
  const WindRez::Active& w = wind.active();
  if (w.number < 0) RaiseToolkitError(1);
  if (static_cast<long long>(lines.size()) < count) RaiseToolkitError(13);
  if (count < 1) RaiseToolkitError(14);
  if (w.width < 5 || w.rows < 3) RaiseToolkitError(15);
  if (Has(opt.keys, 'X') && count > w.rows - 2) RaiseToolkitError(14);
  if (hotColour > 0 && !Has(modes, 'P')) {
    for (int i = 0; i < count; ++i) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      if (line.find('@', 2) == std::string::npos && static_cast<int>(line.size()) > w.width - 4) {
        RaiseToolkitError(16);
      }
    }
  }
}

PickModel::Shape ShapeOf(const WindRez::Active& w, const std::string& modes, int hotColour) {
  PickModel::Shape shape;
  shape.visible = w.rows - 2;
  shape.width = w.width;
  shape.hot = hotColour > 0;
  shape.plain = Has(modes, 'P');
  shape.pointer = Has(modes, 'S');
  return shape;
}

PickFrame FrameOf(const WindRez::Active& w, const PickModel& model, bool edge, int scrollBars,
                  int buttons) {
  PickFrame frame;
  frame.top = w.top;
  frame.left = w.left;
  frame.width = w.width;
  frame.rows = w.rows;
  frame.titleArea = w.border >= 100;
  const bool bars = scrollBars == 1 && model.Count() > 1 && !edge;
  frame.vBar = bars && model.Visible() > 1;
  frame.hBar = bars && model.Longest() > w.width - 4;
  frame.buttons = buttons;
  PlaceButtons(frame);
  return frame;
}

PickLook LookOf(const WindRez& wind, const RunOptions& opt, const std::string& modes,
                int hotColour) {
  PickLook look;
  look.mono = wind.Monochrome() > 0;
  look.normal = wind.active().colour & 127;
  look.swapped = ((look.normal * 16) & 0x70) | ((look.normal / 16) & 7);
  look.mark = opt.markColour & (look.mono ? 7 : 15);
  look.hot = hotColour;
  look.barShown = !Has(modes, 'L');
  return look;
}

PickRules RulesOf(const RunOptions& opt, const std::string& modes) {
  PickRules rules;
  rules.keys = opt.keys;
  rules.typeAheadPicks = Has(modes, 'A');
  rules.rowPaging = Has(modes, 'L');
  rules.marking = Has(modes, 'M') && !Has(modes, 'S') && !Has(modes, 'L');
  rules.edge = Has(opt.keys, 'X');
  return rules;
}

// One run of the pick list: the model, its keys and mouse, its drawing and
// its wake-up, and the loop that waits for them.
class PickRun {
 public:
  // `hotColour` is the ink (0-15) of hot letters, 0 for none.
  PickRun(Machine& m, Kb& kb, WindRez& wind, RunOptions opt, const std::vector<std::string>& lines,
          const std::vector<std::string>& infoTexts, const std::string& header, int count,
          std::string& modes, int hotColour, int scrollBars, int buttons)
      : m_(m),
        kb_(kb),
        wind_(wind),
        modes_(modes),
        noRedraw_(opt.noRedraw),
        onlyDraw_(Has(modes, 'V')),
        giveMarks_(Has(modes, 'M')),
        unmarkBar_(Has(modes, 'S') || Has(modes, 'N')),
        model_(lines, count, ShapeOf(wind.active(), modes, hotColour), opt.marks),
        frame_(FrameOf(wind.active(), model_, Has(opt.keys, 'X'), scrollBars, buttons)),
        draw_(wind, model_, frame_, LookOf(wind, opt, modes, hotColour), header, infoTexts),
        input_(model_, frame_, RulesOf(opt, modes)),
        watch_(std::move(opt.wake)) {}

  int Run(int& current, int& cursorRow, int& offset);

 private:
  int Loop();
  // Draws what the last key or click changed.
  void Redraw() { draw_.Redraw(model_.TakeRedraw(), watch_.Note()); }
  // Shows the wake-up's new note, if it has one; true when it did.
  bool PullNote();
  int Finish(int key);

  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  std::string& modes_;
  const int noRedraw_;
  const bool onlyDraw_;   // V: the list is drawn, nothing is read
  const bool giveMarks_;  // M: the marks go back in `modes`
  const bool unmarkBar_;  // S, N: the bar is taken off at the end
  PickModel model_;
  const PickFrame frame_;
  PickDrawer draw_;
  PickInput input_;
  PickWatch watch_;
};

int PickRun::Run(int& current, int& cursorRow, int& offset) {
  model_.Place(current, cursorRow, offset);
  if (noRedraw_ != 1) draw_.DrawPage();
  draw_.DrawBars();
  draw_.DrawButtons();
  if (!PullNote()) draw_.ShowInfo(watch_.Note());

  const int key = onlyDraw_ ? pick::kDrawn.code() : Loop();
  const int result = Finish(key);
  current = model_.Current();
  cursorRow = model_.CursorRow();
  offset = model_.Offset();
  return result;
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
    if (watch_.Woken()) return pick::kWoken.code();
    if (const int k = kb_.ReadKey(); k != key::kNone) {
      button.KeyCame();
      const bool hadNote = watch_.DropNote();
      bool changed = false;
      const int end = input_.OnKey(k, changed);
      Redraw();
      if (!PullNote() && hadNote) draw_.ShowInfo(watch_.Note());
      if (end != kPickContinue) return end;
      if (!changed) wind_.ClickSound();
      continue;
    }
    PullNote();  // news that came without a key
    kb_.PollMouse();
    const HeldButton::Now now = button.Sample(kb_);
    if (now == HeldButton::Now::kUp || now == HeldButton::Now::kIgnored) {
      watch_.Rest(m_, kNoDeadline);
      continue;
    }
    const bool held = now == HeldButton::Now::kHeld;
    if (held && stalled) {
      stalled = false;
      watch_.Rest(m_, kNoDeadline);
      continue;
    }
    const Millis time = m_.MonotonicMs();
    if (held && time < nextRepeat) {
      watch_.Rest(m_, nextRepeat);
      continue;
    }
    std::int64_t ticks = kRepeatTicks;
    const int before[] = {model_.Current(), model_.CursorRow(), model_.Offset()};
    const PickPointer pointer{kb_.MouseRow(), kb_.MouseColumn(), !held, TicksFromMs(time)};
    const int end = input_.OnMouse(pointer, ticks);
    Redraw();
    if (end != kPickContinue) return end;
    const int after[] = {model_.Current(), model_.CursorRow(), model_.Offset()};
    stalled = std::equal(std::begin(before), std::end(before), std::begin(after));
    nextRepeat = time + MsForTicks(ticks);
  }
}

bool PickRun::PullNote() {
  if (!watch_.PullNote()) return false;
  draw_.ShowInfo(watch_.Note());
  return true;
}

int PickRun::Finish(int key) {
  if (giveMarks_) {
    const std::string& marks = model_.Marks();
    modes_ = marks.find_first_not_of(' ') == std::string::npos ? "" : marks;
  }
  if (unmarkBar_) draw_.DrawLine(model_.Current(), false);
  return key;
}

// Runs one pick list with the options for this run.
int RunPickList(Machine& m, Kb& kb, WindRez& wind, RunOptions opt,
                const std::vector<std::string>& lines, const std::vector<std::string>& infoTexts,
                const std::string& header, int count, std::string& modes, int& current,
                int& cursorRow, int& offset, int hotColour, int scrollBars, int buttons) {
  Validate(wind, opt, lines, count, modes, hotColour & 15);
  PickRun run(m, kb, wind, std::move(opt), lines, infoTexts, header, count, modes, hotColour & 15,
              scrollBars, buttons);
  return run.Run(current, cursorRow, offset);
}

}  // namespace

PickOutcome Scroll::PickList(const std::vector<std::string>& lines,
                             const std::vector<std::string>& infoTexts, const std::string& header,
                             int count, const PickRequest& request) {
  // The options serve this run only.
  PickOptions next = std::exchange(options_, PickOptions{});
  RunOptions options{next.keys.empty() ? std::string("ER") : next.keys, next.marks,
                     next.markColour.code(), next.pageDrawn ? 1 : 0, std::exchange(wake_, {})};
  std::string modes = request.modes.letters();
  PickOutcome outcome{pick::kDrawn, request.place, {}};
  outcome.key = PickEnd{RunPickList(m_, kb_, wind_, std::move(options), lines, infoTexts, header,
                                    count, modes, outcome.place.current, outcome.place.cursorRow,
                                    outcome.place.offset, request.hotColour.code(),
                                    request.scrollBars ? 1 : 0, static_cast<int>(request.buttons))};
  if (request.modes.Has(PickMode::kMarking)) outcome.marks = modes;
  return outcome;
}

}  // namespace telorin
