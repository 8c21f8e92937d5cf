#include "toolkit/inptwind.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/keycodes.h"
#include "platform/letters.h"
#include "toolkit/codes.h"
#include "toolkit/inptwind_line.h"
#include "toolkit/inptwind_text.h"
#include "toolkit/toolkit_error.h"

namespace telorin {

using namespace fieldtext;

namespace {

constexpr int kMaxForm = 12;
constexpr int kMaxFields = 150;
constexpr int kMaxList = 255;
constexpr int kMaxStore = 1023;

// Field flags.
constexpr int kAutoLeave = 0x0800;
constexpr int kEnding = 0x1000;
constexpr int kEndingToo = 0x2000;
constexpr int kButton = 0x4000;

// Leaving codes beyond the keys.
constexpr int kLeaveFull = leave::kFull;
constexpr int kLeaveOutside = leave::kOutside;
constexpr int kClicked = -1;  // the mouse chose a field
constexpr int kChosen = -2;   // a button field was chosen

// Exit-key letters: bit n of a form's exit keys is the letter at position n.
constexpr std::string_view kExitLetters = " 1234567890UDE";
constexpr int kEscBit = 13;

int ExitBits(const std::string& letters, bool& outside) {
  int bits = 0;
  outside = false;
  for (char ch : letters) {
    const int c = ToUpper(static_cast<unsigned char>(ch));
    if (c == 'O') outside = true;
    const auto at = kExitLetters.find(static_cast<char>(c));
    if (at != std::string_view::npos && at > 0) bits |= 1 << at;
  }
  return bits;
}

}  // namespace

void InputWind::SetInputOptions(int dateOrder, int decimalPoint, int cursorAtStart,
                                int replaceFirst, int clickOnReject) {
  dateOrder_ = dateOrder >= 1 && dateOrder <= 5 ? dateOrder : 1;
  decimalPoint_ = decimalPoint >= 1 ? '.' : ',';
  cursorAtStart_ = cursorAtStart >= 1;
  replaceFirst_ = replaceFirst >= 1;
  clickOnReject_ = clickOnReject >= 1;
}

void InputWind::SetInputKeys(const std::string& keys, const std::string& allowed) {
  boxKeys_ = keys;
  boxAllowed_ = allowed;
}

void InputWind::RequireOptions() const {
  if (dateOrder_ == 0) RaiseToolkitError(9);
}

InputWind::Form& InputWind::StartedForm(int form) {
  RequireOptions();
  if (form < 1 || form > kMaxForm || !forms_[form].started) RaiseToolkitError(21);
  return forms_[form];
}

void InputWind::InitForm(int form, int screenRows, const std::string& exitKeys, int hotColour) {
  RequireOptions();
  if (form < 1 || form > kMaxForm) RaiseToolkitError(21);
  if (screenRows != 25 && screenRows != 43 && screenRows != 50) RaiseToolkitError(29);
  Form& f = forms_[form];
  f = Form{};
  f.started = true;
  f.screenRows = screenRows;
  f.exitKeys = ExitBits(exitKeys, f.outsideEnds);
  f.hotColour = hotColour;
}

void InputWind::DefineField(int form, int field, int code, int row, int col, int width, int colour,
                            int editColour, int pressColour, const std::string& allowed,
                            int hotPosition) {
  Form& f = StartedForm(form);
  const int count = static_cast<int>(f.fields.size());
  if (field < 1 || field > count + 1 || field > kMaxFields) RaiseToolkitError(22);
  if (colour == 0 || editColour == 0 || pressColour == 0) RaiseToolkitError(23);

  Field d;
  if (code < 0 || code / 10000 > 3) RaiseToolkitError(24);
  static constexpr int kTenThousands[] = {0, kEnding, kEnding | kEndingToo, kButton};
  d.flags = kTenThousands[code / 10000];
  int rest = code % 10000;
  if (rest > 1140) RaiseToolkitError(24);
  if (rest >= 1000) {
    d.flags |= kAutoLeave;
    rest -= 1000;
  }
  if (rest >= 100) {
    d.protectedField = true;
    rest -= 100;
  }
  if (!KnownType(rest)) RaiseToolkitError(24);
  d.type = rest;
  if (!WidthFits(d.type, width)) RaiseToolkitError(25);
  if (row < 1 || row > f.screenRows || col < 1 || col + width > kScreenCols) RaiseToolkitError(26);

  d.hasList = IsText(d.type) && !d.protectedField && !allowed.empty();
  if (d.hasList) {
    if (allowed.size() > kMaxList) RaiseToolkitError(27);
    std::size_t store = allowed.size() + 1;
    for (int i = 0; i < count; ++i) {
      const Field& other = f.fields[static_cast<std::size_t>(i)];
      if (i != field - 1 && other.hasList) store += other.allowed.size() + 1;
    }
    if (store > kMaxStore) RaiseToolkitError(28);
    d.allowed = allowed;
  }
  d.row = row;
  d.col = col;
  d.width = width;
  d.colour = colour;
  d.editColour = editColour;
  d.pressColour = pressColour;
  d.hotPosition = hotPosition;
  if (field == count + 1) {
    f.fields.push_back(d);
  } else {
    f.fields[static_cast<std::size_t>(field - 1)] = d;
  }
}

void InputWind::Normalise(const Field& f, std::string& value) const {
  value = TrimBlanks(value);
  if (value.find_first_not_of('\0') == std::string::npos) value.clear();
  value = ApplyCase(f.type, value);
  if (IsNumber(f.type)) CheckValue(f, value);
}

// Checks a number or date field's text and puts it in its shown form; false
// when it is not valid. Text fields always pass.
bool InputWind::CheckValue(const Field& f, std::string& value) const {
  if (!IsNumber(f.type) && f.type != kTypeDate) return true;
  const std::string text = TrimBlanks(value);
  if (text.empty()) {
    value.clear();
    return true;
  }
  if (f.type == kTypeDate) {
    auto date = ParseDate(text, f.width, dateOrder_ >= 3);
    if (date) value = *date;
    return date.has_value();
  }
  auto number = ParseNumber(text, decimalPoint_);
  if (!number) return false;
  const bool raw = f.type == kTypeRaw || f.type == kTypeRawZeros;
  std::string shown = raw ? text : FormatNumber(*number, Decimals(f.type), decimalPoint_);
  value = ZeroPadded(f.type) ? PadWithZeros(shown, f.width) : shown;
  return true;
}

void InputWind::PaintField(const Field& f, const std::string& value) const {
  std::string shown;
  if (IsNumber(f.type) && static_cast<int>(value.size()) > f.width) {
    shown.assign(static_cast<std::size_t>(f.width), '*');
  } else {
    shown = value.substr(0, static_cast<std::size_t>(f.width));
    shown.resize(static_cast<std::size_t>(f.width), ' ');
  }
  wind_.PutText(f.row, f.col, shown, f.colour);
  if ((f.flags & kButton) && f.hotPosition >= 1 && f.hotPosition <= f.width) {
    wind_.PutAttr(f.row, f.col + f.hotPosition - 1, 1, (f.colour & 0xF0) | (wind_.Accent() & 0x0F));
  }
}

int InputWind::FieldAt(const Form& form, int row, int col) const {
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const Field& f = form.fields[i];
    if (row == f.row && col >= f.col && col < f.col + f.width) return static_cast<int>(i) + 1;
  }
  return 0;
}

int InputWind::NextField(const Form& form, int current, int code, bool tabAsArrows) const {
  const int count = static_cast<int>(form.fields.size());
  auto isProtected = [&](int i) {
    return form.fields[static_cast<std::size_t>(i - 1)].protectedField;
  };
  auto forward = [&](int i) {
    while (isProtected(i)) i = i % count + 1;
    return i;
  };
  auto backward = [&](int i) {
    while (isProtected(i)) i = i == 1 ? count : i - 1;
    return i;
  };
  // The nearest editable field after (+1) or before (-1) the current one in
  // screen order; the current one when there is none.
  auto screenOrder = [&](int direction) {
    auto place = [&](int i) {
      const Field& f = form.fields[static_cast<std::size_t>(i - 1)];
      return std::pair{f.row * 80 + f.col, i};
    };
    const auto here = place(current);
    int best = current;
    for (int i = 1; i <= count; ++i) {
      if (i == current || isProtected(i)) continue;
      const auto p = place(i);
      const bool beyond = direction > 0 ? p > here : p < here;
      const bool nearer = best == current || (direction > 0 ? p < place(best) : p > place(best));
      if (beyond && nearer) best = i;
    }
    return best;
  };
  if (tabAsArrows && code == leave::kTab) code = leave::kDown;
  if (tabAsArrows && code == leave::kBackTab) code = leave::kUp;
  switch (code) {
    case leave::kEnter:
    case leave::kDown:
    case kLeaveFull:
      return forward(current % count + 1);
    case leave::kUp:
      return backward(current == 1 ? count : current - 1);
    case leave::kHome:
      return forward(1);
    case leave::kEnd:
      return backward(count);
    case leave::kTab:
      return screenOrder(1);
    case leave::kBackTab:
      return screenOrder(-1);
    default:
      return current;
  }
}

void InputWind::Reject(bool onlyWhenAsked) {
  if (!onlyWhenAsked || clickOnReject_) wind_.ClickSound();
}

// A key ends the wait for a held button early and is handed on; the button
// then counts for nothing until it is released, as in the pick list.
void InputWind::WaitButtonUp(Held& held) {
  for (;;) {
    kb_.PollMouse();
    if (kb_.LeftButton() == 0) return;
    if (const int k = kb_.ReadKey(); k != key::kNone) {
      held = Held{k, true};
      return;
    }
    m_.Idle(kNoDeadline);
  }
}

// The field's next input: a key, or a click followed to its release that
// chose a place (true, with `leave` set). Blocks until one of them comes.
bool InputWind::WaitInput(const Form& form, Held& held, int& k, Leave& leave) {
  for (;;) {
    k = held.key != key::kNone ? std::exchange(held.key, key::kNone) : kb_.ReadKey();
    if (k != key::kNone) return false;
    kb_.PollMouse();
    if (kb_.LeftButton() == 0) {
      held.ignored = false;
    } else if (!held.ignored) {
      if (TrackClick(form, leave, held)) return true;
      continue;
    }
    m_.Idle(kNoDeadline);
  }
}

// Follows a held left button: the editable field under the pointer shows its
// press colour. On release, true with the field and column chosen, or with
// 200 for a release outside every field when the form takes it. A key
// abandons the click (false, the key in `held`).
bool InputWind::TrackClick(const Form& form, Leave& leave, Held& held) {
  int painted = 0;
  std::vector<std::uint8_t> attrs;  // what the painted field showed before
  auto unpaint = [&] {
    if (painted == 0) return;
    const Field& f = form.fields[static_cast<std::size_t>(painted - 1)];
    for (int i = 0; i < f.width; ++i)
      m_.Screen().At(f.row, f.col + i).attr = attrs[static_cast<std::size_t>(i)];
    painted = 0;
  };
  for (;;) {
    const int row = kb_.MouseRow(), col = kb_.MouseColumn();
    const int under = FieldAt(form, row, col);
    const bool editable =
        under != 0 && !form.fields[static_cast<std::size_t>(under - 1)].protectedField;
    if (kb_.LeftButton() == 0) {
      unpaint();
      if (under == 0 && form.outsideEnds) {
        leave = Leave{kLeaveOutside};
        return true;
      }
      if (!editable) return false;
      const Field& f = form.fields[static_cast<std::size_t>(under - 1)];
      leave = Leave{kClicked, under, col - f.col};
      return true;
    }
    const int target = editable ? under : 0;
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
      held = Held{k, true};
      return false;
    }
    m_.Idle(kNoDeadline);
    kb_.PollMouse();
  }
}

bool InputWind::ExitKey(const Form& form, int key, Leave& leave) const {
  int code = key::FunctionKeyNumber(key);
  if (key == key::kPgUp) code = leave::kPgUp;
  if (key == key::kPgDn) code = leave::kPgDn;
  if (code == 0 || (form.exitKeys & (1 << code)) == 0) return false;
  leave = Leave{code};
  return true;
}

// Applies one key to the field; true when the key leaves it.
bool InputWind::KeyLeaves(const Form& form, const Field& f, LineEdit& e, int k, Leave& leave) {
  auto leaveWith = [&](int code) {
    leave = Leave{code};
    return true;
  };
  if (k >= 32 && k <= 255) {
    if (k == 127) return false;
    if (k == ' ' && e.firstKey) {
      e.Blank();
      return false;
    }
    const int c = ApplyCase(f.type, k);
    bool accepted = true;
    if (IsText(f.type)) {
      accepted = !f.hasList || f.allowed.find(static_cast<char>(c)) != std::string::npos;
    } else if (f.type == kTypeDate) {
      accepted = IsDigit(c) || c == '-' || c == '/' || c == '.';
    } else {
      const bool point = c == decimalPoint_ && (f.type >= kTypeRaw || Decimals(f.type) > 0);
      accepted = IsDigit(c) || c == '-' || c == '+' || point;
    }
    if (!accepted) {
      Reject(true);
      return false;
    }
    if (e.firstKey && e.length > 0) e.Blank();
    e.firstKey = false;
    if (!e.Type(static_cast<char>(c))) {
      Reject(false);
      return false;
    }
    return (f.flags & kAutoLeave) && e.pos >= f.width ? leaveWith(kLeaveFull) : false;
  }
  switch (k) {
    case key::kCtrlE:
      e.Blank();
      return false;
    case key::kBackspace:
      if (!e.Backspace()) Reject(false);
      return false;
    case key::kTab:
      return leaveWith(leave::kTab);
    case key::kEnter:
      return leaveWith(leave::kEnter);
    case key::kEsc:
      if (form.exitKeys & (1 << kEscBit)) return leaveWith(leave::kEsc);
      e.Restore();
      return false;
    case key::kIns:
      e.insert = !e.insert;
      kb_.SetCursorShape(e.insert ? CursorShape::kUnderline : CursorShape::kBlock);
      return false;
    case key::kHome:
    case key::kEnd:
      e.pos = k == key::kHome ? 0 : e.length;
      e.firstKey = false;
      return false;
    case key::kLeft:
      if (e.pos > 0) {
        --e.pos;
        e.firstKey = false;
        return false;
      }
      if (singleField_) {
        Reject(false);
        return false;
      }
      return leaveWith(leave::kBackTab);
    case key::kRight:
      if (e.pos < e.length) {
        ++e.pos;
        e.firstKey = false;
        return false;
      }
      if (singleField_) {
        Reject(false);
        return false;
      }
      return leaveWith(leave::kTab);
    case key::kDel:
      e.Delete();
      return false;
    case key::kShiftTab:
      return leaveWith(leave::kBackTab);
    default:
      break;
  }
  static constexpr std::pair<int, int> kArrows[] = {{key::kDown, leave::kDown},
                                                    {key::kUp, leave::kUp},
                                                    {key::kCtrlHome, leave::kHome},
                                                    {key::kCtrlEnd, leave::kEnd}};
  for (auto [arrow, code] : kArrows) {
    if (k != arrow) continue;
    if (singleField_) {
      Reject(true);
      return false;
    }
    return leaveWith(code);
  }
  if (ExitKey(form, k, leave)) return true;
  const bool extended = k < 0 || k >= 256;
  Reject(extended);  // other control characters are always refused aloud
  return false;
}

InputWind::Leave InputWind::EditField(const Form& form, int index, std::string& text, Entry entry) {
  const Field& f = form.fields[static_cast<std::size_t>(index - 1)];
  if (f.flags & kButton) return EditButton(form, index);
  const int entryText = std::min(static_cast<int>(text.size()), f.width);
  const int pos = entry.byMouse    ? std::clamp(entry.column, 0, f.width - 1)
                  : cursorAtStart_ ? 0
                                   : entryText;
  LineEdit e(f.width, text, pos, replaceFirst_ && !entry.byMouse);
  kb_.SetCursorShape(CursorShape::kUnderline);
  auto paint = [&] { wind_.PutText(f.row, f.col, e.cells(), f.editColour); };
  paint();
  kb_.FlushKeyboard();
  Held held;
  WaitButtonUp(held);

  Leave leave;
  for (;;) {
    kb_.PlaceCursor(f.row, f.col + e.pos);
    int k = key::kNone;
    if (WaitInput(form, held, k, leave)) break;
    const bool left = KeyLeaves(form, f, e, k, leave);
    paint();
    if (left) break;
  }
  // The text is what the field's cells hold.
  text.clear();
  for (int i = 0; i < e.length; ++i) text += static_cast<char>(m_.Screen().At(f.row, f.col + i).ch);
  return leave;
}

// A button field: ENTER or Space chooses it; the moving and exit keys leave it.
InputWind::Leave InputWind::EditButton(const Form& form, int index) {
  const Field& f = form.fields[static_cast<std::size_t>(index - 1)];
  wind_.PutAttr(f.row, f.col, f.width, f.editColour);
  kb_.FlushKeyboard();
  Held held;
  WaitButtonUp(held);
  static constexpr std::pair<int, int> kMoves[] = {
      {key::kTab, leave::kTab},       {key::kShiftTab, leave::kBackTab}, {key::kRight, leave::kTab},
      {key::kLeft, leave::kBackTab},  {key::kDown, leave::kDown},        {key::kUp, leave::kUp},
      {key::kCtrlHome, leave::kHome}, {key::kCtrlEnd, leave::kEnd}};
  Leave leave;
  for (;;) {
    kb_.PlaceCursor(f.row, f.col);
    int k = key::kNone;
    if (WaitInput(form, held, k, leave)) return leave;
    if (k == key::kEnter || k == ' ') return Leave{kChosen};
    if (k == key::kEsc && (form.exitKeys & (1 << kEscBit))) return Leave{leave::kEsc};
    bool moved = false;
    for (auto [move, code] : kMoves) {
      if (k != move) continue;
      leave = Leave{code};
      moved = true;
    }
    if (moved && !singleField_) return leave;
    if (ExitKey(form, k, leave)) return leave;
    Reject(true);
  }
}

void InputWind::EditForm(int form, int& field, const std::string& options, int& refresh, int& key,
                         std::vector<std::string>& values, int& button) {
  RunForm(form, field, options, refresh, key, values, button, false);
}

void InputWind::RunForm(int formNumber, int& field, const std::string& options, int& refresh,
                        int& key, std::vector<std::string>& values, int& button, bool singleField) {
  RequireOptions();
  if (formNumber < 1 || formNumber > kMaxForm || !forms_[formNumber].started ||
      forms_[formNumber].fields.empty()) {
    RaiseToolkitError(21);
  }
  const Form& form = forms_[formNumber];
  const int count = static_cast<int>(form.fields.size());
  if (static_cast<int>(values.size()) < count) RaiseToolkitError(13);
  if (field < 1 || field > count || refresh < 0 || refresh > count) RaiseToolkitError(22);
  if (kb_.ScreenRows() != form.screenRows) RaiseToolkitError(29);
  if (std::all_of(form.fields.begin(), form.fields.end(),
                  [](const Field& f) { return f.protectedField; })) {
    RaiseToolkitError(30);
  }
  auto value = [&](int i) -> std::string& { return values[static_cast<std::size_t>(i - 1)]; };
  auto fieldAt = [&](int i) -> const Field& {
    return form.fields[static_cast<std::size_t>(i - 1)];
  };

  for (int i = 1; i <= count; ++i)
    if (refresh == 0 || refresh == i) Normalise(fieldAt(i), value(i));
  for (int i = 1; i <= count; ++i) PaintField(fieldAt(i), value(i));
  key = 0;
  button = 0;
  std::string upper = options;
  for (char& c : upper) c = static_cast<char>(ToUpper(static_cast<unsigned char>(c)));
  if (upper == "VIEW") return;
  const bool tabAsArrows = upper.find('U') != std::string::npos;

  singleField_ = singleField;
  int current = field;
  while (fieldAt(current).protectedField) current = current % count + 1;
  Entry entry;
  for (;;) {
    const Leave leave = EditField(form, current, value(current), entry);
    entry = Entry{};
    const Field& f = fieldAt(current);
    if (leave.code != leave::kEsc && !CheckValue(f, value(current)))
      continue;  // stays for correction
    PaintField(f, value(current));
    if (leave.code == kChosen) {
      button = current;
      key = leave::kEnter;
      break;
    }
    if ((leave.code >= leave::kF1 && leave.code <= leave::kPgDn) || leave.code == leave::kEsc ||
        leave.code == kLeaveOutside) {
      key = leave.code;
      break;
    }
    if (leave.code == kClicked) {
      current = leave.field;
      if (fieldAt(current).flags & kButton) {
        button = current;
        key = leave::kEnter;
        break;
      }
      entry = Entry{true, leave.column};
      continue;
    }
    if (f.flags & kEnding) {
      key = leave.code;
      break;
    }
    current = NextField(form, current, leave.code, tabAsArrows);
  }
  singleField_ = false;
  field = current;
  refresh = current;
}

}  // namespace telorin
