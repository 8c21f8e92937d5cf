#include "toolkit/scroll.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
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

bool HasKey(const std::string& keys, PickKey k) {
  return keys.find(static_cast<char>(k)) != std::string::npos;
}

void Validate(const WindRez& wind, const PickOptions& opt, const std::vector<std::string>& lines,
              int count, const PickModes& modes, int hotColour) {
  const WindRez::Active& w = wind.active();
  if (w.number < 0) RaiseToolkitError(1);
  if (static_cast<long long>(lines.size()) < count) RaiseToolkitError(13);
  if (count < 1) RaiseToolkitError(14);
  if (w.width < 5 || w.rows < 3) RaiseToolkitError(15);
  if (HasKey(opt.keys, PickKey::kEdge) && count > w.rows - 2) RaiseToolkitError(14);
  if (hotColour > 0 && !modes.Has(PickMode::kPlain)) {
    for (int i = 0; i < count; ++i) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      if (line.find('@', 2) == std::string::npos && static_cast<int>(line.size()) > w.width - 4) {
        RaiseToolkitError(16);
      }
    }
  }
}

PickModel::Shape ShapeOf(const WindRez::Active& w, const PickModes& modes, int hotColour) {
  PickModel::Shape shape;
  shape.visible = w.rows - 2;
  shape.width = w.width;
  shape.hot = hotColour > 0;
  shape.plain = modes.Has(PickMode::kPlain);
  shape.pointer = modes.Has(PickMode::kPointer);
  return shape;
}

PickFrame FrameOf(const WindRez::Active& w, const PickModel& model, bool edge, bool scrollBars,
                  PickButtons buttons) {
  PickFrame frame;
  frame.top = w.top;
  frame.left = w.left;
  frame.width = w.width;
  frame.rows = w.rows;
  frame.titleArea = w.border >= 100;
  const bool bars = scrollBars && model.Count() > 1 && !edge;
  frame.vBar = bars && model.Visible() > 1;
  frame.hBar = bars && model.Longest() > w.width - 4;
  frame.buttons = buttons;
  PlaceButtons(frame);
  return frame;
}

PickLook LookOf(const WindRez& wind, const PickOptions& opt, const PickModes& modes,
                int hotColour) {
  PickLook look;
  look.mono = wind.Monochrome() > 0;
  look.normal = wind.active().colour & 127;
  look.swapped = ((look.normal * 16) & 0x70) | ((look.normal / 16) & 7);
  look.mark = opt.markColour.code() & (look.mono ? 7 : 15);
  look.hot = hotColour;
  look.barShown = !modes.Has(PickMode::kBrowse);
  return look;
}

PickRules RulesOf(const PickOptions& opt, const PickModes& modes) {
  PickRules rules;
  rules.keys = opt.keys;
  rules.typeAheadPicks = modes.Has(PickMode::kLetterPicks);
  rules.rowPaging = modes.Has(PickMode::kBrowse);
  rules.marking = modes.Has(PickMode::kMarking) && !modes.Has(PickMode::kPointer) &&
                  !modes.Has(PickMode::kBrowse);
  rules.edge = HasKey(opt.keys, PickKey::kEdge);
  return rules;
}

// One run of the pick list: the model, its keys and mouse, its drawing and
// its wake-up, and the loop that waits for them.
class PickRun {
 public:
  // `hotColour` is the ink (0-15) of hot letters, 0 for none.
  PickRun(Machine& m, Kb& kb, WindRez& wind, const PickOptions& opt, PickWake wake,
          std::vector<std::string> lines, const PickInfo& info, const std::string& header,
          int count, const PickRequest& request, int hotColour)
      : m_(m),
        kb_(kb),
        wind_(wind),
        pageDrawn_(opt.pageDrawn),
        onlyDraw_(request.modes.Has(PickMode::kDrawOnly)),
        unlitOnLeaving_(request.modes.Has(PickMode::kPointer) ||
                        request.modes.Has(PickMode::kUnlitOnLeaving)),
        model_(std::move(lines), count, ShapeOf(wind.active(), request.modes, hotColour),
               opt.marks),
        frame_(FrameOf(wind.active(), model_, HasKey(opt.keys, PickKey::kEdge), request.scrollBars,
                       request.buttons)),
        draw_(wind, model_, frame_, LookOf(wind, opt, request.modes, hotColour), header, info),
        input_(model_, frame_, RulesOf(opt, request.modes)),
        watch_(std::move(wake)) {}

  // Runs from `place` (made valid first) and leaves it where the list stands.
  PickEnd Run(PickPlace& place);
  // The marks at the end; "" when none is set.
  std::string MarksSet() const;

 private:
  PickEnd Loop();
  // Draws what the last key or click changed.
  void Redraw() { draw_.Redraw(model_.TakeRedraw(), watch_.Note()); }
  // Shows the wake-up's new note, if it has one; true when it did.
  bool PullNote();

  Machine& m_;
  Kb& kb_;
  WindRez& wind_;
  const bool pageDrawn_;
  const bool onlyDraw_;        // the list is drawn, nothing is read
  const bool unlitOnLeaving_;  // the bar is taken off at the end
  PickModel model_;
  const PickFrame frame_;
  PickDrawer draw_;
  PickInput input_;
  PickWatch watch_;
};

PickEnd PickRun::Run(PickPlace& place) {
  model_.Place(place.current, place.cursorRow, place.offset);
  if (!pageDrawn_) draw_.DrawPage();
  draw_.DrawBars();
  draw_.DrawButtons();
  if (!PullNote()) draw_.ShowInfo(watch_.Note());

  const PickEnd key = onlyDraw_ ? pick::kDrawn : Loop();
  if (unlitOnLeaving_) draw_.DrawLine(model_.Current(), false);
  place = PickPlace{model_.Current(), model_.CursorRow(), model_.Offset()};
  return key;
}

std::string PickRun::MarksSet() const {
  const std::string& marks = model_.Marks();
  return marks.find_first_not_of(' ') == std::string::npos ? "" : marks;
}

PickEnd PickRun::Loop() {
  // A button still held from before the list began is waited out, so that the
  // click that ended an earlier list does not pick in this one.
  HeldButton button;
  Millis nextRepeat = 0;
  // A held action that changed nothing is repeated only after new input (the
  // pointer moved), not on the clock.
  bool stalled = false;
  for (;;) {
    if (watch_.Woken()) return pick::kWoken;
    if (const int k = kb_.ReadKey(); k != key::kNone) {
      button.KeyCame();
      const bool hadNote = watch_.DropNote();
      bool changed = false;
      const PickNext end = input_.OnKey(k, changed);
      Redraw();
      if (!PullNote() && hadNote) draw_.ShowInfo(watch_.Note());
      if (end) return *end;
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
    const PickNext end = input_.OnMouse(pointer, ticks);
    Redraw();
    if (end) return *end;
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

// Runs one pick list with the options for this run.
PickOutcome RunPickList(Machine& m, Kb& kb, WindRez& wind, const PickOptions& opt, PickWake wake,
                        std::vector<std::string> lines, const PickInfo& info,
                        const std::string& header, int count, const PickRequest& request) {
  const int hotColour = request.hotColour.code() & 15;
  Validate(wind, opt, lines, count, request.modes, hotColour);
  // The run's state is held on the heap: its waits lie at the bottom of the
  // program's deepest calls, and the stack stays as shallow as the other waits'.
  const auto run = std::make_unique<PickRun>(m, kb, wind, opt, std::move(wake), std::move(lines),
                                             info, header, count, request, hotColour);
  PickOutcome outcome{pick::kDrawn, request.place, {}};
  outcome.key = run->Run(outcome.place);
  if (request.modes.Has(PickMode::kMarking)) outcome.marks = run->MarksSet();
  return outcome;
}

}  // namespace

std::string PickInfo::For(int entry) const {
  if (make_) return make_(entry);
  const std::size_t i = static_cast<std::size_t>(entry - 1);
  return texts_ != nullptr && i < texts_->size() ? (*texts_)[i] : std::string();
}

PickOutcome Scroll::PickList(std::vector<std::string> lines, const PickInfo& info,
                             const std::string& header, int count, const PickRequest& request) {
  // The options serve this run only.
  PickOptions options = std::exchange(options_, PickOptions{});
  if (options.keys.empty()) options.keys = "ER";
  return RunPickList(m_, kb_, wind_, options, std::exchange(wake_, {}), std::move(lines), info,
                     header, count, request);
}

}  // namespace telorin
