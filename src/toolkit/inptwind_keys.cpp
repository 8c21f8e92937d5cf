/*
 * Decides what one key means in a field or a button, and separately carries the decision out on
 * the edited line. FieldKey and ButtonKey read the key, the rules and the line state and return a
 * KeyEffect without changing anything; ApplyEdit then performs its edit part. The effect is worked
 * out for the line as it stood, so it must be applied to that same line before another key is
 * judged. Refusals and leaving codes are left to the caller.
 */
#include "toolkit/inptwind_keys.h"

#include "platform/keycodes.h"
#include "platform/letters.h"
#include "toolkit/inptwind_text.h"

namespace telorin {

using namespace fieldtext;

namespace {

// The letters of a form's exit keys and the codes they leave with.
constexpr struct {
  FormKey letter;
  LeaveCode code;
} kExitLetters[] = {
    {FormKey::kF1, leave::kF1},   {FormKey::kF2, leave::kF2},     {FormKey::kF3, leave::kF3},
    {FormKey::kF4, leave::kF4},   {FormKey::kF5, leave::kF5},     {FormKey::kF6, leave::kF6},
    {FormKey::kF7, leave::kF7},   {FormKey::kF8, leave::kF8},     {FormKey::kF9, leave::kF9},
    {FormKey::kF10, leave::kF10}, {FormKey::kPgUp, leave::kPgUp}, {FormKey::kPgDn, leave::kPgDn},
    {FormKey::kEsc, leave::kEsc},
};

// How far a moving key reaches from a text field: always out of it, out of
// it only from the start or the end of its text (moving the cursor before),
// or out to another field only (refused in a field that stands alone).
enum class Reach { kOut, kOutFromStart, kOutFromEnd, kOtherField };

// The keys that move between fields, one row each.
constexpr struct {
  int key;
  LeaveCode code;
  // Used by text fields only; ButtonKey takes the key and code and ignores the reach. Left and
  // Right share the codes of the Tab keys, so NextField treats them alike.
  Reach reach;
} kMoves[] = {
    {key::kTab, leave::kTab, Reach::kOut},
    {key::kShiftTab, leave::kBackTab, Reach::kOut},
    {key::kLeft, leave::kBackTab, Reach::kOutFromStart},
    {key::kRight, leave::kTab, Reach::kOutFromEnd},
    {key::kDown, leave::kDown, Reach::kOtherField},
    {key::kUp, leave::kUp, Reach::kOtherField},
    {key::kCtrlHome, leave::kHome, Reach::kOtherField},
    {key::kCtrlEnd, leave::kEnd, Reach::kOtherField},
};

KeyEffect Edit(FieldEdit edit, char typed = 0, int column = 0) {
  KeyEffect e;
  e.edit = edit;
  e.typed = typed;
  e.column = column;
  return e;
}
KeyEffect CursorTo(int column) { return Edit(FieldEdit::kCursorTo, 0, column); }
KeyEffect Refuse(Refusal r) {
  KeyEffect e;
  e.refusal = r;
  return e;
}
KeyEffect Leave(LeaveCode code) {
  KeyEffect e;
  e.leave = code;
  return e;
}

// Judges a single character, not the value: "1-2" can be typed into a number field and has to be
// caught when the field is left. The allowed set counts for text types only.
bool Accepted(const KeyField& f, const KeyRules& rules, int c) {
  if (IsText(f.kind.type))
    return f.allowed.empty() || f.allowed.find(static_cast<char>(c)) != std::string_view::npos;
  if (f.kind.type == kTypeDate) return IsDigit(c) || c == '-' || c == '/' || c == '.';
  // The decimal point is taken only by raw numbers and by types with at least one decimal.
  const bool point =
      c == rules.decimalPoint && (f.kind.type >= kTypeRaw || Decimals(f.kind.type) > 0);
  return IsDigit(c) || c == '-' || c == '+' || point;
}

// A printable character: typed when the field takes it and it fits.
KeyEffect Character(const KeyField& f, const KeyRules& rules, const LineEdit& e, int k) {
  // Space as the first key empties a replacing field. It is tested before Accepted, so it works in
  // number and date fields too.
  if (k == ' ' && e.firstKey) return Edit(FieldEdit::kBlank);
  // The case is changed first, so the allowed set of a capitals field has to list capitals.
  const int c = ApplyCase(f.kind.type, k);
  if (!Accepted(f, rules, c)) return Refuse(Refusal::kWhenAsked);
  // Foresees the blanking ApplyEdit does for kType; the two conditions must stay the same or the
  // fit is judged on the wrong text.
  const bool blanks = e.firstKey && e.length > 0;
  // In a full field of width 5, insert mode refuses at any position, while overwrite still takes a
  // character at position 4 but not at 5. A replacing first key fits regardless.
  const bool fits = blanks || (e.insert ? e.length < f.width : e.pos < f.width);
  if (!fits) return Refuse(Refusal::kAlways);
  KeyEffect typed = Edit(FieldEdit::kType, static_cast<char>(c));
  const int after = (blanks ? 0 : e.pos) + 1;
  // The cursor decides, not the length: in width 5, typing at position 4 gives 5 and leaves, but
  // inserting at position 1 stays even if it fills the field.
  if (f.kind.autoLeave && after >= f.width) typed.leave = leave::kFull;
  return typed;
}

}  // namespace

ExitKeys ExitKeys::FromLetters(std::string_view letters) {
  ExitKeys keys;
  for (char ch : letters) {
    // Goes through unsigned char so that a character above 127 does not become a negative number.
    // Letters that match nothing are ignored.
    const int c = ToUpper(static_cast<unsigned char>(ch));
    if (c == static_cast<char>(FormKey::kOutside)) keys.outside = true;
    for (auto [letter, code] : kExitLetters)
      if (c == static_cast<char>(letter)) keys.bits |= 1u << code.code();
  }
  return keys;
}

std::optional<LeaveCode> ExitKeys::Ending(int k) const {
  LeaveCode code = leave::FunctionKey(key::FunctionKeyNumber(k));
  if (k == key::kPgUp) code = leave::kPgUp;
  if (k == key::kPgDn) code = leave::kPgDn;
  // An empty code means the key is no function or page key. ESC is not handled here, so both key
  // functions test it themselves.
  if (code == LeaveCode{} || !Has(code)) return std::nullopt;
  return code;
}

KeyEffect FieldKey(const KeyField& f, const KeyRules& rules, const LineEdit& e, int k) {
  // Code 127 has no effect and no refusal; the other codes from 32 to 255 are characters.
  if (k >= 32 && k <= 255) return k == 127 ? KeyEffect{} : Character(f, rules, e, k);
  switch (k) {
    case key::kCtrlE:
      return Edit(FieldEdit::kBlank);
    case key::kBackspace:
      return e.pos == 0 ? Refuse(Refusal::kAlways) : Edit(FieldEdit::kBackspace);
    case key::kEnter:
      return Leave(leave::kEnter);
    case key::kEsc:
      // Without ESC among the exit keys, it puts back the text the field had on entry and stays.
      return rules.exits.Has(leave::kEsc) ? Leave(leave::kEsc) : Edit(FieldEdit::kRestore);
    case key::kIns:
      return Edit(FieldEdit::kToggleInsert);
    case key::kHome:
      return CursorTo(0);
    case key::kEnd:
      return CursorTo(e.length);
    case key::kDel:
      return Edit(FieldEdit::kDelete);
    default:
      break;
  }
  for (const auto& move : kMoves) {
    if (k != move.key) continue;
    switch (move.reach) {
      case Reach::kOut:
        // Leaves even a field that stands alone, unlike the other moving keys.
        return Leave(move.code);
      case Reach::kOutFromStart:
        // From position 3 in "abc", Left goes to 2, 1 and 0, and only the next press leaves.
        if (e.pos > 0) return CursorTo(e.pos - 1);
        return rules.alone ? Refuse(Refusal::kAlways) : Leave(move.code);
      case Reach::kOutFromEnd:
        // A cursor clicked beyond the text is already past its end, so Right leaves at once.
        if (e.pos < e.length) return CursorTo(e.pos + 1);
        return rules.alone ? Refuse(Refusal::kAlways) : Leave(move.code);
      case Reach::kOtherField:
        return rules.alone ? Refuse(Refusal::kWhenAsked) : Leave(move.code);
    }
  }
  if (const auto code = rules.exits.Ending(k)) return Leave(*code);
  // Other control characters are always refused aloud.
  const bool extended = k < 0 || k >= 256;
  return Refuse(extended ? Refusal::kWhenAsked : Refusal::kAlways);
}

// ENTER or Space chooses a button; the moving keys (unless it stands alone)
// and the exit keys leave it.
KeyEffect ButtonKey(const KeyRules& rules, int k) {
  if (k == key::kEnter || k == ' ') return Leave(leave::kChosen);
  if (k == key::kEsc && rules.exits.Has(leave::kEsc)) return Leave(leave::kEsc);
  if (!rules.alone) {
    for (const auto& move : kMoves)
      if (k == move.key) return Leave(move.code);
  }
  if (const auto code = rules.exits.Ending(k)) return Leave(*code);
  return Refuse(Refusal::kWhenAsked);
}

void ApplyEdit(const KeyEffect& effect, LineEdit& e) {
  switch (effect.edit) {
    case FieldEdit::kNone:
      return;
    case FieldEdit::kType:
      // Blanking happens on the first character, not on entry, so leaving without typing keeps the
      // old text.
      if (e.firstKey && e.length > 0) e.Blank();
      e.firstKey = false;
      // The result is not needed, because Character has already refused what does not fit.
      e.Type(effect.typed);
      return;
    case FieldEdit::kBlank:
      e.Blank();
      return;
    case FieldEdit::kBackspace:
      e.Backspace();
      return;
    case FieldEdit::kDelete:
      e.Delete();
      return;
    case FieldEdit::kRestore:
      e.Restore();
      return;
    case FieldEdit::kToggleInsert:
      // The first-key flag stays set, so a character typed after Ins still replaces the text.
      e.insert = !e.insert;
      return;
    case FieldEdit::kCursorTo:
      // Not clamped here; FieldKey only asks for 0, the text's length or one step from the present
      // position. Moving the cursor also ends replacing, so the next character joins the text.
      e.pos = effect.column;
      e.firstKey = false;
      return;
  }
}

}  // namespace telorin
