// The input box: one field (and its buttons) in a window of the toolkit's own.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/keycodes.h"
#include "toolkit/codes.h"
#include "toolkit/inptwind.h"
#include "toolkit/inptwind_text.h"

namespace telorin {

using namespace fieldtext;

namespace {

constexpr int kBoxForm = 12;
constexpr Slot kBoxWindow{21};
constexpr const char* kButtonLabels[] = {"< OK >", "< CANCEL >"};
// The box's field ends it; the type of its text is added to this code.
constexpr int kEndingField =
    FieldCode{.type = FieldType::kWholeNumber, .end = FieldEnd::kEnding}.code();
constexpr FieldCode kButtonField{.type = FieldType::kText, .end = FieldEnd::kButton};

// The box's width and rows for a prompt of p characters, its field, buttons
// and border.
std::pair<int, int> BoxSize(int p, int width, int buttons, int border) {
  int boxWidth = 0, rows = 0;
  if (border == 0) {
    boxWidth = width + p;
    rows = buttons > 0 ? 2 : 1;
  } else if (border < 100) {
    // For p = 10, width = 20 and no buttons this gives 33: the field fills columns 12 to 31, just
    // inside the border at 32. With buttons, 5 more columns leave room for the frame round the
    // field.
    boxWidth = width + p + 3 + (buttons > 0 ? 5 : 0);
    rows = buttons > 0 ? 7 : 3;
  } else {
    // The prompt is the title here, so the wider of field and title decides. An odd title gets 3
    // more columns and an even one 2, which keeps its share even: 7 and 8 both give 10.
    const int w = std::max(width + 6, p + (p % 2 == 1 ? 3 : 2));
    boxWidth = buttons > 0 ? w : w - 2;
    rows = buttons > 0 ? 9 : 5;
  }
  if (buttons > 0) {
    // The least widths are the labels (6, or 6 + 10) plus two columns for the border. Widening
    // keeps the width odd or even as it was: with two buttons 15 becomes 19 and 14 becomes 18.
    const int least = buttons == 1 ? 8 : 18;
    if (boxWidth < least) boxWidth = least + (least - boxWidth) % 2;
  }
  return {boxWidth, rows};
}

}  // namespace

void InputWind::InputBox(const std::string& prompt, const std::string& code, int top, int left,
                         int width, Colour boxColour, Colour fieldColour, std::string& answer,
                         LeaveCode& key, int buttons, Border border) {
  RequireOptions();
  const int before = wind_.active().number;
  const Kb::CursorState cursor = kb_.SaveCursor();
  std::string keys = boxKeys_.empty() ? "E" : boxKeys_;
  if (buttons >= 2) keys += "E";
  const FieldCode fieldCode = FieldCode::FromCode(BoxFieldType(code) + kEndingField);
  std::vector<std::string> values{answer};

  if (wind_.IsOpen(kBoxWindow) && !forms_[kBoxForm].fields.empty()) {
    ReuseBox(keys, fieldCode, values);
  } else {
    const BoxLook look{top, left, width, boxColour, fieldColour, buttons, border.code()};
    OpenBox(prompt, look, keys, fieldCode, values);
  }

  int field = 1, refresh = 0, button = 0;
  RunForm(kBoxForm, field, "U", refresh, key, values, button, true);
  if (button != 0) key = LeaveCode{button == 2 ? key::kEnter : key::kEsc};
  if (before > 0 && wind_.IsOpen(Slot{before})) wind_.SelectWindow(Slot{before});
  answer = values.front();
  boxKeys_.clear();
  boxAllowed_.clear();
  kb_.RestoreCursor(cursor);
}

// The open box is used again with its field and buttons where they are.
void InputWind::ReuseBox(const std::string& keys, FieldCode fieldCode,
                         std::vector<std::string>& values) {
  Form& box = forms_[kBoxForm];
  wind_.SelectWindow(kBoxWindow);
  const std::vector<Field> old = box.fields;
  InitForm(kBoxForm, kb_.ScreenRows(), keys, kNoColour);
  const Field& f = old.front();
  DefineField(kBoxForm, 1, fieldCode, f.row, f.col, f.width, f.colour, f.editColour, f.pressColour,
              boxAllowed_);
  for (std::size_t i = 1; i < old.size(); ++i) {
    box.fields.push_back(old[i]);
    values.push_back(kButtonLabels[i == 1 ? 0 : 1]);
  }
}

// Opens the box's window sized for its prompt, field and buttons, and defines
// the box's form in it.
void InputWind::OpenBox(const std::string& prompt, const BoxLook& look, const std::string& keys,
                        FieldCode fieldCode, std::vector<std::string>& values) {
  const int width = look.width, buttons = look.buttons, border = look.border;
  const bool centred = !prompt.empty() && prompt[0] == '@';
  const std::string shown = centred ? prompt.substr(1) : prompt;
  const int p = static_cast<int>(shown.size());
  const auto [boxWidth, rows] = BoxSize(p, width, buttons, border);
  wind_.OpenToolkitWindow(kBoxWindow, border >= 100 ? prompt : "", look.top, look.left, boxWidth,
                          rows, look.boxColour, Border{border});
  const WindRez::Active& a = wind_.active();
  int row = 0, col = 0;  // the field, in window coordinates
  if (border == 0) {
    wind_.PutText(a.top, a.left, shown, look.boxColour);
    col = p;
  } else if (border < 100) {
    row = buttons > 0 ? 2 : 1;
    if (p > 0) wind_.WindowPrint(shown, row, 2);
    col = 2 + p + (buttons > 0 ? 1 : 0);
  } else {
    row = buttons > 0 ? 2 : 1;
    col = WindRez::CentredColumn(a.width, width);
  }
  InitForm(kBoxForm, kb_.ScreenRows(), keys, kNoColour);
  DefineField(kBoxForm, 1, fieldCode, a.top + row, a.left + col, width, look.fieldColour,
              look.fieldColour, look.fieldColour, boxAllowed_);
  if (buttons == 0) return;
  if (border > 0) {
    wind_.DrawBox(row - 1, col - 1, width + 2, 3, Line::kSingle);
    wind_.DrawDivider(a.rows - 3, Line::kSingle);
  }
  AddButtons(look, values);
}

// The OK (and CANCEL) buttons, centred on the box's last inner row.
void InputWind::AddButtons(const BoxLook& look, std::vector<std::string>& values) {
  const WindRez::Active& a = wind_.active();
  const int buttons = look.buttons, border = look.border;
  const int buttonRow = border > 0 ? a.rows - 2 : 1;
  const int inner = border > 0 ? a.width - 2 : a.width;
  // Both labels together take 16 columns and the gap gets what is left: 16 inner columns give 0,
  // 17 give 1, and 18 or more give 2.
  const int gap = buttons >= 2 ? std::clamp(inner - 16, 0, 2) : 0;
  const int total = buttons >= 2 ? 16 + gap : 6;
  int at = a.left + (border > 0 ? 1 : 0) + std::max(0, (inner - total) / 2);
  for (int b = 0; b < std::min(buttons, 2); ++b) {
    const std::string label = kButtonLabels[b];
    const int w = static_cast<int>(label.size());
    DefineField(kBoxForm, b + 2, kButtonField, a.top + buttonRow, at, w, look.boxColour,
                look.fieldColour, look.fieldColour, "", 3);
    values.push_back(label);
    at += w + gap;
  }
}

void InputWind::CloseInputBox(int restore) {
  if (!wind_.IsOpen(kBoxWindow)) return;
  if (restore >= 1) {
    wind_.RemoveWindow(kBoxWindow, 1);
  } else {
    wind_.DiscardWindow(kBoxWindow);
  }
  // Without fields, the next InputBox call opens a new box instead of reusing this one.
  forms_[kBoxForm].fields.clear();
}

}  // namespace telorin
