// What a key does in a form field, apart from any screen: an edit of the
// field's text, a refusal, or leaving the field with a code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/codes.h"
#include "toolkit/inptwind_field.h"
#include "toolkit/inptwind_line.h"

namespace telorin {

// Leaving codes of the form itself, beside the keys' (leave::).
namespace leave {
inline constexpr LeaveCode kClicked{-1};  // the mouse chose a field
inline constexpr LeaveCode kChosen{-2};   // a button field was chosen
}  // namespace leave

// The keys that end a form (function keys, PgUp, PgDn, ESC) and whether a
// click outside every field does, from the form's exit-key letters.
struct ExitKeys {
  static ExitKeys FromLetters(std::string_view letters);
  bool Has(LeaveCode code) const {
    const int n = code.code();
    return n >= 0 && n < 32 && (bits >> n & 1u) != 0;
  }
  // The code an ending key leaves with, if this form takes it.
  std::optional<LeaveCode> Ending(int key) const;

  unsigned bits = 0;  // bit n: leave code n
  bool outside = false;
};

// What the field's keys depend on besides the field: the form's exit keys,
// whether the field stands alone (an input box: the moving keys cannot leave
// it), and the decimal point.
struct KeyRules {
  ExitKeys exits;
  bool alone = false;
  char decimalPoint = '.';
};

// The field a key is applied to: its kind, its width and the only characters
// it accepts (empty: any).
struct KeyField {
  FieldKind kind;
  int width = 1;
  std::string_view allowed;
};

enum class FieldEdit {
  kNone,
  kType,   // the first key of a replacing field blanks it first
  kBlank,  // an empty field
  kBackspace,
  kDelete,
  kRestore,       // the text and cursor of entry
  kToggleInsert,  // insert or overwrite
  kCursorTo,      // the cursor to `column`
};

// Refusals click always, or only when the options ask for it.
enum class Refusal { kNone, kWhenAsked, kAlways };

struct KeyEffect {
  FieldEdit edit = FieldEdit::kNone;
  char typed = 0;  // kType
  int column = 0;  // kCursorTo
  Refusal refusal = Refusal::kNone;
  std::optional<LeaveCode> leave;  // after the edit

  bool operator==(const KeyEffect&) const = default;
};

// One key in a text, number or date field being edited in `e`.
KeyEffect FieldKey(const KeyField& f, const KeyRules& rules, const LineEdit& e, int key);
// One key in a button field.
KeyEffect ButtonKey(const KeyRules& rules, int key);
// Carries out the effect's edit.
void ApplyEdit(const KeyEffect& effect, LineEdit& e);

}  // namespace telorin
