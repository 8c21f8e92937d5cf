// What each key does in a field, without a screen: the effect a key has on a
// field in a given state, and the edit it makes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keycodes.h"
#include "toolkit/codes.h"
#include "toolkit/inptwind_keys.h"
#include "toolkit/inptwind_line.h"

namespace telorin {
namespace {

using namespace key;

// A field's state by its text and cursor; `first` for a field whose first key
// replaces it, `overwrite` for overwrite mode.
struct State {
  const char* text = "";
  int pos = 0;
  bool first = false;
  bool overwrite = false;
};

// insert is set after construction as the opposite of overwrite, so a state that leaves overwrite
// out is in insert mode.
LineEdit Editing(int width, const State& s) {
  LineEdit e(width, s.text, s.pos, s.first);
  e.insert = !s.overwrite;
  return e;
}

// The defaults stand for nothing happening, so a case names just what its key does, and a bare
// Effect() is what character 127 is expected to give: no edit, no refusal and no leaving.
KeyEffect Effect(FieldEdit edit = FieldEdit::kNone, char typed = 0, int column = 0,
                 Refusal refusal = Refusal::kNone, std::optional<LeaveCode> leave = std::nullopt) {
  KeyEffect e;
  e.edit = edit;
  e.typed = typed;
  e.column = column;
  e.refusal = refusal;
  e.leave = leave;
  return e;
}
// c is the character that reaches the line, not the key pressed: 'q' in a kUpper field is expected
// as Types('Q'). A leave code goes with it when the same key both types and leaves.
KeyEffect Types(char c, std::optional<LeaveCode> leave = std::nullopt) {
  return Effect(FieldEdit::kType, c, 0, Refusal::kNone, leave);
}
// column is the place to go to and not a distance: LEFT from 2 is Moves(1), and END in "abc" is
// Moves(3).
KeyEffect Moves(int column) { return Effect(FieldEdit::kCursorTo, 0, column); }
KeyEffect Refuses(Refusal r) { return Effect(FieldEdit::kNone, 0, 0, r); }
KeyEffect Leaves(LeaveCode code) { return Effect(FieldEdit::kNone, 0, 0, Refusal::kNone, code); }

// Puts the five parts that Effect sets into one string, so that a failed comparison shows which of
// them differs. A leave code is added just when there is one, so an effect that stays in the field
// cannot compare equal to one that leaves.
std::string Describe(const KeyEffect& e) {
  std::string s = "edit " + std::to_string(static_cast<int>(e.edit)) + " '" +
                  std::string(1, e.typed) + "' col " + std::to_string(e.column) + " refusal " +
                  std::to_string(static_cast<int>(e.refusal));
  if (e.leave) s += " leave " + std::to_string(e.leave->code());
  return s;
}

// kAutoText is kText with the second member true, and that is what makes the character in the last
// cell leave with leave::kFull. kWhole refuses the decimal point, which kTwoDecimals and kRaw
// take.
constexpr FieldKind kText{7, false, false, FieldEnd::kNone};
constexpr FieldKind kUpper{17, false, false, FieldEnd::kNone};
constexpr FieldKind kAutoText{7, true, false, FieldEnd::kNone};
constexpr FieldKind kDate{8, false, false, FieldEnd::kNone};
constexpr FieldKind kWhole{0, false, false, FieldEnd::kNone};
constexpr FieldKind kTwoDecimals{2, false, false, FieldEnd::kNone};
constexpr FieldKind kRaw{30, false, false, FieldEnd::kNone};

// kCases copies these two sets while it is being initialised. Objects at namespace scope in one
// file are initialised in the order they are defined, so both must stay above the table. kF1Only
// leaves out ESC, for the cases where ESC does not leave.
const ExitKeys kEscF1 = ExitKeys::FromLetters(FormKeys({FormKey::kEsc, FormKey::kF1}));
const ExitKeys kF1Only = ExitKeys::FromLetters(FormKeys({FormKey::kF1}));

struct KeyCase {
  const char* name;
  FieldKind kind;
  int width;
  const char* allowed;
  ExitKeys exits;
  bool alone;
  State state;
  int key;
  KeyEffect want;
};

// Names for KeyCase::alone. It changes what happens at the edge of the text: LEFT at column 0
// leaves backwards in a form and is refused in a lone field, while LEFT inside the text moves in
// both.
constexpr bool kForm = false, kAlone = true;

// Many rows are near twins that differ in one condition. With width 3 and "abc", an 'x' at column
// 1 is refused in insert mode, as there is no cell to shift into; in overwrite mode it replaces
// the 'b'; at column 3 overwrite is refused too, as the cells are 0 to 2. With first set, the same
// full field takes the key, since the old text goes. Auto leave looks at the cell just filled: 'c'
// at column 2 of 3 leaves, 'b' at column 1 does not.
const KeyCase kCases[] = {
    // Characters.
    {"LetterTyped", kText, 10, "", kEscF1, kForm, {"ab", 2}, 'c', Types('c')},
    {"UpperFieldTypesCapital", kUpper, 10, "", kEscF1, kForm, {"", 0}, 'q', Types('Q')},
    {"ListTakesItsOwn", kUpper, 1, "YN", kEscF1, kForm, {"", 0}, 'y', Types('Y')},
    {"ListRefusesOthers",
     kText,
     5,
     "YN",
     kEscF1,
     kForm,
     {"", 0},
     'x',
     Refuses(Refusal::kWhenAsked)},
    {"FullInsertRefusedAloud",
     kText,
     3,
     "",
     kEscF1,
     kForm,
     {"abc", 1},
     'x',
     Refuses(Refusal::kAlways)},
    {"OverwriteInsideFullFieldTypes",
     kText,
     3,
     "",
     kEscF1,
     kForm,
     {"abc", 1, false, true},
     'x',
     Types('x')},
    {"OverwriteAtWidthRefusedAloud",
     kText,
     3,
     "",
     kEscF1,
     kForm,
     {"abc", 3, false, true},
     'x',
     Refuses(Refusal::kAlways)},
    {"FirstKeyOfFullFieldReplaces", kText, 3, "", kEscF1, kForm, {"abc", 3, true}, 'x', Types('x')},
    {"FirstSpaceBlanks",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 3, true},
     ' ',
     Effect(FieldEdit::kBlank)},
    {"LaterSpaceTyped", kText, 10, "", kEscF1, kForm, {"abc", 3}, ' ', Types(' ')},
    {"Char127DoesNothing", kText, 10, "", kEscF1, kForm, {"abc", 3}, 127, Effect()},
    {"AutoLeaveOnLastCell",
     kAutoText,
     3,
     "",
     kEscF1,
     kForm,
     {"ab", 2},
     'c',
     Types('c', leave::kFull)},
    {"AutoLeaveNotBeforeLastCell", kAutoText, 3, "", kEscF1, kForm, {"a", 1}, 'b', Types('b')},
    {"AutoLeaveAfterReplacingFirstKey",
     kAutoText,
     1,
     "",
     kEscF1,
     kForm,
     {"a", 1, true},
     'b',
     Types('b', leave::kFull)},
    {"DateTakesDigitsAndSeparators", kDate, 10, "", kEscF1, kForm, {"", 0}, '/', Types('/')},
    {"DateRefusesLetters",
     kDate,
     10,
     "",
     kEscF1,
     kForm,
     {"", 0},
     'a',
     Refuses(Refusal::kWhenAsked)},
    {"NumberTakesSign", kWhole, 5, "", kEscF1, kForm, {"", 0}, '+', Types('+')},
    {"WholeNumberRefusesPoint",
     kWhole,
     5,
     "",
     kEscF1,
     kForm,
     {"1", 1},
     '.',
     Refuses(Refusal::kWhenAsked)},
    {"DecimalsTakePoint", kTwoDecimals, 5, "", kEscF1, kForm, {"1", 1}, '.', Types('.')},
    {"RawNumberTakesPoint", kRaw, 5, "", kEscF1, kForm, {"1", 1}, '.', Types('.')},
    // Editing keys.
    {"CtrlEBlanks", kText, 10, "", kEscF1, kForm, {"abc", 1}, kCtrlE, Effect(FieldEdit::kBlank)},
    {"BackspaceInside",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 1},
     kBackspace,
     Effect(FieldEdit::kBackspace)},
    {"BackspaceAtStartRefusedAloud",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kBackspace,
     Refuses(Refusal::kAlways)},
    {"DelDeletes", kText, 10, "", kEscF1, kForm, {"abc", 0}, kDel, Effect(FieldEdit::kDelete)},
    {"InsToggles",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kIns,
     Effect(FieldEdit::kToggleInsert)},
    {"HomeToStart", kText, 10, "", kEscF1, kForm, {"abc", 2}, kHome, Moves(0)},
    {"EndToTextEnd", kText, 10, "", kEscF1, kForm, {"abc", 0}, kEnd, Moves(3)},
    {"EscRestoresWithoutExitKey",
     kText,
     10,
     "",
     kF1Only,
     kForm,
     {"abc", 0},
     kEsc,
     Effect(FieldEdit::kRestore)},
    {"EscLeavesWithExitKey", kText, 10, "", kEscF1, kForm, {"abc", 0}, kEsc, Leaves(leave::kEsc)},
    {"EnterLeaves", kText, 10, "", kEscF1, kAlone, {"abc", 0}, kEnter, Leaves(leave::kEnter)},
    // Moving keys in a form.
    {"TabLeaves", kText, 10, "", kEscF1, kForm, {"abc", 1}, kTab, Leaves(leave::kTab)},
    {"ShiftTabLeavesBack",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 1},
     kShiftTab,
     Leaves(leave::kBackTab)},
    {"LeftInsideMoves", kText, 10, "", kEscF1, kForm, {"abc", 2}, kLeft, Moves(1)},
    {"LeftAtStartLeavesBack",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kLeft,
     Leaves(leave::kBackTab)},
    {"RightInsideMoves", kText, 10, "", kEscF1, kForm, {"abc", 2}, kRight, Moves(3)},
    {"RightAtEndLeaves", kText, 10, "", kEscF1, kForm, {"abc", 3}, kRight, Leaves(leave::kTab)},
    {"DownLeaves", kText, 10, "", kEscF1, kForm, {"abc", 0}, kDown, Leaves(leave::kDown)},
    {"UpLeaves", kText, 10, "", kEscF1, kForm, {"abc", 0}, kUp, Leaves(leave::kUp)},
    {"CtrlHomeLeavesToFirst",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kCtrlHome,
     Leaves(leave::kHome)},
    {"CtrlEndLeavesToLast",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kCtrlEnd,
     Leaves(leave::kEnd)},
    // Moving keys in a field that stands alone.
    {"AloneTabStillLeaves", kText, 10, "", kEscF1, kAlone, {"abc", 1}, kTab, Leaves(leave::kTab)},
    {"AloneLeftAtStartRefusedAloud",
     kText,
     10,
     "",
     kEscF1,
     kAlone,
     {"abc", 0},
     kLeft,
     Refuses(Refusal::kAlways)},
    {"AloneRightAtEndRefusedAloud",
     kText,
     10,
     "",
     kEscF1,
     kAlone,
     {"abc", 3},
     kRight,
     Refuses(Refusal::kAlways)},
    {"AloneLeftInsideMoves", kText, 10, "", kEscF1, kAlone, {"abc", 3}, kLeft, Moves(2)},
    {"AloneDownRefusedWhenAsked",
     kText,
     10,
     "",
     kEscF1,
     kAlone,
     {"abc", 0},
     kDown,
     Refuses(Refusal::kWhenAsked)},
    {"AloneCtrlEndRefusedWhenAsked",
     kText,
     10,
     "",
     kEscF1,
     kAlone,
     {"abc", 0},
     kCtrlEnd,
     Refuses(Refusal::kWhenAsked)},
    // Ending and other keys.
    {"ExitFunctionKeyLeaves", kText, 10, "", kEscF1, kForm, {"abc", 0}, kF1, Leaves(leave::kF1)},
    {"OtherFunctionKeyRefusedWhenAsked",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kF5,
     Refuses(Refusal::kWhenAsked)},
    {"PgDnRefusedWhenNotAnExitKey",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     kPgDn,
     Refuses(Refusal::kWhenAsked)},
    {"ControlCharacterRefusedAloud",
     kText,
     10,
     "",
     kEscF1,
     kForm,
     {"abc", 0},
     1,
     Refuses(Refusal::kAlways)},
};

TEST(FieldKeys, EachKeyHasItsEffect) {
  for (const KeyCase& c : kCases) {
    const KeyField field{c.kind, c.width, c.allowed};
    const KeyRules rules{c.exits, c.alone, '.'};
    // e is const: FieldKey only works out the effect and leaves the line alone. Making the edit is
    // ApplyEdit's part, tested further down.
    const LineEdit e = Editing(c.width, c.state);
    EXPECT_EQ(Describe(FieldKey(field, rules, e, c.key)), Describe(c.want)) << c.name;
  }
}

// The point comes from KeyRules and not from the field: with ',' as the point, the kTwoDecimals
// field types the comma and refuses the '.', which it takes in the DecimalsTakePoint row.
TEST(FieldKeys, TheDecimalPointIsTheFormsOwn) {
  const KeyField field{kTwoDecimals, 5, ""};
  const LineEdit e = Editing(5, {"1", 1});
  const KeyRules comma{kEscF1, kForm, ','};
  EXPECT_EQ(FieldKey(field, comma, e, ','), Types(','));
  EXPECT_EQ(FieldKey(field, comma, e, '.'), Refuses(Refusal::kWhenAsked));
}

// ButtonKey gets no line, as a button has no text or cursor to move in: LEFT and RIGHT leave at
// once in a form. A lone button refuses TAB when asked, where a lone text field still leaves on
// it.
TEST(ButtonKeys, EachKeyHasItsEffect) {
  const struct {
    const char* name;
    ExitKeys exits;
    bool alone;
    int key;
    KeyEffect want;
  } cases[] = {
      {"EnterChooses", kEscF1, kForm, kEnter, Leaves(leave::kChosen)},
      {"SpaceChooses", kEscF1, kAlone, ' ', Leaves(leave::kChosen)},
      {"EscLeavesWithExitKey", kEscF1, kAlone, kEsc, Leaves(leave::kEsc)},
      {"EscRefusedWithoutExitKey", kF1Only, kForm, kEsc, Refuses(Refusal::kWhenAsked)},
      {"TabLeaves", kEscF1, kForm, kTab, Leaves(leave::kTab)},
      {"ShiftTabLeavesBack", kEscF1, kForm, kShiftTab, Leaves(leave::kBackTab)},
      {"RightLeaves", kEscF1, kForm, kRight, Leaves(leave::kTab)},
      {"LeftLeavesBack", kEscF1, kForm, kLeft, Leaves(leave::kBackTab)},
      {"DownLeaves", kEscF1, kForm, kDown, Leaves(leave::kDown)},
      {"CtrlHomeLeaves", kEscF1, kForm, kCtrlHome, Leaves(leave::kHome)},
      {"AloneTabRefusedWhenAsked", kEscF1, kAlone, kTab, Refuses(Refusal::kWhenAsked)},
      {"AloneLeftRefusedWhenAsked", kEscF1, kAlone, kLeft, Refuses(Refusal::kWhenAsked)},
      {"ExitFunctionKeyLeaves", kEscF1, kAlone, kF1, Leaves(leave::kF1)},
      {"LetterRefusedWhenAsked", kEscF1, kForm, 'a', Refuses(Refusal::kWhenAsked)},
  };
  for (const auto& c : cases) {
    const KeyRules rules{c.exits, c.alone, '.'};
    EXPECT_EQ(Describe(ButtonKey(rules, c.key)), Describe(c.want)) << c.name;
  }
}

// Each set is built from one letter, so the code found can come from that letter alone. The
// default-made set is asked for the same key to show that without the letter the key ends nothing.
TEST(ExitKeyLetters, EachLetterEndsWithItsCode) {
  const struct {
    int key;
    FormKey letter;
    LeaveCode code;
  } cases[] = {
      {kF1, FormKey::kF1, leave::kF1},       {kF9, FormKey::kF9, leave::kF9},
      {kF10, FormKey::kF10, leave::kF10},    {kPgUp, FormKey::kPgUp, leave::kPgUp},
      {kPgDn, FormKey::kPgDn, leave::kPgDn},
  };
  for (const auto& c : cases) {
    const ExitKeys only = ExitKeys::FromLetters(FormKeys({c.letter}));
    EXPECT_EQ(only.Ending(c.key), std::optional<LeaveCode>(c.code)) << c.key;
    EXPECT_FALSE(ExitKeys{}.Ending(c.key).has_value()) << c.key;
  }
  const ExitKeys esc = ExitKeys::FromLetters("e");  // small letters count
  // Has tells whether the code is in the set, Ending whether the key ends the field by itself.
  // They differ for ESC, because a field without it in the set restores its text on ESC instead of
  // leaving.
  EXPECT_TRUE(esc.Has(leave::kEsc));
  EXPECT_FALSE(esc.Ending(kEsc).has_value());  // ESC is the field's to read
  EXPECT_FALSE(esc.outside);
  // The letter o stands for no key: it sets outside, which lets a click outside the fields end the
  // form.
  EXPECT_TRUE(ExitKeys::FromLetters("1o").outside);
  EXPECT_FALSE(ExitKeys::FromLetters("1234567890UDE").Ending(kHome).has_value());
}

// Edits a line of width 5 per row, without FieldKey. In TypeInserts, 'b' at column 1 of "ac"
// shifts the 'c' to column 2 and leaves the cursor at 2; in TypeOverwrites it takes the place of
// the 'c'. Even a cursor move ends the first-key state, while the empty effect keeps it, so a key
// that does nothing does not use up the chance to replace the text.
TEST(FieldEdits, ApplyToTheLine) {
  const struct {
    const char* name;
    State state;
    KeyEffect effect;
    const char* cells;
    int pos;
    bool first;
  } cases[] = {
      {"TypeInserts", {"ac", 1}, Types('b'), "abc  ", 2, false},
      {"TypeOverwrites", {"ac", 1, false, true}, Types('b'), "ab   ", 2, false},
      {"TypeReplacesOnFirstKey", {"abc", 3, true}, Types('x'), "x    ", 1, false},
      {"Blank", {"abc", 2, true}, Effect(FieldEdit::kBlank), "     ", 0, false},
      {"Backspace", {"abc", 2}, Effect(FieldEdit::kBackspace), "ac   ", 1, false},
      {"Delete", {"abc", 0, true}, Effect(FieldEdit::kDelete), "bc   ", 0, false},
      {"CursorToClearsFirstKey", {"abc", 3, true}, Moves(1), "abc  ", 1, false},
      {"NothingKeepsAll", {"abc", 3, true}, Effect(), "abc  ", 3, true},
  };
  for (const auto& c : cases) {
    LineEdit e = Editing(5, c.state);
    ApplyEdit(c.effect, e);
    EXPECT_EQ(e.cells(), c.cells) << c.name;
    EXPECT_EQ(e.pos, c.pos) << c.name;
    EXPECT_EQ(e.firstKey, c.first) << c.name;
  }
}

// The 'x' replaces "abc", as first is set, so the cells hold nothing of the entry text when
// kRestore is applied: it must come from what the line kept when it was made. Restoring also sets
// firstKey again, as it was on entry.
TEST(FieldEdits, RestoreGoesBackToEntryAndInsToggles) {
  LineEdit e = Editing(5, {"abc", 1, true});
  ApplyEdit(Types('x'), e);
  ApplyEdit(Effect(FieldEdit::kToggleInsert), e);
  EXPECT_FALSE(e.insert);
  ApplyEdit(Effect(FieldEdit::kRestore), e);
  EXPECT_EQ(e.cells(), "abc  ");
  EXPECT_EQ(e.pos, 1);
  EXPECT_TRUE(e.firstKey);
}

}  // namespace
}  // namespace telorin
