/*
 * Checks how keys change the text of a form field, by scripting them on a fake machine and looking
 * at the returned values, the click count and the screen cells. The table covers single keys and
 * options in a one-field form that ESC ends. The tests after it look at what the table cannot
 * show: the text restored by ESC, the cells and cursor during an edit, the insert mode and keys
 * typed too early. Where a test has to look at the screen in mid-edit, the script is left to run
 * out and the exception it throws stops the edit there.
 */
#include <string>
#include <vector>

#include "input/input_fixture.h"
#include "platform/cp437.h"

namespace telorin::testing {
namespace {

// One field of a one-field form; the keys run, then ESC ends the form.
struct EditCase {
  const char* name;
  // Written as 0 or 1 to keep the table rows short; the test turns them into the bool options.
  int cursorAtStart, replaceFirst, clickOnReject;
  int code, width;
  std::string allowed;
  std::string initial;
  // Keys are int because the list mixes characters with special keys such as kEnd.
  std::vector<int> keys;
  std::string want;
  int clicks;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> Chars(const std::string& s) {
  std::vector<int> keys;
  // Without the cast, a byte above 127 would turn negative where char is signed: 129 would become
  // -127 and no longer be the character's code.
  for (char c : s) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FieldEditTest : public InputTest, public ::testing::WithParamInterface<EditCase> {};
using FieldEditing = InputTest;

TEST_P(FieldEditTest, KeysGiveText) {
  const EditCase& c = GetParam();
  // Options come first, then the form, then its field; each call needs the one before it.
  input.SetInputOptions({.cursorAtStart = c.cursorAtStart >= 1,
                         .replaceFirst = c.replaceFirst >= 1,
                         .clickOnReject = c.clickOnReject >= 1});
  input.InitForm(1, 25, "E", Colour{0});
  // The second colour, 113, differs from the first so that tests can tell a field being edited
  // from one at rest.
  input.DefineField(1, 1, FieldCode::FromCode(c.code), 5, 10, c.width, Colour{112}, Colour{113},
                    Colour{79}, c.allowed);
  for (int k : c.keys) m.Key(k);
  // ESC ends the form because the form was started with "E"; a form without it stays open, as a
  // later test shows.
  m.Key(key::kEsc);
  std::vector<std::string> values{c.initial};
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.key, 27);
  EXPECT_EQ(values[0], c.want);
  EXPECT_EQ(m.clicks, c.clicks);
  // The cells must agree with the returned text. `want` is filled up with blanks and cut to the
  // width, so "AB" in a field of 5 is compared as "AB" and three blanks, and then turned from code
  // page 437 into UTF-8.
  EXPECT_EQ(m.Text(5, 10, c.width),
            Utf8FromCp437((c.want + std::string(80, ' ')).substr(0, c.width)));
}

using namespace key;

// After the name come cursorAtStart, replaceFirst, clickOnReject, the field code and the width. In
// FillsWidthThenRefuses the cursor starts after "ABC", D and E fill the width of 5, and F is
// refused with one click. In RefusedKeyKeepsFirstKey the x is not in the list and clicks, yet J
// still counts as the first key and replaces "AA". A full field clicks even with clickOnReject
// off, as FullRefusalAlwaysClicks shows; that option silences keys outside the list and unused
// special keys.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldEditTest,
    ::testing::Values(
        EditCase{"FillsWidthThenRefuses", 0, 0, 1, 7, 5, "", "ABC", Chars("DEF"), "ABCDE", 1},
        EditCase{"FirstKeyReplaces", 1, 1, 1, 7, 20, "", "Smith", Chars("J"), "J", 0},
        EditCase{"EndThenTypeAppends", 1, 1, 1, 7, 20, "", "Smith", {kEnd, 'J'}, "SmithJ", 0},
        EditCase{"NoReplaceTypesAtCursor", 1, 0, 1, 7, 20, "", "Smith", Chars("J"), "JSmith", 0},
        EditCase{"FirstSpaceOnlyBlanks", 1, 1, 1, 7, 20, "", "Smith", Chars(" Jo"), "Jo", 0},
        EditCase{"MovingClearsFirstKey", 1, 1, 1, 7, 20, "", "Smith", {kRight, 'J'}, "SJmith", 0},
        EditCase{"DeletingClearsFirstKey", 1, 1, 1, 7, 20, "", "Smith", {kDel, 'J'}, "Jmith", 0},
        EditCase{"RefusedKeyKeepsFirstKey", 1, 1, 1, 7, 20, "AJ", "AA", Chars("xJ"), "J", 1},
        EditCase{"AllowedAfterUpperCase", 1, 1, 1, 17, 1, "YN", "", Chars("xy"), "Y", 1},
        EditCase{"OutsideListSilentWhenAsked", 1, 1, 0, 7, 4, "YN", "", Chars("xY"), "Y", 0},
        EditCase{"FullRefusalAlwaysClicks", 0, 0, 0, 7, 2, "", "AB", Chars("C"), "AB", 1},
        EditCase{"UpperCaseAccents", 0, 0, 1, 17, 10, "", "", Chars(Cp437("aüöäñz")),
                 Cp437("AÜÖÄÑZ"), 0},
        EditCase{"LowerCaseAccents", 0, 0, 1, 27, 10, "", "", Chars(Cp437("AÜÖÄÑz")),
                 Cp437("aüöäñz"), 0},
        EditCase{"CtrlEBlanks", 0, 0, 1, 7, 10, "", "Smith", Join({kCtrlE}, Chars("Al")), "Al", 0},
        EditCase{"BackspaceAtStartRefused", 1, 0, 1, 7, 10, "", "AB", {kBackspace}, "AB", 1},
        EditCase{"BackspaceAtEnd", 0, 0, 1, 7, 10, "", "ABC", {kBackspace}, "AB", 0},
        EditCase{"BackspaceInside", 0, 0, 1, 7, 10, "", "ABC", {kLeft, kBackspace}, "AC", 0},
        EditCase{"DelAtCursor", 1, 0, 1, 7, 10, "", "ABC", {kDel}, "BC", 0},
        EditCase{"DelAtEndDoesNothing", 0, 0, 1, 7, 10, "", "ABC", {kDel}, "ABC", 0},
        EditCase{"InsertInside", 1, 0, 1, 7, 10, "", "AC", {kRight, 'B'}, "ABC", 0},
        EditCase{"OverwriteInside", 1, 0, 1, 7, 10, "", "ABC", {kIns, 'X', 'Y'}, "XYC", 0},
        EditCase{"OverwriteAtWidthEndRefused", 0, 0, 1, 7, 3, "", "AB", {kIns, 'X', 'Y'}, "ABX", 1},
        EditCase{"HomeThenType", 0, 0, 1, 7, 10, "", "BC", {kHome, 'A'}, "ABC", 0},
        EditCase{"Char127Ignored", 0, 0, 1, 7, 10, "", "A", {127, 'B'}, "AB", 0},
        EditCase{"ControlCharRefused", 0, 0, 1, 7, 10, "", "A", {1, 'B'}, "AB", 1},
        EditCase{"UnusedExtendedKeyClicks", 0, 0, 1, 7, 10, "", "A", {kF5, kPgDn}, "A", 2},
        EditCase{"UnusedExtendedKeySilent", 0, 0, 0, 7, 10, "", "A", {kF5, kPgDn}, "A", 0},
        EditCase{"TrailingBlankKept", 0, 0, 1, 7, 10, "", "AB", Chars(" "), "AB ", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FieldEditing, EscWithoutExitKeyRestoresEntryTextAndStays) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  // With "1" in place of "E", F1 ends the form and ESC does not.
  input.InitForm(1, 25, "1", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 10, Colour{112}, Colour{113}, Colour{79},
                    "");
  // The text goes "SmithXY", "SmithX", back to "Smith" at ESC, then "SmithZ". The Z lands at the
  // end, so ESC also puts the cursor back there.
  m.Keys({'X', 'Y', kBackspace, key::kEsc, 'Z', key::kF1});
  std::vector<std::string> values{"Smith"};
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.key, 1);
  EXPECT_EQ(values[0], "SmithZ");
}

TEST_F(FieldEditing, TextLivesInTheCellsWhileEdited) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 6, Colour{112}, Colour{113}, Colour{79},
                    "");
  // "xy" starts in column 10, so after A and B the cursor is in column 14, and the left arrow
  // takes it to 13.
  m.Keys({'A', 'B', key::kLeft});
  std::vector<std::string> values{"xy"};
  // The script runs out while the field waits for its next key.
  EXPECT_THROW(Edit(1, values), ScriptEnded);
  EXPECT_EQ(m.Text(5, 10, 6), "xyAB  ");
  // The editing colour covers the whole width of 6, columns 10 to 15, blanks included.
  for (int col = 10; col < 16; ++col) EXPECT_EQ(m.Attr(5, col), 113) << col;
  EXPECT_EQ(m.Screen().CursorRow(), 5);
  EXPECT_EQ(m.Screen().CursorCol(), 13);
  EXPECT_EQ(m.Screen().Shape(), CursorShape::kUnderline);
}

TEST_F(FieldEditing, InsToggleShowsBlockCursorAndEveryFieldStartsInInsert) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 6, Colour{112}, Colour{113}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(7), 6, 10, 6, Colour{112}, Colour{113}, Colour{79},
                    "");
  // The script ends straight after Ins, so the cursor is seen while the field is still in
  // overwrite mode.
  m.Keys({key::kIns});
  std::vector<std::string> values{"", ""};
  EXPECT_THROW(Edit(1, values), ScriptEnded);
  EXPECT_EQ(m.Screen().Shape(), CursorShape::kBlock);

  // Ins turns overwrite on in the first field and Enter goes to the second. The underline cursor
  // there shows that the mode did not come along.
  m.Keys({key::kIns, key::kEnter, 'A'});
  EXPECT_THROW(Edit(1, values), ScriptEnded);
  EXPECT_EQ(m.Screen().Shape(), CursorShape::kUnderline);
  EXPECT_EQ(m.Text(6, 10, 2), "A ");
  EXPECT_EQ(m.Attr(5, 10), 112);  // the field left is back in its colour
}

TEST_F(FieldEditing, KeysWaitingOnEntryAreDiscarded) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 6, Colour{112}, Colour{113}, Colour{79},
                    "");
  m.Key('Q');
  m.Idle(kNoDeadline);  // 'Q' is now waiting in the keyboard buffer
  // These keys are still in the script when the edit begins, not in the keyboard buffer, so the
  // discarding on entry leaves them alone. Had 'Q' been kept, the value would be "QA".
  m.Keys({'A', key::kEsc});
  std::vector<std::string> values{""};
  Edit(1, values);
  EXPECT_EQ(values[0], "A");
}

}  // namespace
}  // namespace telorin::testing
