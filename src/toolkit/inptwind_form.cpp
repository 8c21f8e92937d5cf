// The form loop: a field edited until a key or a click leaves it, and the
// next field, until a key ends the form.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/keycodes.h"
#include "toolkit/inptwind.h"
#include "toolkit/inptwind_text.h"
#include "toolkit/toolkit_error.h"

namespace telorin {

using namespace fieldtext;

namespace {

// The highest form number. FormToRun uses the number unshifted as an index into forms_, so entry
// 12 must exist there, and number 0 is refused.
constexpr int kMaxForm = 12;

}  // namespace

// Gives the 1-based number of the field covering a cell, or 0 for none. A field at column 10 of
// width 5 covers columns 10 to 14. Where fields overlap, the one first in the form wins.
int InputWind::FieldAt(const Form& form, int row, int col) {
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const Field& f = form.fields[i];
    if (row == f.row && col >= f.col && col < f.col + f.width) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The nearest editable field after (+1) or before (-1) the current one in
// screen order; the current one when there is none.
int InputWind::ScreenNeighbour(const Form& form, int current, int direction) {
  // The field number is the second part of the pair, so two fields at the same place still have a
  // definite order and neither is skipped.
  auto place = [&](int i) {
    const Field& f = form.fields[static_cast<std::size_t>(i - 1)];
    return std::pair{f.row * kScreenCols + f.col, i};
  };
  const auto here = place(current);
  int best = current;
  for (int i = 1; i <= static_cast<int>(form.fields.size()); ++i) {
    if (i == current || form.fields[static_cast<std::size_t>(i - 1)].kind.protectedField) continue;
    const auto p = place(i);
    const bool beyond = direction > 0 ? p > here : p < here;
    // While best is still the current field nothing has been found, so the first field beyond it
    // is taken. The search does not wrap: on the last field in screen order, Tab stays where it
    // is.
    const bool nearer = best == current || (direction > 0 ? p < place(best) : p > place(best));
    if (beyond && nearer) best = i;
  }
  return best;
}

// Two orders are in use: ENTER, Down, Up and a full field go round the form by field number, while
// Tab and BackTab follow the screen through ScreenNeighbour and stop at its ends.
int InputWind::NextField(const Form& form, int current, LeaveCode code, bool tabAsArrows) {
  const int count = static_cast<int>(form.fields.size());
  auto isProtected = [&](int i) {
    return form.fields[static_cast<std::size_t>(i - 1)].kind.protectedField;
  };
  // Skips protected fields, wrapping at the end. This loop and the one in backward end only
  // because FormToRun has refused a form whose fields are all protected.
  auto forward = [&](int i) {
    while (isProtected(i)) i = i % count + 1;
    return i;
  };
  auto backward = [&](int i) {
    while (isProtected(i)) i = i == 1 ? count : i - 1;
    return i;
  };
  // Replacing the code here changes the order too: Tab then goes by field number and wraps,
  // instead of stopping at the last field on the screen.
  if (tabAsArrows && code == leave::kTab) code = leave::kDown;
  if (tabAsArrows && code == leave::kBackTab) code = leave::kUp;
  switch (code.code()) {
    case leave::kEnter.code():
    case leave::kDown.code():
    case leave::kFull.code():
      // With 5 fields, 2 gives 3 and 5 gives 1. The start lies one past the current field, so a
      // lone editable field comes back to itself.
      return forward(current % count + 1);
    case leave::kUp.code():
      return backward(current == 1 ? count : current - 1);
    case leave::kHome.code():
      return forward(1);
    case leave::kEnd.code():
      return backward(count);
    case leave::kTab.code():
      return ScreenNeighbour(form, current, +1);
    case leave::kBackTab.code():
      return ScreenNeighbour(form, current, -1);
    default:
      return current;
  }
}

// The field's next input: a key (one kept from an abandoned click first), or
// a click followed to its release that chose a place. Blocks until one of
// them comes.
InputWind::Input InputWind::WaitInput(const Form& form, HeldButton& button, int& pending) {
  for (;;) {
    // Keys go before the mouse, and exchange empties pending so that a kept key is handed on once.
    const int k = pending != key::kNone ? std::exchange(pending, key::kNone) : kb_.ReadKey();
    if (k != key::kNone) return Input{k, std::nullopt};
    kb_.PollMouse();
    const HeldButton::Now now = button.Sample(kb_);
    if (now == HeldButton::Now::kPressed || now == HeldButton::Now::kHeld) {
      // A click that came to nothing goes round again. If a key ended it, pending now holds that
      // key and the next turn returns it.
      if (auto click = TrackClick(form, button, pending)) return Input{key::kNone, click};
      continue;
    }
    m_.Idle(kNoDeadline);
  }
}

// Follows a held left button: the editable field under the pointer shows its
// press colour. On release, the field and column chosen, or leave::kOutside
// for a release outside every field when the form takes it. A key abandons
// the click (none, the key kept in `pending`).
std::optional<InputWind::Leave> InputWind::TrackClick(const Form& form, HeldButton& button,
                                                      int& pending) {
  // The number of the field showing its press colour, 0 for none; attrs is meaningful only while
  // this is not 0.
  int painted = 0;
  std::vector<std::uint8_t> attrs;  // what the painted field showed before
  auto unpaint = [&] {
    if (painted == 0) return;
    const Field& f = form.fields[static_cast<std::size_t>(painted - 1)];
    for (int i = 0; i < f.width; ++i)
      m_.Screen().At(f.row, f.col + i).attr = attrs[static_cast<std::size_t>(i)];
    painted = 0;
  };
  // The first turn works on the mouse sample WaitInput has just taken, and later turns on the one
  // polled at the bottom, so position and button belong to the same moment.
  for (;;) {
    const int row = kb_.MouseRow(), col = kb_.MouseColumn();
    const int under = FieldAt(form, row, col);
    const bool editable =
        under != 0 && !form.fields[static_cast<std::size_t>(under - 1)].kind.protectedField;
    if (button.Sample(kb_) == HeldButton::Now::kUp) {
      // The old colours go back before each way out of this function, since the caller does not
      // know which field was painted.
      unpaint();
      // Only a release on no field at all counts as outside. One on a protected field has under
      // set and falls through to the next line, which drops the click.
      if (under == 0 && form.exits.outside) return Leave{leave::kOutside};
      if (!editable) return std::nullopt;
      const Field& f = form.fields[static_cast<std::size_t>(under - 1)];
      // The column is counted from the field's left edge: a release at column 13 in a field
      // starting at 10 gives 3.
      return Leave{leave::kClicked, under, col - f.col};
    }
    const int target = editable ? under : 0;
    // Acts only on a change of field. Saving the attributes again while the field is painted would
    // store the press colour as the one to put back.
    if (target != painted) {
      unpaint();
      if (target != 0) {
        const Field& f = form.fields[static_cast<std::size_t>(target - 1)];
        attrs.clear();
        for (int i = 0; i < f.width; ++i) attrs.push_back(m_.Screen().At(f.row, f.col + i).attr);
        wind_.PutAttr(f.row, f.col, f.width, f.pressColour);
        painted = target;
      }
    }
    if (const int k = kb_.ReadKey(); k != key::kNone) {
      unpaint();
      button.KeyCame();
      pending = k;
      return std::nullopt;
    }
    m_.Idle(kNoDeadline);
    kb_.PollMouse();
  }
}

// Edits one field until a key or click leaves it, then writes the result to text whatever the
// reason for leaving. Judging the value is left to RunForm.
InputWind::Leave InputWind::EditField(const Form& form, const KeyRules& rules, int index,
                                      std::string& text, Entry entry) {
  const Field& f = form.fields[static_cast<std::size_t>(index - 1)];
  if (f.kind.Button()) return EditButton(form, rules, index);
  const int entryText = std::min(static_cast<int>(text.size()), f.width);
  // A click puts the cursor where it fell, even beyond the text; otherwise it goes to the start or
  // just after the text. With "abc" in a field of width 8 that is column 3.
  const int pos = entry.byMouse    ? std::clamp(entry.column, 0, f.width - 1)
                  : cursorAtStart_ ? 0
                                   : entryText;
  // After a click the first key does not replace the text, because the user has pointed at a place
  // in it.
  LineEdit e(f.width, text, pos, replaceFirst_ && !entry.byMouse);
  // Matches the insert mode in which each new LineEdit starts.
  kb_.SetCursorShape(CursorShape::kUnderline);
  auto paint = [&] { wind_.PutText(f.row, f.col, e.cells(), f.editColour); };
  paint();
  kb_.FlushKeyboard();
  // A key ends the wait for a held button early and is handed on; the button
  // then counts for nothing until it is released.
  HeldButton button;
  int pending = button.WaitReleased(m_, kb_);

  const KeyField keyField{f.kind, f.width, f.allowed};
  Leave leave;
  for (;;) {
    kb_.PlaceCursor(f.row, f.col + e.pos);
    const Input in = WaitInput(form, button, pending);
    if (in.click) {
      leave = *in.click;
      break;
    }
    const KeyEffect effect = FieldKey(keyField, rules, e, in.key);
    // The edit comes before the test for leaving, because a character that fills the field carries
    // both and must still be stored.
    ApplyEdit(effect, e);
    if (effect.edit == FieldEdit::kToggleInsert)
      kb_.SetCursorShape(e.insert ? CursorShape::kUnderline : CursorShape::kBlock);
    Reject(effect.refusal);
    paint();
    if (effect.leave) {
      leave = Leave{*effect.leave};
      break;
    }
  }
  // The text is what the field's cells hold.
  text.clear();
  // Reads the screen, so the last edit must already be painted. The key path paints before it
  // breaks, and a click changes no text after the previous paint.
  for (int i = 0; i < e.length; ++i) text += static_cast<char>(m_.Screen().At(f.row, f.col + i).ch);
  return leave;
}

InputWind::Leave InputWind::EditButton(const Form& form, const KeyRules& rules, int index) {
  const Field& f = form.fields[static_cast<std::size_t>(index - 1)];
  wind_.PutAttr(f.row, f.col, f.width, f.editColour);
  kb_.FlushKeyboard();
  HeldButton button;
  int pending = button.WaitReleased(m_, kb_);
  for (;;) {
    kb_.PlaceCursor(f.row, f.col);
    const Input in = WaitInput(form, button, pending);
    // A click on this same button also comes back as kClicked, and RunForm then treats it as a
    // press.
    if (in.click) return *in.click;
    const KeyEffect effect = ButtonKey(rules, in.key);
    if (effect.leave) return Leave{*effect.leave};
    Reject(effect.refusal);
  }
}

void InputWind::EditForm(int form, int& field, const std::string& options, int& refresh,
                         LeaveCode& key, std::vector<std::string>& values, int& button) {
  RunForm(form, field, options, refresh, key, values, button, false);
}

// Makes all the checks before RunForm changes a value or the screen. The number is tested before
// it indexes forms_, and the later lines rely on RaiseToolkitError not returning.
const InputWind::Form& InputWind::FormToRun(int formNumber, int field, int refresh,
                                            const std::vector<std::string>& values) const {
  RequireOptions();
  if (formNumber < 1 || formNumber > kMaxForm || !forms_[formNumber].started ||
      forms_[formNumber].fields.empty()) {
    RaiseToolkitError(21);
  }
  const Form& form = forms_[formNumber];
  const int count = static_cast<int>(form.fields.size());
  if (static_cast<int>(values.size()) < count) RaiseToolkitError(13);
  // A refresh of 0 is allowed and means every value; 1 to count names a single field.
  if (field < 1 || field > count || refresh < 0 || refresh > count) RaiseToolkitError(22);
  if (kb_.ScreenRows() != form.screenRows) RaiseToolkitError(29);
  if (std::all_of(form.fields.begin(), form.fields.end(),
                  [](const Field& f) { return f.kind.protectedField; })) {
    RaiseToolkitError(30);
  }
  return form;
}

void InputWind::RunForm(int formNumber, int& field, const std::string& options, int& refresh,
                        LeaveCode& key, std::vector<std::string>& values, int& button, bool alone) {
  const Form& form = FormToRun(formNumber, field, refresh, values);
  const int count = static_cast<int>(form.fields.size());
  auto value = [&](int i) -> std::string& { return values[static_cast<std::size_t>(i - 1)]; };
  auto fieldAt = [&](int i) -> const Field& {
    return form.fields[static_cast<std::size_t>(i - 1)];
  };

  // Refresh limits only which values are normalised; the loop after it paints all fields.
  for (int i = 1; i <= count; ++i)
    if (refresh == 0 || refresh == i) Normalise(fieldAt(i), value(i));
  for (int i = 1; i <= count; ++i) PaintField(fieldAt(i), value(i));
  key = LeaveCode{};
  button = 0;
  std::string upper = options;
  for (char& c : upper) c = static_cast<char>(ToUpper(static_cast<unsigned char>(c)));
  // The whole option text must be VIEW. The form is then only painted, with field and refresh left
  // as they came.
  if (upper == "VIEW") return;
  const bool tabAsArrows = upper.find('U') != std::string::npos;
  const KeyRules rules{form.exits, alone, decimalPoint_};

  int current = field;
  while (fieldAt(current).kind.protectedField) current = current % count + 1;
  Entry entry;
  for (;;) {
    const Leave leave = EditField(form, rules, current, value(current), entry);
    // A click's column serves one entry only; a field kept for correction is entered again in the
    // ordinary way.
    entry = Entry{};
    const Field& f = fieldAt(current);
    // ESC leaves even with a bad value. A click does not: its target is forgotten and the field is
    // edited again.
    if (leave.code != leave::kEsc && !CheckValue(f, value(current)))
      continue;  // stays for correction
    PaintField(f, value(current));
    if (leave.code == leave::kChosen) {
      button = current;
      key = leave::kEnter;
      break;
    }
    // Compares by value, so a code that moves between fields must not lie between kF1 and kPgDn.
    if ((leave.code >= leave::kF1 && leave.code <= leave::kPgDn) || leave.code == leave::kEsc ||
        leave.code == leave::kOutside) {
      key = leave.code;
      break;
    }
    // Stands before the Ending test, so clicking another field does not end the form even from an
    // ending field. The target is never protected, as TrackClick returns only editable ones.
    if (leave.code == leave::kClicked) {
      current = leave.field;
      if (fieldAt(current).kind.Button()) {
        button = current;
        key = leave::kEnter;
        break;
      }
      entry = Entry{true, leave.column};
      continue;
    }
    if (f.kind.Ending()) {
      key = leave.code;
      break;
    }
    current = NextField(form, current, leave.code, tabAsArrows);
  }
  // Both report the last field, so a caller passing the same variables again resumes there and has
  // only that value normalised.
  field = current;
  refresh = current;
}

}  // namespace telorin
