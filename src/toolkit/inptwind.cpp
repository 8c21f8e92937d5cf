#include "toolkit/inptwind.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/keycodes.h"
#include "platform/letters.h"
#include "toolkit/toolkit_error.h"

namespace telorin {
namespace {

constexpr int kMaxForm = 12;
constexpr int kBoxForm = 12;
constexpr int kBoxWindow = 21;
constexpr int kMaxFields = 150;
constexpr int kMaxList = 255;
constexpr int kMaxStore = 1023;

// Field flags.
constexpr int kAutoLeave = 0x0800;
constexpr int kEnding = 0x1000;
constexpr int kEndingToo = 0x2000;
constexpr int kButton = 0x4000;

// Leaving codes beyond the keys.
constexpr int kLeaveFull = 20;
constexpr int kLeaveOutside = 200;
constexpr int kClicked = -1;  // the mouse chose a field
constexpr int kChosen = -2;   // a button field was chosen

// Exit-key letters: bit n of a form's exit keys is the letter at position n.
constexpr std::string_view kExitLetters = " 1234567890UDE";
constexpr int kEscBit = 13;

// How often a held mouse button is sampled (one clock tick).
constexpr Millis kHeldPollMs = 55;

constexpr int kTypeDate = 8;
constexpr int kTypeText = 7, kTypeUpper = 17, kTypeLower = 27;
constexpr int kTypeRaw = 30, kTypeRawZeros = 40;

bool IsText(int type) { return type == kTypeText || type == kTypeUpper || type == kTypeLower; }
bool IsNumber(int type) {
  return (type >= 0 && type <= 6) || (type >= 10 && type <= 16) || type == kTypeRaw ||
         type == kTypeRawZeros;
}
bool KnownType(int type) { return IsText(type) || IsNumber(type) || type == kTypeDate; }
int Decimals(int type) { return type < 10 ? type : type - 10; }
bool ZeroPadded(int type) { return (type >= 10 && type <= 16) || type == kTypeRawZeros; }

bool WidthFits(int type, int width) {
  if (IsText(type)) return width >= 1 && width <= 79;
  if (type == kTypeDate) return width == 8 || width == 10;
  if (type == kTypeRaw || type == kTypeRawZeros) return width >= 1 && width <= 15;
  return width >= Decimals(type) + 1 && width <= 15;
}

// Case rules of code page 437: ASCII letters and ü ö ä ñ / Ü Ö Ä Ñ.
constexpr std::pair<unsigned char, unsigned char> kAccented[] = {
    {0x81, 0x9A}, {0x94, 0x99}, {0x84, 0x8E}, {0xA4, 0xA5}};

int ToUpper(int c) {
  if (c < 128) return static_cast<unsigned char>(UpperLetter(static_cast<char>(c)));
  for (auto [small, capital] : kAccented)
    if (c == small) return capital;
  return c;
}

int ToLower(int c) {
  if (c < 128) return static_cast<unsigned char>(LowerLetter(static_cast<char>(c)));
  for (auto [small, capital] : kAccented)
    if (c == capital) return small;
  return c;
}

int ApplyCase(int type, int c) {
  if (type == kTypeUpper) return ToUpper(c);
  if (type == kTypeLower) return ToLower(c);
  return c;
}

std::string ApplyCase(int type, std::string text) {
  for (char& ch : text) ch = static_cast<char>(ApplyCase(type, static_cast<unsigned char>(ch)));
  return text;
}

std::string TrimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A number as typed: an optional sign, digits, and an optional decimal point
// followed by digits; at least one digit.
struct Number {
  bool negative = false;
  std::string whole, fraction;
};

std::optional<Number> ParseNumber(const std::string& s, char point) {
  Number n;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) n.negative = s[i++] == '-';
  while (i < s.size() && IsDigit(s[i])) n.whole += s[i++];
  if (i < s.size() && s[i] == point) {
    ++i;
    while (i < s.size() && IsDigit(s[i])) n.fraction += s[i++];
  }
  if (i != s.size() || (n.whole.empty() && n.fraction.empty())) return std::nullopt;
  return n;
}

// Rounds to the given decimals (half away from zero), exactly on the digits.
std::string FormatNumber(Number n, int decimals, char point) {
  std::string digits = n.whole.empty() ? "0" : n.whole;
  std::string fraction = n.fraction;
  const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                       fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  digits += fraction;
  if (roundUp) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t split = digits.size() - static_cast<std::size_t>(decimals);
  std::string whole = digits.substr(0, split);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string out = whole;
  if (decimals > 0) out += point + digits.substr(split);
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (n.negative && !zero ? "-" : "") + out;
}

std::string PadWithZeros(std::string text, int width) {
  const std::size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (static_cast<int>(text.size()) < width)
    text.insert(at, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A date of width 10 ("mm-dd-yyyy") or 8 ("mm-dd-yy", years 1950-2049), day
// first when asked; "-", "/" or "." between the parts. The valid date comes
// back zero-padded with "-".
std::optional<std::string> ParseDate(const std::string& s, int width, bool dayFirst) {
  std::string part[3];
  int n = 0;
  for (char c : s) {
    if (IsDigit(c)) {
      part[n] += c;
    } else if ((c == '-' || c == '/' || c == '.') && n < 2 && !part[n].empty()) {
      ++n;
    } else {
      return std::nullopt;
    }
  }
  const std::size_t yearDigits = width == 10 ? 4 : 2;
  if (n != 2 || part[0].size() > 2 || part[1].size() > 2 || part[1].empty() ||
      part[2].size() != yearDigits) {
    return std::nullopt;
  }
  const int month = std::stoi(part[dayFirst ? 1 : 0]);
  const int day = std::stoi(part[dayFirst ? 0 : 1]);
  int year = std::stoi(part[2]);
  if (yearDigits == 2) year += year < 50 ? 2000 : 1900;
  if (year <= 1900 || year >= 2100 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  auto two = [](int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  const std::string first = two(dayFirst ? day : month), second = two(dayFirst ? month : day);
  const std::string y = yearDigits == 4 ? std::to_string(year) : two(year % 100);
  return first + "-" + second + "-" + y;
}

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

// The field code an input box letter stands for; 99 for none.
int BoxFieldType(const std::string& code) {
  if (code.empty()) return 99;
  const int c = ToUpper(static_cast<unsigned char>(code[0]));
  switch (c) {
    case 'A':
      return kTypeText;
    case 'U':
      return kTypeUpper;
    case 'L':
      return kTypeLower;
    case 'D':
      return kTypeDate;
    case 'R':
      return kTypeRaw;
    default:
      return c >= '0' && c <= '6' ? c - '0' : 99;
  }
}

}  // namespace

// The editing state of one field: its cells (the field's width), the length
// of its text, the cursor, the mode and the first-key flag, and what it held
// on entry for ESC.
class InputWind::LineEdit {
 public:
  // entryPos may lie beyond the text (a click on the blank part of the field).
  LineEdit(int width, const std::string& text, int entryPos, bool entryFirst)
      : width_(width),
        entryText_(text.substr(0, static_cast<std::size_t>(width))),
        entryPos_(std::clamp(entryPos, 0, width)),
        entryFirst_(entryFirst) {
    Restore();
  }

  // Back to the text, cursor and first-key flag the field had on entry.
  void Restore() {
    cells_.assign(static_cast<std::size_t>(width_), ' ');
    cells_.replace(0, entryText_.size(), entryText_);
    length = static_cast<int>(entryText_.size());
    pos = entryPos_;
    firstKey = entryFirst_;
  }

  const std::string& cells() const { return cells_; }

  void Blank() {
    cells_.assign(static_cast<std::size_t>(width_), ' ');
    length = pos = 0;
    firstKey = false;
  }

  // Writes a character at the cursor; false when it does not fit.
  bool Type(char c) {
    const auto at = static_cast<std::size_t>(pos);
    if (insert) {
      if (length >= width_) return false;
      cells_.insert(at, 1, c);
      cells_.pop_back();
      length = std::max(length, pos) + 1;
    } else {
      if (pos >= width_) return false;
      cells_[at] = c;
      length = std::max(length, pos + 1);
    }
    ++pos;
    return true;
  }

  bool Backspace() {
    if (pos == 0) return false;
    --pos;
    RemoveAt(pos);
    return true;
  }

  void Delete() {
    if (pos < length) RemoveAt(pos);
  }

  int length = 0;
  int pos = 0;
  bool insert = true;
  bool firstKey = false;

 private:
  void RemoveAt(int at) {
    cells_.erase(static_cast<std::size_t>(at), 1);
    cells_.push_back(' ');
    if (at < length) --length;
    firstKey = false;
  }

  int width_;
  std::string entryText_;
  int entryPos_;
  bool entryFirst_;
  std::string cells_;
};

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
                            const std::string& pad, int hotPosition, int hotExtra, int hotFlag) {
  (void)pad;
  (void)hotFlag;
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
  d.hotExtra = hotExtra;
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
  kb_.HideMouse();
  wind_.PutText(f.row, f.col, shown, f.colour);
  if ((f.flags & kButton) && f.hotPosition >= 1 && f.hotPosition <= f.width) {
    wind_.PutAttr(f.row, f.col + f.hotPosition - 1, 1, (f.colour & 0xF0) | (wind_.Accent() & 0x0F));
  }
  kb_.ShowMouse();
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
  if (tabAsArrows && code == 15) code = 19;
  if (tabAsArrows && code == 14) code = 16;
  switch (code) {
    case 13:
    case 19:
    case kLeaveFull:
      return forward(current % count + 1);
    case 16:
      return backward(current == 1 ? count : current - 1);
    case 17:
      return forward(1);
    case 18:
      return backward(count);
    case 15:
      return screenOrder(1);
    case 14:
      return screenOrder(-1);
    default:
      return current;
  }
}

void InputWind::Reject(bool onlyWhenAsked) {
  if (!onlyWhenAsked || clickOnReject_) wind_.ClickSound();
}

void InputWind::WaitButtonUp() {
  if (!kb_.MousePresent()) return;
  kb_.PollMouse();
  while (kb_.LeftButton() != 0) {
    m_.Idle(m_.MonotonicMs() + kHeldPollMs);
    kb_.PollMouse();
  }
}

// Follows a held left button: the editable field under the pointer shows its
// press colour. On release, true with the field and column chosen, or with
// 200 for a release outside every field when the form takes it.
bool InputWind::TrackClick(const Form& form, Leave& leave) {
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
    m_.Idle(m_.MonotonicMs() + kHeldPollMs);
    kb_.PollMouse();
  }
}

bool InputWind::ExitKey(const Form& form, int key, Leave& leave) const {
  int code = key::FunctionKeyNumber(key);
  if (key == key::kPgUp) code = 11;
  if (key == key::kPgDn) code = 12;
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
      return leaveWith(15);
    case key::kEnter:
      return leaveWith(13);
    case key::kEsc:
      if (form.exitKeys & (1 << kEscBit)) return leaveWith(27);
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
      return leaveWith(14);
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
      return leaveWith(15);
    case key::kDel:
      e.Delete();
      return false;
    case key::kShiftTab:
      return leaveWith(14);
    default:
      break;
  }
  static constexpr std::pair<int, int> kArrows[] = {
      {key::kDown, 19}, {key::kUp, 16}, {key::kCtrlHome, 17}, {key::kCtrlEnd, 18}};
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
  auto paint = [&] {
    kb_.HideMouse();
    wind_.PutText(f.row, f.col, e.cells(), f.editColour);
    kb_.ShowMouse();
  };
  paint();
  kb_.FlushKeyboard();
  WaitButtonUp();

  Leave leave;
  for (;;) {
    kb_.PlaceCursor(f.row, f.col + e.pos);
    const int k = kb_.ReadKey();
    if (k != key::kNone) {
      const bool left = KeyLeaves(form, f, e, k, leave);
      paint();
      if (left) break;
      continue;
    }
    if (kb_.MousePresent()) {
      kb_.PollMouse();
      if (kb_.LeftButton() != 0) {
        if (TrackClick(form, leave)) break;
        continue;
      }
    }
    m_.Idle(kNoDeadline);
  }
  // The text is what the field's cells hold.
  text.clear();
  for (int i = 0; i < e.length; ++i) text += static_cast<char>(m_.Screen().At(f.row, f.col + i).ch);
  return leave;
}

// A button field: ENTER or Space chooses it; the moving and exit keys leave it.
InputWind::Leave InputWind::EditButton(const Form& form, int index) {
  const Field& f = form.fields[static_cast<std::size_t>(index - 1)];
  kb_.HideMouse();
  wind_.PutAttr(f.row, f.col, f.width, f.editColour);
  kb_.ShowMouse();
  kb_.FlushKeyboard();
  WaitButtonUp();
  static constexpr std::pair<int, int> kMoves[] = {
      {key::kTab, 15},  {key::kShiftTab, 14}, {key::kRight, 15},    {key::kLeft, 14},
      {key::kDown, 19}, {key::kUp, 16},       {key::kCtrlHome, 17}, {key::kCtrlEnd, 18}};
  Leave leave;
  for (;;) {
    kb_.PlaceCursor(f.row, f.col);
    const int k = kb_.ReadKey();
    if (k == key::kEnter || k == ' ') return Leave{kChosen};
    if (k == key::kEsc && (form.exitKeys & (1 << kEscBit))) return Leave{27};
    if (k != key::kNone) {
      bool moved = false;
      for (auto [move, code] : kMoves) {
        if (k != move) continue;
        leave = Leave{code};
        moved = true;
      }
      if (moved && !singleField_) return leave;
      if (ExitKey(form, k, leave)) return leave;
      Reject(true);
      continue;
    }
    if (kb_.MousePresent()) {
      kb_.PollMouse();
      if (kb_.LeftButton() != 0) {
        if (TrackClick(form, leave)) return leave;
        continue;
      }
    }
    m_.Idle(kNoDeadline);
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
    if (leave.code != 27 && !CheckValue(f, value(current))) continue;  // stays for correction
    PaintField(f, value(current));
    if (leave.code == kChosen) {
      button = current;
      key = 13;
      break;
    }
    if ((leave.code >= 1 && leave.code <= 12) || leave.code == 27 || leave.code == kLeaveOutside) {
      key = leave.code;
      break;
    }
    if (leave.code == kClicked) {
      current = leave.field;
      if (fieldAt(current).flags & kButton) {
        button = current;
        key = 13;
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

void InputWind::InputBox(const std::string& prompt, const std::string& code, int top, int left,
                         int width, int boxColour, int fieldColour, std::string& answer, int& key,
                         int buttons, int border) {
  RequireOptions();
  const int before = wind_.active().number;
  const Kb::CursorState cursor = kb_.SaveCursor();
  std::string keys = boxKeys_.empty() ? "E" : boxKeys_;
  if (buttons >= 2) keys += "E";
  const int fieldCode = BoxFieldType(code) + 10000;
  std::vector<std::string> values{answer};

  Form& box = forms_[kBoxForm];
  if (wind_.IsOpen(kBoxWindow) && !box.fields.empty()) {
    // The open box is used again with its field and buttons where they are.
    wind_.SelectWindow(kBoxWindow);
    const std::vector<Field> old = box.fields;
    InitForm(kBoxForm, kb_.ScreenRows(), keys, 0);
    const Field& f = old.front();
    DefineField(kBoxForm, 1, fieldCode, f.row, f.col, f.width, f.colour, f.editColour,
                f.pressColour, boxAllowed_);
    for (std::size_t i = 1; i < old.size(); ++i) {
      box.fields.push_back(old[i]);
      values.push_back(i == 1 ? "< OK >" : "< CANCEL >");
    }
  } else {
    const bool centred = !prompt.empty() && prompt[0] == '@';
    const std::string shown = centred ? prompt.substr(1) : prompt;
    const int p = static_cast<int>(shown.size());
    int boxWidth = 0, rows = 0;
    if (border == 0) {
      boxWidth = width + p;
      rows = buttons > 0 ? 2 : 1;
    } else if (border < 100) {
      boxWidth = width + p + 3 + (buttons > 0 ? 5 : 0);
      rows = buttons > 0 ? 7 : 3;
    } else {
      const int w = std::max(width + 6, p + (p % 2 == 1 ? 3 : 2));
      boxWidth = buttons > 0 ? w : w - 2;
      rows = buttons > 0 ? 9 : 5;
    }
    if (buttons > 0) {
      const int least = buttons == 1 ? 8 : 18;
      if (boxWidth < least) boxWidth = least + (least - boxWidth) % 2;
    }
    wind_.OpenToolkitWindow(kBoxWindow, border >= 100 ? prompt : "", top, left, boxWidth, rows,
                            boxColour, border);
    const WindRez::Active& a = wind_.active();
    int row = 0, col = 0;  // the field, in window coordinates
    if (border == 0) {
      kb_.HideMouse();
      wind_.PutText(a.top, a.left, shown, boxColour);
      kb_.ShowMouse();
      col = p;
    } else if (border < 100) {
      row = buttons > 0 ? 2 : 1;
      if (p > 0) wind_.WindowPrint(shown, row, 2);
      col = 2 + p + (buttons > 0 ? 1 : 0);
    } else {
      row = buttons > 0 ? 2 : 1;
      col = WindRez::CentredColumn(a.width, width);
    }
    InitForm(kBoxForm, kb_.ScreenRows(), keys, 0);
    DefineField(kBoxForm, 1, fieldCode, a.top + row, a.left + col, width, fieldColour, fieldColour,
                fieldColour, boxAllowed_);
    if (buttons > 0) {
      if (border > 0) {
        wind_.DrawBox(row - 1, col - 1, width + 2, 3, 1);
        wind_.DrawDivider(a.rows - 3, 1);
      }
      const int buttonRow = border > 0 ? a.rows - 2 : 1;
      const int inner = border > 0 ? a.width - 2 : a.width;
      const int gap = buttons >= 2 ? std::clamp(inner - 16, 0, 2) : 0;
      const int total = buttons >= 2 ? 16 + gap : 6;
      int at = a.left + (border > 0 ? 1 : 0) + std::max(0, (inner - total) / 2);
      const std::string labels[] = {"< OK >", "< CANCEL >"};
      for (int b = 0; b < std::min(buttons, 2); ++b) {
        const std::string& label = labels[b];
        const int w = static_cast<int>(label.size());
        DefineField(kBoxForm, b + 2, 30000 + kTypeText, a.top + buttonRow, at, w, boxColour,
                    fieldColour, fieldColour, "", "", 3, 0, 0);
        values.push_back(label);
        at += w + gap;
      }
    }
  }

  int field = 1, refresh = 0, button = 0;
  RunForm(kBoxForm, field, "U", refresh, key, values, button, true);
  if (button != 0) key = button == 2 ? key::kEnter : key::kEsc;
  if (before > 0 && wind_.IsOpen(before)) wind_.SelectWindow(before);
  answer = values.front();
  boxKeys_.clear();
  boxAllowed_.clear();
  kb_.RestoreCursor(cursor);
}

void InputWind::CloseInputBox(int restore) {
  if (!wind_.IsOpen(kBoxWindow)) return;
  if (restore >= 1) {
    wind_.RemoveWindow(kBoxWindow, 1);
  } else {
    wind_.DiscardWindow(kBoxWindow);
  }
  forms_[kBoxForm].fields.clear();
}

}  // namespace telorin
