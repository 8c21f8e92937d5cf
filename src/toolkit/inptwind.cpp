// Forms and their fields: the input options, defining forms and fields, and
// a field's value as shown.
#include "toolkit/inptwind.h"

#include <string>

#include "toolkit/codes.h"
#include "toolkit/inptwind_text.h"
#include "toolkit/toolkit_error.h"

namespace telorin {

using namespace fieldtext;

namespace {

// The forms_ array has 13 places, so form numbers 1 to 12 index it directly and place 0 is not
// used.
constexpr int kMaxForm = 12;
constexpr int kMaxFields = 150;
constexpr int kMaxList = 255;
constexpr int kMaxStore = 1023;

}  // namespace

void InputWind::SetInputOptions(const InputOptions& options) {
  dateOrder_ = options.dateOrder >= 1 && options.dateOrder <= 5 ? options.dateOrder : 1;
  decimalPoint_ = options.decimalPoint == ',' ? ',' : '.';
  cursorAtStart_ = options.cursorAtStart;
  replaceFirst_ = options.replaceFirst;
  clickOnReject_ = options.clickOnReject;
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
  // The range is tested first, so forms_ is never read with a bad index.
  if (form < 1 || form > kMaxForm || !forms_[form].started) RaiseToolkitError(21);
  return forms_[form];
}

void InputWind::InitForm(int form, int screenRows, const std::string& exitKeys,
                         Colour /*hotColour*/) {
  RequireOptions();
  if (form < 1 || form > kMaxForm) RaiseToolkitError(21);
  if (screenRows != 25 && screenRows != 43 && screenRows != 50) RaiseToolkitError(29);
  Form& f = forms_[form];
  f = Form{};
  f.started = true;
  f.screenRows = screenRows;
  f.exits = ExitKeys::FromLetters(exitKeys);
}

void InputWind::DefineField(int form, int field, FieldCode code, int row, int col, int width,
                            Colour colour, Colour editColour, Colour pressColour,
                            const std::string& allowed, int hotPosition) {
  Form& f = StartedForm(form);
  const int count = static_cast<int>(f.fields.size());
  if (field < 1 || field > count + 1 || field > kMaxFields) RaiseToolkitError(22);
  if (colour == kNoColour || editColour == kNoColour || pressColour == kNoColour) {
    RaiseToolkitError(23);
  }

  const std::optional<FieldKind> kind = DecodeFieldCode(code.code());
  if (!kind) RaiseToolkitError(24);
  Field d;
  d.kind = *kind;
  if (!WidthFits(d.kind.type, width)) RaiseToolkitError(25);
  if (row < 1 || row > f.screenRows || col < 1 || col + width > kScreenCols) RaiseToolkitError(26);

  // Only an editable text field keeps a list of the characters it accepts.
  if (IsText(d.kind.type) && !d.kind.protectedField && !allowed.empty()) {
    if (allowed.size() > kMaxList) RaiseToolkitError(27);
    std::size_t store = allowed.size() + 1;
    for (int i = 0; i < count; ++i) {
      const Field& other = f.fields[static_cast<std::size_t>(i)];
      if (i != field - 1 && !other.allowed.empty()) store += other.allowed.size() + 1;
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

// A number that does not parse stays as the trimmed text, because CheckValue changes the value
// only when it succeeds. Dates are not put into their shown form here.
void InputWind::Normalise(const Field& f, std::string& value) const {
  value = TrimBlanks(value);
  if (value.find_first_not_of('\0') == std::string::npos) value.clear();
  value = ApplyCase(f.kind.type, value);
  if (IsNumber(f.kind.type)) CheckValue(f, value);
}

// Checks a number or date field's text and puts it in its shown form; false
// when it is not valid. Text fields always pass.
bool InputWind::CheckValue(const Field& f, std::string& value) const {
  const int type = f.kind.type;
  if (!IsNumber(type) && type != kTypeDate) return true;
  const std::string text = TrimBlanks(value);
  // An empty field is valid for numbers and dates alike, and blanks alone count as empty.
  if (text.empty()) {
    value.clear();
    return true;
  }
  if (type == kTypeDate) {
    auto date = ParseDate(text, f.width, dateOrder_ >= 3);
    if (date) value = *date;
    return date.has_value();
  }
  auto number = ParseNumber(text, decimalPoint_);
  if (!number) return false;
  // For the raw types parsing only proves that the text is a number, and the digits stay as typed.
  // The others are rewritten with the decimals of their type.
  const bool raw = type == kTypeRaw || type == kTypeRawZeros;
  std::string shown = raw ? text : FormatNumber(*number, Decimals(type), decimalPoint_);
  value = ZeroPadded(type) ? PadWithZeros(shown, f.width) : shown;
  return true;
}

void InputWind::PaintField(const Field& f, const std::string& value) const {
  std::string shown;
  if (IsNumber(f.kind.type) && static_cast<int>(value.size()) > f.width) {
    shown.assign(static_cast<std::size_t>(f.width), '*');
  } else {
    shown = value.substr(0, static_cast<std::size_t>(f.width));
    shown.resize(static_cast<std::size_t>(f.width), ' ');
  }
  wind_.PutText(f.row, f.col, shown, f.colour);
  if (f.kind.Button() && f.hotPosition >= 1 && f.hotPosition <= f.width) {
    wind_.PutAttr(f.row, f.col + f.hotPosition - 1, 1,
                  Colour{(f.colour.code() & 0xF0) | (wind_.Accent() & 0x0F)});
  }
}

// The click option silences only refusals marked kWhenAsked, while kAlways sounds regardless.
void InputWind::Reject(Refusal refusal) {
  if (refusal == Refusal::kAlways || (refusal == Refusal::kWhenAsked && clickOnReject_))
    wind_.ClickSound();
}

}  // namespace telorin
